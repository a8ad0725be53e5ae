#pragma once
// What the processor families' platform glue shares: the file panels, the
// locks of the locked-preset sheet over a settings block, and the
// password-checked load of a locked preset. Main thread; never called with
// a device's mutex held.
#include <functional>
#include <string>
#include <vector>

#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/FamilyDialogs.h"
#include "Core/XPTypes.h"

class CDSPDevice;

// The path ends in "." and the extension, in any case (the panels accept
// "X.KARVOPRE"), or exactly as written when bAnyCase is false (a family
// whose panels filter by the exact extension).
bool bDSPPathHasExtension(const std::wstring& strPath, const char* pchExtension, bool bAnyCase = true);
// A save panel for the extension, then fnSave with the chosen path; false
// when the panel was cancelled, else fnSave's answer.
bool bDSPSaveThroughPanel(const char* pchExtension, const std::function<bool(const std::wstring&)>& fnSave);
// An open panel for the types, then fnLoad with the chosen path; false when
// the panel was cancelled, else fnLoad's answer.
bool bDSPOpenThroughPanel(const std::vector<std::string>& cTypes, const std::function<bool(const std::wstring&)>& fnLoad);
// The path ends in "." and the extension exactly as written (a family
// whose panels filter by the exact extension).
inline bool bDSPPathHasExactExtension(const std::wstring& strPath, const char* pchExtension) {
  return bDSPPathHasExtension(strPath, pchExtension, false);
}
// A save panel, then fnSave (which reports its own failure): 1 when the
// panel was confirmed, else 0.
ULONG32 ulDSPSaveThroughPanel(const char* pchExtension, const std::function<void(const std::wstring&)>& fnSave);
// A library panel for the types, then fnLoad with the chosen path. When it
// loaded, the system file is marked changed (the stored presets are part of
// it) and the device's load-progress sheet runs: shown only while replies
// are expected from a connected unit, it ends when they are all in or the
// unit goes away or stops answering. False when the panel was cancelled.
bool bDSPOpenLibraryThroughPanel(CDSPDevice* pcDevice, const std::vector<std::string>& cTypes,
                                 const std::function<bool(const std::wstring&)>& fnLoad);
// An open panel for the types, then fnLoad with the chosen path as one
// change of the device's settings; false when the panel was cancelled.
bool bDSPOpenSettingsThroughPanel(CDSPDevice* pcDevice, const std::vector<std::string>& cTypes,
                                  const std::function<void(const std::wstring&)>& fnLoad);

// The locked-preset sheet's view of a settings block's output locks
// (TObjs names its objects as the families do) and the way back. Output o
// is block channel ulFirstOutput + o (gain, delay) with link byte
// pucOutputLinks[o]; the block holds as many outputs as limiters.
template <class TObjs>
void vDSPGetPresetLocks(const TObjs& cObjs, const UCHAR* pucOutputLinks, ULONG32 ulFirstOutput, ULONG32 ulOutputs,
                        ULONG32 ulBands, SLockedPresetLocks& sLocks) {
  constexpr ULONG32 ulBlockOutputs = sizeof(cObjs.m_cLimiter) / sizeof(cObjs.m_cLimiter[0]);
  static_assert(ulBlockOutputs <= LOCKED_PRESET_MAX_OUTPUTS);
  sLocks.ulNumOutputs = ulOutputs;
  sLocks.ulNumPEQBands = ulBands;
  for (ULONG32 o = 0; o < ulBlockOutputs; ++o) {
    const ULONG32 c = ulFirstOutput + o;
    sLocks.aucOutputLinks[o] = pucOutputLinks[o];
    SLockedPresetOutput& s = sLocks.asOutputs[o];
    for (ULONG32 b = 0; b < ulBands; ++b) s.aucPEQLocks[b] = cObjs.m_cOutputPEQ[o][b].m_ucLock;
    s.ucLimiterLock = cObjs.m_cLimiter[o].m_ucLock;
    s.ucHPFLock = cObjs.m_cOutputHPF[o].m_ucLock;
    s.ucLPFLock = cObjs.m_cOutputLPF[o].m_ucLock;
    s.ucGainLock = cObjs.m_cGain[c].m_ucLock;
    s.ucDelayLock = cObjs.m_cDelay[c].m_ucLock;
  }
}
template <class TObjs>
void vDSPSetPresetLocks(TObjs& cObjs, const SLockedPresetLocks& sLocks, ULONG32 ulFirstOutput) {
  constexpr ULONG32 ulBlockOutputs = sizeof(cObjs.m_cLimiter) / sizeof(cObjs.m_cLimiter[0]);
  for (ULONG32 o = 0; o < ulBlockOutputs; ++o) {
    const ULONG32 c = ulFirstOutput + o;
    const SLockedPresetOutput& s = sLocks.asOutputs[o];
    for (ULONG32 b = 0; b < sLocks.ulNumPEQBands; ++b) cObjs.m_cOutputPEQ[o][b].m_ucLock = s.aucPEQLocks[b];
    cObjs.m_cLimiter[o].m_ucLock = s.ucLimiterLock;
    cObjs.m_cOutputHPF[o].m_ucLock = s.ucHPFLock;
    cObjs.m_cOutputLPF[o].m_ucLock = s.ucLPFLock;
    cObjs.m_cGain[c].m_ucLock = s.ucGainLock;
    cObjs.m_cDelay[c].m_ucLock = s.ucDelayLock;
  }
}
// Karvo and Brumo: eight outputs after the block's inputs, their link bytes
// in the shared header.
template <class TObjs>
constexpr ULONG32 ulDSPFirstOutputChannel() {
  return sizeof(TObjs::m_cGain) / sizeof(TObjs::m_cGain[0]) - LOCKED_PRESET_MAX_OUTPUTS;
}
template <class TObjs>
void vDSPGetPresetLocks(const TObjs& cObjs, const SDSPPresetHeader& sHeader, ULONG32 ulOutputs, ULONG32 ulBands,
                        SLockedPresetLocks& sLocks) {
  constexpr ULONG32 c = ulDSPFirstOutputChannel<TObjs>();
  vDSPGetPresetLocks(cObjs, sHeader.ucLinkMask + c, c, ulOutputs, ulBands, sLocks);
}
template <class TObjs>
void vDSPSetPresetLocks(TObjs& cObjs, const SLockedPresetLocks& sLocks) {
  vDSPSetPresetLocks(cObjs, sLocks, ulDSPFirstOutputChannel<TObjs>());
}

// Runs the locked-preset sheet over the locks; true with the typed password
// as file bytes (strPasswordBytes), false when cancelled.
bool bDSPRunLockedPresetSheet(SLockedPresetLocks& sLocks, std::string& strPassword);
// A locked-preset save: the sheet over sLocks; when confirmed, fnApply takes
// the edited locks, then a save panel for the extension hands fnWrite the
// path and the typed password, which is wiped after. True when the file
// was written.
bool bDSPSaveLockedPreset(SLockedPresetLocks& sLocks, const std::function<void(const SLockedPresetLocks&)>& fnApply,
                          const char* pchExtension,
                          const std::function<bool(const std::wstring&, const std::string&)>& fnWrite);

// The password-checked load: fnRead reads and checks the file into the
// caller's scratch (answering "" or the failure) before the password is
// asked; fnCommit loads the scratch without its locks. Each failure shows
// the family's alert; a cancelled password sheet ends silently. The typed
// password is wiped when done and never logged.
bool bDSPLoadLockedPresetWithPassword(const std::function<std::string(SDSPLockedField&)>& fnRead,
                                      const std::function<void()>& fnCommit);

// Overwrites a password's bytes before it is let go.
void vWipePassword(std::string& strPassword);
