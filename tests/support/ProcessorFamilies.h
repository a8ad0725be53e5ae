#pragma once
// The processor families side by side, for table tests that run one
// behaviour over every family.
//
// Rows of one table (SProcessorFamily): each row registers its family and
// panel, names a type code, and reaches the family's preset slots, preset
// files and libraries through a device of that type.
//
// Family traits (SKarvoFamily ... STarvexFamily), against the family's
// simulated unit: the device and unit types, the family's registration, the
// gain of a channel in the device's model and the unit's, a channel report
// sent by the unit, the channel-name parameter, the channel menu's output
// copy and paste with the first output's channel (Scarn has no menu), the
// panel's registration, and the family's whole-model writes (each written
// so that channel ulChannel ends at -300, the value it held when the write's
// source was taken, at the family default for a reset, or as the model held
// it for a write that leaves its gain alone, a PEQ reset; Scarn has none).
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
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
#include "Core/ProcObjs/GainObj.h"
#include "Core/XPRect.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/SimulatedBrumoUnit.h"
#include "support/SimulatedCorvelUnit.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/SimulatedScarnUnit.h"
#include "support/SimulatedTarvexUnit.h"
#include "support/TestImages.h"
#include "support/UnitChecks.h"

namespace vantor_test {

// A write through the routing as a control makes it: send flag, links on.
inline void vRoute(CCore& cCore, CParam c) {
  std::vector<CXPRect> cRects;
  cCore.vSetParameter(&c, cRects, nullptr, true, false, true);
}
// A panel command (a device-level parameter set to 1).
inline void vCommand(CCore& cCore, CDevice* pc, ULONG32 ulParameter) {
  vRoute(cCore, CParam(CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, 0, 0), 1u, PARAM_MULTI));
}

// One whole-model write of a family: fnPrepare takes its source while the
// channel holds -300 (a copy, a stored preset, a file, a second device);
// fnWrite makes it. bDefault: the channel ends at the family default, not
// -300; bKeepsGain: the write carries the channel's gain as the model holds
// it when the write is made.
template <class TDevice>
struct TWholeWrite {
  const char* pchName;
  ULONG32 ulChannel;
  std::function<void(CCore&, TDevice*)> fnPrepare;
  std::function<void(CCore&, TDevice*)> fnWrite;
  bool bDefault = false;
  bool bKeepsGain = false;
};

// What every family's table entry needs besides its own fields.
template <class TDevice>
std::vector<TWholeWrite<TDevice>> cCommonWholeWrites(ULONG32 ulInput, ULONG32 ulRecallParameter, bool bReset = true) {
  auto fnNothing = [](CCore&, TDevice*) {};
  // The copy source: a second device of the type, offline, at -300 on the channel.
  auto fnSecond = [ulInput](CCore& cCore, TDevice* pc) {
    CDevice* pcOther = cCore.pcCreateAndAddDevice(pc->ulGetDeviceType(), "");
    CParam cOther = CParam::cMakeGain(CParamRef(pcOther->ulGetDeviceID(), ulInput, 0, GAINOBJ_PARAM_GAIN, 0, 0),
                                      pc->cGetParameter(CParamRef(pc->ulGetDeviceID(), ulInput, 0, GAINOBJ_PARAM_GAIN, 0, 0)).lGetValue());
    std::vector<CXPRect> cRects;
    cCore.vSetParameter(&cOther, cRects, nullptr, false, false, false);
  };
  auto pcOther = [](CCore& cCore, TDevice* pc) { return cCore.pcGetDevice(cCore.ulGetNumDevices() - 1) == pc ? nullptr : cCore.pcGetDevice(cCore.ulGetNumDevices() - 1); };
  std::vector<TWholeWrite<TDevice>> c = {
      {"recall of the selected preset", ulInput,
       [](CCore&, TDevice* pc) {
         pc->m_ulSelectedPreset = 0;
         static_cast<CDevice*>(pc)->vStoreSelectedPreset();
       },
       [ulRecallParameter](CCore& cCore, TDevice* pc) { vCommand(cCore, pc, ulRecallParameter); }},
      {"copy from a linked device", ulInput, fnSecond,
       [pcOther](CCore& cCore, TDevice* pc) { pc->vCopySettingsFromDevice(pcOther(cCore, pc), 0); }},
      {"channel copy from a linked device", ulInput, fnSecond,
       [pcOther, ulInput](CCore& cCore, TDevice* pc) {
         pc->vCopyChannelSettingsFromDevice(pcOther(cCore, pc), ulInput, ulInput, 0);
       }},
  };
  if (bReset)
    c.push_back({"reset of the current settings", ulInput, fnNothing,
                 [](CCore&, TDevice* pc) { pc->vResetCurrentSettings(); }, true});
  return c;
}

// The channel menu's copy then paste, as the menu runs them.
template <class TDevice>
TWholeWrite<TDevice> sPaste(const char* pchName, ULONG32 ulChannel, ULONG32 ulCopy, ULONG32 ulPaste) {
  return {pchName, ulChannel,
          [ulCopy, ulChannel](CCore&, TDevice* pc) { pc->vHandleChannelMenuSelection(ulCopy, ulChannel); },
          [ulPaste, ulChannel](CCore&, TDevice* pc) { pc->vHandleChannelMenuSelection(ulPaste, ulChannel); }};
}

// The PEQ reset of the channel the open panel shows (its sections carry the
// channel's gain).
template <class TDevice>
TWholeWrite<TDevice> sPEQReset(ULONG32 ulChannel) {
  return {"PEQ reset", ulChannel,
          [ulChannel](CCore& cCore, TDevice* pc) {
            auto* pcPanel = CDevicePanelBase::pcPanelOf(pc);
            ASSERT_TRUE(pcPanel);
            if (!pcPanel->bIsOpen()) {
              cCore.ulAddOpenPanel(pcPanel);
              pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
            }
            // The families that keep the panel's channel in the device.
            if constexpr (requires { pc->m_ulActiveChannel; }) pc->m_ulActiveChannel = ulChannel;
            pcPanel->m_ulActiveChannel = ulChannel;
          },
          [](CCore&, TDevice* pc) { pc->vResetPEQ(); }, false, true};
}

// An output channel saved to a file and loaded back.
template <class TDevice>
TWholeWrite<TDevice> sOutputFile(ULONG32 ulOutput) {
  const std::string strPath =
      (std::filesystem::temp_directory_path() / ("vantor-output-" + std::to_string(::getpid()) + ".opc")).string();
  const std::wstring wPath(strPath.begin(), strPath.end());
  return {"output-channel file load", ulOutput,
          [wPath, ulOutput](CCore&, TDevice* pc) { pc->vSaveOutputChannel(ulOutput, wPath); },
          [wPath, ulOutput](CCore&, TDevice* pc) {
            pc->vLoadOutputChannel(ulOutput, wPath);
            std::error_code cIgnored;
            std::filesystem::remove(std::filesystem::path(std::string(wPath.begin(), wPath.end())), cIgnored);
          }};
}

// The common writes and the channel menu's pastes of a family on the shared
// menu tags (inputs from 0, outputs from ulFirstOutput).
template <class TDevice>
std::vector<TWholeWrite<TDevice>> cDSPMenuWholeWrites(ULONG32 ulFirstOutput, ULONG32 ulRecallParameter) {
  auto c = cCommonWholeWrites<TDevice>(0, ulRecallParameter);
  c.push_back(sPaste<TDevice>("input-channel paste", 0, DSP_MENU_COPY_INPUT, DSP_MENU_PASTE_INPUT));
  c.push_back(sPaste<TDevice>("output-channel paste", ulFirstOutput, DSP_MENU_COPY_OUTPUT, DSP_MENU_PASTE_OUTPUT));
  c.push_back(sPaste<TDevice>("Paste Device", 0, DSP_MENU_COPY_DEVICE, DSP_MENU_PASTE_DEVICE));
  return c;
}

template <class TUnit>
LONG32 lUnitGain(TUnit& cUnit, ULONG32 ulChannel) {
  return tInUnit(cUnit, [ulChannel](const auto& m) { return m.cCurrent.m_cGain[ulChannel].m_lGain; });
}
template <class TUnit>
void vSetUnitGain(TUnit& cUnit, ULONG32 ulChannel, LONG32 lGain) {
  cUnit.vEdit([&](auto& m) { m.cCurrent.m_cGain[ulChannel].m_lGain = lGain; });
}
// The unit's current header holds the text (its name fields are fixed bytes).
template <class TUnit>
bool bUnitHeaderHolds(TUnit& cUnit, const std::string& str) {
  return tInUnit(cUnit, [&str](const auto& m) {
    const char* p = reinterpret_cast<const char*>(&m.sCurrentHeader);
    return std::string(p, sizeof(m.sCurrentHeader)).find(str) != std::string::npos;
  });
}

struct SKarvoFamily {
  using TDevice = CKarvoDevice;
  using TUnit = CSimulatedKarvoUnit;
  static constexpr ULONG32 TYPE = 201;
  static constexpr ULONG32 NAME_PARAMETER = KARVO_PARAM_CHANNEL_NAME;
  static constexpr ULONG32 COPY_OUTPUT = KARVO_MENU_COPY_OUTPUT, PASTE_OUTPUT = KARVO_MENU_PASTE_OUTPUT,
                           FIRST_OUTPUT = KARVO_MAX_INPUTS;
  static void vRegister() { vRegisterKarvoFamily(); }
  static void vRegisterPanel() { vRegisterKarvoControlPanel(); }
  static LONG32 lGain(TDevice& d, ULONG32 c) { return d.m_cCurrentProcObjs.m_cGain[c].m_lGain; }
  static bool bSendReport(TUnit& u, ULONG32 c) {
    const SKarvoUnitModel m = u.sModel();
    return u.unit().bSendToPeer(strFrame(static_cast<LONG32>(c), -1, GET_DEVICE_INFO,
                                         c < KARVO_MAX_INPUTS ? strKarvoInputReport(m.cCurrent, c, 2200)
                                                              : strKarvoOutputReport(m.cCurrent, c - KARVO_MAX_INPUTS, 2200, 2200)));
  }
  static std::vector<TWholeWrite<TDevice>> cWholeWrites() {
    static_assert(KARVO_MENU_COPY_INPUT == DSP_MENU_COPY_INPUT && KARVO_MENU_PASTE_DEVICE == DSP_MENU_PASTE_DEVICE);
    auto c = cDSPMenuWholeWrites<TDevice>(KARVO_MAX_INPUTS, KARVO_PARAM_RECALL);
    c.push_back(sPEQReset<TDevice>(0));  // the output gains travel in the dynamics section
    return c;
  }
};

struct SBrumoFamily {
  using TDevice = CBrumoDevice;
  using TUnit = CSimulatedBrumoUnit;
  static constexpr ULONG32 TYPE = 240;
  static constexpr ULONG32 NAME_PARAMETER = BRUMO_PARAM_CHANNEL_NAME;
  static constexpr ULONG32 COPY_OUTPUT = BRUMO_MENU_COPY_OUTPUT, PASTE_OUTPUT = BRUMO_MENU_PASTE_OUTPUT,
                           FIRST_OUTPUT = BRUMO_MAX_INPUTS;
  static void vRegister() { vRegisterBrumoFamily(); }
  static void vRegisterPanel() { vRegisterBrumoControlPanel(); }
  static LONG32 lGain(TDevice& d, ULONG32 c) { return d.m_cCurrentSettings.m_cGain[c].m_lGain; }
  static bool bSendReport(TUnit& u, ULONG32 c) { return u.bSendChannelReport(c); }
  static std::vector<TWholeWrite<TDevice>> cWholeWrites() {
    auto c = cDSPMenuWholeWrites<TDevice>(BRUMO_MAX_INPUTS, BRUMO_PARAM_RECALL_PRESET);
    c.push_back(sOutputFile<TDevice>(BRUMO_MAX_INPUTS));
    c.push_back(sPEQReset<TDevice>(BRUMO_MAX_INPUTS));  // an input's EQ section has no gain
    return c;
  }
};

struct SCorvelFamily {
  using TDevice = CCorvelDevice;
  using TUnit = CSimulatedCorvelUnit;
  static constexpr ULONG32 TYPE = 501;
  static constexpr ULONG32 NAME_PARAMETER = CORVEL_PARAM_CHANNEL_NAME;
  static constexpr ULONG32 COPY_OUTPUT = CORVEL_MENU_COPY_OUTPUT, PASTE_OUTPUT = CORVEL_MENU_PASTE_OUTPUT,
                           FIRST_OUTPUT = CORVEL_FIRST_OUTPUT;
  static void vRegister() { vRegisterCorvelFamily(); }
  static void vRegisterPanel() { vRegisterCorvelControlPanel(); }
  static LONG32 lGain(TDevice& d, ULONG32 c) { return d.m_cProcObjs.m_cGain[c].m_lGain; }
  static bool bSendReport(TUnit& u, ULONG32 c) { return u.bSendChannelReport(c); }
  static std::vector<TWholeWrite<TDevice>> cWholeWrites() {
    auto c = cDSPMenuWholeWrites<TDevice>(CORVEL_FIRST_OUTPUT, CORVEL_PARAM_RECALL_PRESET);
    c.push_back(sOutputFile<TDevice>(CORVEL_FIRST_OUTPUT));
    c.push_back(sPEQReset<TDevice>(0));
    c.push_back(sPEQReset<TDevice>(CORVEL_FIRST_OUTPUT));
    return c;
  }
};

struct SScarnFamily {
  using TDevice = CScarnDevice;
  using TUnit = CSimulatedScarnUnit;
  static constexpr ULONG32 TYPE = 226;
  static constexpr ULONG32 NAME_PARAMETER = CScarnDevice::SCARN_PARAM_CHANNEL_NAME;
  static void vRegister() { vRegisterScarnFamily(); }
  static void vRegisterPanel() { vRegisterScarnControlPanel(); }
  static LONG32 lGain(TDevice& d, ULONG32 c) { return d.m_cProcObjs.m_cGain[c].m_lGain; }
  static bool bSendReport(TUnit& u, ULONG32 c) { return u.bSendChannelReport(c); }
  static std::vector<TWholeWrite<TDevice>> cWholeWrites() {
    auto c = cCommonWholeWrites<TDevice>(0, CScarnDevice::SCARN_PARAM_RECALL_PRESET, false);
    // Inputs 1 and 2 linked: the group's first channel is copied to input 2.
    c.push_back({"link change", 1,
                 [](CCore& cCore, TDevice* pc) {
                   vRoute(cCore, CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 0, CScarnDevice::SCARN_OBJ_GAIN,
                                                             GAINOBJ_PARAM_GAIN, 0, 0),
                                                   -300));
                 },
                 [](CCore&, TDevice* pc) {
                   UCHAR aucLinks[SCARN_NUM_LINK_BYTES] = {0x3, 0x3};
                   pc->vSetLinks(aucLinks);
                 }});
    return c;
  }
};

struct STarvexFamily {
  using TDevice = CTarvexDevice;
  using TUnit = CSimulatedTarvexUnit;
  static constexpr ULONG32 TYPE = TARVEX_DEVICE_TYPE;
  static constexpr ULONG32 NAME_PARAMETER = TARVEX_PARAM_OUTPUT_NAME;
  static constexpr ULONG32 COPY_OUTPUT = TARVEX_MENU_COPY_OUTPUT, PASTE_OUTPUT = TARVEX_MENU_PASTE_OUTPUT,
                           FIRST_OUTPUT = 0;
  static void vRegister() { vRegisterTarvexFamily(); }
  static void vRegisterPanel() { vRegisterTarvexControlPanel(); }
  static LONG32 lGain(TDevice& d, ULONG32 c) { return d.m_cCurrentProcObjs.m_cGain[c].m_lGain; }
  static bool bSendReport(TUnit& u, ULONG32 c) { return u.bSendChannelBlock(c); }
  static std::vector<TWholeWrite<TDevice>> cWholeWrites() {
    auto c = cCommonWholeWrites<TDevice>(0, TARVEX_PARAM_RECALL_PRESET);
    c.push_back(sPaste<TDevice>("output-channel paste", 0, TARVEX_MENU_COPY_OUTPUT, TARVEX_MENU_PASTE_OUTPUT));
    c.push_back(sPaste<TDevice>("Paste Device", 0, TARVEX_MENU_COPY_DEVICE, TARVEX_MENU_PASTE_DEVICE));
    c.push_back(sPEQReset<TDevice>(0));
    return c;
  }
};

// --- rows of one table ---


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
