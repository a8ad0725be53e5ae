#pragma once
// The five processor families as rows of one table, for tests of what every
// family must do alike: each row registers its family and panel, names a
// type code, and reaches the family's preset slots, preset files and
// libraries through a device of that type.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/Devices/DSPChannelMenu.h"
#include "Core/Devices/Tarvex/TarvexChannelMenu.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/TestImages.h"

namespace vantor_test {

struct SProcessorFamily {
  const char* pchName;
  void (*pfnRegister)();
  void (*pfnRegisterPanel)();
  ULONG32 ulType;
  ULONG32 ulSlots;  // preset slots of the unit's table (message 118)
  // The device's used byte of a slot (read or written with its mutex held).
  std::function<UCHAR&(CDevice*, ULONG32)> fnUsed;
  // Selects the slot and recalls it as the panel's Recall does.
  std::function<void(CDevice*, ULONG32)> fnRecall;
  std::function<bool(CDevice*, const std::wstring&)> fnSavePreset, fnLoadPreset, fnSaveLibrary, fnLoadLibrary;
  ULONG32 ulCopyDevice, ulPasteDevice;  // channel-menu commands; 0: no channel menu
  bool bReset;  // the family resets its current settings
};

namespace processor_families_detail {
template <class T>
T* pc(CDevice* p) {
  return static_cast<T*>(p);
}
template <class T>
SProcessorFamily sRow(const char* pchName, void (*pfnRegister)(), void (*pfnRegisterPanel)(), ULONG32 ulType,
                      ULONG32 ulSlots, ULONG32 ulRecallParam, bool (T::*pfnSavePreset)(const std::wstring&),
                      bool (T::*pfnLoadPreset)(const std::wstring&), ULONG32 ulCopy, ULONG32 ulPaste) {
  SProcessorFamily s{pchName, pfnRegister, pfnRegisterPanel, ulType, ulSlots, {}, {}, {}, {}, {}, {}, ulCopy, ulPaste,
                       !std::is_same_v<T, CScarnDevice>};
  s.fnUsed = [](CDevice* p, ULONG32 n) -> UCHAR& { return pc<T>(p)->m_ucPresetUsed[n]; };
  s.fnRecall = [ulRecallParam](CDevice* p, ULONG32 n) {
    {
      std::lock_guard<std::mutex> cLock(pc<T>(p)->m_cMutex);
      pc<T>(p)->m_ulSelectedPreset = n;
    }
    if constexpr (std::is_same_v<T, CKarvoDevice>) {
      pc<T>(p)->vRecallSelectedPreset();  // the family has no Recall parameter
    } else {
      CParam c(CParamRef(p->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulRecallParam, 0, 0), 1u, PARAM_BOOL);
      p->vSetParameter(&c, true, false);
    }
  };
  s.fnSavePreset = [pfnSavePreset](CDevice* p, const std::wstring& w) { return (pc<T>(p)->*pfnSavePreset)(w); };
  s.fnLoadPreset = [pfnLoadPreset](CDevice* p, const std::wstring& w) { return (pc<T>(p)->*pfnLoadPreset)(w); };
  s.fnSaveLibrary = [](CDevice* p, const std::wstring& w) { return pc<T>(p)->vSaveLibrary(w); };
  s.fnLoadLibrary = [](CDevice* p, const std::wstring& w) { return pc<T>(p)->vLoadLibrary(w); };
  return s;
}
}  // namespace processor_families_detail

constexpr size_t PROCESSOR_FAMILIES = 5;

inline const SProcessorFamily& sProcessorFamily(size_t n) {
  using processor_families_detail::sRow;
  static const SProcessorFamily asFamilies[PROCESSOR_FAMILIES] = {
      sRow<CKarvoDevice>("Karvo", vRegisterKarvoFamily, vRegisterKarvoControlPanel, 201, KARVO_MAX_NUM_PRESETS, 0,
                         &CKarvoDevice::vSavePreset, &CKarvoDevice::vLoadPreset, KARVO_MENU_COPY_DEVICE,
                         KARVO_MENU_PASTE_DEVICE),
      sRow<CBrumoDevice>("Brumo", vRegisterBrumoFamily, vRegisterBrumoControlPanel, 240, BRUMO_MAX_NUM_PRESETS,
                         BRUMO_PARAM_RECALL_PRESET, &CBrumoDevice::vSavePreset, &CBrumoDevice::vLoadPreset, DSP_MENU_COPY_DEVICE,
                         DSP_MENU_PASTE_DEVICE),
      sRow<CCorvelDevice>("Corvel", vRegisterCorvelFamily, vRegisterCorvelControlPanel, 501, CORVEL_MAX_NUM_PRESETS,
                          CORVEL_PARAM_RECALL_PRESET, &CCorvelDevice::vSavePreset, &CCorvelDevice::vLoadPreset, DSP_MENU_COPY_DEVICE,
                          DSP_MENU_PASTE_DEVICE),
      sRow<CScarnDevice>("Scarn", vRegisterScarnFamily, vRegisterScarnControlPanel, 223, SCARN_MAX_NUM_PRESETS,
                         CScarnDevice::SCARN_PARAM_RECALL_PRESET, &CScarnDevice::vSavePreset, &CScarnDevice::vLoadPreset, 0, 0),
      sRow<CTarvexDevice>("Tarvex", vRegisterTarvexFamily, vRegisterTarvexControlPanel, 502, TARVEX_MAX_NUM_PRESETS,
                          TARVEX_PARAM_RECALL_PRESET, &CTarvexDevice::vSavePresetFile, &CTarvexDevice::vLoadPresetFile, TARVEX_MENU_COPY_DEVICE,
                          TARVEX_MENU_PASTE_DEVICE),
  };
  return asFamilies[n];
}

// A system object over the recording platform, with a picture for every
// name the panels load; the test makes the system object.
template <class TTest = ::testing::Test>
class TFamilySystemTest : public TTest {
 protected:
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  CTestImageLoader m_cImages{true};
  CScriptedControlPlatform m_cControlPlatform;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
};

// A test suite's name for the row of a parameterised table.
inline std::string strProcessorFamilyName(const ::testing::TestParamInfo<size_t>& i) {
  return sProcessorFamily(i.param).pchName;
}

}  // namespace vantor_test
