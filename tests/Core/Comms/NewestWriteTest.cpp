// The newest write wins, in every processor family, against its simulated
// unit: a value the unit reported before a whole-model write, a rename, the
// names of a channel paste or a link change does not undo it, a reply later
// than the link's give-up time does not undo a newer edit, a device
// information asked for before a sample-rate switch does not undo the
// switch, and a unit's report stays in its own model. Each case ends with
// the model equal to what the unit holds (a pasted name stays the model's:
// no message carries it). The families' panels are made, as in the
// application (a PEQ reset works on the channel an open panel shows).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/LinkObject.h"
#include "UnitOnlineFixture.h"
#include "support/ProcessorFamilies.h"
#include "support/TestImages.h"

namespace vantor_test {
namespace {

using namespace std::chrono_literals;

template <class F>
class NewestWriteTest : public TUnitOnlineFixture<typename F::TUnit> {
 protected:
  using TDevice = typename F::TDevice;
  void SetUp() override {
    F::vRegister();
    F::vRegisterPanel();
    CCommsFixture::SetUp();
    this->vSetUpUnit(F::TYPE);
  }
  void TearDown() override {
    this->m_pcUnit->engine().vSetReplyFilter(nullptr);
    TUnitOnlineFixture<typename F::TUnit>::TearDown();
    TDevice::sHooks() = typename TDevice::SHooks();
  }
  TDevice* pcOnline() {
    TDevice* pc = this->template pcAddBound<TDevice>();
    this->vGoOnline(0);
    EXPECT_TRUE(this->bUntil([&] { return this->bSettled(pc); }));
    return pc;
  }
  CCore& core() { return *this->m_pcCore; }
  static CParamRef cGainRef(CDevice* pc, ULONG32 c) {
    return CParamRef(pc->ulGetDeviceID(), c, 0, GAINOBJ_PARAM_GAIN, 0, 0);
  }
  void vGain(CDevice* pc, ULONG32 c, LONG32 l) { vRoute(core(), CParam::cMakeGain(cGainRef(pc, c), l)); }
  LONG32 lModelGain(TDevice* pc, ULONG32 c) {
    return this->tRead(pc, [c](TDevice& d) { return F::lGain(d, c); });
  }
  // Both sides settled, the channel's gain alike in the model and the unit.
  bool bAgree(TDevice* pc, ULONG32 c) {
    return this->bUntil([&] { return this->bSettled(pc) && lModelGain(pc, c) == lUnitGain(*this->m_pcUnit, c); });
  }
  // The unit takes the gain and reports its channel; the report waits for
  // the main thread (this one), which does not take it yet.
  void vReportAndHold(ULONG32 c, LONG32 l) {
    vSetUnitGain(*this->m_pcUnit, c, l);
    ASSERT_TRUE(F::bSendReport(*this->m_pcUnit, c));
    const auto tEnd = std::chrono::steady_clock::now() + 20s;
    while (core().ulGetPendingReportedCount() == 0 && std::chrono::steady_clock::now() < tEnd)
      std::this_thread::sleep_for(1ms);
    ASSERT_GT(core().ulGetPendingReportedCount(), 0u);
  }
  CParamRef cNameRef(CDevice* pc) { return CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, F::NAME_PARAMETER, 0, 0); }
  ULONG32 ulModelRate(TDevice* pc) {
    return this->tRead(pc, [](TDevice& d) { return d.m_sDeviceInfo.ulSampleRate; });
  }
  ULONG32 ulUnitRate() {
    return tInUnit(*this->m_pcUnit, [](const auto& m) { return m.sInfo.ulSampleRate; });
  }
  // Device informations the device has taken so far.
  size_t ulInfosTaken(TDevice* pc) { return this->ulPosted(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(pc)); }

  CTestImageLoader m_cImages{true};
};

struct SFamilyNames {
  template <class F>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<F, SKarvoFamily>) return "Karvo";
    if constexpr (std::is_same_v<F, SBrumoFamily>) return "Brumo";
    if constexpr (std::is_same_v<F, SCorvelFamily>) return "Corvel";
    if constexpr (std::is_same_v<F, SScarnFamily>) return "Scarn";
    return "Tarvex";
  }
};
using Families = ::testing::Types<SKarvoFamily, SBrumoFamily, SCorvelFamily, SScarnFamily, STarvexFamily>;
TYPED_TEST_SUITE(NewestWriteTest, Families, SFamilyNames);

TYPED_TEST(NewestWriteTest, AValueReportedBeforeAWholeModelWriteDoesNotUndoIt) {
  auto* pc = this->pcOnline();
  for (const auto& w : TypeParam::cWholeWrites()) {
    SCOPED_TRACE(w.pchName);
    const ULONG32 c = w.ulChannel;
    this->vGain(pc, c, -300);
    ASSERT_TRUE(this->bAgree(pc, c));
    w.fnPrepare(this->core(), pc);
    ASSERT_TRUE(this->bUntil([&] { return this->bSettled(pc); }));
    this->vGain(pc, c, -600);
    ASSERT_TRUE(this->bAgree(pc, c));
    this->vReportAndHold(c, -900);
    w.fnWrite(this->core(), pc);
    EXPECT_TRUE(this->bAgree(pc, c)) << "model " << this->lModelGain(pc, c) << ", unit "
                                     << lUnitGain(*this->m_pcUnit, c);
    if (w.bKeepsGain)
      EXPECT_EQ(this->lModelGain(pc, c), -600);
    else if (!w.bDefault)
      EXPECT_EQ(this->lModelGain(pc, c), -300);
    EXPECT_NE(this->lModelGain(pc, c), -900);
  }
}

// The unit answers the current-header request of going online only once
// released: its answer is older than what the user wrote meanwhile.
class CHeldHeaderReply {
 public:
  explicit CHeldHeaderReply(CSimulatedDSPUnit& cEngine) : m_cEngine(cEngine) {
    cEngine.vSetReplyFilter([this](const SUnitFrame& s, std::vector<std::string>&) {
      if (s.lChannel != COMMS_DEVICE_LEVEL_CHANNEL || s.ulMessageID != GET_PRESET_INFO || s.strPayload.size() < 4 ||
          ulXPGetULONG32(reinterpret_cast<const UCHAR*>(s.strPayload.data())) != 0)
        return;
      std::unique_lock<std::mutex> cLock(m_cMutex);
      if (m_bAsked) return;
      m_bAsked = true;
      m_cChanged.wait_for(cLock, 10s, [&] { return m_bRelease; });
    });
  }
  ~CHeldHeaderReply() {
    vRelease();
    m_cEngine.vSetReplyFilter(nullptr);
  }
  bool bAsked() {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    return m_bAsked;
  }
  void vRelease() {
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      m_bRelease = true;
    }
    m_cChanged.notify_all();
  }

 private:
  CSimulatedDSPUnit& m_cEngine;
  std::mutex m_cMutex;
  std::condition_variable m_cChanged;
  bool m_bAsked = false, m_bRelease = false;
};

TYPED_TEST(NewestWriteTest, ARenameIsNotUndoneByAHeaderReplyAskedForBeforeIt) {
  CHeldHeaderReply cHeld(this->m_pcUnit->engine());
  auto* pc = this->template pcAddBound<typename TypeParam::TDevice>();
  this->vGoOnline(0);
  ASSERT_TRUE(this->bUntil([&] { return cHeld.bAsked(); }));
  vRoute(this->core(), CParam(this->cNameRef(pc), std::string("Renamed")));
  cHeld.vRelease();
  ASSERT_TRUE(this->bUntil([&] { return this->bSettled(pc) && bUnitHeaderHolds(*this->m_pcUnit, "Renamed"); }));
  EXPECT_EQ(this->core().cGetParameter(this->cNameRef(pc)).strGetValue(), "Renamed");
}

// The families with a channel menu.
template <class F>
class NewestPasteTest : public NewestWriteTest<F> {};
using MenuFamilies = ::testing::Types<SKarvoFamily, SBrumoFamily, SCorvelFamily, STarvexFamily>;
TYPED_TEST_SUITE(NewestPasteTest, MenuFamilies, SFamilyNames);

// A whole output paste gives the pasted output the name of the copied one in
// the model (no message carries it): the header asked for before it keeps
// the old name and must not undo it.
TYPED_TEST(NewestPasteTest, AnOutputPastesNameIsNotUndoneByAHeaderReplyAskedForBeforeIt) {
  CHeldHeaderReply cHeld(this->m_pcUnit->engine());
  auto* pc = this->template pcAddBound<typename TypeParam::TDevice>();
  const ULONG32 a = TypeParam::FIRST_OUTPUT, b = a + 1;
  this->vGoOnline(0);
  ASSERT_TRUE(this->bUntil([&] { return cHeld.bAsked(); }));
  const std::string strName = pc->strGetChannelName(a);
  ASSERT_NE(strName, pc->strGetChannelName(b));
  pc->vHandleChannelMenuSelection(TypeParam::COPY_OUTPUT, a);
  pc->vHandleChannelMenuSelection(TypeParam::PASTE_OUTPUT, b);
  EXPECT_EQ(pc->strGetChannelName(b), strName);
  cHeld.vRelease();
  ASSERT_TRUE(this->bUntil([&] { return this->bSettled(pc); }));
  EXPECT_EQ(pc->strGetChannelName(b), strName);
}

// The unit's first answer to an edit is lost on the way and arrives long
// after the link gave up on it (3.5 s at full time scale), after a newer
// edit of the same gain.
TYPED_TEST(NewestWriteTest, AReplyLaterThanTheGiveUpTimeLeavesTheNewerEdit) {
  auto* pc = this->pcOnline();
  const ULONG32 c = 0;
  std::mutex cMutex;
  std::vector<std::string> cHeld;
  bool bHold = true;
  this->m_pcUnit->engine().vSetReplyFilter([&](const SUnitFrame& s, std::vector<std::string>& cReplies) {
    std::lock_guard<std::mutex> cLock(cMutex);
    if (!bHold || s.lChannel != static_cast<LONG32>(c) || cReplies.empty()) return;
    bHold = false;
    cHeld.swap(cReplies);
  });
  const auto tFirst = std::chrono::steady_clock::now();
  this->vGain(pc, c, -300);
  ASSERT_TRUE(this->bAgree(pc, c));
  this->vGain(pc, c, -600);
  ASSERT_TRUE(this->bAgree(pc, c));
  {
    std::lock_guard<std::mutex> cLock(cMutex);
    ASSERT_FALSE(cHeld.empty());
  }
  // Past the give-up time of the first send, the held answer arrives; the
  // device information after it shows it was read.
  const auto tLate = tFirst + std::chrono::milliseconds(3500 * TEST_TIME_SCALE_PERCENT / 100);
  ASSERT_TRUE(this->bUntil([&] { return std::chrono::steady_clock::now() >= tLate; }));
  const size_t ulInfos = this->ulPosted(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(pc));
  for (const std::string& str : cHeld) ASSERT_TRUE(this->m_pcUnit->unit().bSendToPeer(str));
  ASSERT_TRUE(this->m_pcUnit->bSendDeviceInfo());
  ASSERT_TRUE(this->bUntil([&] {
    return this->ulPosted(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(pc)) > ulInfos &&
           this->bSettled(pc);
  }));
  EXPECT_EQ(this->lModelGain(pc, c), -600);
  EXPECT_EQ(lUnitGain(*this->m_pcUnit, c), -600);
}

// The families that switch the sample rate (the others have no switch).
template <class F>
class NewestSampleRateTest : public NewestWriteTest<F> {};
using RateFamilies = ::testing::Types<SKarvoFamily, SScarnFamily>;
TYPED_TEST_SUITE(NewestSampleRateTest, RateFamilies, SFamilyNames);

// The unit's first answer to the device-information request of going online
// is held back while the user switches the rate; the request is sent again
// and answered before the switch reaches the unit, and the held answer
// arrives after the unit took the switch. Both answers are older than the
// switch; a report the unit sends afterwards is taken.
TYPED_TEST(NewestSampleRateTest, ADeviceInformationAskedBeforeASwitchDoesNotUndoIt) {
  std::mutex cMutex;
  std::vector<std::string> cHeld;
  bool bHold = true;
  this->m_pcUnit->engine().vSetReplyFilter([&](const SUnitFrame& s, std::vector<std::string>& cReplies) {
    if (s.lChannel != COMMS_DEVICE_LEVEL_CHANNEL || s.ulMessageID != GET_DEVICE_INFO) return;
    std::lock_guard<std::mutex> cLock(cMutex);
    if (!bHold) return;
    bHold = false;
    cHeld.swap(cReplies);
  });
  auto* pc = this->template pcAddBound<typename TypeParam::TDevice>();
  // The unit starts at the model's rate, so a switch gives the other one.
  const ULONG32 ulOld = this->ulModelRate(pc);
  this->m_pcUnit->vEdit([ulOld](auto& m) { m.sInfo.ulSampleRate = ulOld; });
  this->m_pcUnit->engine().vRefreshDiscoveryPayload();
  this->vGoOnline(0);
  ASSERT_TRUE(this->bUntil([&] {
    std::lock_guard<std::mutex> cLock(cMutex);
    return !cHeld.empty();
  }));
  static_cast<CDevice*>(pc)->vToggleSampleRate();  // as the switch does after its question
  const ULONG32 ulNew = this->ulModelRate(pc);
  ASSERT_NE(ulNew, ulOld);
  ASSERT_TRUE(this->bUntil([&] { return this->bSettled(pc) && this->ulUnitRate() == ulNew; }));
  EXPECT_EQ(this->ulModelRate(pc), ulNew) << "the answer to the resend";
  const size_t ulInfos = this->ulInfosTaken(pc);
  for (const std::string& str : cHeld) ASSERT_TRUE(this->m_pcUnit->unit().bSendToPeer(str));
  ASSERT_TRUE(this->bUntil([&] { return this->ulInfosTaken(pc) > ulInfos; }));
  EXPECT_EQ(this->ulModelRate(pc), ulNew) << "the held answer";
  // The unit's own change later is its record, newer than every write.
  this->m_pcUnit->vEdit([ulOld](auto& m) { m.sInfo.ulSampleRate = ulOld; });
  ASSERT_TRUE(this->m_pcUnit->bSendDeviceInfo());
  EXPECT_TRUE(this->bUntil([&] { return this->ulModelRate(pc) == ulOld; }));
}

// Two members of a device link: the user's edit reaches both, the unit's
// report only its own device's model (the other member's unit never had it).
TYPED_TEST(NewestWriteTest, AUnitsReportWritesOnlyItsOwnLinkedModel) {
  auto* pc = this->pcOnline();
  auto* pcOther = dynamic_cast<typename TypeParam::TDevice*>(this->core().pcCreateAndAddDevice(TypeParam::TYPE, ""));
  ASSERT_TRUE(pcOther);
  CParam cAdd(cCoreParamRef(CORE_PARAM_ADD_DEVICE_LINK), 0u, PARAM_BOOL);
  std::vector<CXPRect> cRects;
  this->core().vSetParameter(&cAdd, cRects, nullptr, true, false, true);
  ASSERT_TRUE(this->core().pcGetLink(0));
  for (CDevice* p : {static_cast<CDevice*>(pc), static_cast<CDevice*>(pcOther)})
    this->core().pcGetLink(0)->vAddMember(CParamRef(p->ulGetDeviceID(), 0, 0, 0));
  this->vGain(pc, 0, -550);
  ASSERT_TRUE(this->bAgree(pc, 0));
  EXPECT_EQ(this->lModelGain(pcOther, 0), -550) << "the user's edit follows the link";
  vSetUnitGain(*this->m_pcUnit, 0, -777);
  ASSERT_TRUE(TypeParam::bSendReport(*this->m_pcUnit, 0));
  ASSERT_TRUE(this->bUntil([&] { return this->lModelGain(pc, 0) == -777; }));
  this->m_cPlatform.ulDrain();
  EXPECT_EQ(this->lModelGain(pcOther, 0), -550) << "the unit's report stays with its own device";
}

}  // namespace
}  // namespace vantor_test
