#pragma once
// The records that the four-input processor families (Karvo, Brumo) share
// byte for byte: the unit's device information, the 256-byte preset header
// and the calibration record, with their archive forms, and the bounded name
// fields they hold. Each family names them with its own aliases.
#include <string>

#include "Core/XPTypes.h"

class CXPArchive;

enum : ULONG32 {
  DSP_RECORD_CHANNELS = 12,  // channel slots of a header: inputs 0-3, outputs 4-11
  DSP_RECORD_INPUTS = 4,
  DSP_RECORD_OUTPUTS = 8,
  DSP_DEVICE_INFO_SIZE = 84,
  DSP_PRESET_HEADER_SIZE = 256,
  DSP_CAL_INFO_SIZE = 60,
  DSP_PRESET_NAME_SIZE = 64,
  DSP_CHANNEL_NAME_SIZE = 12,
  DSP_DEVICE_NAME_SIZE = 50,
  DSP_DEVICE_INFO_VERSION = 1,
  DSP_PRESET_HEADER_VERSION = 3
};

// Copies a text into a fixed field, cut to ulSize - 1 bytes and
// NUL-terminated; the rest of the field is zeroed.
void vPutFixedName(UCHAR* pucField, ULONG32 ulSize, const std::string& str);
// The text of a fixed field up to its first NUL, never past the field: a
// unit or file may fill it to the last byte.
std::string strFixedName(const UCHAR* pucField, ULONG32 ulSize);

// A record's leading version word: stores lCurrent; loads it into lVersion
// and fails the archive (answering false) unless it lies in lOldest..lCurrent.
// Stores or loads a field by the archive's mode: bytes one by one, or a
// 4-byte word.
void vXPSerialiseBytes(CXPArchive* pcArchive, UCHAR* puc, ULONG32 ulCount);
void vXPSerialiseWord(CXPArchive* pcArchive, ULONG32& ul);
void vXPSerialiseWord(CXPArchive* pcArchive, LONG32& l);

bool bSerialiseRecordVersion(CXPArchive* pcArchive, LONG32 lCurrent, LONG32 lOldest, LONG32& lVersion);

// The unit's device information (84 bytes on the wire).
struct SDSPDeviceInfo {
  UCHAR ucDeviceName[DSP_DEVICE_NAME_SIZE] = {};  // bytes 50-51 unused
  ULONG32 ulMACAddress[2] = {0, 0};  // the six MAC bytes in wire order, then two unused
  ULONG32 ulFirmwareVersion = 0;     // a*10000000 + b*100000 + c*1000 + d
  ULONG32 ulSampleRate = 96000;
  ULONG32 ulGlobalMute = 0;
  ULONG32 ulLockCode = 0;  // bits 0-15 PIN, bit 16 front-panel recall, bit 17 restricted panel
  ULONG32 ulRestrictionFlags = 0;
  UCHAR ucSpare = 0;
  UCHAR ucAESSetup = 0;
  UCHAR ucOptionByte = 64;
  UCHAR ucCurrentPreset = 0;  // bits 0-6 preset recalled last (1-100), bit 7 modified since

  void vRead(const UCHAR* puc);  // DSP_DEVICE_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  // The six MAC bytes of ulMACAddress.
  void vGetMAC(UCHAR aucMAC[6]) const;
  void vSetMAC(const UCHAR aucMAC[6]);
  // Version 1 only; any other, or a record cut short, fails the archive and
  // leaves the record as it was.
  void vXPSerialise(CXPArchive* pcArchive);
};

// Header of a preset or of the current settings (256 bytes on the wire).
struct SDSPPresetHeader {
  UCHAR ucPresetName[DSP_PRESET_NAME_SIZE] = {};
  UCHAR ucChannelNames[DSP_RECORD_CHANNELS][DSP_CHANNEL_NAME_SIZE] = {};
  ULONG32 ulSampleRate = 96000;
  ULONG32 ulReserved1 = 0;
  ULONG32 ulRecallFlags = 0;
  ULONG32 ulReserved2 = 0;
  UCHAR ucMemVersion = 0;
  UCHAR ucRoutingMode = 0;
  UCHAR ucReserved3 = 0;
  UCHAR ucReserved4 = 0;
  // Per channel: bit j set = linked with channel j of its side (inputs by
  // input, outputs by output); a channel's own bit is always set.
  UCHAR ucLinkMask[DSP_RECORD_CHANNELS] = {};
  UCHAR ucReserved5[16] = {};

  void vRead(const UCHAR* puc);  // DSP_PRESET_HEADER_SIZE bytes
  void vWrite(UCHAR* puc) const;
  // Each channel linked only to itself.
  void vSetDefaultLinkMasks();
  // A new header's settings: routing mode 0, the rate, each channel alone and
  // named "Input A".."Input D", "Output 1".."Output 8" (or "Output A".. with
  // bOutputLetters), and the preset name cut to the field.
  void vSetDefaults(ULONG32 ulRate, bool bOutputLetters, const std::string& strName);
  // Bytes 208-227 from another header (reserved words, recall flags, memory
  // version, reserved bytes); the sample rate and routing mode only when
  // bRateAndMode is set.
  void vCopySettingsWords(const SDSPPresetHeader& s, bool bRateAndMode);
  // What a recall of s takes (ulRecallFlags of s's slot): the preset name;
  // each input's name and link mask unless 0x2 keeps the inputs, each
  // output's unless 0x8 keeps the outputs; bytes 208-227 and the last 16.
  void vCopyRecalled(const SDSPPresetHeader& s, ULONG32 ulRecallFlags);
  // What a device joining a link group takes of its master's header: the
  // names, the settings words and the link masks; it keeps its own sample
  // rate, routing mode and last 16 bytes.
  void vCopyForLinkedDevice(const SDSPPresetHeader& s);
  // Writes version 3; reads 3 and 2 alike, 1 without the link masks (set to
  // the defaults) and the last 16 bytes (kept); any other version, or a
  // record cut short, fails the archive and leaves the header as it was.
  void vXPSerialise(CXPArchive* pcArchive);
};

// The unit's lines of a device-information text: "IP Address : ", "MAC
// Address : " (six decimal bytes), "Sample Rate : ", "Firmware Version : "
// a.b.c.d, and "Serial Number : " when the calibration record holds one
// (neither 0 nor 0xFFFFFFFF); each ends with a newline.
struct SDSPCalInfo;
std::string strDSPDeviceInfoLines(const std::string& strIPAddress, const SDSPDeviceInfo& sInfo, const SDSPCalInfo& sCal);
// The same lines from the values, for a family with records of its own.
std::string strDSPDeviceInfoLines(const std::string& strIPAddress, const UCHAR aucMAC[6], ULONG32 ulSampleRate,
                                  ULONG32 ulFirmwareVersion, ULONG32 ulSerialNumber);

// Calibration record (60 bytes on the wire).
struct SDSPCalInfo {
  ULONG32 ulFirst = 0;  // calibration flags
  LONG32 lInput[DSP_RECORD_INPUTS] = {};
  LONG32 lOutput[DSP_RECORD_OUTPUTS] = {};
  ULONG32 ulSpare = 0;
  ULONG32 ulSerialNumber = 0;

  void vRead(const UCHAR* puc);  // DSP_CAL_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
};
