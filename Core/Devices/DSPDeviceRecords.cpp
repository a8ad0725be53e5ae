// The records the four-input processor families share: device information,
// preset header, calibration record and the bounded name fields.
#include "Core/Devices/DSPDeviceRecords.h"

#include <cstdio>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/FirmwareImage.h"
#include "Core/XPArchive.h"

// --- names in fixed fields ---

void vPutFixedName(UCHAR* pucField, ULONG32 ulSize, const std::string& str) {
  // A zero-sized field has no room even for the terminator, and ulSize - 1 below would wrap round
  // to a huge count.
  if (ulSize == 0) return;
  std::memset(pucField, 0, ulSize);
  // The copy stops short of the last byte, which the memset has already made the terminator: with
  // ulSize 12, a 20-byte text gives 11 copied bytes and byte 11 stays 0.
  const size_t ulCopy = str.size() < ulSize - 1 ? str.size() : ulSize - 1;
  std::memcpy(pucField, str.data(), ulCopy);
}

std::string strFixedName(const UCHAR* pucField, ULONG32 ulSize) {
  // The bound is tested before the byte is read, so a 12-byte field with no zero in it gives a
  // 12-byte text and byte 12 is not touched.
  size_t ulLength = 0;
  while (ulLength < ulSize && pucField[ulLength] != 0) ++ulLength;
  return std::string(reinterpret_cast<const char*>(pucField), ulLength);
}

// The direction is picked in here, so a caller lists its fields once and storing and loading
// cannot fall out of step. On a load, puc needs room for ulCount bytes.
void vXPSerialiseBytes(CXPArchive* pcArchive, UCHAR* puc, ULONG32 ulCount) {
  for (ULONG32 i = 0; i < ulCount; ++i) {
    if (pcArchive->bIsStoring())
      *pcArchive << puc[i];
    else
      *pcArchive >> puc[i];
  }
}

namespace {
template <class T>
void vSerialiseAnyWord(CXPArchive* pcArchive, T& t) {
  if (pcArchive->bIsStoring())
    *pcArchive << t;
  else
    *pcArchive >> t;
}
}  // namespace

void vXPSerialiseWord(CXPArchive* pcArchive, ULONG32& ul) { vSerialiseAnyWord(pcArchive, ul); }
void vXPSerialiseWord(CXPArchive* pcArchive, LONG32& l) { vSerialiseAnyWord(pcArchive, l); }

bool bSerialiseRecordVersion(CXPArchive* pcArchive, LONG32 lCurrent, LONG32 lOldest, LONG32& lVersion) {
  // Presetting lVersion makes a store write lCurrent, and lets the caller's later version tests
  // pick the newest layout when storing.
  lVersion = lCurrent;
  vXPSerialiseWord(pcArchive, lVersion);
  // The range test cannot stand in for this one: lVersion was preset to lCurrent, which would pass
  // if a failed read left it unchanged.
  if (pcArchive->bFailed()) return false;
  if (lVersion < lOldest || lVersion > lCurrent) {
    pcArchive->vSetFailed();
    return false;
  }
  return true;
}

// --- SDSPDeviceInfo ---

void SDSPDeviceInfo::vRead(const UCHAR* puc) {
  // No terminator is added: a unit that fills the 50 bytes leaves none, so the name has to be read
  // with the field size as its bound.
  std::memcpy(ucDeviceName, puc, DSP_DEVICE_NAME_SIZE);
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

void SDSPDeviceInfo::vWrite(UCHAR* puc) const {
  // Clears bytes 50 and 51, which no field below covers, so leftovers in the caller's buffer do
  // not go out with the record.
  std::memset(puc, 0, DSP_DEVICE_INFO_SIZE);
  std::memcpy(puc, ucDeviceName, DSP_DEVICE_NAME_SIZE);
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

void SDSPDeviceInfo::vGetMAC(UCHAR aucMAC[6]) const { std::memcpy(aucMAC, ulMACAddress, 6); }

void SDSPDeviceInfo::vSetMAC(const UCHAR aucMAC[6]) {
  UCHAR auc[8] = {};
  // Starting from the old eight bytes keeps the two behind the address, so a record that is read,
  // given a new MAC and written back returns bytes 58 and 59 unchanged.
  std::memcpy(auc, ulMACAddress, 8);
  std::memcpy(auc, aucMAC, 6);
  std::memcpy(ulMACAddress, auc, 8);
}

void SDSPDeviceInfo::vXPSerialise(CXPArchive* pcArchive) {
  // The two directions list the fields separately here, so a change to the order or width of one
  // list must be made in the other too.
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<LONG32>(DSP_DEVICE_INFO_VERSION);
    vXPSerialiseBytes(pcArchive, ucDeviceName, DSP_DEVICE_NAME_SIZE);
    // The MAC words as 4-byte integers of their bytes in wire order.
    UCHAR aucMAC[8];
    std::memcpy(aucMAC, ulMACAddress, 8);
    *pcArchive << ulXPGetULONG32(aucMAC) << ulXPGetULONG32(aucMAC + 4) << ulFirmwareVersion << ulSampleRate
               << ulGlobalMute << ulLockCode << ulRestrictionFlags << ucSpare << ucAESSetup << ucOptionByte
               << ucCurrentPreset;
    return;
  }
  if (!bXPLoadVersion(pcArchive, DSP_DEVICE_INFO_VERSION)) return;
  SDSPDeviceInfo s;
  vXPSerialiseBytes(pcArchive, s.ucDeviceName, DSP_DEVICE_NAME_SIZE);
  ULONG32 ulMAC0 = 0, ulMAC1 = 0;
  *pcArchive >> ulMAC0 >> ulMAC1 >> s.ulFirmwareVersion >> s.ulSampleRate >> s.ulGlobalMute >> s.ulLockCode >>
      s.ulRestrictionFlags >> s.ucSpare >> s.ucAESSetup >> s.ucOptionByte >> s.ucCurrentPreset;
  // One test after the whole run is enough, because the reads went into s and *this is assigned
  // last.
  if (pcArchive->bFailed()) return;
  UCHAR aucMAC[8];
  // Turns the two integers back into wire-order bytes, the reverse of the store branch. Assigning
  // them straight to ulMACAddress would make the byte order depend on the host.
  vXPPutULONG32(aucMAC, ulMAC0);
  vXPPutULONG32(aucMAC + 4, ulMAC1);
  std::memcpy(s.ulMACAddress, aucMAC, 8);
  *this = s;
}

// --- SDSPPresetHeader ---

void SDSPPresetHeader::vRead(const UCHAR* puc) {
  // The fields cover the 256 bytes without a gap: 64 of preset name and 12 * 12 of channel names
  // reach 208, four words 224, four bytes 228, twelve masks 240 and the last sixteen 256. vWrite
  // uses the same offsets, so it need not clear the buffer first.
  std::memcpy(ucPresetName, puc, DSP_PRESET_NAME_SIZE);
  std::memcpy(ucChannelNames, puc + 64, sizeof(ucChannelNames));
  ulSampleRate = ulXPGetULONG32(puc + 208);
  ulReserved1 = ulXPGetULONG32(puc + 212);
  ulRecallFlags = ulXPGetULONG32(puc + 216);
  ulReserved2 = ulXPGetULONG32(puc + 220);
  ucMemVersion = puc[224];
  ucRoutingMode = puc[225];
  ucReserved3 = puc[226];
  ucReserved4 = puc[227];
  std::memcpy(ucLinkMask, puc + 228, DSP_RECORD_CHANNELS);
  std::memcpy(ucReserved5, puc + 240, sizeof(ucReserved5));
}

void SDSPPresetHeader::vWrite(UCHAR* puc) const {
  std::memcpy(puc, ucPresetName, DSP_PRESET_NAME_SIZE);
  std::memcpy(puc + 64, ucChannelNames, sizeof(ucChannelNames));
  vXPPutULONG32(puc + 208, ulSampleRate);
  vXPPutULONG32(puc + 212, ulReserved1);
  vXPPutULONG32(puc + 216, ulRecallFlags);
  vXPPutULONG32(puc + 220, ulReserved2);
  puc[224] = ucMemVersion;
  puc[225] = ucRoutingMode;
  puc[226] = ucReserved3;
  puc[227] = ucReserved4;
  std::memcpy(puc + 228, ucLinkMask, DSP_RECORD_CHANNELS);
  std::memcpy(puc + 240, ucReserved5, sizeof(ucReserved5));
}

void SDSPPresetHeader::vSetDefaultLinkMasks() {
  // Bits count within a side, so outputs start again at bit 0: channels 0 and 3 get 0x01 and 0x08,
  // channels 4 and 11 get 0x01 and 0x80. Numbering on from the inputs would overflow the byte at
  // channel 8.
  for (ULONG32 n = 0; n < DSP_RECORD_CHANNELS; ++n)
    ucLinkMask[n] = static_cast<UCHAR>(n < DSP_RECORD_INPUTS ? 1u << n : 1u << (n - DSP_RECORD_INPUTS));
}

void SDSPPresetHeader::vSetDefaults(ULONG32 ulRate, bool bOutputLetters, const std::string& strName) {
  ucRoutingMode = 0;
  ulSampleRate = ulRate;
  vSetDefaultLinkMasks();
  for (ULONG32 n = 0; n < DSP_RECORD_CHANNELS; ++n) {
    // The longest name made here has 8 characters, so neither this buffer nor the 12-byte field
    // cuts it. Channel 4 becomes "Output A" or "Output 1", channel 11 "Output H" or "Output 8".
    char szName[16];
    if (n < DSP_RECORD_INPUTS)
      std::snprintf(szName, sizeof(szName), "Input %c", static_cast<char>('A' + n));
    else if (bOutputLetters)
      std::snprintf(szName, sizeof(szName), "Output %c", static_cast<char>('A' + n - DSP_RECORD_INPUTS));
    else
      std::snprintf(szName, sizeof(szName), "Output %u", static_cast<unsigned>(n - DSP_RECORD_INPUTS + 1));
    vPutFixedName(ucChannelNames[n], DSP_CHANNEL_NAME_SIZE, szName);
  }
  vPutFixedName(ucPresetName, DSP_PRESET_NAME_SIZE, strName);
}

void SDSPPresetHeader::vCopySettingsWords(const SDSPPresetHeader& s, bool bRateAndMode) {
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

void SDSPPresetHeader::vXPSerialise(CXPArchive* pcArchive) {
  // Working on a copy keeps a failed load away from the header, and starting from the present
  // values lets ucReserved5 survive a version 1 record, which does not carry it.
  SDSPPresetHeader s = *this;
  LONG32 lVersion = 0;
  if (!bSerialiseRecordVersion(pcArchive, DSP_PRESET_HEADER_VERSION, 1, lVersion)) return;
  vXPSerialiseBytes(pcArchive, s.ucPresetName, DSP_PRESET_NAME_SIZE);
  vXPSerialiseBytes(pcArchive, &s.ucChannelNames[0][0], sizeof(s.ucChannelNames));
  vXPSerialiseWord(pcArchive, s.ulSampleRate);
  vXPSerialiseWord(pcArchive, s.ulReserved1);
  vXPSerialiseWord(pcArchive, s.ulRecallFlags);
  vXPSerialiseWord(pcArchive, s.ulReserved2);
  vXPSerialiseBytes(pcArchive, &s.ucMemVersion, 1);
  vXPSerialiseBytes(pcArchive, &s.ucRoutingMode, 1);
  vXPSerialiseBytes(pcArchive, &s.ucReserved3, 1);
  vXPSerialiseBytes(pcArchive, &s.ucReserved4, 1);
  if (lVersion >= 2) {
    vXPSerialiseBytes(pcArchive, s.ucLinkMask, DSP_RECORD_CHANNELS);
    vXPSerialiseBytes(pcArchive, s.ucReserved5, sizeof(s.ucReserved5));
  } else {
    // Without this, a version 1 load would keep the link masks of the header it replaces, as s
    // began as a copy of that header.
    s.vSetDefaultLinkMasks();
  }
  if (pcArchive->bIsLoading() && !pcArchive->bFailed()) *this = s;
}

// --- SDSPCalInfo ---

void SDSPCalInfo::vRead(const UCHAR* puc) {
  // Inputs fill bytes 4 to 19 (4 + 4 * 4 = 20) and outputs 20 to 51 (20 + 4 * 8 = 52). The two
  // closing words end the record at 60.
  ulFirst = ulXPGetULONG32(puc);
  for (ULONG32 i = 0; i < DSP_RECORD_INPUTS; ++i) lInput[i] = lXPGetLONG32(puc + 4 + 4 * i);
  for (ULONG32 o = 0; o < DSP_RECORD_OUTPUTS; ++o) lOutput[o] = lXPGetLONG32(puc + 20 + 4 * o);
  ulSpare = ulXPGetULONG32(puc + 52);
  ulSerialNumber = ulXPGetULONG32(puc + 56);
}

void SDSPCalInfo::vWrite(UCHAR* puc) const {
  vXPPutULONG32(puc, ulFirst);
  for (ULONG32 i = 0; i < DSP_RECORD_INPUTS; ++i) vXPPutLONG32(puc + 4 + 4 * i, lInput[i]);
  for (ULONG32 o = 0; o < DSP_RECORD_OUTPUTS; ++o) vXPPutLONG32(puc + 20 + 4 * o, lOutput[o]);
  vXPPutULONG32(puc + 52, ulSpare);
  vXPPutULONG32(puc + 56, ulSerialNumber);
}


void SDSPPresetHeader::vCopyRecalled(const SDSPPresetHeader& s, ULONG32 ulRecallFlags) {
  std::memcpy(ucPresetName, s.ucPresetName, sizeof(ucPresetName));
  for (ULONG32 n = 0; n < DSP_RECORD_CHANNELS; ++n) {
    const bool bInput = n < DSP_RECORD_INPUTS;
    // The bits tested are the argument's, which hides the member of the same name. With 0x2
    // channels 0-3 keep their names and masks and 4-11 are replaced; with 0xA the twelve channels
    // stay as they are.
    if ((bInput && (ulRecallFlags & 0x2)) || (!bInput && (ulRecallFlags & 0x8))) continue;
    std::memcpy(ucChannelNames[n], s.ucChannelNames[n], DSP_CHANNEL_NAME_SIZE);
    ucLinkMask[n] = s.ucLinkMask[n];
  }
  vCopySettingsWords(s, true);
  std::memcpy(ucReserved5, s.ucReserved5, sizeof(ucReserved5));
}

void SDSPPresetHeader::vCopyForLinkedDevice(const SDSPPresetHeader& s) {
  std::memcpy(ucPresetName, s.ucPresetName, sizeof(ucPresetName));
  std::memcpy(ucChannelNames, s.ucChannelNames, sizeof(ucChannelNames));
  vCopySettingsWords(s, false);
  std::memcpy(ucLinkMask, s.ucLinkMask, sizeof(ucLinkMask));
}

std::string strDSPDeviceInfoLines(const std::string& strIPAddress, const SDSPDeviceInfo& sInfo, const SDSPCalInfo& sCal) {
  UCHAR aucMAC[6];
  sInfo.vGetMAC(aucMAC);
  return strDSPDeviceInfoLines(strIPAddress, aucMAC, sInfo.ulSampleRate, sInfo.ulFirmwareVersion, sCal.ulSerialNumber);
}

std::string strDSPDeviceInfoLines(const std::string& strIPAddress, const UCHAR aucMAC[6], ULONG32 ulSampleRate,
                                  ULONG32 ulFirmwareVersion, ULONG32 ulSerialNumber) {
  char szLine[128];
  std::string str = "IP Address : " + strIPAddress + "\n";
  // The bytes are promoted to int, hence %d: a byte of 0x0A prints as 10, with no leading zeros.
  std::snprintf(szLine, sizeof(szLine), "MAC Address : %d:%d:%d:%d:%d:%d\n", aucMAC[0], aucMAC[1], aucMAC[2], aucMAC[3],
                aucMAC[4], aucMAC[5]);
  str += szLine;
  str += "Sample Rate : " + std::to_string(ulSampleRate) + "\n";
  str += "Firmware Version : " + strFirmwareVersionText(ulFirmwareVersion) + "\n";
  if (ulSerialNumber != 0 && ulSerialNumber != 0xFFFFFFFF)
    str += "Serial Number : " + std::to_string(ulSerialNumber) + "\n";
  return str;
}
