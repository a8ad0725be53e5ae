// The routing wizard on a Brumo device: the real window, confirmed through
// its buttons, and the device model after it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "VantorQt/RoutingWizardWindowController.h"
#include "support/EveryFamily.h"
#include "support/RecordingPlatform.h"

namespace {

// Runs the wizard window on a new Brumo device: fnEdit on the window, then OK.
void vRunWizard(const std::function<void(RoutingWizardWindowController&)>& fnEdit,
                const std::function<void(CBrumoDevice&)>& fnCheck) {
  // Declared first so it is destroyed last, after the platform and everything in the inner block.
  vantor_test::CFamilyHooksGuard cHooks;
  vRegisterBrumoFamily();
  vantor_test::CRecordingPlatform cPlatform;
  {
    // The inner block ends the window, the device wrapper and the core, in that order, while the
    // platform the core points to still exists. The raw device pointer must not be used beyond it.
    CCore cCore(&cPlatform);
    auto* pcDevice = static_cast<CBrumoDevice*>(cCore.pcCreateAndAddDevice(240, ""));
    // A failure here returns from this helper only, so neither callback runs.
    ASSERT_TRUE(pcDevice);
    TDSPRoutingWizardDevice<CBrumoDevice> cDevice(pcDevice);
    RoutingWizardWindowController c(&cDevice);
    fnEdit(c);
    c.okButton->click();
    EXPECT_EQ(c.result(), 1u);
    // Drained before fnCheck, so the checks read the device after this step.
    cPlatform.ulDrain();
    fnCheck(*pcDevice);
  }
  cPlatform.ulDrain();
}

TEST(BrumoRoutingWizard, A2x4CrossoverWithItsLinksNamesAndCrossover) {
  vRunWizard(
      [](RoutingWizardWindowController& c) {
        c.routingModeButtons[ROUTING_MODE_2X4_XOVER]->click();
        c.xoverValue[1]->setText("150");
        c.applySettingsXoverTab->click();
        c.autoChannelNaming->click();
      },
      [](CBrumoDevice& d) {
        const CBrumoProcObjs& s = d.m_cCurrentSettings;
        EXPECT_EQ(d.m_sCurrentMemoryInfo.ucRoutingMode, ROUTING_MODE_2X4_XOVER);
        // Output entries start at index 4, after the inputs. 0x11 is bits 0 and 4, hence outputs 1
        // and 5.
        EXPECT_EQ(d.m_sCurrentMemoryInfo.ucLinkMask[4], 0x11);  // output 1 with output 5
        EXPECT_EQ(d.m_sCurrentMemoryInfo.ucLinkMask[0], 0x03);
        // Index 5 is output 2, the same output whose high-pass is checked below.
        EXPECT_EQ(strFixedName(d.m_sCurrentMemoryInfo.ucChannelNames[5], DSP_CHANNEL_NAME_SIZE), "Left LMF");
        // The LF band's low-pass at the field's 150 Hz, on both sides.
        EXPECT_EQ(s.m_cOutputLPF[0].m_ulFrequency, 15000u);
        EXPECT_EQ(s.m_cOutputLPF[4].m_ulFrequency, 15000u);
        // The next band's high-pass meets the low-pass at the same 150 Hz, held in hundredths of a
        // hertz.
        EXPECT_EQ(s.m_cOutputHPF[1].m_ulFrequency, 15000u);
        EXPECT_EQ(s.m_cOutputLPF[0].m_ucBypass, 0);
        for (ULONG32 o = 0; o < 8; ++o) {
          // Bit 0 is the mute flag. For o = 5, input 1 is open and input 0 is muted.
          EXPECT_EQ(s.m_cMatrixGain[o < 4 ? 0 : 1][o].m_ucFlags & 1, 0) << o;
          EXPECT_EQ(s.m_cMatrixGain[o < 4 ? 1 : 0][o].m_ucFlags & 1, 1) << o;
          EXPECT_EQ(s.m_cGain[4 + o].m_ucFlags & 1, 1) << o;  // muted
        }
      });
}

TEST(BrumoRoutingWizard, ApplyLeftTickedInA1x8ModeRoutesWithoutACrossover) {
  vRunWizard(
      [](RoutingWizardWindowController& c) {
        c.routingModeButtons[ROUTING_MODE_2X4_XOVER]->click();
        c.applySettingsXoverTab->click();
        c.routingModeButtons[ROUTING_MODE_1X8_XOVER]->click();
        // Proves the tick survived the mode change. A failed assertion leaves only this lambda, so
        // OK is still clicked.
        ASSERT_TRUE(c.bApplyXoverSettings());
      },
      [](CBrumoDevice& d) {
        const CBrumoProcObjs& s = d.m_cCurrentSettings;
        EXPECT_EQ(d.m_sCurrentMemoryInfo.ucRoutingMode, ROUTING_MODE_1X8_XOVER);
        EXPECT_EQ(s.m_cOutputLPF[0].m_ucBypass, 1);  // no crossover written
        // Unlike the 2x4 mode, the first input is open to all eight outputs.
        for (ULONG32 o = 0; o < 8; ++o) EXPECT_EQ(s.m_cMatrixGain[0][o].m_ucFlags & 1, 0) << o;
      });
}

}  // namespace
