#pragma once
// The Scarn family's data: the type table, the unit's records (device
// information, the 168-byte settings header, the calibration record) with
// their wire and archive forms, and the settings block CScarnProcObjs.
//
// Every type has two inputs (channels 0 and 1) and two or four outputs
// (channels 2-3 or 2-5). The block is sized for four of each: per-channel
// arrays by channel number (8), per-input and per-output arrays by group
// index (4). The header's channel-name slots and link bytes are fixed:
// 0-3 inputs, 4-7 outputs, whatever the output count.
#include <string>

#include "Core/Devices/DSPDeviceRecords.h"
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
  DEVICE_FAMILY_SCARN = 3,
  SCARN_NUM_INPUTS = 2,        // of every type
  SCARN_BLOCK_CHANNELS = 8,    // channel slots of the block: inputs 0-3 by number, then outputs
  SCARN_BLOCK_INPUTS = 4,
  SCARN_BLOCK_OUTPUTS = 4,
  SCARN_FIRST_OUTPUT = 2,      // channel number of output 0 (every type has two inputs)
  SCARN_HEADER_FIRST_OUTPUT = 4,  // header slot / link byte of output 0
  SCARN_NUM_INPUT_PEQ = 6,
  SCARN_NUM_OUTPUT_PEQ = 8,
  SCARN_NUM_DEQ = 2,
  SCARN_MAX_NUM_PRESETS = 50,
  SCARN_NUM_SAVED_PRESETS = 25,  // slots 0-24: defaults, system file, push
  SCARN_DEFAULT_SAMPLE_RATE = 96000,
  SCARN_DEVICE_INFO_SIZE = 84,   // on the wire
  SCARN_MEMORY_INFO_SIZE = 168,
  SCARN_CAL_INFO_SIZE = 44,
  SCARN_DEVICE_NAME_SIZE = 50,
  SCARN_PRESET_NAME_SIZE = 44,
  SCARN_CHANNEL_NAME_SIZE = 12,
  SCARN_NUM_LINK_BYTES = 8,
  SCARN_RECORD_VERSION = 1,        // device information, settings block, system-file record
  SCARN_MEMORY_INFO_VERSION = 2,   // header record; version 1 had no link bytes
  SCARN_NO_CURRENT_PRESET = 255
};
constexpr LONG32 SCARN_METER_FLOOR = -6000;  // meters of a new block (1/100 dB)

// ulRecallFlags of a header.
enum : ULONG32 {
  SCARN_RECALL_FLAG_MUTE_OUTPUTS = 0x1,
  SCARN_RECALL_FLAG_NO_INPUTS = 0x2,
  SCARN_RECALL_FLAG_NO_MATRIX = 0x4,
  SCARN_RECALL_FLAG_NO_OUTPUTS = 0x8
};

// ucCurrentPreset of the device information: the 0-based slot, bit 7 set
// once modified, 255 none.
constexpr UCHAR SCARN_CURRENT_PRESET_MASK = 0x7F;
constexpr UCHAR SCARN_CURRENT_PRESET_MODIFIED = 0x80;

// --- the type table ---

struct SScarnTypeInfo {
  ULONG32 ulType;
  ULONG32 ulOutputs;
  LONG32 lInputReference;   // compressors and every DEQ band (1/100 dB)
  LONG32 lOutputReference;  // limiters
  ULONG32 ulFirmwareSlot;   // FIRMWARE_SLOT_* of the model's firmware group
};
// The row of a type code, or null for a code the family does not serve.
const SScarnTypeInfo* psScarnTypeInfo(ULONG32 ulType);
// The type codes the family serves, ascending.
const ULONG32* pulScarnDeviceTypes(ULONG32& ulCount);
// Inputs, outputs and reference levels of a type; 0 for another code.
ULONG32 ulScarnInputs(ULONG32 ulType);
ULONG32 ulScarnOutputs(ULONG32 ulType);
LONG32 lScarnInputReference(ULONG32 ulType);
LONG32 lScarnOutputReference(ULONG32 ulType);
// FIRMWARE_SLOT_* of a served type; FIRMWARE_NUM_SLOTS for another code.
ULONG32 ulScarnFirmwareSlot(ULONG32 ulType);

// --- records ---
// Name fields taken from the unit or a file are cut at their last byte, so
// every name is NUL-terminated inside its field whatever the source held.

// The unit's device information: 84 bytes on the wire (message 104). Its
// bytes and archive form are the shared four-input record's; only the
// meaning of bytes 72-83 differs.
struct ScarnDeviceInfo {
  UCHAR ucDeviceName[SCARN_DEVICE_NAME_SIZE] = {};  // bytes 50-51 unused
  ULONG32 ulMACAddress[2] = {0, 0};  // the six MAC bytes in wire order, then two reserved
  ULONG32 ulFirmwareVersion = 0;     // a*10000000 + b*100000 + c*1000 + d
  ULONG32 ulSampleRate = SCARN_DEFAULT_SAMPLE_RATE;
  ULONG32 ulGlobalMute = 0;
  ULONG32 ulReserved72 = 0;
  ULONG32 ulReserved76 = 0;
  UCHAR ucReserved80 = 0;
  UCHAR ucCurrentPreset = SCARN_NO_CURRENT_PRESET;
  UCHAR ucReserved82 = 0;
  UCHAR ucReserved83 = 0;

  void vRead(const UCHAR* puc);  // SCARN_DEVICE_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  void vGetMAC(UCHAR aucMAC[6]) const;
  void vSetMAC(const UCHAR aucMAC[6]);
  std::string strGetDeviceName() const;
  void vSetDeviceName(const std::string& str);  // cut to 49 bytes
  // Version 1 only; another version, or a record cut short, fails the
  // archive and leaves the record as it was.
  void vXPSerialise(CXPArchive* pcArchive);

 private:
  SDSPDeviceInfo sShared() const;
  void vFromShared(const SDSPDeviceInfo& s);
};

// Header of the current settings or of a preset: 168 bytes on the wire.
struct ScarnDeviceMemoryInfo {
  char szName[SCARN_PRESET_NAME_SIZE] = {};
  char szChannelNames[SCARN_BLOCK_CHANNELS][SCARN_CHANNEL_NAME_SIZE] = {};  // 0-3 inputs, 4-7 outputs
  ULONG32 ulSampleRate = SCARN_DEFAULT_SAMPLE_RATE;
  ULONG32 ulReserved144 = 0;
  // Byte n (inputs 0-3), 4+n (outputs 0-3): bit j = linked with channel j
  // of the same group. A channel's own bit is set by default.
  UCHAR ucLinks[SCARN_NUM_LINK_BYTES] = {};
  ULONG32 ulRecallFlags = 0;
  ULONG32 ulReserved160 = 0;
  UCHAR ucMemVersion = 0;  // the unit's header version
  UCHAR ucReserved165[3] = {};

  void vRead(const UCHAR* puc);  // SCARN_MEMORY_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  std::string strGetName() const;
  void vSetName(const std::string& str);  // cut to 43 bytes
  // Slot 0-7; "" and nothing for another.
  std::string strGetChannelName(ULONG32 ulSlot) const;
  void vSetChannelName(ULONG32 ulSlot, const std::string& str);  // cut to 11 bytes
  // Each channel linked only with itself: 1, 2, 4, 8, 1, 2, 4, 8.
  void vSetDefaultLinks();
  // Writes version 2; reads 2, and 1 without the link bytes (set to the
  // defaults); another version, or a record cut short, fails the archive and
  // leaves the header as it was.
  void vXPSerialise(CXPArchive* pcArchive);
};

// The unit's calibration record: 44 bytes on the wire (message 128).
struct ScarnCalInfo {
  ULONG32 ulFirst = 0;
  LONG32 lInput[4] = {};
  LONG32 lOutput[4] = {};
  ULONG32 ulSpare = 0;
  ULONG32 ulLast = 0;

  void vRead(const UCHAR* puc);  // SCARN_CAL_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
};

// --- the settings block ---

// Every processing object of one Scarn settings state (the members; their
// own assignment keeps limiters', DEQ bands' and compressors' reference
// levels).
struct SScarnObjects {
  CGainObj m_cGain[SCARN_BLOCK_CHANNELS];
  CMeterObj m_cLevelMeter[SCARN_BLOCK_CHANNELS];
  CMeterObj m_cInputMeter2[SCARN_BLOCK_INPUTS];
  CMeterObj m_cLimiterMeter[SCARN_BLOCK_OUTPUTS];
  CFilterObj m_cInputPEQ[SCARN_BLOCK_INPUTS][SCARN_NUM_INPUT_PEQ];
  CFilterObj m_cInputHPF[SCARN_BLOCK_INPUTS];
  CDEQObj m_cInputDEQ[SCARN_BLOCK_INPUTS][SCARN_NUM_DEQ];
  CMeterObj m_cInputDEQMeter[SCARN_BLOCK_INPUTS][SCARN_NUM_DEQ];
  CFilterObj m_cOutputPEQ[SCARN_BLOCK_OUTPUTS][SCARN_NUM_OUTPUT_PEQ];
  CFilterObj m_cOutputHPF[SCARN_BLOCK_OUTPUTS];
  CFilterObj m_cOutputLPF[SCARN_BLOCK_OUTPUTS];
  CDEQObj m_cOutputDEQ[SCARN_BLOCK_OUTPUTS][SCARN_NUM_DEQ];
  CMeterObj m_cOutputDEQMeter[SCARN_BLOCK_OUTPUTS][SCARN_NUM_DEQ];
  CDelayObj m_cDelay[SCARN_BLOCK_CHANNELS];
  CLimiterObj m_cLimiter[SCARN_BLOCK_OUTPUTS];
  CCompressorObj m_cCompressor[SCARN_BLOCK_INPUTS];
  CGainObj m_cMatrixGain[SCARN_BLOCK_INPUTS][SCARN_BLOCK_OUTPUTS];  // [input][output]
};

// The settings block. Assignment takes every object's values; limiters and
// DEQ bands keep the target's reference level, compressors and meters are
// copied whole.
class CScarnProcObjs : public SScarnObjects {
 public:
  CScarnProcObjs() = default;
  CScarnProcObjs(const CScarnProcObjs&) = default;
  CScarnProcObjs& operator=(const CScarnProcObjs& c);

  // Version 1; any other, or a record cut short, fails the archive. The load
  // reads in place, so a caller that must keep what it had loads into a
  // scratch block and commits it. Meters are not stored.
  void vXPSerialise(CXPArchive* pcArchive);
  // The lock bytes of a locked preset opened with its password.
  void vClearLocks();
  // Every gain, delay, compressor, filter, PEQ and DEQ object within its
  // range (not the matrix gains or meters); defined with the files.
  bool bIsValid() const;

  // Section 0 (inputs 0 .. ulInputs - 1) and section 1 (always four
  // outputs, each with ulInputs crosspoints) as the unit carries them: each
  // object handed to fnVisit(obj, bXover) in wire order, bXover set for a
  // crossover filter's 8-byte block. For DSPSections.h.
  template <class Visit>
  void vWalkSection(ULONG32 ulSection, ULONG32 ulInputs, Visit fnVisit);
  template <class Visit>
  void vWalkSection(ULONG32 ulSection, ULONG32 ulInputs, Visit fnVisit) const {
    const_cast<CScarnProcObjs*>(this)->vWalkSection(ulSection, ulInputs, fnVisit);
  }

 private:
  template <class Visit>
  void vForEachRecord(Visit fnVisit);
};

template <class Visit>
void CScarnProcObjs::vWalkSection(ULONG32 ulSection, ULONG32 ulInputs, Visit fnVisit) {
  if (ulInputs > SCARN_BLOCK_INPUTS) ulInputs = SCARN_BLOCK_INPUTS;
  if (ulSection == 0) {
    for (ULONG32 n = 0; n < ulInputs; ++n) {
      fnVisit(m_cGain[n], false);
      for (CFilterObj& c : m_cInputPEQ[n]) fnVisit(c, false);
      fnVisit(m_cInputHPF[n], true);
      fnVisit(m_cCompressor[n], false);
      for (CDEQObj& c : m_cInputDEQ[n]) fnVisit(c, false);
      fnVisit(m_cDelay[n], false);
    }
  } else if (ulSection == 1) {
    for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
      const ULONG32 ulChannel = ulInputs + o;
      fnVisit(m_cGain[ulChannel], false);
      for (ULONG32 i = 0; i < ulInputs; ++i) fnVisit(m_cMatrixGain[i][o], false);
      for (CFilterObj& c : m_cOutputPEQ[o]) fnVisit(c, false);
      fnVisit(m_cOutputHPF[o], true);
      fnVisit(m_cOutputLPF[o], true);
      for (CDEQObj& c : m_cOutputDEQ[o]) fnVisit(c, false);
      fnVisit(m_cLimiter[o], false);
      fnVisit(m_cDelay[ulChannel], false);
    }
  }
}
