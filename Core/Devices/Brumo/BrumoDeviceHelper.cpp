/*
 * Holds the family's type table and the work done on a whole settings block: archiving, clearing
 * locks, range checks and defaults. Saving and loading share one walk over the objects, so the
 * record order is defined in a single place. A block is normally filled with defaults first, then
 * read from an archive, then tested with bIsValid before the device takes it over. Inputs and
 * outputs share the gain, delay and level meter arrays, with outputs placed after the inputs,
 * while the other arrays count inputs or outputs from 0.
 */
#include "Core/Devices/Brumo/BrumoDeviceHelper.h"

#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/XPArchive.h"

// --- the type table ---

namespace {
// Our own model names; type 241 shows no title prefix.
const SBrumoType g_asBrumoTypes[] = {
    {235, 4, 8, true, true, "Grelt GX-48 - ", "GX-48"},
    {240, 4, 8, false, false, "Wendel WD-48 - ", "WD-48"},
    {241, 4, 8, false, false, "", "VD-48"},
    {301, 4, 8, true, true, "Brumo BR-48 - ", "BR-48"},
    {302, 4, 8, false, false, "Brumo BR-48S - ", "BR-48S"},
    {303, 4, 8, false, false, "Sendra SX-48 - ", "SX-48"},
    {304, 4, 8, true, true, "Sendra SX-48D - ", "SX-48D"},
    {305, 4, 8, true, true, "Trelis TP-48D - ", "TP-48D"},
    {306, 4, 8, true, false, "Trelis TP-48 - ", "TP-48"},
};
}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed. Callers have to allow for null on a code outside the family.
const SBrumoType* psBrumoType(ULONG32 ulType) {
  for (const SBrumoType& s : g_asBrumoTypes)
    if (s.ulType == ulType) return &s;
  return nullptr;
}

const std::vector<ULONG32>& cBrumoDeviceTypes() {
  // Built on the first call and kept, so the returned reference stays valid. A new table row
  // appears here without further change.
  static const std::vector<ULONG32> cTypes = [] {
    std::vector<ULONG32> c;
    for (const SBrumoType& s : g_asBrumoTypes) c.push_back(s.ulType);
    return c;
  }();
  return cTypes;
}

// --- CBrumoProcObjs ---

CBrumoProcObjs::CBrumoProcObjs() = default;

// Every archived object in record order: per channel gain and delay; per
// input its PEQ bands, high-pass, DEQ bands, compressor and graphic EQ; per
// output its PEQ bands, high-pass, low-pass, limiter and the crosspoints
// feeding it.
template <class Visit>
void CBrumoProcObjs::vForEachRecord(Visit fnVisit) {
  // The order of these visits is the file layout: moving, adding or dropping one makes existing
  // records unreadable unless the version handling changes too.
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
    fnVisit(m_cGain[c]);
    fnVisit(m_cDelay[c]);
  }
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    for (CFilterObj& c : m_cInputPEQ[i]) fnVisit(c);
    fnVisit(m_cInputHPF[i]);
    for (CDEQObj& c : m_cInputDEQ[i]) fnVisit(c);
    fnVisit(m_cCompressor[i]);
    fnVisit(m_cGEQ[i]);
  }
  for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) fnVisit(c);
    fnVisit(m_cOutputHPF[o]);
    fnVisit(m_cOutputLPF[o]);
    fnVisit(m_cLimiter[o]);
    // The array is [input][output] but the record runs by output: output 0 stores its inputs 0 to
    // 3 before output 1 begins.
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) fnVisit(m_cMatrixGain[i][o]);
  }
}

void CBrumoProcObjs::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  // A refused version returns before any object is touched.
  if (!bSerialiseRecordVersion(pcArchive, BRUMO_SETTINGS_VERSION, 1, lVersion)) return;
  // Once the archive has failed, the remaining objects are skipped and keep their values, so a
  // failed load can leave the block partly read.
  vForEachRecord([pcArchive](auto& cObj) {
    if (!pcArchive->bFailed()) cObj.vXPSerialise(pcArchive);
  });
  // Version 1 predates locked settings: whatever those bytes held is no lock.
  if (pcArchive->bIsLoading() && !pcArchive->bFailed() && lVersion == 1) vClearLocks();
}

// Covers inputs and crosspoints as well as outputs, although bAnyLocked looks at outputs only. The
// object types keep their lock state in differently named fields, so a new kind of object needs
// its own line here.
void CBrumoProcObjs::vClearLocks() {
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) m_cGain[c].m_ucLock = m_cDelay[c].m_ucLock = 0;
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    for (CFilterObj& c : m_cInputPEQ[i]) c.m_ucLock = 0;
    m_cInputHPF[i].m_ucLock = 0;
    for (CDEQObj& c : m_cInputDEQ[i]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cCompressor[i].m_ulFlags = 0;
    m_cGEQ[i].m_ucSecondByte = 0;
    // Each row holds one input's crosspoints to all 8 outputs, so the four rows clear all 32.
    for (CGainObj& c : m_cMatrixGain[i]) c.m_ucLock = 0;
  }
  for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) c.m_ucLock = 0;
    m_cOutputHPF[o].m_ucLock = m_cOutputLPF[o].m_ucLock = 0;
    m_cLimiter[o].m_ucLock = 0;
  }
}

bool CBrumoProcObjs::bAnyLocked() const { return bDSPOutputsLocked(*this); }

bool CBrumoProcObjs::bIsValid() const {
  // Generic because the arrays differ in type and length: 8 or 16 filters, or 3 DEQ bands. It
  // stops at the first object that fails.
  auto bAll = [](const auto& ac) {
    for (const auto& c : ac)
      if (!c.bIsValid()) return false;
    return true;
  };
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    if (!m_cGain[i].bIsValid() || !m_cDelay[i].bIsValid() || !m_cCompressor[i].bIsValid() ||
        !m_cInputHPF[i].bIsValid() || !m_cGEQ[i].bIsValid() || !bAll(m_cInputPEQ[i]) || !bAll(m_cInputDEQ[i]))
      return false;
  }
  for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
    // Output 0 is channel 4 and output 7 is channel 11 in the shared arrays; limiter, filters and
    // PEQ bands use the output number itself.
    const ULONG32 c = BRUMO_MAX_INPUTS + o;
    if (!m_cGain[c].bIsValid() || !m_cDelay[c].bIsValid() || !m_cLimiter[o].bIsValid() ||
        !m_cOutputHPF[o].bIsValid() || !m_cOutputLPF[o].bIsValid() || !bAll(m_cOutputPEQ[o]))
      return false;
  }
  return true;
}

// --- defaults ---

void vSetBrumoDEQDefaults(CDEQObj& c) {
  // Defaults go first, because the reference level change then shifts the threshold they have set.
  c.vSetDefaults();
  c.vSetReferenceLevel(BRUMO_MAX_OUTPUT_LEVEL);  // raises the threshold with it
}

void vSetBrumoChannelDefaults(CBrumoProcObjs& cObjs) {
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
    cObjs.m_cGain[c].vSetDefaults();
    cObjs.m_cDelay[c].vSetDefaults();
    cObjs.m_cLevelMeter[c].m_lLevel = BRUMO_METER_FLOOR;
  }
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    // Each band starts at its own table frequency: input band 5 gets 100000, which is 1 kHz.
    for (ULONG32 b = 0; b < BRUMO_NUM_INPUT_PEQ; ++b)
      cObjs.m_cInputPEQ[i][b].vSetDefaultsAtFreq(g_aulBrumoInputPEQFrequencies[b]);
    cObjs.m_cInputHPF[i].vSetHPFDefaults();
    for (CDEQObj& c : cObjs.m_cInputDEQ[i]) vSetBrumoDEQDefaults(c);
    cObjs.m_cGEQ[i].vSetDefaults();
    cObjs.m_cCompressor[i].vSetDefaults();
    cObjs.m_cCompressorMeter[i].m_lLevel = BRUMO_METER_FLOOR;
    cObjs.m_cCompressor[i].vSetReferenceLevel(BRUMO_MAX_OUTPUT_LEVEL);
  }
  for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b)
      cObjs.m_cOutputPEQ[o][b].vSetDefaultsAtFreq(g_aulBrumoOutputPEQFrequencies[b]);
    cObjs.m_cOutputHPF[o].vSetHPFDefaults();
    cObjs.m_cOutputLPF[o].vSetLPFDefaults();
    cObjs.m_cLimiter[o].vSetDefaults();
    // As with the DEQ bands and compressors, the reference level follows the defaults.
    cObjs.m_cLimiter[o].vSetReferenceLevel(BRUMO_MAX_OUTPUT_LEVEL);
  }
}

void vInitialiseBrumoSettings(CBrumoProcObjs& cObjs, BrumoDeviceMemoryInfo& sHeader, const std::string& strName) {
  vSetBrumoChannelDefaults(cObjs);
  // Crosspoints are set here because vSetBrumoChannelDefaults leaves them alone, so a caller of
  // that function alone keeps its routing gains.
  for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o)
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) cObjs.m_cMatrixGain[i][o].vSetDefaults();
  sHeader.vSetDefaults(BRUMO_DEFAULT_SAMPLE_RATE, false, strName);
}
