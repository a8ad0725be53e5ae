// A library whose used slots hold the extremes of every field's type (and
// enumerations far out of their tables), which the library load stores as
// read: each slot recalled into the current settings, every view of the
// panel painted for every channel, its controls edited, the settings sent,
// saved as a preset file and in the system file, loaded back and painted
// again. Under the sanitizers nothing may crash or read out of bounds, and
// every section sent is whole, no filter in it named as another type.
#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPSections.h"
#include "Core/XPRecordingGraphics.h"
#include "ScarnPanelFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// Field values of one probe: the largest, the smallest, the top bit, and a
// small value just past the enumerations' tables.
struct SExtreme {
  ULONG32 ul;
  LONG32 l;
  UCHAR uc;
};
const SExtreme asExtremes[] = {
    {std::numeric_limits<ULONG32>::max(), std::numeric_limits<LONG32>::max(), 0xFF},
    {0, std::numeric_limits<LONG32>::min(), 0},
    {0x80000000u, -1, 0x80},
    {64, -99999, 64},
};

void vFill(CGainObj& c, const SExtreme& e) {
  c.m_lGain = c.m_lSecondGain = c.m_lThirdGain = e.l;
  c.m_ucFlags = c.m_ucLock = e.uc;
}
void vFill(CDelayObj& c, const SExtreme& e) {
  c.m_ulDelay = c.m_ulSecondDelay = e.ul;
  c.m_ucLock = e.uc;
}
void vFill(CFilterObj& c, const SExtreme& e) {
  c.m_lGain = e.l;
  c.m_ulFrequency = c.m_ulQ = c.m_ulType = e.ul;
  c.m_ucBypass = c.m_ucLock = e.uc;
}
void vFill(CDEQObj& c, const SExtreme& e) {
  c.m_lRange = c.m_lThreshold = c.m_lGain = e.l;
  c.m_ulFrequency = c.m_ulQ = c.m_ulType = c.m_ulRatio = c.m_ulAttack = c.m_ulRelease = c.m_ulMode = e.ul;
  c.m_ucBypass = c.m_ucSecondByte = c.m_ucThirdByte = e.uc;
}
void vFill(CCompressorObj& c, const SExtreme& e) {
  c.m_lThreshold = c.m_lKnee = e.l;
  c.m_ulRatio = c.m_ulAttack = c.m_ulRelease = c.m_ulFlags = e.ul;
}
void vFill(CLimiterObj& c, const SExtreme& e) {
  c.m_lThreshold = c.m_lClipThreshold = e.l;
  c.m_ulAttack = c.m_ulReleaseMultiple = c.m_ulClipReleaseMultiple = c.m_ulAuto = e.ul;
  c.m_ucLock = e.uc;
}
template <class T, size_t N>
void vFill(T (&a)[N], const SExtreme& e) {
  for (T& c : a) vFill(c, e);
}

void vFill(CScarnProcObjs& c, const SExtreme& e) {
  vFill(c.m_cGain, e);
  vFill(c.m_cDelay, e);
  vFill(c.m_cInputPEQ, e);
  vFill(c.m_cInputHPF, e);
  vFill(c.m_cInputDEQ, e);
  vFill(c.m_cCompressor, e);
  vFill(c.m_cOutputPEQ, e);
  vFill(c.m_cOutputHPF, e);
  vFill(c.m_cOutputLPF, e);
  vFill(c.m_cOutputDEQ, e);
  vFill(c.m_cLimiter, e);
  vFill(c.m_cMatrixGain, e);
}

// A header of names without their NUL, links and words at the extreme;
// bRecallAll leaves the recall flags so that the whole slot is recalled.
void vFill(ScarnDeviceMemoryInfo& s, const SExtreme& e, bool bRecallAll) {
  std::memset(s.szName, e.uc ? e.uc : 'x', sizeof s.szName);
  std::memset(s.szChannelNames, e.uc ? e.uc : 'y', sizeof s.szChannelNames);
  std::memset(s.ucLinks, e.uc, sizeof s.ucLinks);
  s.ulSampleRate = s.ulReserved144 = s.ulReserved160 = e.ul;
  s.ulRecallFlags = bRecallAll ? (e.ul & SCARN_RECALL_FLAG_MUTE_OUTPUTS) : e.ul;
  s.ucMemVersion = e.uc;
}

class ScarnHostileLibraryTest : public CScarnPanelFixture {
 protected:
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  void vCommand(CScarnDevice* pc, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulValue = 1) {
    CParam c(CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, 0), ulValue, PARAM_MULTI);
    pc->vSetParameter(&c, true, false);
    m_cPlatform.ulDrain();
  }

  // Each view painted whole (the EQ view for the first input and the last
  // output, where the crossover filters are), its meters, the rack front and
  // the system-monitor strip.
  void vPaintEverything(CScarnDevice* pc) {
    CScarnControlPanel* p = pcPanel(pc);
    ASSERT_TRUE(p);
    const ULONG32 ulLast = pc->ulGetNumChannels() - 1;
    const std::pair<ULONG32, ULONG32> aViews[] = {
        {SCARN_VIEW_MIXER, 0}, {SCARN_VIEW_EQ, 0}, {SCARN_VIEW_EQ, ulLast}, {SCARN_VIEW_DEQ, ulLast}};
    for (const auto& [ulView, ulChannel] : aViews) {
      p->vSetActiveChannel(ulChannel);
      p->vSetView(ulView);
      p->vOnSize(CXPRect(0, 0, 840, 700));
      m_cPlatform.ulDrain();
      CXPRecordingGraphicsContext c(840, 700);
      p->vDrawQuartzMac(&c, CXPRect(0, 0, 840, 700));
      p->vDrawMetersQuartzMac(&c, CXPRect(0, 0, 840, 700));
    }
    CXPRecordingGraphicsContext c(840, 700);
    CXPRect rcItem(0, 0, 480, 40);
    pc->ulDrawRackDeviceQuartzMac(&c, &rcItem);
    pc->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(0, 0, 130, 400));
  }

  // Every visible control of every view edited: the wheel both ways, the
  // arrows, and a drag of the ones that are not buttons (which run commands).
  void vEditEverything(CScarnDevice* pc) {
    CScarnControlPanel* p = pcPanel(pc);
    for (ULONG32 ulView : {SCARN_VIEW_MIXER, SCARN_VIEW_EQ, SCARN_VIEW_DEQ}) {
      p->vSetActiveChannel(ulView == SCARN_VIEW_MIXER ? 0 : pc->ulGetNumChannels() - 1);
      p->vSetView(ulView);
      p->vOnSize(CXPRect(0, 0, 840, 700));
      m_cPlatform.ulDrain();
      const CControlList cControls = p->m_cControls;
      for (CBaseControl* pcControl : cControls) {
        if (!pcControl->bIsVisible()) continue;
        const std::string strClass = pcControl->strGetClassName().strRef();
        if (strClass.find("Button") != std::string::npos || strClass.find("Preset") != std::string::npos ||
            strClass.find("Text") != std::string::npos)
          continue;
        const CXPRect rc = pcControl->rcGetRect();
        const CXPPoint pt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        std::vector<CXPRect> cRects;
        p->vOnMouse(XP_MOUSE_MOVE, pt, 0, cRects, 0);
        p->vOnMouse(XP_MOUSE_WHEEL, pt, 0, cRects, 120);
        p->vOnMouse(XP_MOUSE_WHEEL, pt, 0, cRects, -240);
        p->vOnMouse(XP_MOUSE_LBUTTONDOWN, pt, 0, cRects, 0);
        p->vOnMouse(XP_MOUSE_MOVE, CXPPoint(pt.x + 3, pt.y - 20), 0, cRects, 0);
        p->vOnMouse(XP_MOUSE_LBUTTONUP, CXPPoint(pt.x + 3, pt.y - 20), 0, cRects, 0);
        for (ULONG32 ulKey : {XP_KEY_UP, XP_KEY_DOWN, XP_KEY_LEFT, XP_KEY_RIGHT}) p->vOnKeyDown(ulKey, 0, cRects);
        m_cPlatform.ulDrain();
      }
    }
  }

  // The current settings' sections as the push sends them: each prefix names
  // the current settings and its section, and carries the walk's length.
  void vCheckSentSections(CScarnDevice* pc) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    for (ULONG32 ulSection : {0u, 1u}) {
      SCOPED_TRACE(ulSection);
      std::unique_ptr<CCommsMessage> pcMessage(pc->pcGetPresetSetMessage(0, ulSection));
      ASSERT_TRUE(pcMessage);
      const std::vector<UCHAR> cPayload(pcMessage->pchGetPayload(),
                                        pcMessage->pchGetPayload() + pcMessage->ulGetPayloadLength());
      ASSERT_GE(cPayload.size(), size_t{DSP_SECTION_PREFIX_SIZE});
      EXPECT_EQ(ulXPGetULONG32(cPayload.data()), 0u);
      EXPECT_EQ(ulXPGetULONG32(cPayload.data() + 4), ulSection);
      const ULONG32 ulLength = ulXPGetULONG32(cPayload.data() + 8);
      EXPECT_EQ(ulLength + DSP_SECTION_PREFIX_SIZE, cPayload.size());
      // A filter's type byte names its type or none, never another type.
      size_t ulPos = DSP_SECTION_PREFIX_SIZE;
      pc->m_cProcObjs.vWalkSection(ulSection, pc->ulGetNumInputChannels(), [&](const auto& cObj, bool bXover) {
        UCHAR auc[64];
        ULONG32 ulSize = cObj.ulWriteDeviceData(auc, sizeof auc);
        if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
          if (bXover) ulSize = cObj.ulWriteXoverData(auc, sizeof auc);
          const size_t ulType = ulPos + (bXover ? 4 : 12);
          if (ulType < cPayload.size() && CFilterObj::bIsValidType(cPayload[ulType]))
            EXPECT_EQ(cPayload[ulType], cObj.m_ulType);
        }
        ulPos += ulSize;
      });
      EXPECT_EQ(ulPos, cPayload.size());
    }
  }
};

TEST_F(ScarnHostileLibraryTest, ExtremeSlotsRecallPaintEditSaveAndReloadSafely) {
  CScarnDevice* pc = m_pcDevice;  // type 223: four outputs
  // The library: slot k holds extreme k, recalled whole; the last slot the
  // first extreme under extreme recall flags.
  const ULONG32 ulSlots = std::size(asExtremes) + 1;
  {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    for (ULONG32 s = 0; s < ulSlots; ++s) {
      const SExtreme& e = asExtremes[s % std::size(asExtremes)];
      pc->m_ucPresetUsed[s] = 1;
      vFill(pc->m_cPresetProcObjs[s], e);
      vFill(pc->m_sMemoryInfo[s], e, s < std::size(asExtremes));
    }
  }
  ASSERT_TRUE(pc->vSaveLibrary(wPath("hostile.Scarnlib")));
  CScarnDevice* pcLoaded = pcAdd(223);
  ASSERT_TRUE(pcLoaded->vLoadLibrary(wPath("hostile.Scarnlib")));
  m_cPlatform.ulDrain();
  for (ULONG32 s = 0; s < ulSlots; ++s) {
    SCOPED_TRACE(s);
    vCommand(pcLoaded, CScarnDevice::SCARN_PARAM_PRESET_LIST, CScarnDevice::SCARN_PRESET_LIST_SELECTION, s);
    vCommand(pcLoaded, CScarnDevice::SCARN_PARAM_RECALL_PRESET);
    if (s < std::size(asExtremes)) {  // the values as stored reach the current settings
      std::lock_guard<std::mutex> cLock(pcLoaded->m_cMutex);
      EXPECT_EQ(pcLoaded->m_cProcObjs.m_cGain[0].m_lGain, asExtremes[s].l);
    }
    vPaintEverything(pcLoaded);
    vCheckSentSections(pcLoaded);
    vEditEverything(pcLoaded);
    vCheckSentSections(pcLoaded);
    // As a preset file, loaded back (or refused as out of range).
    ASSERT_TRUE(pcLoaded->vSavePreset(wPath("hostile.fendopre")));
    pcLoaded->vLoadPreset(wPath("hostile.fendopre"));
    m_cPlatform.ulDrain();
  }
  {
    std::lock_guard<std::mutex> cLock(pcLoaded->m_cMutex);
    pcLoaded->vClearMessageQueue();
  }
  // The system file with the slots and the current settings, opened again
  // and painted.
  ASSERT_TRUE(m_pcCore->bSaveFile(wPath("hostile.r5t")));
  ASSERT_TRUE(m_pcCore->bOpenFile(wPath("hostile.r5t")));
  m_cPlatform.ulDrain();
  for (CDevice* pcDevice : m_pcCore->m_cDevices) vPaintEverything(static_cast<CScarnDevice*>(pcDevice));
}

}  // namespace
}  // namespace vantor_test
