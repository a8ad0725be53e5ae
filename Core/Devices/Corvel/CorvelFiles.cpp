/*
 * Supplies the file extensions, the validity test of a settings block and the conversion of a
 * Karvo preset into a Corvel header and block. The conversion writes only what the Karvo data has
 * a counterpart for, so the caller must hand it a target already filled with defaults. Neither
 * routine takes a lock, so the caller must keep the blocks from changing meanwhile.
 */
#include "Core/Devices/Corvel/CorvelFiles.h"

#include <cstring>

const char* const CORVEL_LIBRARY_EXTENSION = "morvanelib";
const char* const CORVEL_PRESET_EXTENSION = "morvanepre";
const char* const CORVEL_LOCKED_PRESET_EXTENSION = "morvanelpre";
const char* const CORVEL_OUTPUT_CHANNEL_EXTENSION = "morvaneopc";

// Stops at the first object that fails. Gain and delay are indexed by channel, the other stages by
// input or output number from 0.
bool CCorvelProcObjs::bIsValid() const {
  for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c)
    if (!m_cGain[c].bIsValid() || !m_cDelay[c].bIsValid()) return false;
  for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
    if (!m_cCompressor[i].bIsValid() || !m_cInputHPF[i].bIsValid()) return false;
    for (const CFilterObj& c : m_cInputPEQ[i])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cInputDEQ[i])
      if (!c.bIsValid()) return false;
  }
  for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
    if (!m_cLimiter[o].bIsValid() || !m_cOutputHPF[o].bIsValid() || !m_cOutputLPF[o].bIsValid()) return false;
    for (const CFilterObj& c : m_cOutputPEQ[o])
      if (!c.bIsValid()) return false;
  }
  return true;
}

namespace {
// Karvo channel k (inputs 0-3, outputs 4-11) as a Corvel channel.
ULONG32 ulCorvelChannel(ULONG32 k) { return k < KARVO_MAX_INPUTS ? k : CORVEL_FIRST_OUTPUT + k - KARVO_MAX_INPUTS; }
}  // namespace

void vConvertKarvoPreset(const KarvoDeviceMemoryInfo& sFrom, const CKarvoProcObjs& cFrom, CorvelDeviceMemoryInfo& sTo,
                         CCorvelProcObjs& cTo) {
  std::memcpy(sTo.szName, sFrom.ucPresetName, CORVEL_NAME_SIZE);
  // The copied name may fill the whole field, so the last byte is forced to zero; a name of full
  // length loses its last character.
  sTo.szName[CORVEL_NAME_SIZE - 1] = '\0';
  sTo.ulSampleRate = sFrom.ulSampleRate;
  sTo.ulReserved1 = sFrom.ulReserved1;
  sTo.ulRecallFlags = sFrom.ulRecallFlags;
  sTo.ulReserved2 = sFrom.ulReserved2;
  sTo.ucMemVersion = sFrom.ucMemVersion;
  sTo.ucRoutingMode = sFrom.ucRoutingMode;
  sTo.ucReserved274[0] = sFrom.ucReserved3;
  sTo.ucReserved274[1] = sFrom.ucReserved4;
  for (ULONG32 k = 0; k < KARVO_NUM_CHANNELS; ++k) {
    // Karvo channel 6 is the third output: 8 + 6 - 4 = 10, the third Corvel output.
    const ULONG32 c = ulCorvelChannel(k);
    sTo.vSetChannelName(c, strFixedName(sFrom.ucChannelNames[k], DSP_CHANNEL_NAME_SIZE));
    // A Karvo input can link only with the four inputs, so the upper bits are dropped: 0xF3
    // becomes 0x03. Outputs keep all eight bits.
    const UCHAR ucSide = k < KARVO_MAX_INPUTS ? 0x0F : 0xFF;
    sTo.ucLinkMask[c] = static_cast<UCHAR>(sFrom.ucLinkMask[k] & ucSide);
    cTo.m_cGain[c] = cFrom.m_cGain[k];
    cTo.m_cDelay[c] = cFrom.m_cDelay[k];
  }
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    // The loops run to the Karvo counts, so the Corvel arrays must be at least that long.
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) cTo.m_cInputPEQ[i][b] = cFrom.m_cInputPEQ[i][b];
    cTo.m_cInputHPF[i] = cFrom.m_cInputHPF[i];
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) vCopyDynamics(cTo.m_cInputDEQ[i][b], cFrom.m_cInputDEQ[i][b]);
    vCopyDynamics(cTo.m_cCompressor[i], cFrom.m_cCompressor[i]);
    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) cTo.m_cLocalMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[o][b] = cFrom.m_cOutputPEQ[o][b];
    cTo.m_cOutputHPF[o] = cFrom.m_cOutputHPF[o];
    cTo.m_cOutputLPF[o] = cFrom.m_cOutputLPF[o];
    vCopyDynamics(cTo.m_cLimiter[o], cFrom.m_cLimiter[o]);
  }
}
