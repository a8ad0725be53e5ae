// The device base: its record, defaults, lamp drawing and type-code groups.
#include <gtest/gtest.h>

#include "Core/XPArchive.h"
#include "Core/XPRecordingGraphics.h"
#include "CommsFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// Checks what the device base does by itself, apart from any family. The devices are probes built
// directly on the fixture's core and not added to it, so nothing goes online and no unit is
// needed. Many calls are written with CDevice:: in front, which skips virtual dispatch and reaches
// the base version even where the fake family overrides it. Record tests pass bytes through an
// archive, whose own version word comes before the record.
class DeviceBaseTest : public CCommsFixture {};

// A family that answers slot 27 as told, to see slot 28 follow it.
class CFirmwareProbe : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  bool bFirmwareUpdateAvailable() override { return m_bAvailable; }
  // Public so that a test can flip it between two calls on the same device and see the text change
  // with it.
  bool m_bAvailable = false;
};

TEST_F(DeviceBaseTest, BaseRecordHasFixedBytesAndRestoresNameAndType) {
  CLinkProbe cDevice(m_pcCore.get(), FAKE_TYPE_A, 7, "Amp", cMAC(1));
  std::string strBytes;
  {
    // The archive writes into strBytes, so it is closed, and its scope left, before the bytes are
    // compared.
    CXPArchive cArchive(&strBytes);
    cDevice.CDevice::vXPSerialise(&cArchive);
    ASSERT_TRUE(cArchive.bClose());
  }
  // Both sides are turned into hex text so that a mismatch prints readably. Type 901 is 0x385,
  // stored as 85 03 00 00.
  EXPECT_EQ(strToHex(strBytes), strToHex(strHex("02 00 00 00"   // archive version
                                                "01 00 00 00"   // record version
                                                "03 00 00 00"   // name length
                                                "41 6D 70"      // "Amp"
                                                "85 03 00 00"))) // type 901
      ;

  // Starts with a different name, type, id and MAC address, so each check below tells whether the
  // value came from the record or was left alone.
  CLinkProbe cFresh(m_pcCore.get(), FAKE_TYPE_B, 8, "Other", cMAC(2));
  CXPArchive cLoad(strBytes.data(), static_cast<ULONG32>(strBytes.size()));  // reads the archive version
  cFresh.CDevice::vXPSerialise(&cLoad);
  EXPECT_FALSE(cLoad.bFailed());
  EXPECT_EQ(cFresh.strGetName(), "Amp");
  EXPECT_EQ(cFresh.ulGetDeviceType(), static_cast<ULONG32>(FAKE_TYPE_A));
  EXPECT_TRUE(cFresh.cGetMACAddress() == cMAC(2));  // not part of the record
  EXPECT_EQ(cFresh.ulGetDeviceID(), 8u);
}

// A load that fails must change nothing, even when part of the record was good. In "no type" and
// "type zero" the name "Amp" is complete, yet the device must still be called "Keep", so the name
// may be taken over only once the type has been read and accepted.
TEST_F(DeviceBaseTest, BadBaseRecordFailsTheLoadAndKeepsTheDevice) {
  struct SCase {
    const char* pchName;
    const char* pchHex;
  } const asCases[] = {
      {"unknown version", "02 00 00 00  03 00 00 00 41 6D 70  85 03 00 00"},
      {"cut in the name", "01 00 00 00  09 00 00 00 41 6D"},
      {"no type", "01 00 00 00  03 00 00 00 41 6D 70"},
      {"type zero", "01 00 00 00  03 00 00 00 41 6D 70  00 00 00 00"},
      {"empty record", ""},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CLinkProbe cDevice(m_pcCore.get(), FAKE_TYPE_B, 8, "Keep", cMAC(2));
    // The archive version is valid in each case, so the failure comes from the device record
    // itself. The empty record leaves the archive with its version word and nothing else.
    const std::string strBytes = strHex("02 00 00 00") + strHex(s.pchHex);  // archive version, then the record
    CXPArchive cLoad(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
    cDevice.CDevice::vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed());
    EXPECT_EQ(cDevice.strGetName(), "Keep");
    EXPECT_EQ(cDevice.ulGetDeviceType(), static_cast<ULONG32>(FAKE_TYPE_B));
  }
}

TEST_F(DeviceBaseTest, FirmwareUpdateTextFollowsSlot27) {
  CFirmwareProbe cDevice(m_pcCore.get(), FAKE_TYPE_A, 1, "D", CXPMACAddress());
  EXPECT_EQ(cDevice.strGetFirmwareUpdateText(), "");
  cDevice.m_bAvailable = true;
  EXPECT_EQ(cDevice.strGetFirmwareUpdateText(), "Firmware update available");
}

TEST_F(DeviceBaseTest, StatusLampColoursAndGeometry) {
  // Index 0 is red, 1 green and 2 both, which gives yellow. Index 3 and the far-off 77 give black,
  // so an index outside the first three is drawn without light rather than refused.
  struct SCase {
    ULONG32 ulIndex;
    double dRed, dGreen;
  } const asCases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 0, 0}, {77, 0, 0}};
  CLinkProbe cDevice(m_pcCore.get(), FAKE_TYPE_A, 1, "D", CXPMACAddress());
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulIndex);
    CXPRecordingGraphicsContext cContext;
    cDevice.vDrawStatusLEDQuartzMac(&cContext, s.ulIndex, CXPRect(10, 20, 21, 31));
    const auto cOps = cContext.vecGetOps();
    // Exactly three operations: the gradient is enclosed by a save and a restore, so the lamp
    // leaves no changed state in the caller's context. The size is asserted first because the
    // entries are indexed below.
    ASSERT_EQ(cOps.size(), 3u);
    EXPECT_EQ(cOps[0].m_eKind, XP_OP_SAVE_STATE);
    EXPECT_EQ(cOps[2].m_eKind, XP_OP_RESTORE_STATE);
    const CXPDrawOp& cGradient = cOps[1];
    ASSERT_EQ(cGradient.m_eKind, XP_OP_RADIAL_GRADIENT);
    // Centre from integer halves of width and height (11 / 2 = 5), radius half the width.
    EXPECT_EQ(cGradient.m_dX, 15);
    EXPECT_EQ(cGradient.m_dY, 25);
    EXPECT_EQ(cGradient.m_dRadius, 0);
    EXPECT_EQ(cGradient.m_dX2, 15);
    EXPECT_EQ(cGradient.m_dY2, 25);
    // The radius keeps the half that the centre drops: 11 / 2.0 = 5.5, while the centre is 10 + 5
    // = 15 and 20 + 5 = 25.
    EXPECT_EQ(cGradient.m_dRadius2, 5.5);
    const auto& cStops = cGradient.m_cGradient.vecGetStops();
    ASSERT_EQ(cStops.size(), 2u);
    EXPECT_EQ(cStops[0].m_dLocation, 0);
    EXPECT_EQ(cStops[1].m_dLocation, 1);
    // Both stops have the same colour and only the opacity falls, from 1.0 in the middle to 0.1 at
    // the rim.
    EXPECT_TRUE(cStops[0].m_cColour == CXPContextColour(s.dRed, s.dGreen, 0, 1.0));
    EXPECT_TRUE(cStops[1].m_cColour == CXPContextColour(s.dRed, s.dGreen, 0, 0.1));
  }
}

TEST_F(DeviceBaseTest, TypeCodeGroups) {
  // Each row pairs a type code with one group test through a member pointer. The false rows matter
  // as much as the true ones: 240 is in its group while 241 is not, and 212 belongs to one group
  // but not to the amplifiers.
  struct SCase {
    ULONG32 ulType;
    bool (CDSPDevice::*pfTest)() const;
    bool bExpected;
  } const asCases[] = {
      {206, &CDSPDevice::bIsAmplifierDevice, true},  {208, &CDSPDevice::bIsAmplifierDevice, false},
      {212, &CDSPDevice::bIsAmplifierDevice, false}, {241, &CDSPDevice::bIsWendelDevice, false},
      {240, &CDSPDevice::bIsWendelDevice, true},     {512, &CDSPDevice::bIsTrelisDevice, true},
      {515, &CDSPDevice::bIsTrelisDevice, false},    {504, &CDSPDevice::bIsOrvaneDevice, true},
      {212, &CDSPDevice::bIsTamselDevice, true},     {235, &CDSPDevice::bIsGreltDevice, true},
      {525, &CDSPDevice::bIsVardelDevice, true},     {238, &CDSPDevice::bIsFerrowDevice, true},
      {304, &CDSPDevice::bIsSendraDevice, true},     {227, &CDSPDevice::bIsMarvikDevice, true},
      {243, &CDSPDevice::bIsMarvikDevice, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulType);
    // The group follows from the type code given to the constructor, so a new probe is built for
    // each row.
    CLinkProbe cDevice(m_pcCore.get(), s.ulType, 1, "D", CXPMACAddress());
    EXPECT_EQ((cDevice.*s.pfTest)(), s.bExpected);
  }
}

TEST_F(DeviceBaseTest, BaseDefaults) {
  CLinkProbe cDevice(m_pcCore.get(), FAKE_TYPE_A, 1, "D", CXPMACAddress());
  CDevice& c = cDevice;
  // A non-empty rectangle goes in and a null one must come out, so the base does not simply hand
  // back its argument.
  EXPECT_TRUE(c.CDevice::rcGetSystemMetersRect(CXPRect(1, 2, 3, 4)).bIsNull());
  EXPECT_EQ(c.CDevice::ulGetLinkFlags(CParamRef(1, 0, 0, 0)), 1u);
  EXPECT_EQ(c.CDevice::ulGetNumChannels(), 0u);
  EXPECT_EQ(c.CDevice::cGetParameter(CParamRef(1, 0, 0, 0)).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  EXPECT_FALSE(c.bIsConnected());
  EXPECT_EQ(c.pcGetCurrentMessage(), nullptr);
}

// Each statement runs in a child process that must die with the failed condition in its error
// output, so the conditions have to be compiled in. The patterns are regular expressions, hence
// the escaped brackets. The parameters name device 2 while the probe is device 1.
TEST_F(DeviceBaseTest, ParameterOfAnotherDeviceIsAProgrammingError) {
  CLinkProbe cDevice(m_pcCore.get(), FAKE_TYPE_A, 1, "D", CXPMACAddress());
  CParam cParam = CParam::cMakeGain(CParamRef(2, 0, 0, 0), 0);
  EXPECT_DEATH(cDevice.CDevice::vSetParameter(&cParam, true, false),
               "pcParam->pcGetParamRef\\(\\)->ulGetDeviceID\\(\\) == m_ulDeviceID");
  EXPECT_DEATH(cDevice.CDevice::cGetParameter(CParamRef(2, 0, 0, 0)), "cParamRef.ulGetDeviceID\\(\\) == m_ulDeviceID");
  // A zero type given in code ends the process, whereas a zero type read from a record only fails
  // the load, as the bad record test above shows.
  EXPECT_DEATH(CLinkProbe(m_pcCore.get(), 0, 1, "D", CXPMACAddress()), "ulDeviceType");
  EXPECT_DEATH(CLinkProbe(nullptr, FAKE_TYPE_A, 1, "D", CXPMACAddress()), "pcCore");
}

}  // namespace
}  // namespace vantor_test
