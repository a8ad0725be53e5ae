// The routing wizard's crossover types on the real window over real
// devices: a Corvel unit has no 48 dB types, a Brumo one lists all twelve
// and at 96 kHz applies a 48 dB choice as the highest type the unit runs
// there, as copies and loads do.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <mutex>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "VantorQt/RoutingWizardWindowController.h"
#include "support/EveryFamily.h"
#include "support/RecordingPlatform.h"

namespace {

TEST(FamilyRoutingWizard, CorvelOffersNineCrossoverTypesAndBrumoTwelve) {
  // The guard comes before the two registrations, which in turn must precede the creation of the
  // devices, as the casts below depend on them.
  vantor_test::CFamilyHooksGuard cHooks;
  vRegisterBrumoFamily();
  vRegisterCorvelFamily();
  vantor_test::CRecordingPlatform cPlatform;
  {
    // The core lives in an inner scope so that it is destroyed while the platform still exists;
    // the last drain then runs what its end has queued.
    CCore cCore(&cPlatform);
    auto* pcBrumo = static_cast<CBrumoDevice*>(cCore.pcCreateAndAddDevice(240, ""));
    auto* pcCorvel = static_cast<CCorvelDevice*>(cCore.pcCreateAndAddDevice(501, ""));
    ASSERT_TRUE(pcBrumo && pcCorvel);
    TDSPRoutingWizardDevice<CBrumoDevice> cBrumo(pcBrumo);
    TDSPRoutingWizardDevice<CCorvelDevice, ROUTING_LINKS_8_INPUTS, false> cCorvel(pcCorvel);
    RoutingWizardWindowController cBrumoWizard(&cBrumo);
    RoutingWizardWindowController cCorvelWizard(&cCorvel);
    for (size_t j = 0; j < XOVER_MAX_ROWS; ++j) {
      // This one is an assertion because the next line reads entry 8, the last of nine.
      ASSERT_EQ(cCorvelWizard.xoverTypeCombo[j]->count(), 9) << j;
      EXPECT_EQ(cCorvelWizard.xoverTypeCombo[j]->itemText(8).toStdString(), "24dB Linkwitz-Riley");
      EXPECT_EQ(cBrumoWizard.xoverTypeCombo[j]->count(), 12) << j;
    }
    cBrumoWizard.cancelButton->click();
    cCorvelWizard.cancelButton->click();
    cPlatform.ulDrain();
  }
  cPlatform.ulDrain();
}

TEST(FamilyRoutingWizard, ABrumoAt96kHzTakesA48dBChoiceAs24dBLinkwitzRiley) {
  vantor_test::CFamilyHooksGuard cHooks;
  vRegisterBrumoFamily();
  vantor_test::CRecordingPlatform cPlatform;
  {
    CCore cCore(&cPlatform);
    auto* pcDevice = static_cast<CBrumoDevice*>(cCore.pcCreateAndAddDevice(240, ""));
    ASSERT_TRUE(pcDevice);
    {
      // The sample rate is written under the device's mutex, and before the wizard is built, so
      // the wizard meets a unit already at 96 kHz.
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      pcDevice->m_sCurrentMemoryInfo.ulSampleRate = 96000;
    }
    TDSPRoutingWizardDevice<CBrumoDevice> cDevice(pcDevice);
    RoutingWizardWindowController c(&cDevice);
    c.routingModeButtons[ROUTING_MODE_2X4_XOVER]->click();
    c.xoverTypeCombo[0]->setCurrentIndex(11);  // 48dB Linkwitz-Riley
    c.xoverTypeCombo[1]->setCurrentIndex(9);   // 48dB Bessel
    c.xoverTypeCombo[2]->setCurrentIndex(3);   // 12dB Linkwitz-Riley
    c.applySettingsXoverTab->click();
    c.okButton->click();
    ASSERT_EQ(c.result(), 1u);
    // The queued work is run before the settings are read.
    cPlatform.ulDrain();
    const CBrumoProcObjs& s = pcDevice->m_cCurrentSettings;
    // High-pass types count from 100 and low-pass types from 200. Both 48 dB picks, 11 and 9, end
    // as type 8, giving 108 and 208, while the 12 dB pick 3 is kept as 203.
    EXPECT_EQ(s.m_cOutputHPF[0].m_ulType, 108u);
    EXPECT_EQ(s.m_cOutputLPF[0].m_ulType, 208u);
    EXPECT_EQ(s.m_cOutputHPF[1].m_ulType, 108u);
    EXPECT_EQ(s.m_cOutputLPF[1].m_ulType, 203u);
  }
  cPlatform.ulDrain();
}

}  // namespace
