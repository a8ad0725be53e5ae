/*
 * Translates the Corvel family's records between three forms: the structs in memory, the unit's
 * byte layout (vRead and vWrite, at fixed offsets) and the archive used for files (vXPSerialise).
 * The two layouts differ in order, so a field added to a record has to be placed in each
 * separately. Tables indexed by type code give the channel counts and model names, and bServed
 * guards every lookup in them. The archive methods serve both storing and loading, so the order of
 * their calls is the file format itself.
 */
#include "Core/Devices/Corvel/CorvelDeviceHelper.h"

#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/XPArchive.h"

// --- the type table ---

const ULONG32 CORVEL_NUM_INPUTS[CORVEL_NUM_TYPES] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4,
                                                     4, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4};
// Entry n belongs to type 501 + n in this table, the input table and the model names: index 10 is
// type 511, with 4 inputs and 8 outputs. A zero marks a code without a unit, and the gaps must
// stay at the same places in all three.
const ULONG32 CORVEL_NUM_OUTPUTS[CORVEL_NUM_TYPES] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8,
                                                      8, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8};

namespace {
// Our own model names, by type code - 501.
const char* const g_apchCorvelModels[CORVEL_NUM_TYPES] = {
    "MX-88", "", "", "", "", "", "", "", "", "", "CV-48", "CV-48S", "CV-48D",
    "CV-48T", "", "", "", "", "", "", "CV-48N", "CV-48NS", "CV-48ND", "CV-48NT", "CV-48NX"};

// The range test comes first, so the table is not indexed out of bounds. Type 510 is in range but
// its entry 9 is 0, so it is refused; 526 already fails the range test.
bool bServed(ULONG32 ulType) {
  return ulType >= CORVEL_FIRST_TYPE && ulType < CORVEL_FIRST_TYPE + CORVEL_NUM_TYPES &&
         CORVEL_NUM_INPUTS[ulType - CORVEL_FIRST_TYPE] != 0;
}

// A name field as read from the unit or a file: its last byte is the NUL.
void vTerminate(char* pch, ULONG32 ulSize) { pch[ulSize - 1] = 0; }

// The name helpers work on UCHAR while the records hold char, so the cast is kept here and in the
// two functions below.
std::string strField(const char* pch, ULONG32 ulSize) {
  return strFixedName(reinterpret_cast<const UCHAR*>(pch), ulSize);
}

void vPutField(char* pch, ULONG32 ulSize, const std::string& str) {
  vPutFixedName(reinterpret_cast<UCHAR*>(pch), ulSize, str);
}

UCHAR* puc(char* pch) { return reinterpret_cast<UCHAR*>(pch); }
}  // namespace

// An unserved type yields 0 channels, so loops over the count simply do nothing.
ULONG32 ulCorvelInputs(ULONG32 ulType) { return bServed(ulType) ? CORVEL_NUM_INPUTS[ulType - CORVEL_FIRST_TYPE] : 0; }

ULONG32 ulCorvelOutputs(ULONG32 ulType) {
  return bServed(ulType) ? CORVEL_NUM_OUTPUTS[ulType - CORVEL_FIRST_TYPE] : 0;
}

// The array is static, so the pointer stays valid after the return. The list must agree with the
// non-zero entries of the tables above; a type added there has to be added here too.
const ULONG32* pulCorvelDeviceTypes(ULONG32& ulCount) {
  static const ULONG32 s_aulTypes[] = {501, 511, 512, 513, 514, 521, 522, 523, 524, 525};
  ulCount = sizeof(s_aulTypes) / sizeof(s_aulTypes[0]);
  return s_aulTypes;
}

// Returns an empty string, not a null pointer, for an unserved type, so the result can go straight
// into a std::string.
const char* pchCorvelModelName(ULONG32 ulType) {
  return bServed(ulType) ? g_apchCorvelModels[ulType - CORVEL_FIRST_TYPE] : "";
}

// --- CorvelDeviceInfo ---

void CorvelDeviceInfo::vRead(const UCHAR* p) {
  // The unit's record is 132 bytes, the last field being 8 bytes at 124, and p must point to that
  // many. Fields are fetched one by one at literal offsets, so the struct's padding and the host's
  // byte order do not matter.
  std::memcpy(szDeviceName, p, CORVEL_DEVICE_NAME_SIZE);
  vTerminate(szDeviceName, CORVEL_DEVICE_NAME_SIZE);
  std::memcpy(ucReserved50, p + 50, 2);
  std::memcpy(ucMACAddress, p + 52, 8);
  ulFirmwareVersion = ulXPGetULONG32(p + 60);
  ulSampleRate = ulXPGetULONG32(p + 64);
  ulSpareRate = ulXPGetULONG32(p + 68);
  ulGlobalMute = ulXPGetULONG32(p + 72);
  ulLockCode = ulXPGetULONG32(p + 76);
  ulRestrictionFlags = ulXPGetULONG32(p + 80);
  ucSpare84 = p[84];
  ucInputSetup = p[85];
  ucSpare86 = p[86];
  ucCurrentPreset = p[87];
  // Eight words from 88: the last starts at 88 + 4 * 7 = 116 and ends just before the options at
  // 120.
  for (ULONG32 n = 0; n < 8; ++n) ulSpareMap[n] = ulXPGetULONG32(p + 88 + 4 * n);
  std::memcpy(ucDeviceOptions, p + 120, 4);
  std::memcpy(ucReserved124, p + 124, 8);
}

// The mirror of vRead: an offset changed in one must be changed in the other. The buffer needs
// room for all 132 bytes.
void CorvelDeviceInfo::vWrite(UCHAR* p) const {
  std::memcpy(p, szDeviceName, CORVEL_DEVICE_NAME_SIZE);
  std::memcpy(p + 50, ucReserved50, 2);
  std::memcpy(p + 52, ucMACAddress, 8);
  vXPPutULONG32(p + 60, ulFirmwareVersion);
  vXPPutULONG32(p + 64, ulSampleRate);
  vXPPutULONG32(p + 68, ulSpareRate);
  vXPPutULONG32(p + 72, ulGlobalMute);
  vXPPutULONG32(p + 76, ulLockCode);
  vXPPutULONG32(p + 80, ulRestrictionFlags);
  p[84] = ucSpare84;
  p[85] = ucInputSetup;
  p[86] = ucSpare86;
  p[87] = ucCurrentPreset;
  for (ULONG32 n = 0; n < 8; ++n) vXPPutULONG32(p + 88 + 4 * n, ulSpareMap[n]);
  std::memcpy(p + 120, ucDeviceOptions, 4);
  std::memcpy(p + 124, ucReserved124, 8);
}

std::string CorvelDeviceInfo::strGetDeviceName() const { return strField(szDeviceName, CORVEL_DEVICE_NAME_SIZE); }

void CorvelDeviceInfo::vSetDeviceName(const std::string& str) { vPutField(szDeviceName, CORVEL_DEVICE_NAME_SIZE, str); }

// The byte can carry other bits beside the preset number, so it is masked first. A number above
// CORVEL_MAX_NUM_PRESETS is reported as 0, which keeps a bad byte from being used as a preset
// number.
ULONG32 CorvelDeviceInfo::ulGetCurrentPreset() const {
  const ULONG32 ul = ucCurrentPreset & CORVEL_CURRENT_PRESET_MASK;
  return ul <= CORVEL_MAX_NUM_PRESETS ? ul : 0;
}

// Loading goes into the copy s, which replaces the object only after the whole record has arrived,
// so a failed load changes nothing. Starting from *this also lets a field that is not archived,
// such as ucReserved50, keep its value.
void CorvelDeviceInfo::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  CorvelDeviceInfo s = *this;
  if (!bSerialiseRecordVersion(pcArchive, CORVEL_RECORD_VERSION, CORVEL_RECORD_VERSION, lVersion)) return;
  vXPSerialiseBytes(pcArchive, puc(s.szDeviceName), CORVEL_DEVICE_NAME_SIZE);
  // The MAC bytes as two 4-byte integers of the bytes in wire order.
  ULONG32 aulMAC[2] = {ulXPGetULONG32(s.ucMACAddress), ulXPGetULONG32(s.ucMACAddress + 4)};
  // Taken by reference, because a load writes the words back into aulMAC.
  for (ULONG32& ul : aulMAC) vXPSerialiseWord(pcArchive, ul);
  // The order of this list is the order in the file; sorting or regrouping it would make existing
  // files unreadable.
  for (ULONG32* pul : {&s.ulFirmwareVersion, &s.ulSampleRate, &s.ulSpareRate, &s.ulGlobalMute, &s.ulLockCode,
                       &s.ulRestrictionFlags})
    vXPSerialiseWord(pcArchive, *pul);
  vXPSerialiseBytes(pcArchive, &s.ucSpare84, 1);
  vXPSerialiseBytes(pcArchive, &s.ucInputSetup, 1);
  vXPSerialiseBytes(pcArchive, &s.ucSpare86, 1);
  vXPSerialiseBytes(pcArchive, &s.ucCurrentPreset, 1);
  for (ULONG32& ul : s.ulSpareMap) vXPSerialiseWord(pcArchive, ul);
  vXPSerialiseBytes(pcArchive, s.ucDeviceOptions, 4);
  vXPSerialiseBytes(pcArchive, s.ucReserved124, 10);
  // When storing, the work ends here. The steps below apply only to a load that succeeded.
  if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
  // The loaded words are put back as bytes by the counterpart of the call that took them apart, so
  // the address returns in its original order.
  vXPPutULONG32(s.ucMACAddress, aulMAC[0]);
  vXPPutULONG32(s.ucMACAddress + 4, aulMAC[1]);
  vTerminate(s.szDeviceName, CORVEL_DEVICE_NAME_SIZE);
  *this = s;
}

// --- CorvelDeviceMemoryInfo ---

void CorvelDeviceMemoryInfo::vRead(const UCHAR* p) {
  // Channel names start at 64 and the next field at 256, which leaves 192 bytes: room for 16 names
  // of 12.
  std::memcpy(szName, p, CORVEL_NAME_SIZE);
  std::memcpy(szChannelNames, p + 64, sizeof(szChannelNames));
  ulSampleRate = ulXPGetULONG32(p + 256);
  ulReserved1 = ulXPGetULONG32(p + 260);
  ulRecallFlags = ulXPGetULONG32(p + 264);
  ulReserved2 = ulXPGetULONG32(p + 268);
  ucMemVersion = p[272];
  ucRoutingMode = p[273];
  std::memcpy(ucReserved274, p + 274, 2);
  // The three link masks are separate blocks of one byte per channel, 16 bytes apart: channel 3
  // has its bytes at 279, 295 and 311.
  std::memcpy(ucLinkMask, p + 276, CORVEL_NUM_CHANNELS);
  std::memcpy(ucLinkMask2, p + 292, CORVEL_NUM_CHANNELS);
  std::memcpy(ucLinkMask3, p + 308, CORVEL_NUM_CHANNELS);
  std::memcpy(ucReserved324, p + 324, sizeof(ucReserved324));
  // Names are cut only after copying, so a field that arrives full loses its last byte but cannot
  // be read past its end.
  vTerminate(szName, CORVEL_NAME_SIZE);
  for (auto& sz : szChannelNames) vTerminate(sz, CORVEL_CHANNEL_NAME_SIZE);
}

// Must keep the same offsets as vRead.
void CorvelDeviceMemoryInfo::vWrite(UCHAR* p) const {
  std::memcpy(p, szName, CORVEL_NAME_SIZE);
  std::memcpy(p + 64, szChannelNames, sizeof(szChannelNames));
  vXPPutULONG32(p + 256, ulSampleRate);
  vXPPutULONG32(p + 260, ulReserved1);
  vXPPutULONG32(p + 264, ulRecallFlags);
  vXPPutULONG32(p + 268, ulReserved2);
  p[272] = ucMemVersion;
  p[273] = ucRoutingMode;
  std::memcpy(p + 274, ucReserved274, 2);
  std::memcpy(p + 276, ucLinkMask, CORVEL_NUM_CHANNELS);
  std::memcpy(p + 292, ucLinkMask2, CORVEL_NUM_CHANNELS);
  std::memcpy(p + 308, ucLinkMask3, CORVEL_NUM_CHANNELS);
  std::memcpy(p + 324, ucReserved324, sizeof(ucReserved324));
}

std::string CorvelDeviceMemoryInfo::strGetName() const { return strField(szName, CORVEL_NAME_SIZE); }

void CorvelDeviceMemoryInfo::vSetName(const std::string& str) { vPutField(szName, CORVEL_NAME_SIZE, str); }

// A channel number out of range gives an empty name; the setter below ignores one silently.
std::string CorvelDeviceMemoryInfo::strGetChannelName(ULONG32 ulChannel) const {
  return ulChannel < CORVEL_NUM_CHANNELS ? strField(szChannelNames[ulChannel], CORVEL_CHANNEL_NAME_SIZE)
                                         : std::string();
}

void CorvelDeviceMemoryInfo::vSetChannelName(ULONG32 ulChannel, const std::string& str) {
  if (ulChannel < CORVEL_NUM_CHANNELS) vPutField(szChannelNames[ulChannel], CORVEL_CHANNEL_NAME_SIZE, str);
}

// Uses the same scheme as CorvelDeviceInfo: the work is done on a copy, which is taken over only
// when a load has succeeded.
void CorvelDeviceMemoryInfo::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  CorvelDeviceMemoryInfo s = *this;
  if (!bSerialiseRecordVersion(pcArchive, CORVEL_RECORD_VERSION, CORVEL_RECORD_VERSION, lVersion)) return;
  vXPSerialiseBytes(pcArchive, puc(s.szName), CORVEL_NAME_SIZE);
  // The names lie one after another in a two-dimensional array, so they are archived as a single
  // block.
  vXPSerialiseBytes(pcArchive, puc(&s.szChannelNames[0][0]), sizeof(s.szChannelNames));
  for (ULONG32* pul : {&s.ulSampleRate, &s.ulReserved1, &s.ulRecallFlags, &s.ulReserved2})
    vXPSerialiseWord(pcArchive, *pul);
  vXPSerialiseBytes(pcArchive, &s.ucMemVersion, 1);
  vXPSerialiseBytes(pcArchive, &s.ucRoutingMode, 1);
  vXPSerialiseBytes(pcArchive, s.ucReserved274, 2);
  // Interleaved by channel: the three masks of channel 0 first.
  for (ULONG32 k = 0; k < CORVEL_NUM_CHANNELS; ++k) {
    // The wire record keeps each mask in its own block, so the archive cannot be made by copying
    // vWrite's bytes.
    vXPSerialiseBytes(pcArchive, &s.ucLinkMask[k], 1);
    vXPSerialiseBytes(pcArchive, &s.ucLinkMask2[k], 1);
    vXPSerialiseBytes(pcArchive, &s.ucLinkMask3[k], 1);
  }
  vXPSerialiseBytes(pcArchive, s.ucReserved324, sizeof(s.ucReserved324));
  if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
  vTerminate(s.szName, CORVEL_NAME_SIZE);
  for (auto& sz : s.szChannelNames) vTerminate(sz, CORVEL_CHANNEL_NAME_SIZE);
  *this = s;
}

// --- CorvelCalInfo ---

void CorvelCalInfo::vRead(const UCHAR* p) {
  // The record takes 76 bytes. Inputs run from 4, the eighth ending at 35; outputs run from 36,
  // the eighth ending at 67; the spare word and serial number follow.
  ulCalWord = ulXPGetULONG32(p);
  // The calibration values are signed: the word 0xFFFFFFF6 becomes -10.
  for (ULONG32 n = 0; n < CORVEL_MAX_INPUTS; ++n) lInputCal[n] = static_cast<LONG32>(ulXPGetULONG32(p + 4 + 4 * n));
  for (ULONG32 n = 0; n < CORVEL_MAX_OUTPUTS; ++n)
    lOutputCal[n] = static_cast<LONG32>(ulXPGetULONG32(p + 36 + 4 * n));
  ulSpare = ulXPGetULONG32(p + 68);
  ulSerialNumber = ulXPGetULONG32(p + 72);
}

void CorvelCalInfo::vWrite(UCHAR* p) const {
  vXPPutULONG32(p, ulCalWord);
  for (ULONG32 n = 0; n < CORVEL_MAX_INPUTS; ++n) vXPPutLONG32(p + 4 + 4 * n, lInputCal[n]);
  for (ULONG32 n = 0; n < CORVEL_MAX_OUTPUTS; ++n) vXPPutLONG32(p + 36 + 4 * n, lOutputCal[n]);
  vXPPutULONG32(p + 68, ulSpare);
  vXPPutULONG32(p + 72, ulSerialNumber);
}

// --- CCorvelProcObjs ---

CCorvelProcObjs::CCorvelProcObjs() = default;

// Every archived object in record order: per channel its gain and delay;
// per input its PEQ bands, high-pass, DEQ bands and compressor; per output
// its PEQ bands, high-pass, low-pass, band gain, limiter, then the local
// and the network crosspoints feeding it.
template <class Visit>
void CCorvelProcObjs::vForEachRecord(Visit fnVisit) {
  // The loops run to the family's maximum and not to the unit's channel count, so a 4-input unit's
  // file still has records for all the input slots. The level and limiter meters are not visited
  // and so are not archived.
  for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c) {
    fnVisit(m_cGain[c]);
    fnVisit(m_cDelay[c]);
  }
  for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
    for (CFilterObj& c : m_cInputPEQ[i]) fnVisit(c);
    fnVisit(m_cInputHPF[i]);
    for (CDEQObj& c : m_cInputDEQ[i]) fnVisit(c);
    fnVisit(m_cCompressor[i]);
  }
  for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) fnVisit(c);
    fnVisit(m_cOutputHPF[o]);
    fnVisit(m_cOutputLPF[o]);
    fnVisit(m_cBandGain[o]);
    fnVisit(m_cLimiter[o]);
    // The matrices are indexed input first, output second, while the file groups them by output,
    // so the input is the inner loop.
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) fnVisit(m_cLocalMatrixGain[i][o]);
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) fnVisit(m_cNetworkMatrixGain[i][o]);
  }
}

// Unlike the info records, this one loads straight into its own objects: a load that fails midway
// leaves the earlier ones already overwritten. Callers therefore read into scratch records and
// commit them only on success.
void CCorvelProcObjs::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  if (!bSerialiseRecordVersion(pcArchive, CORVEL_RECORD_VERSION, CORVEL_RECORD_VERSION, lVersion)) return;
  vForEachRecord([pcArchive](auto& cObj) {
    // Once the archive has failed, the remaining records are skipped. The lambda is generic
    // because the visited objects have different types.
    if (!pcArchive->bFailed()) cObj.vXPSerialise(pcArchive);
  });
}

// Clears lock marks without touching gains, delays or filter settings. It has its own loops
// instead of using vForEachRecord because the mark sits in different members from type to type.
void CCorvelProcObjs::vClearLocks() {
  for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c) m_cGain[c].m_ucLock = m_cDelay[c].m_ucLock = 0;
  for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
    for (CFilterObj& c : m_cInputPEQ[i]) c.m_ucLock = 0;
    m_cInputHPF[i].m_ucLock = 0;
    // A DEQ band has no m_ucLock here; its second and third bytes are cleared instead, and for the
    // compressor the whole flags word.
    for (CDEQObj& c : m_cInputDEQ[i]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cCompressor[i].m_ulFlags = 0;
  }
  for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) c.m_ucLock = 0;
    m_cOutputHPF[o].m_ucLock = m_cOutputLPF[o].m_ucLock = 0;
    m_cLimiter[o].m_ucLock = 0;
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) m_cLocalMatrixGain[i][o].m_ucLock = 0;
  }
}

// The test is shared with other DSP devices through a helper that takes the record set itself.
bool CCorvelProcObjs::bAnyOutputLocked() const { return bDSPOutputsLocked(*this); }
