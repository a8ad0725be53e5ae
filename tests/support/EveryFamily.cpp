/*
 * Puts the real device families into the process-wide factory and hook tables for a test, and
 * takes them out again. Registration with panels first registers the devices, then calls the panel
 * registration of the six families listed here. CFamilyHooksGuard works by copying: its
 * constructor saves the tables in an SSaved, and its destructor assigns the copies back, so a test
 * makes the guard before it registers anything.
 */
#include "support/EveryFamily.h"

#include "Core/DeviceFactory.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/EveryFamily.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"

namespace vantor_test {

void vRegisterEveryFamily() { vRegisterEveryDeviceFamily(); }

void vRegisterEveryFamilyWithPanels() {
  vRegisterEveryFamily();
  vRegisterKarvoControlPanel();
  vRegisterBrumoControlPanel();
  vRegisterCorvelControlPanel();
  vRegisterScarnControlPanel();
  vRegisterTarvexControlPanel();
  vRegisterCaimoControlPanel();
}

// Assigning a default-built SHooks clears a table in place. The command glue tables and the
// factory's registrations are left as they are; CFamilyHooksGuard puts those back.
void vResetEveryFamilyHooks() {
  CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
  CBrumoDevice::sHooks() = CBrumoDevice::SHooks();
  CCorvelDevice::sHooks() = CCorvelDevice::SHooks();
  CScarnDevice::sHooks() = CScarnDevice::SHooks();
  CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
  CCaimoDevice::sHooks() = CCaimoDevice::SHooks();
}

// The member initialisers do the saving, so building an SSaved is the snapshot. A table added here
// also needs its line in the guard's destructor.
struct CFamilyHooksGuard::SSaved {
  CDeviceFactory::CRegistrations cRegistrations = CDeviceFactory::cInstance().cGetRegistrations();
  CKarvoDevice::SHooks sKarvo = CKarvoDevice::sHooks();
  CBrumoDevice::SHooks sBrumo = CBrumoDevice::sHooks();
  CCorvelDevice::SHooks sCorvel = CCorvelDevice::sHooks();
  CScarnDevice::SHooks sScarn = CScarnDevice::sHooks();
  CTarvexDevice::SHooks sTarvex = CTarvexDevice::sHooks();
  CCaimoDevice::SHooks sCaimo = CCaimoDevice::sHooks();
  CBrumoDevice::SCommandGlue sBrumoGlue = CBrumoDevice::sGlue();
  CCorvelDevice::SCommandGlue sCorvelGlue = CCorvelDevice::sGlue();
  CScarnDevice::SCommandGlue sScarnGlue = CScarnDevice::sGlue();
  CTarvexDevice::SCommandGlue sTarvexGlue = CTarvexDevice::sGlue();
};

CFamilyHooksGuard::CFamilyHooksGuard() : m_psSaved(std::make_unique<SSaved>()) {}

// Defined here because destroying the unique_ptr needs the complete SSaved. The registrations can
// be moved out, since the saved copy dies with the guard.
CFamilyHooksGuard::~CFamilyHooksGuard() {
  CKarvoDevice::sHooks() = m_psSaved->sKarvo;
  CBrumoDevice::sHooks() = m_psSaved->sBrumo;
  CCorvelDevice::sHooks() = m_psSaved->sCorvel;
  CScarnDevice::sHooks() = m_psSaved->sScarn;
  CTarvexDevice::sHooks() = m_psSaved->sTarvex;
  CCaimoDevice::sHooks() = m_psSaved->sCaimo;
  CBrumoDevice::sGlue() = m_psSaved->sBrumoGlue;
  CCorvelDevice::sGlue() = m_psSaved->sCorvelGlue;
  CScarnDevice::sGlue() = m_psSaved->sScarnGlue;
  CTarvexDevice::sGlue() = m_psSaved->sTarvexGlue;
  CDeviceFactory::cInstance().vSetRegistrations(std::move(m_psSaved->cRegistrations));
}

}  // namespace vantor_test
