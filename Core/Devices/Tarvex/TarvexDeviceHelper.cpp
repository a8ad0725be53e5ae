/*
 * Converts the Tarvex records between their in-memory form, a byte layout with fixed offsets and a
 * versioned archive. vRead and vWrite mirror one another offset by offset, so a field moved in one
 * must be moved in the other. vXPSerialise uses one code path for loading and storing, and its
 * field order is the archive's format, which differs from the byte layout. The two info records
 * load into a copy and take it over only on success, whereas CTarvexProcObjs loads in place and
 * needs a scratch object if a failed load must change nothing.
 */
#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"

#include <cstring>

#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/XPArchive.h"

namespace {
// A name field as read from the unit or a file: its last byte is the NUL.
void vTerminate(UCHAR* puc, ULONG32 ulSize) { puc[ulSize - 1] = 0; }
}  // namespace

// --- TarvexDeviceInfo ---

void TarvexDeviceInfo::vRead(const UCHAR* p) {
  // No length is passed, so the caller's buffer must hold the whole record, up to the end of
  // ucReserved130.
  std::memcpy(ucDeviceName, p, TARVEX_DEVICE_NAME_SIZE);
  vTerminate(ucDeviceName, TARVEX_DEVICE_NAME_SIZE);
  std::memcpy(ucReserved50, p + 50, 2);
  std::memcpy(ucMACAddress, p + 52, 8);
  // Six words of four bytes run from offset 60, so the single bytes begin at 60 + 24 = 84.
  ulFirmwareVersion = ulXPGetULONG32(p + 60);
  ulSampleRate = ulXPGetULONG32(p + 64);
  ulSecondRate = ulXPGetULONG32(p + 68);
  ulGlobalMute = ulXPGetULONG32(p + 72);
  ulLockCode = ulXPGetULONG32(p + 76);
  ulRestrictionFlags = ulXPGetULONG32(p + 80);
  ucSpare84 = p[84];
  ucAESSetup = p[85];
  ucSpare86 = p[86];
  ucCurrentPreset = p[87];
  std::memcpy(ucDeviceOptions, p + 88, 4);
  // Reserved and spare bytes are kept as read, so that vWrite puts them back unchanged.
  std::memcpy(ucReserved92, p + 92, sizeof(ucReserved92));
  std::memcpy(ucReserved130, p + 130, sizeof(ucReserved130));
}

void TarvexDeviceInfo::vWrite(UCHAR* p) const {
  std::memcpy(p, ucDeviceName, TARVEX_DEVICE_NAME_SIZE);
  std::memcpy(p + 50, ucReserved50, 2);
  std::memcpy(p + 52, ucMACAddress, 8);
  vXPPutULONG32(p + 60, ulFirmwareVersion);
  vXPPutULONG32(p + 64, ulSampleRate);
  vXPPutULONG32(p + 68, ulSecondRate);
  vXPPutULONG32(p + 72, ulGlobalMute);
  vXPPutULONG32(p + 76, ulLockCode);
  vXPPutULONG32(p + 80, ulRestrictionFlags);
  p[84] = ucSpare84;
  p[85] = ucAESSetup;
  p[86] = ucSpare86;
  p[87] = ucCurrentPreset;
  std::memcpy(p + 88, ucDeviceOptions, 4);
  std::memcpy(p + 92, ucReserved92, sizeof(ucReserved92));
  std::memcpy(p + 130, ucReserved130, sizeof(ucReserved130));
}

std::string TarvexDeviceInfo::strGetDeviceName() const { return strFixedName(ucDeviceName, TARVEX_DEVICE_NAME_SIZE); }

void TarvexDeviceInfo::vSetDeviceName(const std::string& str) {
  vPutFixedName(ucDeviceName, TARVEX_DEVICE_NAME_SIZE, str);
}

// Bits outside the mask are dropped before the range test. The result counts from 1, so the slot
// is the result less one: after a recall of slot 4 the byte is 5. A number above
// TARVEX_MAX_NUM_PRESETS reads as 0.
ULONG32 TarvexDeviceInfo::ulGetCurrentPreset() const {
  const ULONG32 ul = ucCurrentPreset & TARVEX_CURRENT_PRESET_MASK;
  return ul <= TARVEX_MAX_NUM_PRESETS ? ul : 0;
}

void TarvexDeviceInfo::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  // Works on a copy, so a wrong version or a read that fails halfway leaves this record as it was.
  TarvexDeviceInfo s = *this;
  if (!bSerialiseRecordVersion(pcArchive, TARVEX_RECORD_VERSION, TARVEX_RECORD_VERSION, lVersion)) return;
  vXPSerialiseBytes(pcArchive, s.ucDeviceName, TARVEX_DEVICE_NAME_SIZE);
  // The MAC bytes as two 4-byte integers of the bytes in wire order.
  ULONG32 aulMAC[2] = {ulXPGetULONG32(s.ucMACAddress), ulXPGetULONG32(s.ucMACAddress + 4)};
  // In a load this fills only aulMAC; the bytes are put back into the record further down.
  for (ULONG32& ul : aulMAC) vXPSerialiseWord(pcArchive, ul);
  for (ULONG32* pul : {&s.ulFirmwareVersion, &s.ulSampleRate, &s.ulSecondRate, &s.ulGlobalMute, &s.ulLockCode,
                       &s.ulRestrictionFlags})
    vXPSerialiseWord(pcArchive, *pul);
  vXPSerialiseBytes(pcArchive, &s.ucSpare84, 1);
  vXPSerialiseBytes(pcArchive, &s.ucAESSetup, 1);
  vXPSerialiseBytes(pcArchive, &s.ucSpare86, 1);
  vXPSerialiseBytes(pcArchive, &s.ucCurrentPreset, 1);
  vXPSerialiseBytes(pcArchive, s.ucDeviceOptions, 4);
  // ucReserved50 and ucReserved130 are not archived. After a load they still hold this record's
  // earlier bytes, because the copy started from it.
  vXPSerialiseBytes(pcArchive, s.ucReserved92, sizeof(s.ucReserved92));
  // Storing has nothing to take over, and a failed load must not reach the assignment below.
  if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
  vXPPutULONG32(s.ucMACAddress, aulMAC[0]);
  vXPPutULONG32(s.ucMACAddress + 4, aulMAC[1]);
  vTerminate(s.ucDeviceName, TARVEX_DEVICE_NAME_SIZE);
  *this = s;
}

// --- TarvexDeviceMemoryInfo ---

void TarvexDeviceMemoryInfo::vRead(const UCHAR* p) {
  std::memcpy(ucName, p, TARVEX_NAME_SIZE);
  // Sixteen names of 12 bytes fill 192 bytes, from offset 64 up to the sample rate at 256.
  std::memcpy(ucChannelNames, p + 64, sizeof(ucChannelNames));
  ulSampleRate = ulXPGetULONG32(p + 256);
  ulReserved1 = ulXPGetULONG32(p + 260);
  ulRecallFlags = ulXPGetULONG32(p + 264);
  ulReserved2 = ulXPGetULONG32(p + 268);
  ucMemVersion = p[272];
  ucRoutingMode = p[273];
  std::memcpy(ucReserved274, p + 274, 2);
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    // Three tables of sixteen words stand one after another, 64 bytes apart. The masks of output 3
    // are at 288, 352 and 416, and the last table ends at 468.
    ulLinkMasks[n] = ulXPGetULONG32(p + 276 + 4 * n);
    ulLinkMasks2[n] = ulXPGetULONG32(p + 340 + 4 * n);
    ulLinkMasks3[n] = ulXPGetULONG32(p + 404 + 4 * n);
  }
  std::memcpy(ucReserved468, p + 468, sizeof(ucReserved468));
  vTerminate(ucName, TARVEX_NAME_SIZE);
  // Each name is closed by itself, since a field without a NUL would run on into the next name.
  for (auto& auc : ucChannelNames) vTerminate(auc, TARVEX_CHANNEL_NAME_SIZE);
}

void TarvexDeviceMemoryInfo::vWrite(UCHAR* p) const {
  std::memcpy(p, ucName, TARVEX_NAME_SIZE);
  std::memcpy(p + 64, ucChannelNames, sizeof(ucChannelNames));
  vXPPutULONG32(p + 256, ulSampleRate);
  vXPPutULONG32(p + 260, ulReserved1);
  vXPPutULONG32(p + 264, ulRecallFlags);
  vXPPutULONG32(p + 268, ulReserved2);
  p[272] = ucMemVersion;
  p[273] = ucRoutingMode;
  std::memcpy(p + 274, ucReserved274, 2);
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    vXPPutULONG32(p + 276 + 4 * n, ulLinkMasks[n]);
    vXPPutULONG32(p + 340 + 4 * n, ulLinkMasks2[n]);
    vXPPutULONG32(p + 404 + 4 * n, ulLinkMasks3[n]);
  }
  std::memcpy(p + 468, ucReserved468, sizeof(ucReserved468));
}

std::string TarvexDeviceMemoryInfo::strGetName() const { return strFixedName(ucName, TARVEX_NAME_SIZE); }

void TarvexDeviceMemoryInfo::vSetName(const std::string& str) { vPutFixedName(ucName, TARVEX_NAME_SIZE, str); }

std::string TarvexDeviceMemoryInfo::strGetChannelName(ULONG32 ulOutput) const {
  return ulOutput < TARVEX_NUM_OUTPUTS ? strFixedName(ucChannelNames[ulOutput], TARVEX_CHANNEL_NAME_SIZE)
                                       : std::string();
}

// An output out of range is ignored, just as strGetChannelName answers it with an empty string.
void TarvexDeviceMemoryInfo::vSetChannelName(ULONG32 ulOutput, const std::string& str) {
  if (ulOutput < TARVEX_NUM_OUTPUTS) vPutFixedName(ucChannelNames[ulOutput], TARVEX_CHANNEL_NAME_SIZE, str);
}

void TarvexDeviceMemoryInfo::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  // As in TarvexDeviceInfo, the copy protects the record from a load that fails partway.
  TarvexDeviceMemoryInfo s = *this;
  if (!bSerialiseRecordVersion(pcArchive, TARVEX_RECORD_VERSION, TARVEX_RECORD_VERSION, lVersion)) return;
  vXPSerialiseBytes(pcArchive, s.ucName, TARVEX_NAME_SIZE);
  // The name table is contiguous, so it is archived as one block of bytes.
  vXPSerialiseBytes(pcArchive, &s.ucChannelNames[0][0], sizeof(s.ucChannelNames));
  for (ULONG32* pul : {&s.ulSampleRate, &s.ulReserved1, &s.ulRecallFlags, &s.ulReserved2})
    vXPSerialiseWord(pcArchive, *pul);
  vXPSerialiseBytes(pcArchive, &s.ucMemVersion, 1);
  vXPSerialiseBytes(pcArchive, &s.ucRoutingMode, 1);
  vXPSerialiseBytes(pcArchive, s.ucReserved274, 2);
  // Interleaved by output: the three masks of output 0 first.
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    // This order differs from vRead and vWrite, which keep each table whole, so archive bytes
    // cannot stand in for the byte layout.
    vXPSerialiseWord(pcArchive, s.ulLinkMasks[n]);
    vXPSerialiseWord(pcArchive, s.ulLinkMasks2[n]);
    vXPSerialiseWord(pcArchive, s.ulLinkMasks3[n]);
  }
  vXPSerialiseBytes(pcArchive, s.ucReserved468, sizeof(s.ucReserved468));
  if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
  vTerminate(s.ucName, TARVEX_NAME_SIZE);
  for (auto& auc : s.ucChannelNames) vTerminate(auc, TARVEX_CHANNEL_NAME_SIZE);
  *this = s;
}

// --- TarvexCalInfo ---

void TarvexCalInfo::vRead(const UCHAR* p) {
  ulCalWord = ulXPGetULONG32(p);
  // The sixteen values fill offsets 4 to 67. They are read as unsigned words and cast, so a word
  // with all bits set becomes -1.
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) lCalValues[n] = static_cast<LONG32>(ulXPGetULONG32(p + 4 + 4 * n));
  ulSpare = ulXPGetULONG32(p + 68);
  ulSerialNumber = ulXPGetULONG32(p + 72);
}

void TarvexCalInfo::vWrite(UCHAR* p) const {
  vXPPutULONG32(p, ulCalWord);
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) vXPPutLONG32(p + 4 + 4 * n, lCalValues[n]);
  vXPPutULONG32(p + 68, ulSpare);
  vXPPutULONG32(p + 72, ulSerialNumber);
}

// --- CTarvexProcObjs ---

// Every archived object in record order: per output its gain and delay;
// then per output its PEQ bands, HPF, LPF, EQ gain, limiter, the network
// input gain of the same number and the sixteen crosspoints feeding it.
template <class Self, class Visit>
void CTarvexProcObjs::vForEachRecord(Self& c, Visit fnVisit) {
  // Two separate loops, because the gains and delays of all outputs come before the first PEQ
  // band. Joining them would change the archive order and make existing files unreadable.
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    fnVisit(c.m_cGain[n]);
    fnVisit(c.m_cDelay[n]);
  }
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    for (auto& cBand : c.m_cOutputPEQ[n]) fnVisit(cBand);
    fnVisit(c.m_cOutputHPF[n]);
    fnVisit(c.m_cOutputLPF[n]);
    fnVisit(c.m_cEQGain[n]);
    fnVisit(c.m_cLimiter[n]);
    // The output number also serves as the input number here, which needs as many network inputs
    // as outputs.
    fnVisit(c.m_cNetworkInputGain[n]);
    // The input varies fastest: output 2 gets [0][2], [1][2] and so on up to [15][2].
    for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i) fnVisit(c.m_cMatrixGain[i][n]);
  }
}

void CTarvexProcObjs::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  if (!bSerialiseRecordVersion(pcArchive, TARVEX_RECORD_VERSION, TARVEX_RECORD_VERSION, lVersion)) return;
  vForEachRecord(*this, [pcArchive](auto& cObj) {
    // The walk cannot be stopped from here, so after a failure the remaining objects are skipped
    // one by one. Those already loaded keep their new values.
    if (!pcArchive->bFailed()) cObj.vXPSerialise(pcArchive);
  });
}

// Clears the locks of the gain, delay, PEQ bands, HPF, LPF and limiter of each output; the EQ gain
// and the input and matrix gains are not touched.
void CTarvexProcObjs::vClearLocks() {
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    m_cGain[n].m_ucLock = m_cDelay[n].m_ucLock = 0;
    for (CFilterObj& c : m_cOutputPEQ[n]) c.m_ucLock = 0;
    m_cOutputHPF[n].m_ucLock = m_cOutputLPF[n].m_ucLock = 0;
    m_cLimiter[n].m_ucLock = 0;
  }
}

bool CTarvexProcObjs::bAnyOutputLocked() const { return bDSPOutputsLocked(*this); }

// The first object that fails ends the check. True means that the gain, delay, limiter, HPF, LPF
// and PEQ bands of all outputs passed their own tests.
bool CTarvexProcObjs::bIsValid() const {
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    if (!m_cGain[n].bIsValid() || !m_cDelay[n].bIsValid() || !m_cLimiter[n].bIsValid() ||
        !m_cOutputHPF[n].bIsValid() || !m_cOutputLPF[n].bIsValid())
      return false;
    for (const CFilterObj& c : m_cOutputPEQ[n])
      if (!c.bIsValid()) return false;
  }
  return true;
}
