// A Scarn device of type 226 (four outputs) against a simulated Scarn unit
// on loopback: the settings pushed and pulled on going online, an edit
// reaching the unit once, the channel links reaching the unit with the
// settings they copy, and units of other types found online.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScarnCommsFixture.h"

namespace vantor_test {
namespace {

using ScarnEndToEndTest = CScarnCommsFixture;

// Going online with 1 sends the model to the unit. The edits are made beforehand, so whatever the
// unit holds afterwards came from the push.
TEST_F(ScarnEndToEndTest, PushLeavesTheUnitHoldingTheModelAndItsSavedSlots) {
  CScarnDevice* pc = pcAdd();
  ASSERT_TRUE(pc);
  tRead(pc, [](CScarnDevice& d) {
    d.m_cProcObjs.m_cGain[4].m_lGain = -700;
    d.m_cProcObjs.m_cInputPEQ[1][3].m_ulFrequency = 123400;
    d.m_cProcObjs.m_cMatrixGain[1][3].m_lGain = -1100;
    d.m_cProcObjs.m_cLimiter[2].m_lThreshold = 900;
    d.m_sCurrentMemoryInfo.vSetName("Show");
    d.m_sCurrentMemoryInfo.vSetChannelName(6, "Fill");
    // One used slot on each side of the limit of 25: slot 3 has to arrive, slot 30 must not.
    d.m_ucPresetUsed[3] = d.m_ucPresetUsed[30] = 1;
    d.m_cPresetProcObjs[3].m_cGain[0].m_lGain = -900;
    d.m_sMemoryInfo[3].vSetName("Third");
    return 0;
  });
  vGoOnline(1);
  // Waits for the used mark of slot 3 as well as for the device to settle, because the settled
  // state alone does not show that the slot has arrived.
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && m_pcUnit->sModel().ucUsed[3] == 1; }, 10000));
  // A copy of the unit's state, so all the checks below look at the same moment.
  const SScarnUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CScarnDevice& d) {
    // Both sides are written out by the same section walk and compared as bytes, which covers
    // every stored field without listing them. For the slot only the first 488 + 1280 = 1768 bytes
    // count; that leaves the header out, so its name is checked separately below.
    EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader) == strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo));
    // A slot goes as its sections and its name.
    EXPECT_TRUE(strStored(m.cPresets[3], m.sPresetHeader[3]).substr(0, kSections) ==
                strStored(d.m_cPresetProcObjs[3], d.m_sMemoryInfo[3]).substr(0, kSections));
    return 0;
  });
  EXPECT_EQ(m.cCurrent.m_cGain[4].m_lGain, -700);
  EXPECT_EQ(m.sPresetHeader[3].strGetName(), "Third");
  EXPECT_EQ(m.ucUsed[30], 0);  // slots from 25 stay with the model
}

// Going online with 0 takes the unit's settings into the model. The unit is edited before the
// device exists, and each value differs from a new device's, so finding it in the model proves the
// pull.
TEST_F(ScarnEndToEndTest, PullTakesTheUnitsChannelsHeaderAndUsedSlots) {
  m_pcUnit->vEdit([](SScarnUnitModel& m) {
    CScarnProcObjs& c = m.cCurrent;
    c.m_cGain[1].m_lGain = -450;
    c.m_cGain[5].m_ucFlags = 0x3;
    c.m_cMatrixGain[0][2].m_lGain = -600;
    c.m_cInputPEQ[0][2].m_ulFrequency = 98700;
    // Thresholds travel as absolute values: 2200 - 600 = 1600 here and 1400 - 300 = 1100 for the
    // limiter are found unchanged in the model.
    c.m_cCompressor[1].m_lThreshold = 2200 - 600;
    c.m_cOutputLPF[3].m_ulFrequency = 1500000;
    c.m_cLimiter[1].m_lThreshold = 1400 - 300;
    c.m_cDelay[3].m_ulDelay = 480;
    c.m_cInputDEQ[0][0].m_lRange = 555;  // a report's DEQ blocks are not taken
    m.sCurrentHeader.vSetName("Unit show");
    m.sCurrentHeader.ucLinks[6] = m.sCurrentHeader.ucLinks[7] = 0xC;  // outputs 2 and 3, alike on the unit
    c.m_cDelay[5].m_ulDelay = 480;
    m.ucUsed[4] = 1;
    m.cPresets[4].m_cGain[2].m_lGain = -1300;
    m.sPresetHeader[4].vSetName("Fifth");
  });
  CScarnDevice* pc = pcAdd();
  ASSERT_TRUE(pc);
  vGoOnline(0);
  // Samples the current block, a slot's used mark and that slot's contents, so the wait ends only
  // when both the current settings and the slot have come in.
  auto bPulled = [&] {
    return tRead(pc, [](CScarnDevice& d) {
      return d.m_cProcObjs.m_cDelay[3].m_ulDelay == 480 && d.m_ucPresetUsed[4] == 1 &&
             d.m_cPresetProcObjs[4].m_cGain[2].m_lGain == -1300;
    });
  };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && bPulled(); }, 10000));
  tRead(pc, [](CScarnDevice& d) {
    const CScarnProcObjs& c = d.m_cProcObjs;
    EXPECT_EQ(c.m_cGain[1].m_lGain, -450);
    // Only the two low flag bits were set on the unit, so the others are masked out of the
    // comparison.
    EXPECT_EQ(c.m_cGain[5].m_ucFlags & 0x3, 0x3);
    EXPECT_EQ(c.m_cMatrixGain[0][2].m_lGain, -600);
    EXPECT_EQ(c.m_cInputPEQ[0][2].m_ulFrequency, 98700u);
    EXPECT_EQ(c.m_cCompressor[1].m_lThreshold, 1600);
    EXPECT_EQ(c.m_cOutputLPF[3].m_ulFrequency, 1500000u);
    EXPECT_EQ(c.m_cLimiter[1].m_lThreshold, 1100);
    // Compared with a fresh band's range and not just with "anything but 555", so this also shows
    // that the pull did not write some other value.
    EXPECT_EQ(c.m_cInputDEQ[0][0].m_lRange, CDEQObj().m_lRange);
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName(), "Unit show");
    EXPECT_EQ(d.m_sCurrentMemoryInfo.ucLinks[7], 0xC);
    EXPECT_EQ(c.m_cDelay[5].m_ulDelay, 480u);
    EXPECT_EQ(d.m_sMemoryInfo[4].strGetName(), "Fifth");
    // Slot 5 was not marked on the unit, so only the used slot is taken over.
    EXPECT_EQ(d.m_ucPresetUsed[5], 0);
    return 0;
  });
}

TEST_F(ScarnEndToEndTest, AnEditReachesTheUnitOnce) {
  CScarnDevice* pc = pcAdd();
  ASSERT_TRUE(pc);
  vGoOnline(1);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  // Read after the device has settled, so gain edits caused by going online are already in the
  // count and only the one below can raise it.
  const ULONG32 ulBefore = m_pcUnit->sModel().ulGainEdits;
  vSetParameter(CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 3, CScarnDevice::SCARN_OBJ_GAIN, 0, 0, 0), -550));
  // Settling is part of the condition: a repeated send still waiting in the queue would otherwise
  // be missed by the count.
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && m_pcUnit->sModel().cCurrent.m_cGain[3].m_lGain == -550; }, 10000));
  EXPECT_EQ(m_pcUnit->sModel().ulGainEdits, ulBefore + 1);
  EXPECT_EQ(tRead(pc, [](CScarnDevice& d) { return d.m_cProcObjs.m_cGain[3].m_lGain; }), -550);
}

TEST_F(ScarnEndToEndTest, LinksReachTheUnitAndCopyEachMastersSettings) {
  CScarnDevice* pc = pcAdd();
  ASSERT_TRUE(pc);
  vGoOnline(1);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  // Written straight into the model without vSetParameter, so the unit does not learn of these
  // values through an ordinary edit.
  tRead(pc, [](CScarnDevice& d) {
    d.m_cProcObjs.m_cGain[0].m_lGain = -250;
    d.m_cProcObjs.m_cOutputPEQ[0][2].m_ulFrequency = 77700;  // output 0 (channel 2)
    return 0;
  });
  // The first four bytes are inputs, the last four outputs. 03 links inputs 0 and 1, 05 links
  // outputs 0 and 2, and 02 and 08 leave outputs 1 and 3 alone. The lowest member is the master,
  // so gain 0 is copied to gain 1 and the PEQ of output 0 to output 2.
  const UCHAR aucLinks[SCARN_NUM_LINK_BYTES] = {0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08};
  pc->vSetLinks(aucLinks);
  auto bArrived = [&] {
    const SScarnUnitModel m = m_pcUnit->sModel();
    return std::equal(aucLinks, aucLinks + SCARN_NUM_LINK_BYTES, m.sCurrentHeader.ucLinks) &&
           m.cCurrent.m_cGain[1].m_lGain == -250 && m.cCurrent.m_cOutputPEQ[2][2].m_ulFrequency == 77700;
  };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && bArrived(); }, 10000));
  const SScarnUnitModel m = m_pcUnit->sModel();
  // The master's own value has to reach the unit too, not only the copies made from it.
  EXPECT_EQ(m.cCurrent.m_cGain[0].m_lGain, -250);
  EXPECT_NE(m.cCurrent.m_cOutputPEQ[1][2].m_ulFrequency, 77700u);  // output 1 is alone
  tRead(pc, [&](CScarnDevice& d) {
    // The unit and the model must agree on every section byte, so the copies were made on both
    // sides. The header bytes are cut off; the links in it were compared above.
    EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader).substr(0, kSections) ==
                strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo).substr(0, kSections));
    return 0;
  });
}

// Units of a two-output and a four-output type beside the fixture's are
// found online and join as Scarn devices of their types, named by the unit.
TEST_F(ScarnEndToEndTest, DiscoveredUnitsJoinAsScarnDevicesOfTheirTypes) {
  struct SUnit {
    ULONG32 ulType;
    std::string strAddress;
    UCHAR ucMACLast;
    ULONG32 ulOutputs;
  };
  // The first entry is the unit the fixture already runs, so the loop below starts only the other
  // two. Each needs its own address and last MAC byte, since the MAC is what finds its device
  // later.
  const SUnit as[] = {
      {SCARN_TYPE, "127.0.0.2", UNIT_MAC_LAST, 4}, {208, "127.0.0.10", 0x50, 2}, {229, "127.0.0.11", 0x51, 4}};
  // Holds the units until the test ends; they have to keep running while their devices are being
  // checked.
  std::vector<std::unique_ptr<CSimulatedScarnUnit>> cUnits;
  for (const SUnit& s : as)
    if (s.ulType != SCARN_TYPE)
      cUnits.push_back(std::make_unique<CSimulatedScarnUnit>(
          s.strAddress, m_usUnitPort, m_usDiscoveryPort, s.ulType,
          std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, s.ucMACLast}));
  m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2", "127.0.0.10", "127.0.0.11"}));
  vGoOnline(0);
  // No device is added by hand in this test, so the count reaches three only through discovery.
  ASSERT_TRUE(bUntil([&] { return m_pcCore->ulGetNumDevices() == std::size(as); }, 10000));
  for (const SUnit& s : as) {
    SCOPED_TRACE(s.ulType);
    CScarnDevice* pc = nullptr;
    // Searched by MAC address, because the order in which units are discovered is not fixed.
    for (ULONG32 n = 0; n < m_pcCore->ulGetNumDevices(); ++n)
      if (m_pcCore->pcGetDevice(n)->cGetMACAddress() == cMAC(s.ucMACLast))
        pc = dynamic_cast<CScarnDevice*>(m_pcCore->pcGetDevice(n));
    // Has to stop the test, as pc is used right below; a unit missing or joined as another class
    // leaves it null.
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->ulGetDeviceType(), s.ulType);
    EXPECT_EQ(pc->ulGetNumInputChannels(), 2u);
    EXPECT_EQ(pc->ulGetNumOutputChannels(), s.ulOutputs);
    auto strName = [&] { return tRead(pc, [](CScarnDevice& d) { return d.strGetName(); }); };
    // The name arrives from the unit some time after the device has joined, so it is polled and
    // not read once.
    EXPECT_TRUE(bUntil([&] { return bSettled(pc) && strName() == "Unit " + s.strAddress; }));
  }
}

}  // namespace
}  // namespace vantor_test
