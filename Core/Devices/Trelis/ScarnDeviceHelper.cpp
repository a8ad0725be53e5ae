/*
 * Looks up what each Scarn type has (channel counts, reference levels, firmware slot) in one table
 * and converts the family's records. Device, memory and calibration records go to and from
 * fixed-offset bytes; device, memory and processing records also go through an archive, where the
 * same function stores and loads. Device info borrows its byte layout from the shared record by
 * copying into it and back. The device and memory records load into a copy that replaces the
 * original only if the archive has not failed, while the processing objects are filled in place.
 */
#include "Core/Devices/Trelis/ScarnDeviceHelper.h"

#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/FirmwareImage.h"
#include "Core/XPArchive.h"

// --- the type table ---

namespace {
// Every per-type lookup below rests on these rows, so a type absent here counts as unknown
// everywhere. Type 223, for example, has 4 outputs and 1200 for both reference levels. Inputs have
// no column because the count is the same for the whole family.
const SScarnTypeInfo g_asScarnTypes[] = {
    {203, 2, 2200, 1400, FIRMWARE_SLOT_SCARN}, {205, 2, 2200, 1400, FIRMWARE_SLOT_SCARN},
    {208, 2, 2200, 1400, FIRMWARE_SLOT_SCARN}, {219, 2, 2200, 1400, FIRMWARE_SLOT_LURIN},
    {223, 4, 1200, 1200, FIRMWARE_SLOT_FENDO}, {226, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA},
    {227, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA}, {229, 4, 1200, 1200, FIRMWARE_SLOT_FENDO},
    {234, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA}, {238, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA}};
constexpr ULONG32 SCARN_NUM_TYPES = sizeof(g_asScarnTypes) / sizeof(g_asScarnTypes[0]);

// A name field as read from the unit or a file: its last byte is the NUL.
void vTerminate(char* pch, ULONG32 ulSize) { pch[ulSize - 1] = 0; }
// Names are held as char while the byte and fixed-name helpers take UCHAR; the const overload
// serves the getters.
UCHAR* puc(char* pch) { return reinterpret_cast<UCHAR*>(pch); }
const UCHAR* puc(const char* pch) { return reinterpret_cast<const UCHAR*>(pch); }
}  // namespace

// Returns null for a type outside the table, so callers must test the result; the accessors below
// turn null into a neutral value.
const SScarnTypeInfo* psScarnTypeInfo(ULONG32 ulType) {
  for (const SScarnTypeInfo& s : g_asScarnTypes)
    if (s.ulType == ulType) return &s;
  return nullptr;
}

const ULONG32* pulScarnDeviceTypes(ULONG32& ulCount) {
  // The list is copied from the table once, on the first call, into static storage. The returned
  // pointer therefore stays valid for the whole run and callers must not free it.
  static const ULONG32* s_pulTypes = [] {
    static ULONG32 s_aul[SCARN_NUM_TYPES];
    for (ULONG32 n = 0; n < SCARN_NUM_TYPES; ++n) s_aul[n] = g_asScarnTypes[n].ulType;
    return s_aul;
  }();
  ulCount = SCARN_NUM_TYPES;
  return s_pulTypes;
}

ULONG32 ulScarnInputs(ULONG32 ulType) { return psScarnTypeInfo(ulType) ? ULONG32{SCARN_NUM_INPUTS} : 0u; }

ULONG32 ulScarnOutputs(ULONG32 ulType) {
  const SScarnTypeInfo* ps = psScarnTypeInfo(ulType);
  return ps ? ps->ulOutputs : 0;
}

LONG32 lScarnInputReference(ULONG32 ulType) {
  const SScarnTypeInfo* ps = psScarnTypeInfo(ulType);
  return ps ? ps->lInputReference : 0;
}

LONG32 lScarnOutputReference(ULONG32 ulType) {
  const SScarnTypeInfo* ps = psScarnTypeInfo(ulType);
  return ps ? ps->lOutputReference : 0;
}

// Slot 0 could be a real slot, so an unknown type gives FIRMWARE_NUM_SLOTS, the count, rather than
// 0. Compare against it before using the result as an index.
ULONG32 ulScarnFirmwareSlot(ULONG32 ulType) {
  const SScarnTypeInfo* ps = psScarnTypeInfo(ulType);
  return ps ? ps->ulFirmwareSlot : FIRMWARE_NUM_SLOTS;
}

// --- ScarnDeviceInfo: the shared record's bytes under the family's names ---

SDSPDeviceInfo ScarnDeviceInfo::sShared() const {
  // The two records name the same bytes differently. This family's ucCurrentPreset travels in the
  // shared ucAESSetup, and the shared ucCurrentPreset is kept in ucReserved83. Pairing the fields
  // by like names would swap those bytes. vFromShared must stay the exact reverse, since vSetMAC
  // and loading go through both.
  SDSPDeviceInfo s;
  std::memcpy(s.ucDeviceName, ucDeviceName, SCARN_DEVICE_NAME_SIZE);
  s.ulMACAddress[0] = ulMACAddress[0];
  s.ulMACAddress[1] = ulMACAddress[1];
  s.ulFirmwareVersion = ulFirmwareVersion;
  s.ulSampleRate = ulSampleRate;
  s.ulGlobalMute = ulGlobalMute;
  s.ulLockCode = ulReserved72;
  s.ulRestrictionFlags = ulReserved76;
  s.ucSpare = ucReserved80;
  s.ucAESSetup = ucCurrentPreset;
  s.ucOptionByte = ucReserved82;
  s.ucCurrentPreset = ucReserved83;
  return s;
}

void ScarnDeviceInfo::vFromShared(const SDSPDeviceInfo& s) {
  std::memcpy(ucDeviceName, s.ucDeviceName, SCARN_DEVICE_NAME_SIZE);
  // The name may fill the whole field when it comes from outside, so its last byte is given up to
  // keep it a terminated string.
  ucDeviceName[SCARN_DEVICE_NAME_SIZE - 1] = 0;
  ulMACAddress[0] = s.ulMACAddress[0];
  ulMACAddress[1] = s.ulMACAddress[1];
  ulFirmwareVersion = s.ulFirmwareVersion;
  ulSampleRate = s.ulSampleRate;
  ulGlobalMute = s.ulGlobalMute;
  ulReserved72 = s.ulLockCode;
  ulReserved76 = s.ulRestrictionFlags;
  ucReserved80 = s.ucSpare;
  ucCurrentPreset = s.ucAESSetup;
  ucReserved82 = s.ucOptionByte;
  ucReserved83 = s.ucCurrentPreset;
}

void ScarnDeviceInfo::vRead(const UCHAR* p) {
  SDSPDeviceInfo s;
  s.vRead(p);
  vFromShared(s);
}

void ScarnDeviceInfo::vWrite(UCHAR* p) const { sShared().vWrite(p); }

void ScarnDeviceInfo::vGetMAC(UCHAR aucMAC[6]) const { sShared().vGetMAC(aucMAC); }

void ScarnDeviceInfo::vSetMAC(const UCHAR aucMAC[6]) {
  SDSPDeviceInfo s = sShared();
  s.vSetMAC(aucMAC);
  vFromShared(s);
}

std::string ScarnDeviceInfo::strGetDeviceName() const { return strFixedName(ucDeviceName, SCARN_DEVICE_NAME_SIZE); }

void ScarnDeviceInfo::vSetDeviceName(const std::string& str) {
  vPutFixedName(ucDeviceName, SCARN_DEVICE_NAME_SIZE, str);
}

void ScarnDeviceInfo::vXPSerialise(CXPArchive* pcArchive) {
  SDSPDeviceInfo s = sShared();
  s.vXPSerialise(pcArchive);
  // Storing leaves the record alone, and a failed load must not leave it half filled.
  if (!pcArchive->bIsStoring() && !pcArchive->bFailed()) vFromShared(s);
}

// --- ScarnDeviceMemoryInfo ---

void ScarnDeviceMemoryInfo::vRead(const UCHAR* p) {
  // The record takes 168 bytes, the last three at 165 to 167, and p must cover them all. Offsets
  // are written out rather than taken from the struct, so vWrite has to use the same ones.
  std::memcpy(szName, p, SCARN_PRESET_NAME_SIZE);
  std::memcpy(szChannelNames, p + 44, sizeof(szChannelNames));
  ulSampleRate = ulXPGetULONG32(p + 140);
  ulReserved144 = ulXPGetULONG32(p + 144);
  std::memcpy(ucLinks, p + 148, SCARN_NUM_LINK_BYTES);
  ulRecallFlags = ulXPGetULONG32(p + 156);
  ulReserved160 = ulXPGetULONG32(p + 160);
  ucMemVersion = p[164];
  std::memcpy(ucReserved165, p + 165, 3);
  vTerminate(szName, SCARN_PRESET_NAME_SIZE);
  for (auto& sz : szChannelNames) vTerminate(sz, SCARN_CHANNEL_NAME_SIZE);
}

void ScarnDeviceMemoryInfo::vWrite(UCHAR* p) const {
  std::memcpy(p, szName, SCARN_PRESET_NAME_SIZE);
  std::memcpy(p + 44, szChannelNames, sizeof(szChannelNames));
  vXPPutULONG32(p + 140, ulSampleRate);
  vXPPutULONG32(p + 144, ulReserved144);
  std::memcpy(p + 148, ucLinks, SCARN_NUM_LINK_BYTES);
  vXPPutULONG32(p + 156, ulRecallFlags);
  vXPPutULONG32(p + 160, ulReserved160);
  p[164] = ucMemVersion;
  std::memcpy(p + 165, ucReserved165, 3);
}

std::string ScarnDeviceMemoryInfo::strGetName() const { return strFixedName(puc(szName), SCARN_PRESET_NAME_SIZE); }

void ScarnDeviceMemoryInfo::vSetName(const std::string& str) {
  vPutFixedName(puc(szName), SCARN_PRESET_NAME_SIZE, str);
}

// A slot beyond the block gives an empty name here, and vSetChannelName ignores it.
std::string ScarnDeviceMemoryInfo::strGetChannelName(ULONG32 ulSlot) const {
  return ulSlot < SCARN_BLOCK_CHANNELS ? strFixedName(puc(szChannelNames[ulSlot]), SCARN_CHANNEL_NAME_SIZE)
                                       : std::string();
}

void ScarnDeviceMemoryInfo::vSetChannelName(ULONG32 ulSlot, const std::string& str) {
  if (ulSlot < SCARN_BLOCK_CHANNELS) vPutFixedName(puc(szChannelNames[ulSlot]), SCARN_CHANNEL_NAME_SIZE, str);
}

void ScarnDeviceMemoryInfo::vSetDefaultLinks() {
  // Each byte gets the single bit of its channel's place within its own side. Numbering restarts
  // at the outputs, so the first input and the first output both get 1 << 0 = 0x01.
  for (ULONG32 k = 0; k < SCARN_NUM_LINK_BYTES; ++k)
    ucLinks[k] = static_cast<UCHAR>(1u << (k < SCARN_HEADER_FIRST_OUTPUT ? k : k - SCARN_HEADER_FIRST_OUTPUT));
}

void ScarnDeviceMemoryInfo::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  // Work on a copy: storing writes from it, and loading fills it, so an early return leaves this
  // record as it was.
  ScarnDeviceMemoryInfo s = *this;
  if (!bSerialiseRecordVersion(pcArchive, SCARN_MEMORY_INFO_VERSION, 1, lVersion)) return;
  vXPSerialiseBytes(pcArchive, puc(s.szName), SCARN_PRESET_NAME_SIZE);
  vXPSerialiseBytes(pcArchive, puc(&s.szChannelNames[0][0]), sizeof(s.szChannelNames));
  vXPSerialiseWord(pcArchive, s.ulSampleRate);
  vXPSerialiseWord(pcArchive, s.ulReserved144);
  // Version 1 records carry no link bytes. Reading them anyway would take the recall flags for
  // links and shift everything after, so the defaults are filled in instead.
  if (lVersion >= 2)
    vXPSerialiseBytes(pcArchive, s.ucLinks, SCARN_NUM_LINK_BYTES);
  else
    s.vSetDefaultLinks();
  vXPSerialiseWord(pcArchive, s.ulRecallFlags);
  vXPSerialiseWord(pcArchive, s.ulReserved160);
  vXPSerialiseBytes(pcArchive, &s.ucMemVersion, 1);
  vXPSerialiseBytes(pcArchive, s.ucReserved165, 3);
  if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
  vTerminate(s.szName, SCARN_PRESET_NAME_SIZE);
  for (auto& sz : s.szChannelNames) vTerminate(sz, SCARN_CHANNEL_NAME_SIZE);
  *this = s;
}

// --- ScarnCalInfo ---

void ScarnCalInfo::vRead(const UCHAR* p) {
  ulFirst = ulXPGetULONG32(p);
  // Levels are signed but read as unsigned words, hence the cast. Inputs lie at 4 to 19 and
  // outputs at 20 to 35; lOutput[3], for instance, is at 20 + 12 = 32.
  for (ULONG32 n = 0; n < 4; ++n) lInput[n] = static_cast<LONG32>(ulXPGetULONG32(p + 4 + 4 * n));
  for (ULONG32 n = 0; n < 4; ++n) lOutput[n] = static_cast<LONG32>(ulXPGetULONG32(p + 20 + 4 * n));
  ulSpare = ulXPGetULONG32(p + 36);
  ulLast = ulXPGetULONG32(p + 40);
}

void ScarnCalInfo::vWrite(UCHAR* p) const {
  vXPPutULONG32(p, ulFirst);
  for (ULONG32 n = 0; n < 4; ++n) vXPPutLONG32(p + 4 + 4 * n, lInput[n]);
  for (ULONG32 n = 0; n < 4; ++n) vXPPutLONG32(p + 20 + 4 * n, lOutput[n]);
  vXPPutULONG32(p + 36, ulSpare);
  vXPPutULONG32(p + 40, ulLast);
}

// --- CScarnProcObjs ---

CScarnProcObjs& CScarnProcObjs::operator=(const CScarnProcObjs& c) {
  if (this == &c) return *this;
  SScarnObjects::operator=(c);
  // Compressors go whole, reference level included (their own assignment
  // leaves it out).
  for (ULONG32 n = 0; n < SCARN_BLOCK_INPUTS; ++n) m_cCompressor[n].m_lReferenceLevel = c.m_cCompressor[n].m_lReferenceLevel;
  return *this;
}

// Every archived object in record order: per channel its gain and delay;
// per input its PEQ bands, high-pass, DEQ bands and compressor; per output
// its PEQ bands, high-pass, low-pass, DEQ bands, limiter, then the
// crosspoints feeding it from inputs 0-3.
template <class Visit>
void CScarnProcObjs::vForEachRecord(Visit fnVisit) {
  // This order is the archive's layout for both storing and loading, so moving, adding or dropping
  // a visit makes existing files read wrongly unless the record version changes too.
  for (ULONG32 k = 0; k < SCARN_BLOCK_CHANNELS; ++k) {
    fnVisit(m_cGain[k]);
    fnVisit(m_cDelay[k]);
  }
  for (ULONG32 n = 0; n < SCARN_BLOCK_INPUTS; ++n) {
    for (CFilterObj& c : m_cInputPEQ[n]) fnVisit(c);
    fnVisit(m_cInputHPF[n]);
    for (CDEQObj& c : m_cInputDEQ[n]) fnVisit(c);
    fnVisit(m_cCompressor[n]);
  }
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) fnVisit(c);
    fnVisit(m_cOutputHPF[o]);
    fnVisit(m_cOutputLPF[o]);
    for (CDEQObj& c : m_cOutputDEQ[o]) fnVisit(c);
    fnVisit(m_cLimiter[o]);
    // The matrix is indexed input first, but is visited here by output, so the input index is the
    // one that runs.
    for (ULONG32 n = 0; n < SCARN_BLOCK_INPUTS; ++n) fnVisit(m_cMatrixGain[n][o]);
  }
}

void CScarnProcObjs::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  if (!bSerialiseRecordVersion(pcArchive, SCARN_RECORD_VERSION, SCARN_RECORD_VERSION, lVersion)) return;
  // Objects visited before a failure may already hold loaded values. Load into scratch objects and
  // check the archive before using them, as the device's file loaders do.
  vForEachRecord([pcArchive](auto& cObj) {
    if (!pcArchive->bFailed()) cObj.vXPSerialise(pcArchive);
  });
}

// Clears only the lock fields and leaves the settings as they are. Where the lock lives differs by
// object: DEQ bands use their second and third bytes, and compressors the whole flags word. A new
// lockable object must be added here as well.
void CScarnProcObjs::vClearLocks() {
  for (ULONG32 k = 0; k < SCARN_BLOCK_CHANNELS; ++k) m_cGain[k].m_ucLock = m_cDelay[k].m_ucLock = 0;
  for (ULONG32 n = 0; n < SCARN_BLOCK_INPUTS; ++n) {
    for (CFilterObj& c : m_cInputPEQ[n]) c.m_ucLock = 0;
    m_cInputHPF[n].m_ucLock = 0;
    for (CDEQObj& c : m_cInputDEQ[n]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cCompressor[n].m_ulFlags = 0;
    for (CGainObj& c : m_cMatrixGain[n]) c.m_ucLock = 0;
  }
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) c.m_ucLock = 0;
    m_cOutputHPF[o].m_ucLock = m_cOutputLPF[o].m_ucLock = 0;
    for (CDEQObj& c : m_cOutputDEQ[o]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cLimiter[o].m_ucLock = 0;
  }
}
