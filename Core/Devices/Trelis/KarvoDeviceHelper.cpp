/*
 * Builds, archives, checks and adjusts the Karvo settings block, and converts its sections to and
 * from their wire form. Storage has a fixed size of four inputs and eight outputs; the archive
 * covers all of it, while wire sections shrink with the device's input count. Writing and reading
 * a section both go through vWalkSection, which alone sets the order of objects, and the reader
 * also gets the expected size from ulKarvoSectionLength. A change to a section's objects therefore
 * has to be made in the walk and in the length together.
 */
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

// --- CKarvoProcObjs ---

CKarvoProcObjs::CKarvoProcObjs() : CKarvoProcObjs(cBlank()) {}

// Built on first use through the private tag constructor. The default constructor can't serve
// here, because it copies this very record and would re-enter its initialisation.
const CKarvoProcObjs& CKarvoProcObjs::cBlank() {
  static const CKarvoProcObjs s_cBlank{SBuildDefaults{}};
  return s_cBlank;
}

// The same statements load and save, so their order is the archive format: moving, adding or
// dropping an object makes existing archives read wrongly unless the version is handled too. A
// refused version returns before any object is touched.
void CKarvoProcObjs::vXPSerialise(CXPArchive* pcArchive) {
  LONG32 lVersion = 0;
  if (!bSerialiseRecordVersion(pcArchive, KARVO_PROC_OBJS_VERSION, 1, lVersion)) return;
  for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c) {
    m_cGain[c].vXPSerialise(pcArchive);
    m_cDelay[c].vXPSerialise(pcArchive);
  }
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    for (CFilterObj& c : m_cInputPEQ[i]) c.vXPSerialise(pcArchive);
    m_cInputHPF[i].vXPSerialise(pcArchive);
    for (CDEQObj& c : m_cInputDEQ[i]) c.vXPSerialise(pcArchive);
    m_cCompressor[i].vXPSerialise(pcArchive);
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (CFilterObj& c : m_cOutputPEQ[o]) c.vXPSerialise(pcArchive);
    m_cOutputHPF[o].vXPSerialise(pcArchive);
    m_cOutputLPF[o].vXPSerialise(pcArchive);
    for (CDEQObj& c : m_cOutputDEQ[o]) c.vXPSerialise(pcArchive);
    m_cLimiter[o].vXPSerialise(pcArchive);
    // Crosspoints are stored output by output with the input running fastest, although the array
    // is indexed by input first.
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) m_cMatrixGain[i][o].vXPSerialise(pcArchive);
  }
  // Version 1 predates locked settings: whatever those bytes held is no lock.
  if (pcArchive->bIsLoading() && lVersion == 1) vClearLocks();
}

void CKarvoProcObjs::vClearLocks() {
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    m_cGain[i].m_ucLock = 0;
    m_cDelay[i].m_ucLock = 0;
    for (CFilterObj& c : m_cInputPEQ[i]) c.m_ucLock = 0;
    m_cInputHPF[i].m_ucLock = 0;
    // A dynamic EQ has no m_ucLock here; its second and third bytes are cleared instead.
    for (CDEQObj& c : m_cInputDEQ[i]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    // The whole flags word goes to zero, not a single bit of it.
    m_cCompressor[i].m_ulFlags = 0;
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    m_cGain[KARVO_MAX_INPUTS + o].m_ucLock = 0;
    m_cDelay[KARVO_MAX_INPUTS + o].m_ucLock = 0;
    for (CFilterObj& c : m_cOutputPEQ[o]) c.m_ucLock = 0;
    m_cOutputHPF[o].m_ucLock = 0;
    m_cOutputLPF[o].m_ucLock = 0;
    for (CDEQObj& c : m_cOutputDEQ[o]) c.m_ucSecondByte = c.m_ucThirdByte = 0;
    m_cLimiter[o].m_ucLock = 0;
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) m_cMatrixGain[i][o].m_ucLock = 0;
  }
}

bool CKarvoProcObjs::bAnyLocked() const { return bDSPOutputsLocked(*this); }

void CKarvoProcObjs::vFitThresholds() {
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    m_cCompressor[i].vFitThreshold();
    for (CDEQObj& c : m_cInputDEQ[i]) c.vFitThreshold();
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    m_cLimiter[o].vFitThreshold();
    for (CDEQObj& c : m_cOutputDEQ[o]) c.vFitThreshold();
  }
}

// The first invalid object fails the whole block. All four inputs are checked whatever the device
// type, so the slots of inputs a device lacks must hold valid values too.
bool CKarvoProcObjs::bIsValid() const {
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    if (!m_cGain[i].bIsValid() || !m_cDelay[i].bIsValid() || !m_cCompressor[i].bIsValid() ||
        !m_cInputHPF[i].bIsValid())
      return false;
    for (const CFilterObj& c : m_cInputPEQ[i])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cInputDEQ[i])
      if (!c.bIsValid()) return false;
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    if (!m_cGain[KARVO_MAX_INPUTS + o].bIsValid() || !m_cDelay[KARVO_MAX_INPUTS + o].bIsValid() ||
        !m_cLimiter[o].bIsValid() || !m_cOutputHPF[o].bIsValid() || !m_cOutputLPF[o].bIsValid())
      return false;
    for (const CFilterObj& c : m_cOutputPEQ[o])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cOutputDEQ[o])
      if (!c.bIsValid()) return false;
  }
  return true;
}

// --- settings sections ---

ULONG32 ulKarvoSectionLength(ULONG32 ulSection, ULONG32 ulInputs) {
  // ulInputs must be at most 4, as the output case subtracts it from KARVO_MAX_INPUTS in unsigned
  // arithmetic; bReadKarvoSection limits it before calling. Two inputs give an input section of 2
  // * 244 = 488 bytes, and four inputs give an output section of 4 * 296 = 1184.
  switch (ulSection) {
    case KARVO_SECTION_INPUTS:
      return ulInputs * KARVO_INPUT_SECTION_BLOCK;
    case KARVO_SECTION_OUTPUTS_1_4:
    case KARVO_SECTION_OUTPUTS_5_8:
      // The crosspoint blocks follow the input count; four on every type.
      return 4 * (static_cast<ULONG32>(KARVO_OUTPUT_SECTION_BLOCK) - (KARVO_MAX_INPUTS - ulInputs) * static_cast<ULONG32>(GAINOBJ_BLOCK_SIZE));
    // Covers all eight outputs whatever the input count: 8 * 56 = 448 bytes.
    case KARVO_SECTION_OUTPUT_DYNAMICS:
      return static_cast<ULONG32>(KARVO_MAX_OUTPUTS) * KARVO_DYNAMICS_SECTION_BLOCK;
    default:
      return 0;
  }
}

namespace {
// One walk over a section's objects in wire order, for both directions: the
// visitor gets each object and whether it goes as a crossover block.
template <class Objs, class Visit>
void vWalkSection(Objs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, Visit fnVisit) {
  // Objs is deduced as const for writing and non-const for reading, which lets one walk serve
  // both. An unknown section visits nothing, in step with its length of 0.
  switch (ulSection) {
    case KARVO_SECTION_INPUTS:
      for (ULONG32 i = 0; i < ulInputs; ++i) {
        fnVisit(cObjs.m_cGain[i], false);
        for (auto& c : cObjs.m_cInputPEQ[i]) fnVisit(c, false);
        fnVisit(cObjs.m_cCompressor[i], false);
        fnVisit(cObjs.m_cDelay[i], false);
        // True marks the high-pass and low-pass filters as crossover blocks; the PEQ bands are the
        // same class but go in the ordinary form.
        fnVisit(cObjs.m_cInputHPF[i], true);
        for (auto& c : cObjs.m_cInputDEQ[i]) fnVisit(c, false);
      }
      break;
    case KARVO_SECTION_OUTPUTS_1_4:
    case KARVO_SECTION_OUTPUTS_5_8: {
      // Each of these sections carries four outputs: 0-3 in the first, 4-7 in the second.
      const ULONG32 ulFirst = ulSection == KARVO_SECTION_OUTPUTS_1_4 ? 0 : 4;
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o) {
        // Only crosspoints of inputs the device has are visited, which is what the shortened
        // length allows for: two inputs make two gain blocks per output.
        for (ULONG32 i = 0; i < ulInputs; ++i) fnVisit(cObjs.m_cMatrixGain[i][o], false);
        for (auto& c : cObjs.m_cOutputPEQ[o]) fnVisit(c, false);
        fnVisit(cObjs.m_cOutputHPF[o], true);
        fnVisit(cObjs.m_cOutputLPF[o], true);
        for (auto& c : cObjs.m_cOutputDEQ[o]) fnVisit(c, false);
      }
      break;
    }
    case KARVO_SECTION_OUTPUT_DYNAMICS:
      for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
        // Gain and delay sit in the arrays shared with the inputs, so output 0 uses entry 4 there
        // but entry 0 of the limiters.
        fnVisit(cObjs.m_cGain[KARVO_MAX_INPUTS + o], false);
        fnVisit(cObjs.m_cLimiter[o], false);
        fnVisit(cObjs.m_cDelay[KARVO_MAX_INPUTS + o], false);
      }
      break;
    default:
      break;
  }
}
}  // namespace

ULONG32 ulWriteKarvoSection(const CKarvoProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, UCHAR* puc,
                            ULONG32 ulSpace) {
  // The walk indexes arrays of four inputs, so a larger count would run past them.
  if (ulInputs > KARVO_MAX_INPUTS) ulInputs = KARVO_MAX_INPUTS;
  // The shared writer supplies the visitor and this lambda feeds it the objects in wire order.
  return ulWriteDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, ulInputs, fnVisit); }, puc, ulSpace);
}

bool bReadKarvoSection(CKarvoProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulInputs, const UCHAR* puc,
                       ULONG32 ulLength) {
  // Limited before both uses below, so that the walk and the expected length agree on the same
  // input count.
  if (ulInputs > KARVO_MAX_INPUTS) ulInputs = KARVO_MAX_INPUTS;
  return bReadDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, ulInputs, fnVisit); },
                         ulKarvoSectionLength(ulSection, ulInputs), puc, ulLength);
}

void vPrepareKarvoScratch(CKarvoProcObjs& c, LONG32 lReferenceLevel) {
  // The copy has to come first: it replaces the reference levels as well, and would undo the ones
  // set below. A plain assignment would not do, since it keeps the old levels.
  c.vCopyExactly(CKarvoProcObjs::cBlank());
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    for (CDEQObj& cBand : c.m_cInputDEQ[i]) cBand.vSetReferenceLevel(lReferenceLevel);
    c.m_cCompressor[i].vSetReferenceLevel(lReferenceLevel);
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (CDEQObj& cBand : c.m_cOutputDEQ[o]) cBand.vSetReferenceLevel(lReferenceLevel);
    c.m_cLimiter[o].vSetReferenceLevel(lReferenceLevel);
  }
}
