#pragma once
// What the processor families (Karvo, Brumo, Corvel) do alike when the
// routing wizard sets a mode: the edits it makes through the system object
// (output mutes, the crossover set-up, the matrix), the limits of the
// wizard's crossover record, and the device as the wizard sees it.
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/FamilyDialogs.h"
#include "Core/Parameter.h"
#include "Core/XPTypes.h"

class CCore;

// Where a family's references of the routing edits point.
struct SDSPRoutingTarget {
  SDSPRoutingTarget() = default;
  SDSPRoutingTarget(ULONG32 ulID, ULONG32 ulIn, ULONG32 ulOut, ULONG32 ulHPF, ULONG32 ulLPF, bool bDeviceIndex)
      : ulDeviceID(ulID),
        ulInputs(ulIn),
        ulFirstOutput(ulIn),
        ulOutputs(ulOut),
        ulOutputHPF(ulHPF),
        ulOutputLPF(ulLPF),
        bCrosspointIndexIsDevice(bDeviceIndex) {}
  ULONG32 ulDeviceID = 0;
  ULONG32 ulInputs = 4;
  ULONG32 ulFirstOutput = 4;  // channel of output 1 (the inputs' count unless the family keeps eight input slots)
  ULONG32 ulOutputs = 8;
  ULONG32 ulOutputHPF = 0;  // element words of the output crossover filters
  ULONG32 ulOutputLPF = 0;
  bool bCrosspointIndexIsDevice = false;  // a crosspoint's element word is the device id (else 0)
  // A value above 7 (kept from a header) closes every crosspoint; else it
  // leaves the matrix alone.
  bool bUnknownModeMutesMatrix = false;
};

// One edit of the mode, passed to CCore::vSetParameter with no calling panel
// and the link groups applied; the mutes go with the send and keep flags,
// the rest with neither.
struct SDSPRoutingEdit {
  CParam cParam;
  bool bSendAndKeep = false;
};

// The edits of a mode, in order: every output muted; with pcXover and a mode
// that has crossover ways, each way k on output k (frequencies, filter
// types, low-pass bypasses off, delays, gains, limiter thresholds, each
// group in way order); then the matrix (mode 0 nothing, mode 1 every
// crosspoint gain to 0 dB, modes 2-7 each crosspoint on or off by the mode's
// feed (bRoutingModeFeeds) and its gain to 0 dB, a value above 7 as the
// target says). A crossover asked for with a mode without ways (0 to 2, or
// above 7) is left out: those modes have no bands to set.
std::vector<SDSPRoutingEdit> cDSPRoutingModeEdits(const SDSPRoutingTarget& sTarget, ULONG32 ulRoutingMode,
                                                  const XoverInfo* pcXover);

// Writes the edits of the mode through the system object: the mutes with
// the send and keep flags, the rest with neither; no calling panel, links
// applied. With pcXover (the apply option) the record is first limited by
// fnLimit, on a copy.
void vWriteDSPRoutingMode(CCore* pcCore, const SDSPRoutingTarget& sTarget, ULONG32 ulRoutingMode,
                          const XoverInfo* pcXover, const std::function<void(XoverInfo&)>& fnLimit);

// Stores the mode and the 12 link bytes in the header, then makes each new
// link group a copy of its lowest member (fnCopy(from, to), channel numbers).
void vStoreDSPRoutingMode(SDSPPresetHeader& sHeader, ULONG32 ulRoutingMode, const UCHAR* pucLinks, ULONG32 ulInputs,
                          ULONG32 ulOutputs, const std::function<void(ULONG32, ULONG32)>& fnCopy);

// Limits every value of a crossover record to the range of the filter,
// delay, gain or limiter (of reference level lLimiterReference) it goes to.
void vLimitDSPXoverInfo(XoverInfo& x, LONG32 lLimiterReference);
// At 96 kHz every crossover row of a 48 dB type becomes the highest type
// the unit runs there, as copies and loads make it (DSP_96K_LAST_HPF_TYPE).
void vLimitDSPXoverTypes(XoverInfo& x, ULONG32 ulSampleRate);

// A device as the routing wizard sees it: four input link bytes with Free
// Routing offered unless the family says otherwise (Corvel: eight, no Free
// Routing). TDevice has m_cMutex, m_sCurrentMemoryInfo (ucRoutingMode and
// the link bytes ucLinkMask), bIsAmplifierDevice, ulGetWizardXoverTypes,
// vSetRoutingMode, vLimitXoverInfo and vAutoRenameCurrentMemoryChannelNames.
template <class TDevice, ERoutingLinkLayout eLayout = ROUTING_LINKS_4_INPUTS, bool bFreeRouting = true>
class TDSPRoutingWizardDevice : public CRoutingWizardDevice {
 public:
  explicit TDSPRoutingWizardDevice(TDevice* pc) : m_pc(pc) {}
  ERoutingLinkLayout eGetLinkLayout() override { return eLayout; }
  bool bIsSixOutputDevice() override { return m_pc->bIsAmplifierDevice(); }
  bool bOffersFreeRouting() override { return bFreeRouting; }
  ULONG32 ulGetNumXoverTypes() override { return m_pc->ulGetWizardXoverTypes(); }
  ULONG32 ulGetRoutingMode() override {
    std::lock_guard<std::mutex> cLock(m_pc->m_cMutex);
    return m_pc->m_sCurrentMemoryInfo.ucRoutingMode;
  }
  void vGetLinkBytes(UCHAR* puc) override {
    static_assert(sizeof(m_pc->m_sCurrentMemoryInfo.ucLinkMask) <= ROUTING_NUM_LINK_BYTES);
    std::lock_guard<std::mutex> cLock(m_pc->m_cMutex);
    std::memcpy(puc, m_pc->m_sCurrentMemoryInfo.ucLinkMask, sizeof(m_pc->m_sCurrentMemoryInfo.ucLinkMask));
  }
  void vSetRoutingMode(ULONG32 ulMode, const UCHAR* puc, const XoverInfo* pcXover, bool bApply, bool bReset) override {
    m_pc->vSetRoutingMode(ulMode, puc, pcXover, bApply, bReset);
  }
  void vLimitXoverInfo(XoverInfo& x) override { m_pc->vLimitXoverInfo(x); }
  void vAutoRenameCurrentMemoryChannelNames() override { m_pc->vAutoRenameCurrentMemoryChannelNames(); }

 private:
  TDevice* m_pc;
};

// Runs the routing wizard for the device through the family dialogs; the
// wizard's result.
template <class TDevice, ERoutingLinkLayout eLayout = ROUTING_LINKS_4_INPUTS, bool bFreeRouting = true>
ULONG32 ulRunDSPRoutingWizard(TDevice* pcDevice) {
  TDSPRoutingWizardDevice<TDevice, eLayout, bFreeRouting> cDevice(pcDevice);
  return pcGetFamilyDialogs()->ulRunRoutingWizard(&cDevice);
}
