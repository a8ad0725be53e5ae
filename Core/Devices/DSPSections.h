#pragma once
// Settings sections of the processor families: a section is the device
// blocks of a run of objects, packed back to back. A family names the run
// (a walk that hands each object to a visitor, with whether a filter goes as
// its shorter crossover block); these pack and unpack it.
#include <cstring>
#include <type_traits>

#include "Core/CommsMessage.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPTypes.h"

// Writes the walk's blocks into at most ulSpace bytes and answers the bytes
// written. It stops at the first block that does not fit, so a short buffer
// holds a clean prefix, never a later block in an earlier one's place.
template <class Walk>
ULONG32 ulWriteDSPSection(Walk fnWalk, UCHAR* puc, ULONG32 ulSpace) {
  ULONG32 ulPos = 0;
  bool bFull = puc == nullptr;
  fnWalk([&](const auto& cObj, bool bXover) {
    if (bFull) return;
    ULONG32 ulWritten = 0;
    if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
      ulWritten = bXover ? cObj.ulWriteXoverData(puc + ulPos, ulSpace - ulPos)
                         : cObj.ulWriteDeviceData(puc + ulPos, ulSpace - ulPos);
    } else {
      ulWritten = cObj.ulWriteDeviceData(puc + ulPos, ulSpace - ulPos);
    }
    if (ulWritten == 0) bFull = true;
    ulPos += ulWritten;
  });
  return ulPos;
}

// Reads the walk's blocks from ulLength bytes. False, changing nothing, when
// the section has no length (ulNeed 0) or the data is shorter than ulNeed,
// the section's whole length; the caller works ulNeed out from the walk.
template <class Walk>
bool bReadDSPSection(Walk fnWalk, ULONG32 ulNeed, const UCHAR* puc, ULONG32 ulLength) {
  if (!puc || ulNeed == 0 || ulLength < ulNeed) return false;
  ULONG32 ulPos = 0;
  fnWalk([&](auto& cObj, bool bXover) {
    if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
      ulPos += bXover ? cObj.ulReadXoverData(puc + ulPos, ulLength - ulPos)
                      : cObj.ulReadDeviceData(puc + ulPos, ulLength - ulPos);
    } else {
      ulPos += cObj.ulReadDeviceData(puc + ulPos, ulLength - ulPos);
    }
  });
  return true;
}

// --- the payloads that carry a section or a header (every family alike) ---

enum : ULONG32 {
  DSP_SECTION_PREFIX_SIZE = 12,   // preset, section id, data length
  DSP_SECTION_BUFFER_SIZE = 1500  // holds any family's section payload
};

// The SET_PRESET_DATA payload: preset word, section id, data length ulData,
// then what fnWrite(puc, ulSpace) writes of the section. Answers the payload
// bytes, or 0 when the section has no length or the whole payload does not
// fit in ulSpace. Bytes no block covers go as 0.
template <class Write>
ULONG32 ulWriteDSPSectionPayload(ULONG32 ulPreset, ULONG32 ulSection, ULONG32 ulData, Write fnWrite, UCHAR* puc,
                                 ULONG32 ulSpace) {
  if (!puc || ulData == 0 || ulSpace < DSP_SECTION_PREFIX_SIZE + ulData) return 0;
  std::memset(puc, 0, DSP_SECTION_PREFIX_SIZE + ulData);
  vXPPutULONG32(puc, ulPreset);
  vXPPutULONG32(puc + 4, ulSection);
  vXPPutULONG32(puc + 8, ulData);
  return DSP_SECTION_PREFIX_SIZE + fnWrite(puc + DSP_SECTION_PREFIX_SIZE, ulSpace - DSP_SECTION_PREFIX_SIZE);
}

// The message that sets a header (SET_PRESET_HEADER) or a section
// (SET_PRESET_DATA) of a preset: what fnWrite(puc, ulSpace) writes into a
// DSP_SECTION_BUFFER_SIZE buffer, device level, reply expected, kept (the
// sets of a push look alike to the repeat rule), with its time-out. Null,
// for the caller to queue nothing, when fnWrite writes no bytes.
template <class Write>
CCommsMessage* pcMakeDSPPresetSetMessage(bool bHeader, Write fnWrite, ULONG32 ulTimeoutMs) {
  UCHAR aucBuffer[DSP_SECTION_BUFFER_SIZE] = {};
  const ULONG32 ulLength = fnWrite(aucBuffer, static_cast<ULONG32>(sizeof(aucBuffer)));
  if (ulLength == 0) return nullptr;
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, bHeader ? SET_PRESET_HEADER : SET_PRESET_DATA, ulLength, aucBuffer,
                   true);
  pcMessage->vSetKeep(true);
  pcMessage->vSetTimeout(ulTimeoutMs);
  return pcMessage;
}

// A section payload as a unit sends or takes it. The preset word is left to
// the caller (its range differs between messages).
struct SDSPSectionPayload {
  ULONG32 ulPreset = 0;
  ULONG32 ulSection = 0;
  const UCHAR* pucData = nullptr;
  ULONG32 ulLength = 0;  // the data length word
};
// False, filling nothing, unless the payload holds the prefix, names a
// section that has a length (ulSectionLength(id) not 0), and its length word
// covers the whole section and stays inside the payload.
inline bool bParseDSPSectionPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32 (*ulSectionLength)(ULONG32),
                                    SDSPSectionPayload& s) {
  if (!puc || ulLength < DSP_SECTION_PREFIX_SIZE) return false;
  const ULONG32 ulSection = ulXPGetULONG32(puc + 4);
  const ULONG32 ulData = ulXPGetULONG32(puc + 8);
  const ULONG32 ulNeed = ulSectionLength(ulSection);
  // The length word is the unit's: it must cover the section and stay inside
  // what arrived (compared without adding, so no word wraps past the check).
  if (ulNeed == 0 || ulData < ulNeed || ulData > ulLength - DSP_SECTION_PREFIX_SIZE) return false;
  s.ulPreset = ulXPGetULONG32(puc);
  s.ulSection = ulSection;
  s.pucData = puc + DSP_SECTION_PREFIX_SIZE;
  s.ulLength = ulData;
  return true;
}

// A GET_CURRENT_SETTINGS_SECTION reply: section id, data length, then the
// data (no preset word; ulPreset is 0). The same checks as above.
inline bool bParseDSPCurrentSectionPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32 (*ulSectionLength)(ULONG32),
                                           SDSPSectionPayload& s) {
  constexpr ULONG32 ulPrefix = 8;
  if (!puc || ulLength < ulPrefix) return false;
  const ULONG32 ulSection = ulXPGetULONG32(puc);
  const ULONG32 ulData = ulXPGetULONG32(puc + 4);
  const ULONG32 ulNeed = ulSectionLength(ulSection);
  if (ulNeed == 0 || ulData < ulNeed || ulData > ulLength - ulPrefix) return false;
  s.ulPreset = 0;
  s.ulSection = ulSection;
  s.pucData = puc + ulPrefix;
  s.ulLength = ulData;
  return true;
}

// The SET_PRESET_HEADER payload and the GET_PRESET_INFO reply: preset word,
// the header's size, the header record (its vWrite / vRead of ulSize bytes).
template <class THeader>
ULONG32 ulWriteDSPHeaderPayload(const THeader& sHeader, ULONG32 ulSize, ULONG32 ulPreset, UCHAR* puc,
                                ULONG32 ulSpace) {
  if (!puc || ulSpace < 8 + ulSize) return 0;
  std::memset(puc, 0, 8 + ulSize);
  vXPPutULONG32(puc, ulPreset);
  vXPPutULONG32(puc + 4, ulSize);
  sHeader.vWrite(puc + 8);
  return 8 + ulSize;
}
// False, changing nothing, unless the payload holds all 8 + ulSize bytes and
// its size word is ulSize.
template <class THeader>
bool bReadDSPHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32 ulSize, ULONG32& ulPreset, THeader& sHeader) {
  if (!puc || ulLength < 8 + ulSize || ulXPGetULONG32(puc + 4) != ulSize) return false;
  ulPreset = ulXPGetULONG32(puc);
  sHeader.vRead(puc + 8);
  return true;
}
