#include "support/EveryFamily.h"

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

void vResetEveryFamilyHooks() {
  CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
  CBrumoDevice::sHooks() = CBrumoDevice::SHooks();
  CCorvelDevice::sHooks() = CCorvelDevice::SHooks();
  CScarnDevice::sHooks() = CScarnDevice::SHooks();
  CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
  CCaimoDevice::sHooks() = CCaimoDevice::SHooks();
}

}  // namespace vantor_test
