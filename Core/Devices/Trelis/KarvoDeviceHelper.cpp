#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

#include <cstring>
#include <type_traits>

#include "Core/CommsMessage.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

// --- names in fixed fields ---

void vKarvoPutName(UCHAR* pucField, ULONG32 ulSize, const std::string& str) {
  std::memset(pucField, 0, ulSize);
  const size_t ulCopy = str.size() < ulSize - 1 ? str.size() : ulSize - 1;
  std::memcpy(pucField, str.data(), ulCopy);
}

std::string strKarvoName(const UCHAR* pucField, ULONG32 ulSize) {
  size_t ulLength = 0;
  while (ulLength < ulSize && pucField[ulLength] != 0) ++ulLength;
  return std::string(reinterpret_cast<const char*>(pucField), ulLength);
}

namespace {
void vSerialiseBytes(CXPArchive* pcArchive, UCHAR* puc, ULONG32 ulCount) {
  for (ULONG32 i = 0; i < ulCount; ++i) {
    if (pcArchive->bIsStoring())
      *pcArchive << puc[i];
    else
      *pcArchive >> puc[i];
  }
}

template <class T>
void vSerialiseWord(CXPArchive* pcArchive, T& t) {
  if (pcArchive->bIsStoring())
    *pcArchive << t;
  else
    *pcArchive >> t;
}
}  // namespace

// --- KarvoDeviceInfo ---

void KarvoDeviceInfo::vRead(const UCHAR* puc) {
  std::memcpy(ucDeviceName, puc, KARVO_DEVICE_NAME_SIZE);
  // Bytes 52-59 are the MAC words as the unit lays them out: keep the bytes.
  std::memcpy(ulMACAddress, puc + 52, 8);
  ulFirmwareVersion = ulXPGetULONG32(puc + 60);
  ulSampleRate = ulXPGetULONG32(puc + 64);
  ulGlobalMute = ulXPGetULONG32(puc + 68);
  ulLockCode = ulXPGetULONG32(puc + 72);
  ulRestrictionFlags = ulXPGetULONG32(puc + 76);
  ucSpare = puc[80];
  ucAESSetup = puc[81];
  ucOptionByte = puc[82];
  ucCurrentPreset = puc[83];
}

void KarvoDeviceInfo::vWrite(UCHAR* puc) const {
  std::memset(puc, 0, KARVO_DEVICE_INFO_SIZE);
  std::memcpy(puc, ucDeviceName, KARVO_DEVICE_NAME_SIZE);
  std::memcpy(puc + 52, ulMACAddress, 8);
  vXPPutULONG32(puc + 60, ulFirmwareVersion);
  vXPPutULONG32(puc + 64, ulSampleRate);
  vXPPutULONG32(puc + 68, ulGlobalMute);
  vXPPutULONG32(puc + 72, ulLockCode);
  vXPPutULONG32(puc + 76, ulRestrictionFlags);
  puc[80] = ucSpare;
  puc[81] = ucAESSetup;
  puc[82] = ucOptionByte;
  puc[83] = ucCurrentPreset;
}

void KarvoDeviceInfo::vGetMAC(UCHAR aucMAC[6]) const { std::memcpy(aucMAC, ulMACAddress, 6); }

void KarvoDeviceInfo::vSetMAC(const UCHAR aucMAC[6]) {
  UCHAR auc[8] = {};
  std::memcpy(auc, ulMACAddress, 8);
  std::memcpy(auc, aucMAC, 6);
  std::memcpy(ulMACAddress, auc, 8);
}

void KarvoDeviceInfo::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<LONG32>(KARVO_DEVICE_INFO_VERSION);
    vSerialiseBytes(pcArchive, ucDeviceName, KARVO_DEVICE_NAME_SIZE);
    // The MAC words as 4-byte integers of their bytes in wire order.
    UCHAR aucMAC[8];
    std::memcpy(aucMAC, ulMACAddress, 8);
    *pcArchive << ulXPGetULONG32(aucMAC) << ulXPGetULONG32(aucMAC + 4) << ulFirmwareVersion << ulSampleRate
               << ulGlobalMute << ulLockCode << ulRestrictionFlags << ucSpare << ucAESSetup << ucOptionByte
               << ucCurrentPreset;
    return;
  }
  if (!bXPLoadVersion(pcArchive, KARVO_DEVICE_INFO_VERSION)) return;
  KarvoDeviceInfo s;
  vSerialiseBytes(pcArchive, s.ucDeviceName, KARVO_DEVICE_NAME_SIZE);
  ULONG32 ulMAC0 = 0, ulMAC1 = 0;
  *pcArchive >> ulMAC0 >> ulMAC1 >> s.ulFirmwareVersion >> s.ulSampleRate >> s.ulGlobalMute >> s.ulLockCode >>
      s.ulRestrictionFlags >> s.ucSpare >> s.ucAESSetup >> s.ucOptionByte >> s.ucCurrentPreset;
  if (pcArchive->bFailed()) return;
  UCHAR aucMAC[8];
  vXPPutULONG32(aucMAC, ulMAC0);
  vXPPutULONG32(aucMAC + 4, ulMAC1);
  std::memcpy(s.ulMACAddress, aucMAC, 8);
  *this = s;
}

// --- KarvoDeviceMemoryInfo ---

void KarvoDeviceMemoryInfo::vRead(const UCHAR* puc) {
  std::memcpy(ucPresetName, puc, KARVO_PRESET_NAME_SIZE);
  std::memcpy(ucChannelNames, puc + 64, sizeof(ucChannelNames));
  ulSampleRate = ulXPGetULONG32(puc + 208);
  ulReserved1 = ulXPGetULONG32(puc + 212);
  ulRecallFlags = ulXPGetULONG32(puc + 216);
  ulReserved2 = ulXPGetULONG32(puc + 220);
  ucMemVersion = puc[224];
  ucRoutingMode = puc[225];
  ucReserved3 = puc[226];
  ucReserved4 = puc[227];
  std::memcpy(ucLinkMask, puc + 228, KARVO_NUM_CHANNELS);
  std::memcpy(ucReserved5, puc + 240, sizeof(ucReserved5));
}

void KarvoDeviceMemoryInfo::vWrite(UCHAR* puc) const {
  std::memcpy(puc, ucPresetName, KARVO_PRESET_NAME_SIZE);
  std::memcpy(puc + 64, ucChannelNames, sizeof(ucChannelNames));
  vXPPutULONG32(puc + 208, ulSampleRate);
  vXPPutULONG32(puc + 212, ulReserved1);
  vXPPutULONG32(puc + 216, ulRecallFlags);
  vXPPutULONG32(puc + 220, ulReserved2);
  puc[224] = ucMemVersion;
  puc[225] = ucRoutingMode;
  puc[226] = ucReserved3;
  puc[227] = ucReserved4;
  std::memcpy(puc + 228, ucLinkMask, KARVO_NUM_CHANNELS);
  std::memcpy(puc + 240, ucReserved5, sizeof(ucReserved5));
}

void KarvoDeviceMemoryInfo::vSetDefaultLinkMasks() {
  for (ULONG32 n = 0; n < KARVO_NUM_CHANNELS; ++n)
    ucLinkMask[n] = static_cast<UCHAR>(n < KARVO_MAX_INPUTS ? 1u << n : 1u << (n - KARVO_MAX_INPUTS));
}

void KarvoDeviceMemoryInfo::vCopySettingsWords(const KarvoDeviceMemoryInfo& s, bool bRateAndMode) {
  if (bRateAndMode) {
    ulSampleRate = s.ulSampleRate;
    ucRoutingMode = s.ucRoutingMode;
  }
  ulReserved1 = s.ulReserved1;
  ulRecallFlags = s.ulRecallFlags;
  ulReserved2 = s.ulReserved2;
  ucMemVersion = s.ucMemVersion;
  ucReserved3 = s.ucReserved3;
  ucReserved4 = s.ucReserved4;
}

void KarvoDeviceMemoryInfo::vXPSerialise(CXPArchive* pcArchive) {
  KarvoDeviceMemoryInfo s = *this;
  LONG32 lVersion = KARVO_MEMORY_INFO_VERSION;
  vSerialiseWord(pcArchive, lVersion);
  if (pcArchive->bFailed()) return;
  if (lVersion < 1 || lVersion > 3) {
    pcArchive->vSetFailed();
    return;
  }
  vSerialiseBytes(pcArchive, s.ucPresetName, KARVO_PRESET_NAME_SIZE);
  vSerialiseBytes(pcArchive, &s.ucChannelNames[0][0], sizeof(s.ucChannelNames));
  vSerialiseWord(pcArchive, s.ulSampleRate);
  vSerialiseWord(pcArchive, s.ulReserved1);
  vSerialiseWord(pcArchive, s.ulRecallFlags);
  vSerialiseWord(pcArchive, s.ulReserved2);
  vSerialiseBytes(pcArchive, &s.ucMemVersion, 1);
  vSerialiseBytes(pcArchive, &s.ucRoutingMode, 1);
  vSerialiseBytes(pcArchive, &s.ucReserved3, 1);
  vSerialiseBytes(pcArchive, &s.ucReserved4, 1);
  if (lVersion >= 2) {
    vSerialiseBytes(pcArchive, s.ucLinkMask, KARVO_NUM_CHANNELS);
    vSerialiseBytes(pcArchive, s.ucReserved5, sizeof(s.ucReserved5));
  } else {
    s.vSetDefaultLinkMasks();
  }
  if (pcArchive->bIsLoading() && !pcArchive->bFailed()) *this = s;
}

// --- KarvoCalInfo ---

void KarvoCalInfo::vRead(const UCHAR* puc) {
  ulFirst = ulXPGetULONG32(puc);
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) lInput[i] = lXPGetLONG32(puc + 4 + 4 * i);
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) lOutput[o] = lXPGetLONG32(puc + 20 + 4 * o);
  ulSpare = ulXPGetULONG32(puc + 52);
  ulSerialNumber = ulXPGetULONG32(puc + 56);
}

void KarvoCalInfo::vWrite(UCHAR* puc) const {
  vXPPutULONG32(puc, ulFirst);
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) vXPPutLONG32(puc + 4 + 4 * i, lInput[i]);
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) vXPPutLONG32(puc + 20 + 4 * o, lOutput[o]);
  vXPPutULONG32(puc + 52, ulSpare);
  vXPPutULONG32(puc + 56, ulSerialNumber);
}

// --- CKarvoProcObjs ---

CKarvoProcObjs::CKarvoProcObjs() = default;

void CKarvoProcObjs::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = KARVO_PROC_OBJS_VERSION;
  vSerialiseWord(pcArchive, lVersion);
  if (pcArchive->bFailed()) return;
  if (lVersion != 1 && lVersion != 2) {
    pcArchive->vSetFailed();
    return;
  }
  for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c) {
    m_cGain[c].vXPSerialise(pcArchive);
    m_cDelay[c].vXPSerialise(pcArchive);
  }
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    for (CFilterObj& c : m_cInputPEQ[i]) c.vXPSerialise(pcArchive);
    m_cInputHPF[i].vXPSerialise(pcArchive);
    for (CDEQObj& c : m_cInputDEQ[i]) c.vXPSerialise(pcArchive);
    m_cCompressor[i].vXPSerialise(pcArchive);
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) c.vXPSerialise(pcArchive);
    m_cOutputHPF[o].vXPSerialise(pcArchive);
    m_cOutputLPF[o].vXPSerialise(pcArchive);
    for (CDEQObj& c : m_cOutputDEQ[o]) c.vXPSerialise(pcArchive);
    m_cLimiter[o].vXPSerialise(pcArchive);
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) m_cMatrixGain[i][o].vXPSerialise(pcArchive);
  }
  // Version 1 predates locked settings: whatever those bytes held is no lock.
  if (pcArchive->bIsLoading() && lVersion == 1) vClearLocks();
}

void CKarvoProcObjs::vClearLocks() {
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    m_cGain[i].m_ucLock = 0;
    m_cDelay[i].m_ucLock = 0;
    for (CFilterObj& c : m_cInputPEQ[i]) c.m_ucLock = 0;
    m_cInputHPF[i].m_ucLock = 0;
    for (CDEQObj& c : m_cInputDEQ[i]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cCompressor[i].m_ulFlags = 0;
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    m_cGain[KARVO_MAX_INPUTS + o].m_ucLock = 0;
    m_cDelay[KARVO_MAX_INPUTS + o].m_ucLock = 0;
    for (CFilterObj& c : m_cOutputPEQ[o]) c.m_ucLock = 0;
    m_cOutputHPF[o].m_ucLock = 0;
    m_cOutputLPF[o].m_ucLock = 0;
    for (CDEQObj& c : m_cOutputDEQ[o]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cLimiter[o].m_ucLock = 0;
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) m_cMatrixGain[i][o].m_ucLock = 0;
  }
}

bool CKarvoProcObjs::bAnyLocked() const {
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    if (m_cGain[KARVO_MAX_INPUTS + o].m_ucLock || m_cDelay[KARVO_MAX_INPUTS + o].m_ucLock) return true;
    for (const CFilterObj& c : m_cOutputPEQ[o])
      if (c.m_ucLock) return true;
    if (m_cOutputHPF[o].m_ucLock || m_cOutputLPF[o].m_ucLock || m_cLimiter[o].m_ucLock) return true;
  }
  return false;
}

void CKarvoProcObjs::vFitThresholds() {
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    m_cCompressor[i].vFitThreshold();
    for (CDEQObj& c : m_cInputDEQ[i]) c.vFitThreshold();
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    m_cLimiter[o].vFitThreshold();
    for (CDEQObj& c : m_cOutputDEQ[o]) c.vFitThreshold();
  }
}

bool CKarvoProcObjs::bIsValid() const {
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    if (!m_cGain[i].bIsValid() || !m_cDelay[i].bIsValid() || !m_cCompressor[i].bIsValid() ||
        !m_cInputHPF[i].bIsValid())
      return false;
    for (const CFilterObj& c : m_cInputPEQ[i])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cInputDEQ[i])
      if (!c.bIsValid()) return false;
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    if (!m_cGain[KARVO_MAX_INPUTS + o].bIsValid() || !m_cDelay[KARVO_MAX_INPUTS + o].bIsValid() ||
        !m_cLimiter[o].bIsValid() || !m_cOutputHPF[o].bIsValid() || !m_cOutputLPF[o].bIsValid())
      return false;
    for (const CFilterObj& c : m_cOutputPEQ[o])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cOutputDEQ[o])
      if (!c.bIsValid()) return false;
  }
  return true;
}

// --- settings sections ---

ULONG32 ulKarvoSectionLength(ULONG32 ulSection, ULONG32 ulInputs) {
  switch (ulSection) {
    case KARVO_SECTION_INPUTS:
      return ulInputs * KARVO_INPUT_SECTION_BLOCK;
    case KARVO_SECTION_OUTPUTS_1_4:
    case KARVO_SECTION_OUTPUTS_5_8:
      // The crosspoint blocks follow the input count; four on every type.
      return 4 * (static_cast<ULONG32>(KARVO_OUTPUT_SECTION_BLOCK) - (KARVO_MAX_INPUTS - ulInputs) * static_cast<ULONG32>(GAINOBJ_BLOCK_SIZE));
    case KARVO_SECTION_OUTPUT_DYNAMICS:
      return static_cast<ULONG32>(KARVO_MAX_OUTPUTS) * KARVO_DYNAMICS_SECTION_BLOCK;
    default:
      return 0;
  }
}

namespace {
// One walk over a section's objects in wire order, for both directions: the
// visitor gets each object and whether it goes as a crossover block.
template <class Objs, class Visit>
void vWalkSection(Objs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, Visit fnVisit) {
  switch (ulSection) {
    case KARVO_SECTION_INPUTS:
      for (ULONG32 i = 0; i < ulInputs; ++i) {
        fnVisit(cObjs.m_cGain[i], false);
        for (auto& c : cObjs.m_cInputPEQ[i]) fnVisit(c, false);
        fnVisit(cObjs.m_cCompressor[i], false);
        fnVisit(cObjs.m_cDelay[i], false);
        fnVisit(cObjs.m_cInputHPF[i], true);
        for (auto& c : cObjs.m_cInputDEQ[i]) fnVisit(c, false);
      }
      break;
    case KARVO_SECTION_OUTPUTS_1_4:
    case KARVO_SECTION_OUTPUTS_5_8: {
      const ULONG32 ulFirst = ulSection == KARVO_SECTION_OUTPUTS_1_4 ? 0 : 4;
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o) {
        for (ULONG32 i = 0; i < ulInputs; ++i) fnVisit(cObjs.m_cMatrixGain[i][o], false);
        for (auto& c : cObjs.m_cOutputPEQ[o]) fnVisit(c, false);
        fnVisit(cObjs.m_cOutputHPF[o], true);
        fnVisit(cObjs.m_cOutputLPF[o], true);
        for (auto& c : cObjs.m_cOutputDEQ[o]) fnVisit(c, false);
      }
      break;
    }
    case KARVO_SECTION_OUTPUT_DYNAMICS:
      for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
        fnVisit(cObjs.m_cGain[KARVO_MAX_INPUTS + o], false);
        fnVisit(cObjs.m_cLimiter[o], false);
        fnVisit(cObjs.m_cDelay[KARVO_MAX_INPUTS + o], false);
      }
      break;
    default:
      break;
  }
}
}  // namespace

ULONG32 ulWriteKarvoSection(const CKarvoProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, UCHAR* puc,
                            ULONG32 ulSpace) {
  if (ulInputs > KARVO_MAX_INPUTS) ulInputs = KARVO_MAX_INPUTS;
  ULONG32 ulPos = 0;
  vWalkSection(cObjs, ulSection, ulInputs, [&](const auto& cObj, bool bXover) {
    const ULONG32 ulLeft = ulSpace - ulPos;
    if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
      ulPos += bXover ? cObj.ulWriteXoverData(puc + ulPos, ulLeft) : cObj.ulWriteDeviceData(puc + ulPos, ulLeft);
    } else {
      ulPos += cObj.ulWriteDeviceData(puc + ulPos, ulLeft);
    }
  });
  return ulPos;
}

bool bReadKarvoSection(CKarvoProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, const UCHAR* puc,
                       ULONG32 ulLength) {
  if (ulInputs > KARVO_MAX_INPUTS) ulInputs = KARVO_MAX_INPUTS;
  const ULONG32 ulNeed = ulKarvoSectionLength(ulSection, ulInputs);
  if (ulNeed == 0 || ulLength < ulNeed) return false;
  ULONG32 ulPos = 0;
  vWalkSection(cObjs, ulSection, ulInputs, [&](auto& cObj, bool bXover) {
    const ULONG32 ulLeft = ulLength - ulPos;
    if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
      ulPos += bXover ? cObj.ulReadXoverData(puc + ulPos, ulLeft) : cObj.ulReadDeviceData(puc + ulPos, ulLeft);
    } else {
      ulPos += cObj.ulReadDeviceData(puc + ulPos, ulLeft);
    }
  });
  return true;
}
