// Channel reports of a Scarn unit (fixed report bytes) and the link copies
// between Scarn devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/Trelis/ScarnReports.h"
#include "Core/Scarn/ScarnParamsFixture.h"

namespace vantor_test {
namespace {

// Builds channel reports byte by byte, hands them to a device's bHandleChannelMessage and compares
// the model afterwards with values worked out by hand. The handler only takes a report in; the
// model is read after the platform's task queue has been drained. DEQ bands are filled with a
// marker range first, so that a reset, or the lack of one, shows. The copy tests extend the same
// fixture with a second device as master and look at both the target's model and the messages it
// queues. Message queue, current preset and header are state of the target device, so tests clear
// or preset them before looking.
struct SBytes {
  std::string str;
  explicit SBytes(size_t n, char cFill = '\0') : str(n, cFill) {}
  // Takes a byte offset, not a word index. There is no bounds check: at + 4 must not pass the
  // length given to the constructor.
  void vWord(size_t at, ULONG32 ul) {
    UCHAR auc[4];
    vXPPutULONG32(auc, ul);
    std::memcpy(&str[at], auc, 4);
  }
  void vByte(size_t at, UCHAR uc) { str[at] = static_cast<char>(uc); }
};

// An input report written from the layout: gain -3 dB muted with polarity,
// PEQ band 2, the HPF, a compressor threshold of -10 dB, delay 4800, and
// DEQ blocks full of junk.
SBytes sInputReport() {
  // Layout used here: gain block at 0 with its flags in byte 12, six PEQ blocks of 20 bytes from
  // 16, HPF at 136, compressor at 148, DEQ area 172 to 259, delay at 260. Bytes not written below
  // stay zero.
  SBytes b(SCARN_INPUT_REPORT_LENGTH);
  b.vWord(0, static_cast<ULONG32>(-300));
  b.vByte(12, 0x3);
  for (size_t j = 0; j < 6; ++j) b.vByte(16 + 20 * j + 16, 0);
  // Band 2 starts at 16 + 20 x 2 = 56: type, frequency, gain and Q are words at +0, +4, +8 and
  // +12, and the bypass byte is at +16, here 72.
  b.vWord(56, 5);
  b.vWord(60, 123400);
  b.vWord(64, static_cast<ULONG32>(-250));
  b.vWord(68, 141);
  b.vByte(72, 1);
  b.vWord(136, 104);
  b.vWord(140, 4000);
  b.vByte(144, 1);
  // The report gives the threshold relative to the input reference level, while the model holds it
  // absolute. The tests therefore expect this value plus the reference of the device type.
  b.vWord(148, static_cast<ULONG32>(-1000));
  b.vWord(152, 5000);
  b.vWord(156, 200000);
  b.vWord(160, 300);
  b.vWord(164, 4);
  // The filler gives a handler that decoded these bytes something other than default bands, so the
  // tests can tell a reset from a read.
  for (size_t k = 172; k < 260; ++k) b.vByte(k, 0xAB);
  b.vWord(260, 4800);
  return b;
}

// An output report of a two-input unit (B = 48): gain lock 1, crosspoint 1
// at -6 dB muted (byte 2) with lock 0 while crosspoint 0 is locked, PEQ
// band 7 locked, the LPF, a limiter threshold of -5 dB and the delay locked.
SBytes sOutputReport() {
  // The length depends on the number of inputs because there is one 16-byte crosspoint per input
  // after the 16-byte gain block: 16 + 2 x 16 = 48, where the PEQ starts. Within a gain or
  // crosspoint block, byte 12 holds the flags and byte 13 the lock.
  SBytes b(ulScarnOutputReportLength(2));
  b.vWord(0, static_cast<ULONG32>(-150));
  b.vByte(13, 1);
  b.vByte(16 + 13, 1);
  b.vWord(32, static_cast<ULONG32>(-600));
  b.vByte(32 + 12, 2);
  // Band 7 starts at 20 x 7 = 140 after the crosspoints; its lock is the byte after the bypass
  // byte, 140 + 17 = 157.
  b.vWord(48 + 140, 8);
  b.vWord(48 + 144, 250000);
  b.vByte(48 + 157, 1);
  b.vWord(48 + 172, 3);
  b.vWord(48 + 176, 1800000);
  b.vByte(48 + 181, 1);
  for (size_t k = 48 + 184; k < 48 + 272; ++k) b.vByte(k, 0x5C);
  // Relative to the output reference, as the compressor threshold is to the input's. The limiter's
  // lock is byte 296 and the delay's byte 308, so neither sits at the offset 13 used by gains.
  b.vWord(48 + 272, static_cast<ULONG32>(-500));
  b.vWord(48 + 276, 2000);
  b.vWord(48 + 280, 8);
  b.vWord(48 + 284, 100);
  b.vWord(48 + 288, 4);
  b.vWord(48 + 292, 0);
  b.vByte(48 + 296, 1);
  b.vWord(48 + 300, 960);
  b.vByte(48 + 308, 1);
  return b;
}

class ScarnRepliesTest : public CScarnParamsFixture {
 protected:
  // Delivers one report as the unit would send it and returns whether the handler took it. The
  // defaults make a channel report: the same message ID with channel -1 is the device-level
  // information frame.
  bool bReport(CScarnDevice* pc, LONG32 lChannel, const std::string& str, ULONG32 ulID = GET_DEVICE_INFO,
               LONG32 lSub = -1) {
    CCommsMessage c;
    c.vInit(lChannel, lSub, ulID, static_cast<ULONG32>(str.size()), reinterpret_cast<const UCHAR*>(str.data()), false);
    bool b;
    {
      // The inner scope ends the lock before the drain. std::mutex is not recursive, so a drained
      // task that locked the device on this same thread would deadlock.
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);  // as the read handler holds it
      b = pc->bHandleChannelMessage(&c);
    }
    m_cPlatform.ulDrain();
    return b;
  }
  // Marks the bands of every input and output with a range that differs from the default. A band
  // reading 777 later was left alone; one reading the default was reset.
  static void vDirtyDEQ(CScarnProcObjs& c) {
    for (auto& a : c.m_cInputDEQ)
      for (CDEQObj& d : a) d.m_lRange = 777;
    for (auto& a : c.m_cOutputDEQ)
      for (CDEQObj& d : a) d.m_lRange = 777;
  }
};

TEST_F(ScarnRepliesTest, InputReportAppliesEveryFieldAndResetsTheDEQBands) {
  vDirtyDEQ(objs());
  // Channels number the inputs first, so channel 1 is input 1 and uses index 1 in the gain, PEQ,
  // compressor and delay arrays alike.
  ASSERT_TRUE(bReport(m_pcDevice, 1, sInputReport().str));
  const CScarnProcObjs& c = objs();
  EXPECT_EQ(c.m_cGain[1].m_lGain, -300);
  EXPECT_EQ(c.m_cGain[1].m_ucFlags & 0x3, 0x3);
  const CFilterObj& f = c.m_cInputPEQ[1][2];
  EXPECT_EQ(f.m_ulType, 5u);
  EXPECT_EQ(f.m_ulFrequency, 123400u);
  EXPECT_EQ(f.m_lGain, -250);
  EXPECT_EQ(f.m_ulQ, 141u);
  EXPECT_EQ(f.m_ucBypass, 1);
  EXPECT_EQ(c.m_cInputHPF[1].m_ulType, 104u);
  EXPECT_EQ(c.m_cInputHPF[1].m_ulFrequency, 4000u);
  EXPECT_EQ(c.m_cInputHPF[1].m_ucBypass, 1);
  EXPECT_EQ(c.m_cCompressor[1].m_lThreshold, 1200);  // -1000 + 2200
  EXPECT_EQ(c.m_cCompressor[1].m_ulAttack, 5000u);
  EXPECT_EQ(c.m_cCompressor[1].m_ulRelease, 200000u);
  EXPECT_EQ(c.m_cCompressor[1].m_lKnee, 300);
  EXPECT_EQ(c.m_cCompressor[1].m_ulRatio, 4u);
  EXPECT_EQ(c.m_cDelay[1].m_ulDelay, 4800u);
  CDEQObj cDefault;
  // The expected range comes from a default-constructed band, so the test does not depend on what
  // that default is.
  for (const CDEQObj& d : c.m_cInputDEQ[1]) EXPECT_EQ(d.m_lRange, cDefault.m_lRange);
  EXPECT_EQ(c.m_cInputDEQ[0][0].m_lRange, 777);  // another channel's bands stay
  EXPECT_EQ(c.m_cOutputDEQ[1][0].m_lRange, 777);
  // Nothing goes back to the unit and no preset is marked modified.
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_FALSE(m_pcDevice->m_bUpdatingFromDevice);
}

// Reports flooding a stalled main thread wait as the other families' do:
// one task for all of them, one value per parameter, the latest winning,
// and each reported channel's DEQ bands reset when they are applied.
TEST_F(ScarnRepliesTest, ReportsFloodingAStalledMainThreadWaitOnePerParameter) {
  vDirtyDEQ(objs());
  // Other tasks may already be waiting, so the limit below is relative to this count.
  const size_t ulTasksBefore = m_cPlatform.ulQueuedTasks();
  const int REPORTS = 2000;
  for (int n = 1; n <= REPORTS; ++n) {
    SBytes b = sInputReport();
    // Each report carries a different gain, so a queue that kept every value would hold at least
    // 2000 entries. Nothing is drained inside the loop, which is what stalls the main thread.
    b.vWord(0, static_cast<ULONG32>(-n));
    CCommsMessage c;
    c.vInit(n % 2, -1, GET_DEVICE_INFO, static_cast<ULONG32>(b.str.size()),
            reinterpret_cast<const UCHAR*>(b.str.data()), false);
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    ASSERT_TRUE(m_pcDevice->bHandleChannelMessage(&c));
  }
  EXPECT_LE(m_cPlatform.ulQueuedTasks(), ulTasksBefore + 1);
  // The bound leaves room for the parameters of two channel reports but not for growth with the
  // number of reports.
  EXPECT_LT(m_pcCore->ulGetPendingReportedCount(), 200u);  // two channels' values
  m_cPlatform.ulDrain();
  EXPECT_EQ(m_pcCore->ulGetPendingReportedCount(), 0u);
  // Even n goes to channel 0 and odd n to channel 1, so the last values are -2000 from n = 2000
  // and -1999 from n = 1999.
  EXPECT_EQ(objs().m_cGain[0].m_lGain, -REPORTS);
  EXPECT_EQ(objs().m_cGain[1].m_lGain, -(REPORTS - 1));
  CDEQObj cDefault;
  for (ULONG32 ulInput : {0u, 1u})
    for (const CDEQObj& d : objs().m_cInputDEQ[ulInput]) EXPECT_EQ(d.m_lRange, cDefault.m_lRange);
  EXPECT_EQ(objs().m_cOutputDEQ[0][0].m_lRange, 777);  // a channel not reported keeps its bands
}

TEST_F(ScarnRepliesTest, CompressorThresholdIsReferredToTheTypesInputLevel) {
  // The same report word of -1000 gives 1200 with a 2200 reference (types 203 and 238) and 200
  // with a 1200 reference (types 223 and 229).
  struct {
    ULONG32 ulType;
    LONG32 lThreshold;
  } const cases[] = {{203, 1200}, {223, 200}, {229, 200}, {238, 1200}};
  for (const auto& k : cases) {
    CScarnDevice* pc = pcAdd(k.ulType, false);
    ASSERT_TRUE(pc);
    ASSERT_TRUE(bReport(pc, 0, sInputReport().str));
    EXPECT_EQ(pc->m_cProcObjs.m_cCompressor[0].m_lThreshold, k.lThreshold) << k.ulType;
  }
}

TEST_F(ScarnRepliesTest, OutputReportTakesEachLockFromItsOwnByte) {
  vDirtyDEQ(objs());
  // With two inputs, channel 3 is output 1. Gain and delay are indexed by channel, [3], while
  // output PEQ, LPF, limiter and DEQ are indexed by output, [1]; the matrix is [input][output].
  ASSERT_TRUE(bReport(m_pcDevice, 3, sOutputReport().str));
  const CScarnProcObjs& c = objs();
  EXPECT_EQ(c.m_cGain[3].m_ucLock, 1);
  EXPECT_EQ(c.m_cGain[3].m_lGain, -150);
  EXPECT_EQ(c.m_cMatrixGain[0][1].m_ucLock, 1);
  // Crosspoint 0 is locked and crosspoint 1 is not, so reading a lock from the neighbouring block
  // would swap the two results.
  EXPECT_EQ(c.m_cMatrixGain[1][1].m_ucLock, 0);
  EXPECT_EQ(c.m_cMatrixGain[1][1].m_lGain, -600);
  EXPECT_EQ(c.m_cMatrixGain[1][1].m_ucFlags & 1, 1);  // any non-zero byte mutes
  EXPECT_EQ(c.m_cOutputPEQ[1][7].m_ulType, 8u);
  EXPECT_EQ(c.m_cOutputPEQ[1][7].m_ulFrequency, 250000u);
  EXPECT_EQ(c.m_cOutputPEQ[1][7].m_ucLock, 1);
  EXPECT_EQ(c.m_cOutputLPF[1].m_ulFrequency, 1800000u);
  EXPECT_EQ(c.m_cOutputLPF[1].m_ucLock, 1);
  EXPECT_EQ(c.m_cLimiter[1].m_lThreshold, 900);  // -500 + 1400
  EXPECT_EQ(c.m_cLimiter[1].m_ulAttack, 2000u);
  EXPECT_EQ(c.m_cLimiter[1].m_ucLock, 1);
  EXPECT_EQ(c.m_cDelay[3].m_ulDelay, 960u);
  EXPECT_EQ(c.m_cDelay[3].m_ucLock, 1);
  CDEQObj cDefault;
  for (const CDEQObj& d : c.m_cOutputDEQ[1]) EXPECT_EQ(d.m_lRange, cDefault.m_lRange);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(ScarnRepliesTest, ReportsOutsideTheUnitOrShortAreRefusedAndChangeNothing) {
  const std::string strIn = sInputReport().str, strOut = sOutputReport().str;
  struct {
    LONG32 lChannel;
    std::string str;
  } const cases[] = {
      {-1, strIn},
      {4, strOut},  // a two-output unit: channels 0-3
      {0, strIn.substr(0, strIn.size() - 1)},
      {2, strOut.substr(0, strOut.size() - 1)},
      {2, strIn},  // an input's length on an output
  };
  // Marked once before the loop, since no refused report may touch the bands; a single reset would
  // still show after the last case.
  vDirtyDEQ(objs());
  for (const auto& k : cases) {
    EXPECT_FALSE(bReport(m_pcDevice, k.lChannel, k.str)) << k.lChannel << " " << k.str.size();
  }
  EXPECT_EQ(objs().m_cGain[0].m_lGain, 0);
  EXPECT_EQ(objs().m_cInputDEQ[0][0].m_lRange, 777);
  EXPECT_EQ(objs().m_cOutputDEQ[0][0].m_lRange, 777);
  // A four-output unit takes channel 4.
  CScarnDevice* pc = pcAdd(226, false);
  ASSERT_EQ(pc->ulGetNumOutputChannels(), 4u);
  // The report built for two inputs fits here too: its length follows the inputs, and channel 4 is
  // output 2 of this unit.
  EXPECT_TRUE(bReport(pc, 4, strOut));
  EXPECT_EQ(pc->m_cProcObjs.m_cDelay[4].m_ulDelay, 960u);
}

// With values equal to the model there is no parameter change to carry the report, yet the DEQ
// reset has to happen. This guards against skipping the whole report when nothing differs.
TEST_F(ScarnRepliesTest, ReportOfAnEqualModelStillResetsTheDEQBands) {
  // Write the model's own values (a report built by the simulated unit would do the same).
  SBytes b(SCARN_INPUT_REPORT_LENGTH);
  b.vWord(136, objs().m_cInputHPF[0].m_ulType);
  b.vWord(140, objs().m_cInputHPF[0].m_ulFrequency);
  b.vByte(144, objs().m_cInputHPF[0].m_ucBypass);
  // Undoes the reference the handler adds, so the threshold comes back to the value the model
  // already has.
  b.vWord(148, static_cast<ULONG32>(objs().m_cCompressor[0].m_lThreshold - 2200));
  b.vWord(152, objs().m_cCompressor[0].m_ulAttack);
  b.vWord(156, objs().m_cCompressor[0].m_ulRelease);
  b.vWord(160, static_cast<ULONG32>(objs().m_cCompressor[0].m_lKnee));
  b.vWord(164, objs().m_cCompressor[0].m_ulRatio);
  for (ULONG32 j = 0; j < 6; ++j) {
    const CFilterObj& f = objs().m_cInputPEQ[0][j];
    b.vWord(16 + 20 * j, f.m_ulType);
    b.vWord(20 + 20 * j, f.m_ulFrequency);
    b.vWord(24 + 20 * j, static_cast<ULONG32>(f.m_lGain));
    b.vWord(28 + 20 * j, f.m_ulQ);
    b.vByte(32 + 20 * j, f.m_ucBypass);
  }
  // Taken by value before the bands are marked and the report applied, so it is a true copy of the
  // earlier state.
  const CScarnProcObjs cBefore = objs();
  vDirtyDEQ(objs());
  EXPECT_TRUE(bReport(m_pcDevice, 0, b.str));
  EXPECT_EQ(objs().m_cCompressor[0].m_lThreshold, cBefore.m_cCompressor[0].m_lThreshold);
  EXPECT_EQ(objs().m_cInputPEQ[0][3].m_ulFrequency, cBefore.m_cInputPEQ[0][3].m_ulFrequency);
  EXPECT_EQ(objs().m_cInputDEQ[0][1].m_lRange, CDEQObj().m_lRange);
  EXPECT_EQ(current(), SCARN_NO_CURRENT_PRESET);
}

TEST_F(ScarnRepliesTest, ReportedGainOfALinkedInputReachesItsPartnerAndSendsNothing) {
  // Mask 0x3 sets bits 0 and 1, which ties inputs 0 and 1 together. The report below is for input
  // 0 alone.
  vLink(true, 0x3);
  ASSERT_TRUE(bReport(m_pcDevice, 0, sInputReport().str));
  EXPECT_EQ(objs().m_cGain[0].m_lGain, -300);
  EXPECT_EQ(objs().m_cGain[1].m_lGain, -300);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(ScarnRepliesTest, ReportDoesNotMarkTheCurrentPresetModified) {
  current() = 3;
  ASSERT_TRUE(bReport(m_pcDevice, 0, sInputReport().str));
  EXPECT_EQ(current(), 3);
}

// --- copies ---

class ScarnCopyTest : public ScarnRepliesTest {
 protected:
  void SetUp() override {
    ScarnRepliesTest::SetUp();
    m_pcSource = pcAdd(203, false);
    CScarnProcObjs& s = m_pcSource->m_cProcObjs;
    // Sixteen distinct gains, so a crosspoint taken from the wrong input or output is noticed:
    // input 1 to output 3 gets -100 x (1 + 1 + 4 x 3) = -1400.
    for (ULONG32 i = 0; i < 4; ++i)
      for (ULONG32 o = 0; o < 4; ++o) s.m_cMatrixGain[i][o].m_lGain = -100 * static_cast<LONG32>(1 + i + 4 * o);
    s.m_cGain[0].m_lGain = -700;
    s.m_cGain[1].m_lGain = -800;
    s.m_cInputPEQ[0][4].m_ulFrequency = 55500;
    s.m_cOutputLPF[3].m_ulFrequency = 777700;
    s.m_cOutputDEQ[1][1].m_lRange = 321;
    s.m_cLimiter[2].m_lThreshold = 111;
    s.m_cLimiter[1].m_lThreshold = 222;
    ScarnDeviceMemoryInfo& h = m_pcSource->m_sCurrentMemoryInfo;
    h.vSetName("Master");
    h.vSetChannelName(5, "Sub");
    h.ulSampleRate = 48000;
    h.ucLinks[0] = 0x3;
    h.ucLinks[1] = 0x3;
    h.ucReserved165[0] = 9;
    // The target's rate differs from the master's 48000, so a copy that overwrote it would show.
    // The current preset is set to a real one for the same reason: a device copy has to clear it
    // and a channel copy has to keep it.
    header().ulSampleRate = 96000;
    current() = 2;
    vClearQueue();
  }
  CScarnDevice* m_pcSource = nullptr;
};

TEST_F(ScarnCopyTest, DeviceCopyTakesTheGroupsTheFlagsLeaveInAndTheHeaderButItsRate) {
  // Without DSP_COPY_ALL_EXCEPT, zero flags still mean every group. With it, the groups named
  // beside it are left out.
  struct {
    ULONG32 ulFlags;
    bool bMatrix;
  } const cases[] = {{DSP_COPY_ALL_EXCEPT | DSP_COPY_MATRIX, false}, {DSP_COPY_ALL_EXCEPT, true}, {0, true}};
  for (const auto& k : cases) {
    // The target is reused, so its crosspoints go back to a value the master does not have before
    // each pass.
    for (auto& a : objs().m_cMatrixGain)
      for (CGainObj& g : a) g.m_lGain = 5;
    m_pcDevice->vCopySettingsFromDevice(m_pcSource, k.ulFlags);
    m_cPlatform.ulDrain();
    const CScarnProcObjs& c = objs();
    EXPECT_EQ(c.m_cMatrixGain[1][3].m_lGain, k.bMatrix ? -1400 : 5) << k.ulFlags;
    EXPECT_EQ(c.m_cGain[1].m_lGain, -800);
    EXPECT_EQ(c.m_cInputPEQ[0][4].m_ulFrequency, 55500u);
    EXPECT_EQ(c.m_cOutputLPF[3].m_ulFrequency, 777700u);  // always four outputs
    EXPECT_EQ(c.m_cOutputDEQ[1][1].m_lRange, 321);
    EXPECT_EQ(c.m_cLimiter[2].m_lThreshold, 111);
    EXPECT_EQ(header().strGetName(), "Master");
    EXPECT_EQ(header().strGetChannelName(5), "Sub");
    EXPECT_EQ(header().ucLinks[1], 0x3);
    EXPECT_EQ(header().ulSampleRate, 96000u);
    // The master has 9 here; this header byte is not carried over, unlike the names and links.
    EXPECT_EQ(header().ucReserved165[0], 0);
    EXPECT_EQ(current(), SCARN_NO_CURRENT_PRESET);
    EXPECT_EQ(strCurrentName(), "");
    // The unit gets the header first and then both data sections, whichever groups were copied.
    EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{SET_PRESET_HEADER, SET_PRESET_DATA, SET_PRESET_DATA}));
    vClearQueue();
  }
}

TEST_F(ScarnCopyTest, DeviceCopyLeavesOutExcludedGroups) {
  m_pcDevice->vCopySettingsFromDevice(m_pcSource, DSP_COPY_ALL_EXCEPT | DSP_COPY_INPUT_GAIN | DSP_COPY_OUTPUT_DEQ);
  EXPECT_EQ(objs().m_cGain[1].m_lGain, 0);
  EXPECT_EQ(objs().m_cOutputDEQ[1][1].m_lRange, CDEQObj().m_lRange);
  EXPECT_EQ(objs().m_cInputPEQ[0][4].m_ulFrequency, 55500u);
}

TEST_F(ScarnCopyTest, ChannelCopyChangesOneChannelAndSendsItsSection) {
  // The arguments after the master are the source channel and the target channel: the master's
  // input 0 lands in input 1 here.
  m_pcDevice->vCopyChannelSettingsFromDevice(m_pcSource, 0, 1, 0);
  m_cPlatform.ulDrain();
  EXPECT_EQ(objs().m_cGain[1].m_lGain, -700);
  EXPECT_EQ(objs().m_cInputPEQ[1][4].m_ulFrequency, 55500u);
  EXPECT_EQ(objs().m_cGain[0].m_lGain, 0);
  EXPECT_EQ(objs().m_cMatrixGain[0][0].m_lGain, 0);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(header().strGetName(), "");
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_PRESET_DATA});
  // The first two payload words are the preset, 0 for the current settings, and the section, 0 for
  // inputs.
  EXPECT_EQ(cPayloadsOf(SET_PRESET_DATA)[0].substr(0, 8), strWord(0) + strWord(0));
  vClearQueue();
  // An output goes as section 1, never with the crosspoints; mixed groups
  // and channels outside the unit copy nothing.
  m_pcDevice->vCopyChannelSettingsFromDevice(m_pcSource, 5 - 2, 2, 0);
  EXPECT_EQ(objs().m_cLimiter[0].m_lThreshold, m_pcSource->m_cProcObjs.m_cLimiter[1].m_lThreshold);
  EXPECT_EQ(objs().m_cMatrixGain[0][0].m_lGain, 0);
  EXPECT_EQ(cPayloadsOf(SET_PRESET_DATA)[0].substr(0, 8), strWord(0) + strWord(1));
  vClearQueue();
  // In turn: input to output, output to input, a target channel that does not exist, a source
  // channel that does not exist, and one far outside.
  for (auto [a, b] : {std::pair<ULONG32, ULONG32>{0, 2}, {2, 0}, {2, 4}, {4, 2}, {9, 1}}) {
    m_pcDevice->vCopyChannelSettingsFromDevice(m_pcSource, a, b, 0);
    EXPECT_TRUE(cQueueIDs().empty()) << a << "->" << b;
  }
}

// A member of another reference level (type 223: 12 dB everywhere; the
// master 203: 22 dB, limiters 14 dB) keeps its own reference levels; each
// threshold keeps its level in dB, limited to the member's range, so the
// unit is never sent one above its reference.
TEST_F(ScarnCopyTest, DynamicsCopiedToAnotherReferenceLevelStayInsideTheMembersRange) {
  struct SCase {
    const char* pchName;
    LONG32 lThreshold;  // absolute, given to every dynamics object of the master
    LONG32 lExpected;   // absolute, as the member holds it
  };
  // The member's compressor and DEQ thresholds run from its reference down to 52 dB below it, 1200
  // to -4000. So 2200 and 1300 come down to 1200, 200 passes unchanged, and -4500 comes up to
  // -4000.
  const SCase asCases[] = {
      {"at the master's reference", 2200, 1200},
      {"between the references", 1300, 1200},
      {"inside both ranges", 200, 200},
      {"below the member's range", -4500, 1200 - 5200},
  };
  enum { DEVICE_COPY, CHANNEL_COPY };
  for (int iPath : {DEVICE_COPY, CHANNEL_COPY}) {
    for (const SCase& c : asCases) {
      SCOPED_TRACE(::testing::Message() << c.pchName << (iPath == DEVICE_COPY ? ", device copy" : ", channel copy"));
      // A new member for each case and path, so no threshold of an earlier pass can satisfy a
      // check.
      CScarnDevice* pcMember = pcAdd(223, false);
      CScarnProcObjs& f = m_pcSource->m_cProcObjs;
      f.m_cCompressor[0].m_lThreshold = f.m_cInputDEQ[0][1].m_lThreshold = c.lThreshold;
      f.m_cLimiter[0].m_lThreshold = f.m_cOutputDEQ[0][1].m_lThreshold = c.lThreshold;
      if (iPath == DEVICE_COPY) {
        pcMember->vCopySettingsFromDevice(m_pcSource, 0);
      } else {
        // Channel 0 brings the compressor and the input DEQ, channel 2 the limiter and the output
        // DEQ, so both calls are needed to match one device copy.
        pcMember->vCopyChannelSettingsFromDevice(m_pcSource, 0, 0, 0);
        pcMember->vCopyChannelSettingsFromDevice(m_pcSource, 2, 2, 0);
      }
      m_cPlatform.ulDrain();
      const CScarnProcObjs& t = pcMember->m_cProcObjs;
      // The reference has to stay the member's own: taking the master's 2200 with the threshold
      // would make the value look valid against the wrong level.
      EXPECT_EQ(t.m_cCompressor[0].m_lReferenceLevel, 1200);
      EXPECT_EQ(t.m_cCompressor[0].m_lThreshold, c.lExpected);
      EXPECT_EQ(t.m_cInputDEQ[0][1].m_lThreshold, c.lExpected);
      EXPECT_EQ(t.m_cOutputDEQ[0][1].m_lThreshold, c.lExpected);
      // The limiter's range ends at -30 dB.
      EXPECT_EQ(t.m_cLimiter[0].m_lReferenceLevel, 1200);
      // The lower end differs from the other dynamics: -4500 becomes -3000 here but -4000 in the
      // compressor.
      EXPECT_EQ(t.m_cLimiter[0].m_lThreshold, std::clamp(c.lThreshold, -3000, 1200));
      for (const CLimiterObj& l : t.m_cLimiter) EXPECT_TRUE(l.bIsValid());
      EXPECT_TRUE(t.m_cCompressor[0].bIsValid());
      EXPECT_TRUE(t.m_cInputDEQ[0][1].bIsValid());
      EXPECT_TRUE(t.m_cOutputDEQ[0][1].bIsValid());
    }
  }
}

}  // namespace
}  // namespace vantor_test
