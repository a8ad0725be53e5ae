#pragma once
// The Karvo family's records: the unit's device information, the preset
// header, the calibration record, and the settings block CKarvoProcObjs (every
// processing object of one settings state). The byte positions of the first
// three are wire formats; the archive records are those of the system file,
// snapshots and the family's own files.
#include <string>

#include "Core/ProcObjs/CompressorObj.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "Core/ProcObjs/MeterObj.h"
#include "Core/XPTypes.h"

class CXPArchive;

enum : ULONG32 {
  KARVO_NUM_CHANNELS = 12,  // storage: inputs 0-3, outputs 4-11
  KARVO_MAX_INPUTS = 4,
  KARVO_MAX_OUTPUTS = 8,
  KARVO_NUM_INPUT_PEQ = 6,
  KARVO_NUM_OUTPUT_PEQ = 8,
  KARVO_NUM_DEQ = 2,
  KARVO_MAX_NUM_PRESETS = 100,
  KARVO_NUM_SAVED_PRESETS = 30,  // slots 1-30: saved in files and sent to the unit
  KARVO_DEVICE_INFO_SIZE = 84,
  KARVO_MEMORY_INFO_SIZE = 256,
  KARVO_CAL_INFO_SIZE = 60,
  KARVO_PRESET_NAME_SIZE = 64,
  KARVO_CHANNEL_NAME_SIZE = 12,
  KARVO_DEVICE_NAME_SIZE = 50,
  KARVO_DEVICE_INFO_VERSION = 1,
  KARVO_MEMORY_INFO_VERSION = 3,
  KARVO_PROC_OBJS_VERSION = 2
};

// PEQ band frequencies after a reset (1/100 Hz): inputs use the first six.
inline constexpr ULONG32 g_aulPEQFrequencies[KARVO_NUM_OUTPUT_PEQ] = {6350,   12500,  25000,  50000,
                                                                      100000, 200000, 400000, 800000};

// The unit's device information (84 bytes on the wire, message 104).
struct KarvoDeviceInfo {
  UCHAR ucDeviceName[KARVO_DEVICE_NAME_SIZE] = {};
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

  void vRead(const UCHAR* puc);  // KARVO_DEVICE_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  // The six MAC bytes of ulMACAddress.
  void vGetMAC(UCHAR aucMAC[6]) const;
  void vSetMAC(const UCHAR aucMAC[6]);
  // Version 1 only; any other fails the archive.
  void vXPSerialise(CXPArchive* pcArchive);
};

// Header of a preset or of the current settings (256 bytes on the wire).
struct KarvoDeviceMemoryInfo {
  UCHAR ucPresetName[KARVO_PRESET_NAME_SIZE] = {};
  UCHAR ucChannelNames[KARVO_NUM_CHANNELS][KARVO_CHANNEL_NAME_SIZE] = {};
  ULONG32 ulSampleRate = 96000;
  ULONG32 ulReserved1 = 0;
  ULONG32 ulRecallFlags = 0;  // bits 0-3 inverted sense (clear = ticked), bit 4 direct
  ULONG32 ulReserved2 = 0;
  UCHAR ucMemVersion = 0;
  UCHAR ucRoutingMode = 0;
  UCHAR ucReserved3 = 0;
  UCHAR ucReserved4 = 0;
  UCHAR ucLinkMask[KARVO_NUM_CHANNELS] = {};
  UCHAR ucReserved5[16] = {};

  void vRead(const UCHAR* puc);  // KARVO_MEMORY_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  // Each channel linked only to itself.
  void vSetDefaultLinkMasks();
  // Bytes 208-227 from another header (reserved words, recall flags, memory
  // version, reserved bytes); the sample rate and routing mode only when
  // bRateAndMode is set.
  void vCopySettingsWords(const KarvoDeviceMemoryInfo& s, bool bRateAndMode);
  // Writes version 3; reads 3 and 2 alike, 1 without the link masks (set to
  // the defaults); any other fails the archive.
  void vXPSerialise(CXPArchive* pcArchive);
};

// Calibration record (60 bytes on the wire, messages 128 and 129).
struct KarvoCalInfo {
  ULONG32 ulFirst = 0;
  LONG32 lInput[KARVO_MAX_INPUTS] = {};
  LONG32 lOutput[KARVO_MAX_OUTPUTS] = {};
  ULONG32 ulSpare = 0;
  ULONG32 ulSerialNumber = 0;

  void vRead(const UCHAR* puc);  // KARVO_CAL_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
};

// Every processing object of one Karvo settings state. Channel numbers:
// inputs 0-3, outputs 4-11; per-output arrays are indexed by output 0-7.
// A dynamics object (compressor, limiter, dynamic-EQ band) copied from a
// channel of another reference level: the target keeps its own reference
// level, and the threshold its level in dB limited to the target's range.
template <class T>
void vCopyDynamics(T& cTo, const T& cFrom) {
  cTo = cFrom;
  cTo.vFitThreshold();
}

class CKarvoProcObjs {
 public:
  CKarvoProcObjs();

  // Version 2 is written; 1 and 2 are read alike, after 1 the locks are
  // cleared; any other version fails the archive. The meters are not stored.
  void vXPSerialise(CXPArchive* pcArchive);
  void vClearLocks();
  // True when any output object (gain, delay, PEQ bands, crossover filters,
  // limiter) carries a lock.
  bool bAnyLocked() const;
  bool bIsValid() const;
  // Every compressor, limiter and dynamic-EQ threshold brought into its
  // object's range (after a copy from a device of other reference levels).
  void vFitThresholds();

  CGainObj m_cGain[KARVO_NUM_CHANNELS];
  CMeterObj m_cLevelMeter[KARVO_NUM_CHANNELS];
  CMeterObj m_cCompressorMeter[KARVO_MAX_INPUTS];
  CMeterObj m_cLimiterMeter[KARVO_MAX_OUTPUTS];
  CFilterObj m_cInputPEQ[KARVO_MAX_INPUTS][KARVO_NUM_INPUT_PEQ];
  CFilterObj m_cInputHPF[KARVO_MAX_INPUTS];
  CDEQObj m_cInputDEQ[KARVO_MAX_INPUTS][KARVO_NUM_DEQ];
  CMeterObj m_cInputDEQMeter[KARVO_MAX_INPUTS][KARVO_NUM_DEQ];
  CFilterObj m_cOutputPEQ[KARVO_MAX_OUTPUTS][KARVO_NUM_OUTPUT_PEQ];
  CFilterObj m_cOutputHPF[KARVO_MAX_OUTPUTS];
  CFilterObj m_cOutputLPF[KARVO_MAX_OUTPUTS];
  CDEQObj m_cOutputDEQ[KARVO_MAX_OUTPUTS][KARVO_NUM_DEQ];
  CMeterObj m_cOutputDEQMeter[KARVO_MAX_OUTPUTS][KARVO_NUM_DEQ];
  CDelayObj m_cDelay[KARVO_NUM_CHANNELS];
  CLimiterObj m_cLimiter[KARVO_MAX_OUTPUTS];
  CCompressorObj m_cCompressor[KARVO_MAX_INPUTS];
  CGainObj m_cMatrixGain[KARVO_MAX_INPUTS][KARVO_MAX_OUTPUTS];  // [input][output]
};

// Settings sections of messages 120 and 126: the device blocks of the objects
// in wire order. Writing fills at most ulSpace bytes and answers the bytes
// written; reading answers false, changing nothing, when the data does not
// hold the whole section. ulInputs is the device's input count.
enum : ULONG32 {
  KARVO_SECTION_INPUTS = 0,
  KARVO_SECTION_OUTPUTS_1_4 = 1,
  KARVO_SECTION_OUTPUTS_5_8 = 2,
  KARVO_SECTION_OUTPUT_DYNAMICS = 3,
  KARVO_SECTION_HEADER = 125,
  KARVO_INPUT_SECTION_BLOCK = 244,
  KARVO_OUTPUT_SECTION_BLOCK = 296,
  KARVO_DYNAMICS_SECTION_BLOCK = 56
};
ULONG32 ulKarvoSectionLength(ULONG32 ulSection, ULONG32 ulInputs);
ULONG32 ulWriteKarvoSection(const CKarvoProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, UCHAR* puc,
                            ULONG32 ulSpace);
bool bReadKarvoSection(CKarvoProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, const UCHAR* puc,
                       ULONG32 ulLength);

// Copies a C string into a fixed field, cut to ulSize - 1 characters and
// NUL-terminated; the rest of the field is zeroed.
void vKarvoPutName(UCHAR* pucField, ULONG32 ulSize, const std::string& str);
// The text of a fixed field up to its first NUL (or the whole field).
std::string strKarvoName(const UCHAR* pucField, ULONG32 ulSize);
