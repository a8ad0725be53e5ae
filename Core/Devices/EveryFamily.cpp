/*
 * Registers the device families by calling each one's own function in turn; a new family needs its
 * header and its call added here.
 */
#include "Core/Devices/EveryFamily.h"

#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnDevice.h"

void vRegisterEveryDeviceFamily() {
  vRegisterKarvoFamily();
  vRegisterBrumoFamily();
  vRegisterCorvelFamily();
  vRegisterScarnFamily();
  vRegisterTarvexFamily();
  vRegisterCaimoFamily();
}
