#pragma once
// The Karvo family's records: the settings block CKarvoProcObjs (every
// processing object of one settings state), its sections on the wire, and the
// family's names for the shared device information, preset header and
// calibration record. The archive records are those of the system file,
// snapshots and the family's own files.
#include <memory>
#include <new>
#include <string>

#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/DSPTypeDefaults.h"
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
  KARVO_DEVICE_INFO_SIZE = DSP_DEVICE_INFO_SIZE,
  KARVO_MEMORY_INFO_SIZE = DSP_PRESET_HEADER_SIZE,
  KARVO_CAL_INFO_SIZE = DSP_CAL_INFO_SIZE,
  KARVO_PRESET_NAME_SIZE = DSP_PRESET_NAME_SIZE,
  KARVO_CHANNEL_NAME_SIZE = DSP_CHANNEL_NAME_SIZE,
  KARVO_DEVICE_NAME_SIZE = DSP_DEVICE_NAME_SIZE,
  KARVO_PROC_OBJS_VERSION = 2
};

// PEQ band frequencies after a reset (1/100 Hz): inputs use the first six.
inline constexpr ULONG32 g_aulPEQFrequencies[KARVO_NUM_OUTPUT_PEQ] = {6350,   12500,  25000,  50000,
                                                                      100000, 200000, 400000, 800000};

// The unit's device information (message 104), the preset header and the
// calibration record (messages 128 and 129) are the records the four-input
// families share.
using KarvoDeviceInfo = SDSPDeviceInfo;
using KarvoDeviceMemoryInfo = SDSPPresetHeader;
using KarvoCalInfo = SDSPCalInfo;

// Every processing object of one Karvo settings state. Channel numbers:
// inputs 0-3, outputs 4-11; per-output arrays are indexed by output 0-7.
class CKarvoProcObjs {
 public:
  // A copy of one record built once: the objects' defaults are not worked
  // out again for every record (a device holds 101).
  CKarvoProcObjs();

  // Version 2 is written; 1 and 2 are read alike, after 1 the locks are
  // cleared; any other version fails the archive. The meters are not stored.
  void vXPSerialise(CXPArchive* pcArchive);
  void vClearLocks();
  // True when any output object (gain, delay, PEQ bands, crossover filters,
  // limiter) carries a lock.
  bool bAnyLocked() const;
  bool bIsValid() const;
  // An exact copy, with what the objects' assignments keep (the reference
  // levels) taken too.
  void vCopyExactly(const CKarvoProcObjs& c) {
    this->~CKarvoProcObjs();
    new (this) CKarvoProcObjs(c);
  }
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

  // The record every default-constructed one copies.
  static const CKarvoProcObjs& cBlank();

 private:
  struct SBuildDefaults {};
  explicit CKarvoProcObjs(SBuildDefaults) {}
};

// The 100 preset slots of a device: the saved slots read as the type's
// default until first changed, the others as the blank record.
using CKarvoPresetSlots = TDSPPresetSlots<CKarvoProcObjs, KARVO_MAX_NUM_PRESETS>;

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

// A Karvo block for another family to read a Karvo file into: the
// defaults, with that family's reference level on every dynamics object
// (the records fit their thresholds to it on reading).
void vPrepareKarvoScratch(CKarvoProcObjs& c, LONG32 lReferenceLevel);

inline void vKarvoPutName(UCHAR* pucField, ULONG32 ulSize, const std::string& str) {
  vPutFixedName(pucField, ulSize, str);
}
inline std::string strKarvoName(const UCHAR* pucField, ULONG32 ulSize) { return strFixedName(pucField, ulSize); }
