#pragma once
// Every processor family as a table the tests, the device-file fuzz target
// and the benchmarks share: its device files through the family's own save
// and load code, and the size of a meter frame it takes. Forms a family
// lacks (Scarn has no output-channel file) save and load nothing.
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPArchive.h"
#include "Core/XPFileReplace.h"
#include "Core/XPMACAddress.h"
#include "Core/XPString.h"

namespace vantor_test {

enum EDeviceFileForm : ULONG32 { FILE_LIBRARY, FILE_PRESET, FILE_LOCKED_PRESET, FILE_OUTPUT_CHANNEL, NUM_FILE_FORMS };

struct SFamilyFiles {
  const char* pchName;
  ULONG32 aulTypes[2];  // two types of the family
  std::function<CDevice*(CCore*, ULONG32 ulType, ULONG32 ulID)> fnMake;
  // A form of output ulOutput (0-7, from the first output; past a type's
  // outputs it is refused); false when the family has no such file or the
  // save or load fails. A locked preset loads as stored (no password) and
  // is not saved: its digest is too slow for every fuzz input.
  std::function<bool(CDevice*, EDeviceFileForm, ULONG32 ulOutput, const std::wstring&)> fnSave, fnLoad;
  // Whether the current settings and the saved slots in use pass their
  // range tests (takes m_cMutex); Scarn's saved slots are not tested.
  std::function<bool(CDevice*)> fnValid;
  // A few settings away from their defaults, so a file of them differs
  // from a fresh device's (m_cMutex taken).
  std::function<void(CDevice*)> fnChange;
  ULONG32 ulMeterBytes = 0;  // a meter frame's length; 0: 16 per input and 80 (Scarn)
  // Each used slot a library holds recalled into the current settings
  // offline, for a family whose library keeps its values as read (else
  // null).
  std::function<void(CDevice*)> fnRecallSlots;
  ULONG32 ulMeterFrameBytes(CDevice* pc) const {
    return ulMeterBytes ? ulMeterBytes : 16 * pc->ulGetNumInputChannels() + 80;
  }
};

namespace family_files {

template <class TDevice>
CDevice* pcMake(CCore* pcCore, ULONG32 ulType, ULONG32 ulID) {
  return new TDevice(pcCore, ulType, ulID, "Files", CXPMACAddress(3, 0, 0, 0, 0, static_cast<UCHAR>(ulID)));
}

// The current settings and the saved slots' settings of a family, by its
// model record (Karvo's by its members).
template <class TObjs, class TPresets>
bool bValid(const TObjs& cCurrent, const UCHAR* pucUsed, TPresets& cPresets, ULONG32 ulSaved) {
  if (!cCurrent.bIsValid()) return false;
  for (ULONG32 n = 0; n < ulSaved; ++n)
    if (pucUsed[n] && !cPresets[n].bIsValid()) return false;
  return true;
}

template <class TDevice>
bool bFamilyValid(CDevice* pc) {
  TDevice* pcDevice = static_cast<TDevice*>(pc);
  std::lock_guard<std::mutex> cLock(pc->m_cMutex);
  auto s = pcDevice->sFamilyModel().sRecord;
  return bValid(s.cCurrent, s.pucUsed, s.pcPresets, s.ulSavedSlots);
}

template <class TDevice>
void vFamilyChange(CDevice* pc) {
  TDevice* pcDevice = static_cast<TDevice*>(pc);
  std::lock_guard<std::mutex> cLock(pc->m_cMutex);
  auto s = pcDevice->sFamilyModel().sRecord;
  s.cCurrent.m_cGain[0].m_lGain = -300;
  s.cCurrent.m_cDelay[1].m_ulDelay = 777;
  s.pucUsed[0] = s.pucUsed[2] = 1;
  s.pcPresets[2].m_cDelay[3].m_ulDelay = 555;
}

// The files of a family by the common names, output o its channel
// ulFirstOutput + o (0: its outputs follow its inputs).
template <class TDevice, ULONG32 ulFirstOutput = 0>
ULONG32 ulOutputChannel(TDevice* pc, ULONG32 o) {
  return (ulFirstOutput ? ulFirstOutput : pc->ulGetNumInputChannels()) + o;
}
template <class TDevice, ULONG32 ulFirstOutput = 0>
bool bSave(TDevice* pc, EDeviceFileForm e, ULONG32 o, const std::wstring& s) {
  return e == FILE_LIBRARY          ? pc->vSaveLibrary(s)
         : e == FILE_PRESET         ? pc->vSavePreset(s)
         : e == FILE_OUTPUT_CHANNEL ? pc->vSaveOutputChannel(ulOutputChannel<TDevice, ulFirstOutput>(pc, o), s)
                                    : false;
}
template <class TDevice, ULONG32 ulFirstOutput = 0>
bool bLoad(TDevice* pc, EDeviceFileForm e, ULONG32 o, const std::wstring& s) {
  return e == FILE_LIBRARY         ? pc->vLoadLibrary(s)
         : e == FILE_PRESET        ? pc->vLoadPreset(s)
         : e == FILE_LOCKED_PRESET ? pc->vLoadLockedPreset(s)
                                   : pc->vLoadOutputChannel(ulOutputChannel<TDevice, ulFirstOutput>(pc, o), s);
}

}  // namespace family_files

// The Karvo-style save and load of one family (the four forms by their
// member names), as a table entry.
template <class TDevice, class FSave, class FLoad>
SFamilyFiles sFamily(const char* pchName, ULONG32 ulTypeA, ULONG32 ulTypeB, ULONG32 ulMeterBytes, FSave fnSave,
                     FLoad fnLoad, std::function<bool(CDevice*)> fnValid = family_files::bFamilyValid<TDevice>,
                     std::function<void(CDevice*)> fnChange = family_files::vFamilyChange<TDevice>) {
  SFamilyFiles s{pchName, {ulTypeA, ulTypeB}, family_files::pcMake<TDevice>, nullptr, nullptr,
                 fnValid, fnChange, ulMeterBytes};
  s.fnSave = [fnSave](CDevice* pc, EDeviceFileForm e, ULONG32 ulOutput, const std::wstring& str) {
    return fnSave(static_cast<TDevice*>(pc), e, ulOutput, str);
  };
  s.fnLoad = [fnLoad](CDevice* pc, EDeviceFileForm e, ULONG32 ulOutput, const std::wstring& str) {
    return fnLoad(static_cast<TDevice*>(pc), e, ulOutput, str);
  };
  return s;
}

namespace family_files {
// Select and recall, through the device's own parameters, each used slot
// of the library's.
inline void vRecallScarnSlots(CDevice* p) {
  CScarnDevice* pc = static_cast<CScarnDevice*>(p);
  auto vCommand = [pc](ULONG32 ulParameter, ULONG32 ulIndex, ULONG32 ulValue) {
    CParam c(CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, 0), ulValue, PARAM_MULTI);
    pc->vSetParameter(&c, true, false);
  };
  for (ULONG32 s = 0; s < SCARN_NUM_SAVED_PRESETS; ++s) {
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      if (pc->m_ucPresetUsed[s] != 1) continue;
    }
    vCommand(CScarnDevice::SCARN_PARAM_PRESET_LIST, CScarnDevice::SCARN_PRESET_LIST_SELECTION, s);
    vCommand(CScarnDevice::SCARN_PARAM_RECALL_PRESET, 0, 1);
  }
}
}  // namespace family_files

inline SFamilyFiles sWithSlotRecall(SFamilyFiles s, std::function<void(CDevice*)> fnRecall) {
  s.fnRecallSlots = std::move(fnRecall);
  return s;
}

inline const std::vector<SFamilyFiles>& cFamilyFiles() {
  static const std::vector<SFamilyFiles> s_c = {
      sFamily<CKarvoDevice>(
          "Karvo", 201, 206, 228, family_files::bSave<CKarvoDevice>, family_files::bLoad<CKarvoDevice>,
          [](CDevice* p) {
            CKarvoDevice* pc = static_cast<CKarvoDevice*>(p);
            std::lock_guard<std::mutex> cLock(pc->m_cMutex);
            return family_files::bValid(pc->m_cCurrentProcObjs, pc->m_ucPresetUsed, pc->m_cPresetProcObjs,
                                        KARVO_NUM_SAVED_PRESETS);
          },
          [](CDevice* p) {
            CKarvoDevice* pc = static_cast<CKarvoDevice*>(p);
            std::lock_guard<std::mutex> cLock(pc->m_cMutex);
            pc->m_cCurrentProcObjs.m_cGain[0].m_lGain = -300;
            pc->m_cCurrentProcObjs.m_cOutputPEQ[1][2].m_lGain = 450;
            pc->m_ucPresetUsed[0] = pc->m_ucPresetUsed[2] = 1;
            pc->m_cPresetProcObjs[2].m_cDelay[3].m_ulDelay = 777;
          }),
      sFamily<CBrumoDevice>("Brumo", 240, 301, 148, family_files::bSave<CBrumoDevice>,
                            family_files::bLoad<CBrumoDevice>),
      sFamily<CCorvelDevice>("Corvel", 501, 511, 196, family_files::bSave<CCorvelDevice, CORVEL_FIRST_OUTPUT>,
                             family_files::bLoad<CCorvelDevice, CORVEL_FIRST_OUTPUT>),
      sWithSlotRecall(sFamily<CScarnDevice>(
          "Scarn", 203, 226, 0,
          [](CScarnDevice* pc, EDeviceFileForm e, ULONG32, const std::wstring& s) {
            return e == FILE_LIBRARY ? pc->vSaveLibrary(s) : e == FILE_PRESET ? pc->vSavePreset(s) : false;
          },
          [](CScarnDevice* pc, EDeviceFileForm e, ULONG32, const std::wstring& s) {
            return e == FILE_LIBRARY         ? pc->vLoadLibrary(s)
                   : e == FILE_PRESET        ? pc->vLoadPreset(s)
                   : e == FILE_LOCKED_PRESET ? pc->vLoadLockedPreset(s)
                                             : false;
          },
          // A Scarn library is stored as read, its values not range-tested:
          // only the current settings must pass.
          [](CDevice* p) {
            CScarnDevice* pc = static_cast<CScarnDevice*>(p);
            std::lock_guard<std::mutex> cLock(pc->m_cMutex);
            return pc->sFamilyModel().sRecord.cCurrent.bIsValid();
          }), family_files::vRecallScarnSlots),
      sFamily<CTarvexDevice>(
          "Tarvex", TARVEX_DEVICE_TYPE, TARVEX_DEVICE_TYPE, 132,
          [](CTarvexDevice* pc, EDeviceFileForm e, ULONG32 o, const std::wstring& s) {
            return e == FILE_LIBRARY          ? pc->vSaveLibrary(s)
                   : e == FILE_PRESET         ? pc->vSavePresetFile(s)
                   : e == FILE_OUTPUT_CHANNEL ? pc->vSaveOutputChannel(o, s)
                                              : false;
          },
          [](CTarvexDevice* pc, EDeviceFileForm e, ULONG32 o, const std::wstring& s) {
            return e == FILE_LIBRARY         ? pc->vLoadLibrary(s)
                   : e == FILE_PRESET        ? pc->vLoadPresetFile(s)
                   : e == FILE_LOCKED_PRESET ? pc->vLoadLockedPreset(s)
                                             : pc->vLoadOutputChannel(o, s);
          }),
  };
  return s_c;
}

// A version 1 locked preset of the password "pw" (its field in Base64)
// from the bytes of a preset file: the archive word, the file version, the
// field, then the preset's header and settings.
inline std::string strLockedFromPreset(const std::string& strPreset) {
  if (strPreset.size() < 4) return std::string();
  std::string str;
  {
    CXPArchive c(&str);
    c << static_cast<LONG32>(1);
    CXPString(std::string("cHc=")).vXPSerialise(&c);
  }
  return str + strPreset.substr(4);
}

}  // namespace vantor_test
