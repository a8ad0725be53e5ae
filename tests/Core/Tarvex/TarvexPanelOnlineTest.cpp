// The Tarvex panel end to end: a device found online against a simulated
// Tarvex unit, edited through its panel on several views (outputs: a gain,
// a limiter threshold, a channel name; EQ: a band; matrix: a crosspoint
// knob; the device name) with outputs linked, leaves the unit holding what
// the device holds; the system saved and opened again shows the same values
// in the reopened panel. Units of type 502 found by discovery join as Tarvex
// devices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Controls/KnobControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Devices/DSPDeviceRecords.h"
#include "TarvexCommsFixture.h"
#include "TarvexPanelFixture.h"
#include "support/PanelEdit.h"
#include "support/PanelOnlineFixture.h"

namespace vantor_test {
namespace {

// The template arguments pair the simulated unit's fixture with the device class, the panel class
// and the two functions that register the panel and its pictures, so the tests below add nothing
// of their own.
class TarvexPanelOnlineTest : public CPanelOnlineFixture<CTarvexCommsFixture, CTarvexDevice, CTarvexControlPanel,
                                                          vRegisterTarvexControlPanel, vAddTarvexPanelImages> {};

using FBox = std::function<CTextControl*(CTarvexControlPanel*)>;

// The order matters: the unit is prepared before going online, the links are set before the edits
// that must follow them, and the device's state is captured only after it has settled, because
// both the unit and the reopened system are compared with that capture.
TEST_F(TarvexPanelOnlineTest, EditsOnSeveralViewsReachTheUnitAndSurviveASaveAndReopen) {
  // An open crosspoint for the knob (a muted knob takes no drag).
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000;
    // Bit 0 is the mute flag, so clearing it leaves the crosspoint open.
    m.cCurrent.m_cMatrixGain[1][2].m_ucFlags &= ~0x01;
  });
  CTarvexDevice* pc = pcAddTarvex();
  ASSERT_TRUE(pc);
  CTarvexControlPanel* p = pcOpenPanel(pc);
  ASSERT_TRUE(p);
  vGoOnline(0);
  auto lCrosspoint = [&] {
    return tRead(pc, [](CTarvexDevice& d) { return d.m_cCurrentProcObjs.m_cMatrixGain[1][2].m_lGain; });
  };
  // Settling alone would not show that the unit's state was taken over; the value -1000 set above
  // does.
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && lCrosspoint() == -1000; }, 20000));
  m_cPlatform.ulDrain();

  // Outputs 3 and 4 linked, 10 and 13 linked, as the linking sheet applies them.
  ULONG32 aulMasks[TARVEX_NUM_OUTPUTS];
  // An output linked to nothing holds just its own bit.
  for (ULONG32 o = 0; o < TARVEX_NUM_OUTPUTS; ++o) aulMasks[o] = 1u << o;
  // Each member of a group holds the whole group's mask: 0x000C is bits 2 and 3, outputs 3 and 4;
  // 0x1200 is bits 9 and 12, outputs 10 and 13.
  aulMasks[2] = aulMasks[3] = 0x000C;
  aulMasks[9] = aulMasks[12] = 0x1200;
  pc->vSetOutputLinks(aulMasks);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 20000));

  p->vSetView(TARVEX_VIEW_MATRIX);
  CKnobControl* pcKnob = p->m_pcCrosspointKnob[1][2];
  ASSERT_TRUE(pcKnob->bIsVisible());
  vDragUp(p, pcKnob, 20);
  // The drag must really raise the gain, or the later comparisons with the knob would pass on the
  // value the unit started with.
  ASSERT_GT(lCrosspoint(), -1000);

  // Boxes are held as functions of a panel, not as pointers, because the same tables are used
  // again on the reopened panel, which has its own controls. Indexes count from 0, so
  // m_pcGainText[1] is output 2.
  const std::vector<std::pair<FBox, const char*>> cOutputs = {
      {[](CTarvexControlPanel* q) { return q->m_pcGainText[1]; }, "-4.5"},
      {[](CTarvexControlPanel* q) { return q->m_pcLimiterText[0][2]; }, "-6"},  // output 3, linked to 4
      {[](CTarvexControlPanel* q) { return q->m_pcChannelNameText[5]; }, "Fill"},
      {[](CTarvexControlPanel* q) { return q->m_pcNameText; }, "Stage Left"},
  };
  const std::vector<std::pair<FBox, const char*>> cOutputs9To16 = {
      {[](CTarvexControlPanel* q) { return q->m_pcGainText[9]; }, "-2"}};  // output 10, linked to 13
  const std::vector<std::pair<FBox, const char*>> cEQ = {
      {[](CTarvexControlPanel* q) { return q->m_pcBandFreqText[4][2]; }, "2500"},
      {[](CTarvexControlPanel* q) { return q->m_pcBandGainText[4][2]; }, "-3"},
      {[](CTarvexControlPanel* q) { return q->m_pcBandQText[4][2]; }, "2"}};
  struct SStep {
    ULONG32 ulView, ulChannel;
    const std::vector<std::pair<FBox, const char*>>* pcBoxes;
  };
  const SStep asSteps[] = {{TARVEX_VIEW_OUTPUTS_1_8, 0, &cOutputs},
                           {TARVEX_VIEW_OUTPUTS_9_16, 0, &cOutputs9To16},
                           {TARVEX_VIEW_EQ, 4, &cEQ}};
  // cShown[n][k] is the text that box k of step n showed after its edit; the reopened panel is
  // checked against it.
  std::vector<std::vector<std::string>> cShown;
  for (const SStep& s : asSteps) {
    // The active channel goes first because choosing it does not show its controls; the view
    // change after it does. The EQ boxes of index 4 would otherwise stay hidden.
    p->vSetActiveChannel(s.ulChannel);
    p->vSetView(s.ulView);
    cShown.emplace_back();
    for (const auto& [fnBox, pchTyped] : *s.pcBoxes) {
      CTextControl* pcBox = fnBox(p);
      SCOPED_TRACE(pchTyped);
      ASSERT_TRUE(pcBox->bIsVisible());
      const std::string strBefore = pcBox->strGetValueText();
      pcBox->vSetTextAfterEdit(pchTyped);
      m_cPlatform.ulDrain();
      // A refused edit would leave the old text and make the later comparisons meaningless.
      EXPECT_NE(strBefore, pcBox->strGetValueText());
      cShown.back().push_back(pcBox->strGetValueText());
    }
  }
  const LONG32 lKnob = lCrosspoint();
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 20000));
  m_cPlatform.ulDrain();

  // The unit holds what the device holds; the linked outputs follow.
  std::string strDevice;
  // Block and header are captured in one read. The lambda works through its captures and returns 0
  // only to give tRead a value.
  tRead(pc, [&](CTarvexDevice& d) {
    strDevice = strStored(d.m_cCurrentProcObjs, d.m_cCurrentMemoryInfo);
    // The threshold was typed on index 2 only and the gain below on index 9 only, so equal values
    // at 3 and 12 come from the links.
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cLimiter[3].m_lThreshold, d.m_cCurrentProcObjs.m_cLimiter[2].m_lThreshold);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cGain[12].m_lGain, d.m_cCurrentProcObjs.m_cGain[9].m_lGain);
    EXPECT_EQ(d.m_cCurrentMemoryInfo.strGetChannelName(5), "Fill");
    EXPECT_EQ(d.strGetName(), "Stage Left");
    return 0;
  });
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor(
      [&] {
        // One copy per try, so that block and header come from the same moment.
        const STarvexUnitModel m = m_pcUnit->sModel();
        return strStored(m.cCurrent, m.sCurrentHeader) == strDevice;
      },
      std::chrono::seconds(10)));
  const STarvexUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.cCurrent.m_cMatrixGain[1][2].m_lGain, lKnob);
  EXPECT_EQ(m.sCurrentHeader.ulLinkMasks[3], 0x000Cu);
  EXPECT_EQ(m.sCurrentHeader.ulLinkMasks[12], 0x1200u);
  // The device name lies in the unit's info, outside the string compared above, so it needs its
  // own check.
  EXPECT_EQ(strFixedName(m.sInfo.ucDeviceName, sizeof m.sInfo.ucDeviceName), "Stage Left");

  // Saved and opened again: the same block and header, the same texts.
  m_pcCore->vRemoveOpenPanel(p);
  CTarvexDevice* pcLoaded = pcSaveAndReopen<CTarvexDevice>("tarvex.r5t");
  ASSERT_TRUE(pcLoaded);
  EXPECT_TRUE(tRead(pcLoaded, [](CTarvexDevice& d) {
                return strStored(d.m_cCurrentProcObjs, d.m_cCurrentMemoryInfo);
              }) == strDevice);
  EXPECT_EQ(tRead(pcLoaded, [](CTarvexDevice& d) { return d.strGetName(); }), "Stage Left");
  CTarvexControlPanel* q = pcOpenPanel(pcLoaded);
  ASSERT_TRUE(q);
  // The knob has no text to compare, so its value is read through its parameter reference.
  EXPECT_EQ(m_pcCore->cGetParameter(q->m_pcCrosspointKnob[1][2]->cGetParamRef()).lGetValue(), lKnob);
  for (size_t n = 0; n < std::size(asSteps); ++n) {
    q->vSetActiveChannel(asSteps[n].ulChannel);
    q->vSetView(asSteps[n].ulView);
    for (size_t k = 0; k < asSteps[n].pcBoxes->size(); ++k)
      EXPECT_EQ((*asSteps[n].pcBoxes)[k].first(q)->strGetValueText(), cShown[n][k]) << (*asSteps[n].pcBoxes)[k].second;
  }
  m_pcCore->vRemoveOpenPanel(q);
}

TEST_F(TarvexPanelOnlineTest, DiscoveredUnitsOfType502JoinAsTarvexDevices) {
  // Address and last MAC byte of each expected unit; the first row is the fixture's own unit.
  const std::pair<std::string, UCHAR> as[] = {{"127.0.0.2", UNIT_MAC_LAST}, {"127.0.0.10", 0x50}};
  auto pcOther = std::make_unique<CSimulatedTarvexUnit>("127.0.0.10", m_usUnitPort, m_usDiscoveryPort,
                                                        TARVEX_DEVICE_TYPE,
                                                        std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x50});
  m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2", "127.0.0.10"}));
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return m_pcCore->ulGetNumDevices() == std::size(as); }, 10000));
  for (const auto& [strAddress, ucMACLast] : as) {
    SCOPED_TRACE(strAddress);
    // Devices are matched by MAC address, not by position. The pointer stays null if no device
    // matches or if the match is not a Tarvex device.
    CTarvexDevice* pc = nullptr;
    for (ULONG32 n = 0; n < m_pcCore->ulGetNumDevices(); ++n)
      if (m_pcCore->pcGetDevice(n)->cGetMACAddress() == cMAC(ucMACLast))
        pc = dynamic_cast<CTarvexDevice*>(m_pcCore->pcGetDevice(n));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->ulGetDeviceType(), TARVEX_DEVICE_TYPE);
    EXPECT_EQ(pc->ulGetNumInputChannels(), 0u);
    EXPECT_EQ(pc->ulGetNumOutputChannels(), TARVEX_NUM_OUTPUTS);
    auto strName = [&] { return tRead(pc, [](CTarvexDevice& d) { return d.strGetName(); }); };
    EXPECT_TRUE(bUntil([&] { return bSettled(pc) && strName() == "Unit " + strAddress; }, 20000));
    EXPECT_TRUE(pc->pcGetControlPanel());
  }
}

}  // namespace
}  // namespace vantor_test
