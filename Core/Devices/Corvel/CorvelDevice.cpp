// The Corvel model: factory registration, construction and defaults, and
// the small device slots (the record and snapshot are the family base's).
#include "Core/Devices/Corvel/CorvelDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPFamilyDeviceImpl.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"

// Sets up a Corvel unit's model and answers small questions about it. The constructor copies its
// starting values from defaults kept per device type, which vSetDefaultSettings makes on first
// use, and then lets the family base finish. Channel counts come from the type code alone, while
// the wizard flag and the current preset number are reached under m_cMutex. The instantiation
// below makes the family template's members for this model.
template class TDSPFamilyDevice<CCorvelDevice, CCorvelProcObjs, CorvelDeviceInfo, CorvelDeviceMemoryInfo,
                                CCorvelPresetSlots&>;

void vRegisterCorvelFamily() {
  ULONG32 ulCount = 0;
  const ULONG32* pulTypes = pulCorvelDeviceTypes(ulCount);
  CDeviceFactory::cInstance().vRegisterFamily<CCorvelDevice>(pulTypes, ulCount, DEVICE_FAMILY_CORVEL);
}

// --- construction ---

CCorvelDevice::CCorvelDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                             const CXPMACAddress& cMACAddress)
    : TDSPFamilyDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // The information and every header start at the records' defaults.
  // Slots 31-100 keep unnamed headers, but their blocks get the family's
  // defaults too, so that a preset the unit reports there keeps its
  // thresholds. Built once per type and copied exactly (an assignment would
  // keep a constructed block's reference levels of 0).
  using SDefaults = TDSPFamilyDefaults<CCorvelProcObjs, CorvelDeviceMemoryInfo, CORVEL_MAX_NUM_PRESETS>;
  // The lambda's result serves every later unit of the type, so it may use nothing that differs
  // between such units, such as the name or the ID.
  const SDefaults& sDefaults = cDSPTypeDefaults<SDefaults>(m_ulDeviceType, [this](SDefaults& s) {
    vSetDefaultSettings(s.cCurrent, s.sCurrentHeader, "Current Settings");
    CorvelDeviceMemoryInfo sUnnamed;
    vSetDefaultSettings(s.cSavedSlot, sUnnamed, "");
    vDSPCopyExactly(s.cOtherSlot, s.cSavedSlot);
    // Here only the headers are kept and the block is scratch. Slot 0 is named "Preset 1".
    for (ULONG32 n = 0; n < CORVEL_NUM_NAMED_PRESETS; ++n) {
      CCorvelProcObjs cScratch;
      vSetDefaultSettings(cScratch, s.asHeaders[n], "Preset " + std::to_string(n + 1));
    }
  });
  sDefaults.vApply(m_cProcObjs, m_sCurrentMemoryInfo, m_sMemoryInfo, m_cPresetProcObjs, CORVEL_NUM_NAMED_PRESETS);
  // Called here rather than in the base's constructor, where virtual calls would not yet reach
  // this class, and only once the model holds its defaults.
  vFamilyConstructed(pcCore);
}

// Runs while this class's members and overrides still exist; in the base's destructor they would
// be gone.
CCorvelDevice::~CCorvelDevice() { vFamilyDestroying(); }

// Fills the whole arrays, also for inputs the type lacks. The unit matters only through
// bIsAmplifierDevice, which picks the limiter reference and the output names.
void CCorvelDevice::vSetDefaultSettings(CCorvelProcObjs& c, CorvelDeviceMemoryInfo& s, const std::string& strName) {
  for (ULONG32 k = 0; k < CORVEL_NUM_CHANNELS; ++k) {
    c.m_cGain[k].vSetDefaults();
    c.m_cDelay[k].vSetDefaults();
    c.m_cLevelMeter[k].m_lLevel = CORVEL_METER_FLOOR;
  }
  for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
    for (ULONG32 b = 0; b < CORVEL_NUM_INPUT_PEQ; ++b) c.m_cInputPEQ[i][b].vSetDefaultsAtFreq(CORVEL_PEQ_INPUT_FREQS[b]);
    c.m_cInputHPF[i].vSetHPFDefaults();
    for (CDEQObj& cBand : c.m_cInputDEQ[i]) {
      // Defaults come before the reference level, which shifts the threshold already set; the
      // other order would lose that shift.
      cBand.vSetDefaults();
      cBand.vSetReferenceLevel(lGetDEQReferenceLevel());  // raises the threshold with it
    }
    c.m_cCompressor[i].vSetDefaults();
    c.m_cCompressor[i].vSetReferenceLevel(lGetCompressorReferenceLevel());
    c.m_cInputMeter2[i].m_lLevel = CORVEL_METER_FLOOR;
  }
  for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < CORVEL_NUM_OUTPUT_PEQ; ++b)
      c.m_cOutputPEQ[o][b].vSetDefaultsAtFreq(CORVEL_PEQ_OUTPUT_FREQS[b]);
    c.m_cOutputHPF[o].vSetHPFDefaults();
    c.m_cOutputLPF[o].vSetLPFDefaults();
    c.m_cLimiter[o].vSetDefaults();
    c.m_cLimiter[o].vSetReferenceLevel(lGetLimiterReferenceLevel());
    // Both matrices start as the identity.
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
      for (CGainObj* pc : {&c.m_cLocalMatrixGain[i][o], &c.m_cNetworkMatrixGain[i][o]}) {
        pc->vSetDefaults();
        // Bit 0 closes a crosspoint: input 2 stays open to output 2 and is closed to the other
        // outputs.
        if (i != o) pc->m_ucFlags |= 1;
      }
    }
  }
  s.ucRoutingMode = 0;
  s.ulSampleRate = CORVEL_DEFAULT_SAMPLE_RATE;
  const bool bLetters = bIsAmplifierDevice();
  for (ULONG32 k = 0; k < CORVEL_NUM_CHANNELS; ++k) {
    const bool bInput = k < CORVEL_FIRST_OUTPUT;
    const ULONG32 ulSide = bInput ? k : k - CORVEL_FIRST_OUTPUT;
    // Each channel starts linked with itself alone, one bit per channel of its side: channel 10 is
    // output 2 and gets 1 << 2 = 4.
    s.ucLinkMask[k] = s.ucLinkMask2[k] = s.ucLinkMask3[k] = static_cast<UCHAR>(1u << ulSide);
    // Channel 3 becomes "Input D"; channel 10 becomes "Output C" on an amplifier and "Output 3"
    // elsewhere.
    char sz[32];
    if (bInput)
      std::snprintf(sz, sizeof(sz), "Input %c", static_cast<char>('A' + ulSide));
    else if (bLetters)
      std::snprintf(sz, sizeof(sz), "Output %c", static_cast<char>('A' + ulSide));
    else
      std::snprintf(sz, sizeof(sz), "Output %u", static_cast<unsigned>(ulSide + 1));
    s.vSetChannelName(k, sz);
  }
  s.vSetName(strName);
}

// --- small slots ---

ULONG32 CCorvelDevice::ulGetNumInputChannels() { return ulCorvelInputs(m_ulDeviceType); }

ULONG32 CCorvelDevice::ulGetNumOutputChannels() { return ulCorvelOutputs(m_ulDeviceType); }

// Takes m_cMutex itself, so the caller must not hold it.
void CCorvelDevice::vEndRoutingWizard() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
}

ULONG32 CCorvelDevice::ulGetCurrentPreset() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sDeviceInfo.ulGetCurrentPreset();
}

// The brand tests come before the type check and the first match wins. The names are string
// literals, so the caller frees nothing.
const char* CCorvelDevice::pchLogoName() const {
  if (bIsTrelisDevice()) return "CorvelLogoTrelis";
  if (bIsMarvikDevice()) return "CorvelLogoMarvik";
  if (bIsSendraDevice()) return "CorvelLogoSendra";
  if (bIsGreltDevice()) return "CorvelLogoGrelt";
  if (m_ulDeviceType == 216) return "CorvelLogoVelmor";
  return "CorvelLogo";
}
