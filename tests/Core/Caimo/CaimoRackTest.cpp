// The wall panel's rack front through the recording context: the dark
// front with the logo at its size, the name and model, and the lamp with
// the update sign from the unit's firmware against the newest file.
#include <gtest/gtest.h>

#include "CaimoFixture.h"
#include "Core/XPRecordingGraphics.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// Draws the wall panel's rack front into a recording context and checks the lamp, the update sign
// and the placing of logo and texts. The derived device exists so a test can set m_bConnected
// without a real connection; that flag and the reported firmware, held against the core's newest
// version, decide lamp and sign.
class CDrawnCaimo : public CCaimoDevice {
 public:
  CDrawnCaimo(CCore* pcCore) : CCaimoDevice(pcCore, CAIMO_DEVICE_TYPE, 7, "Lobby", CXPMACAddress()) {}
  void vSetConnected(bool b) { m_bConnected = b; }
};

class CaimoRack : public CCaimoFixture {
 protected:
  CTestImageLoader m_cImages{true};
};

TEST_F(CaimoRack, FrontLampAndUpdateSign) {
  // Registered before the first draw; its width of 120 is what the image and text positions below
  // follow from.
  m_cImages.vAddNamed(CCaimoDevice::pchLogoName(), cMakeSolidPixels(120, 30, 0xFFFFFFFF));
  const_cast<sFirmwareInfo&>(m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_PELLIN)).ulVersion = 10300000;
  // Being disconnected comes first: red and no sign, even with old firmware. A version of 0 is not
  // taken as outdated, and one equal to the newest is current, so both give green. 10200000
  // against 10300000 gives yellow and the sign.
  struct SCase {
    bool bConnected;
    ULONG32 ulFirmware;
    CXPContextColour cLamp;
    bool bSign;
  } const asCases[] = {{false, 10200000, CXPContextColour(1, 0, 0, 1), false},
                       {true, 0, CXPContextColour(0, 1, 0, 1), false},
                       {true, 10300000, CXPContextColour(0, 1, 0, 1), false},
                       {true, 10200000, CXPContextColour(1, 1, 0, 1), true}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulFirmware);
    CDrawnCaimo cDevice(m_pcCore.get());
    cDevice.vSetConnected(s.bConnected);
    cDevice.m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_FIRMWARE, s.ulFirmware);
    EXPECT_EQ(cDevice.ulStatusColourIndex(), !s.bConnected ? 0u : s.bSign ? 2u : 1u);
    CXPRecordingGraphicsContext c;
    CXPRect rc(0, 0, 300, 40);
    EXPECT_EQ(cDevice.ulDrawRackDeviceQuartzMac(&c, &rc), 40u);
    const auto cGradients = c.vecFind(XP_OP_LINEAR_GRADIENT, true);
    ASSERT_EQ(cGradients.size(), 1u);
    EXPECT_DOUBLE_EQ(cGradients[0]->m_cGradient.vecGetStops()[1].m_cColour.m_dRed, 0.16);
    const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
    // The logo comes first; a second image is the update sign.
    ASSERT_EQ(cImages.size(), s.bSign ? 2u : 1u);
    EXPECT_EQ(cImages[0]->m_dX, 5);
    EXPECT_EQ(cImages[0]->m_dY, 8);
    EXPECT_EQ(cImages[0]->m_dWidth, 120);
    const auto cTexts = c.vecFind(XP_OP_DRAW_TEXT, true);
    ASSERT_EQ(cTexts.size(), 2u);
    EXPECT_EQ(cTexts[0]->m_strText.strRef(), "Lobby");
    // The name starts 5 units after the logo, 5 + 120 + 5, and ends 5 before the right edge of
    // 300.
    EXPECT_EQ(cTexts[0]->m_rc, CXPRect(130, 0, 295, 20));
    EXPECT_EQ(cTexts[1]->m_strText.strRef(), CCaimoDevice::pchModelName());
    const auto cLamps = c.vecFind(XP_OP_RADIAL_GRADIENT);
    ASSERT_EQ(cLamps.size(), 1u);
    EXPECT_EQ(cLamps[0]->m_cGradient.vecGetStops()[0].m_cColour, s.cLamp);
  }
}

}  // namespace
}  // namespace vantor_test
