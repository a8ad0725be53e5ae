// The Karvo model: type tables, construction and defaults, the system-file
// record and snapshot block, settings copies between devices and the
// wall-panel targets.
#include "Core/Devices/Trelis/KarvoDevice.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/CorePanels.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/DSPModelRecord.h"
#include "Core/SystemSnapshot.h"
#include "Core/WallPanelTargets.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPImage.h"

// Holds the settings of one Karvo unit and moves them between the panel, other devices, system
// files, snapshots and the command queue. The type code selects channel counts, default rate and
// reference levels, and the constructor fills the settings from defaults shared by all devices of
// that type. Settings are read and changed under m_cMutex, which is not recursive, so methods that
// lock it must not be called while it is held. Bulk changes follow one path: build or copy the
// data, install it under the mutex, queue it for sending, then release the mutex and post the
// panel update.
ULONG32 CKarvoDevice::s_ulInstanceCount = 0;
// Shared by all instances and deleted by the destructor of the last one, so no single device may
// delete it earlier.
CXPImage* CKarvoDevice::s_piWarningIcon = nullptr;

namespace {

enum : ULONG32 {
  // The version numbers are passed both when a record or snapshot is made and when it is read
  // back. The type limits serve only the default-rate lookup.
  KARVO_RECORD_VERSION = 1,
  KARVO_SNAPSHOT_VERSION = 1,
  KARVO_FIRST_TYPE = 201,
  KARVO_LAST_TYPE = 243
};

// Membership decides the number of outputs, and a code in neither list has no channels at all. A
// new type belongs in exactly one of the two lists, because both are joined for registration and
// this one is tested first for the output count.
const std::vector<ULONG32> g_cEightOutputTypes = {201, 204, 209, 217, 218, 239, 202, 215, 216, 220, 224};
const std::vector<ULONG32> g_cSixOutputTypes = {206, 207, 210, 211, 213, 214, 221, 222, 225,
                                                228, 230, 231, 232, 233, 236, 237, 242, 243};
// Default rate of the codes in the type range that are not 48000.
const std::vector<ULONG32> g_c96kTypes = {201, 204, 209, 217, 218, 239, 203, 208, 223, 229, 235, 238, 240, 241};

bool bIn(ULONG32 ul, const std::vector<ULONG32>& c) {
  for (ULONG32 x : c)
    if (x == ul) return true;
  return false;
}

}  // namespace

// Joins the two lists once, on the first call, and returns the same vector afterwards. The lists
// are globals of this file, so the first call has to come after they have been constructed.
const std::vector<ULONG32>& cKarvoDeviceTypes() {
  static const std::vector<ULONG32> cTypes = [] {
    std::vector<ULONG32> c = g_cEightOutputTypes;
    c.insert(c.end(), g_cSixOutputTypes.begin(), g_cSixOutputTypes.end());
    return c;
  }();
  return cTypes;
}

// Registers one creator for each code in the joined lists. Codes that appear only in the rate
// table, such as 203, are not registered here.
void vRegisterKarvoFamily() {
  for (ULONG32 ulType : cKarvoDeviceTypes()) {
    CDeviceFactory::cInstance().vRegister(
        ulType, DEVICE_FAMILY_KARVO,
        [](CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CKarvoDevice(pcCore, ulDeviceType, ulID, strName, cMAC, nullptr);
        });
  }
}

// A single instance created on first use, so a hook can be installed before any device exists. The
// constructor reads fnMakePanel once, and setting it later gives no panel to devices already
// built.
CKarvoDevice::SHooks& CKarvoDevice::sHooks() {
  static SHooks s;
  return s;
}

// --- construction ---

CKarvoDevice::CKarvoDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                           const CXPMACAddress& cMACAddress, void* pvExternalLink)
    : CDSPDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_pvExternalLink = pvExternalLink;
  m_ulInternalTimeoutMs = KARVO_PRESET_TIMEOUT_MS;
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // Every device of a type starts from the same records, built once per
  // type; a preset slot copies its default only when it is first changed
  // (slots 31-100 keep the constructed settings and zero headers).
  using SDefaults = TDSPFamilyDefaults<CKarvoProcObjs, KarvoDeviceMemoryInfo, KARVO_MAX_NUM_PRESETS>;
  // The lambda runs for the first device of a type and its result serves all later ones. Whatever
  // it fills in may therefore depend on the type only, never on this device's name, ID or address.
  const SDefaults& sDefaults = cDSPTypeDefaults<SDefaults>(m_ulDeviceType, [this](SDefaults& s) {
    vSetDefaultSettings(s.cCurrent, s.sCurrentHeader, "Current Settings");
    vDSPCopyExactly(s.cSavedSlot, s.cCurrent);
    for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
      s.asHeaders[n] = s.sCurrentHeader;
      // Slots count from zero and names from one, so slot 0 becomes "Preset 1".
      vKarvoPutName(s.asHeaders[n].ucPresetName, KARVO_PRESET_NAME_SIZE, "Preset " + std::to_string(n + 1));
    }
  });
  sDefaults.vApply(m_cCurrentProcObjs, m_sCurrentMemoryInfo, m_sPresetMemoryInfo, m_cPresetProcObjs,
                   KARVO_NUM_SAVED_PRESETS);
  // The logo and the warning icon are drawn by the rack and panel code, which
  // loads them by name; the count tells it when the shared icon is needed.
  ++s_ulInstanceCount;
  // Set before the panel is made, so a panel that asks ulGetUnitSampleRate while it is being built
  // gets the default rate of the type.
  m_sDeviceInfo.ulSampleRate = ulGetDefaultSampleRate();
  // Without the hook the device runs with no panel, which is why the code below tests
  // m_pcControlPanel before using it.
  if (sHooks().fnMakePanel) m_pcControlPanel = sHooks().fnMakePanel(this, pcCore);
  vSetPanelSampleRate(m_sDeviceInfo.ulSampleRate);
}

// The device owns its logo and its panel. The count is lowered first, so the last device sees zero
// and frees the shared icon. The pointer is cleared so that a device created later does not find a
// deleted icon.
CKarvoDevice::~CKarvoDevice() {
  --s_ulInstanceCount;
  delete m_piLogoImage;
  delete m_pcControlPanel;
  if (s_ulInstanceCount == 0) {
    delete s_piWarningIcon;
    s_piWarningIcon = nullptr;
  }
}

ULONG32 CKarvoDevice::ulGetNumInputChannels() {
  return bIn(m_ulDeviceType, g_cEightOutputTypes) || bIn(m_ulDeviceType, g_cSixOutputTypes) ? static_cast<ULONG32>(KARVO_MAX_INPUTS) : 0u;
}

// An unknown code gives 0, as it does for the inputs, so loops over the channels simply do
// nothing.
ULONG32 CKarvoDevice::ulGetNumOutputChannels() {
  if (bIn(m_ulDeviceType, g_cEightOutputTypes)) return 8;
  if (bIn(m_ulDeviceType, g_cSixOutputTypes)) return 6;
  return 0;
}

// Codes outside 202 to 243 give 96000 before the table is consulted. Inside that range the table
// decides: 203 is listed and gives 96000, while 202 is not and gives 48000.
ULONG32 CKarvoDevice::ulGetDefaultSampleRate() const {
  if (m_ulDeviceType < KARVO_FIRST_TYPE + 1 || m_ulDeviceType > KARVO_LAST_TYPE) return 96000;
  return bIn(m_ulDeviceType, g_c96kTypes) ? 96000 : 48000;
}

// The amplifier test comes first, so an amplifier gets 1400 whatever its code is. Otherwise type
// 216 gets 1000 and the rest 2200. The compressor reference makes no exception for amplifiers.
LONG32 CKarvoDevice::lGetLimiterReference() const {
  if (bIsAmplifierDevice()) return 1400;
  return m_ulDeviceType == 216 ? 1000 : 2200;
}

LONG32 CKarvoDevice::lGetCompressorReference() const { return m_ulDeviceType == 216 ? 1000 : 2200; }

// Fills the block for the maximum number of channels, not the number this type has, so a type with
// six outputs still holds valid settings in the unused places. It reads only values that follow
// from the type, which the sharing of defaults in the constructor relies on.
void CKarvoDevice::vSetDefaultSettings(CKarvoProcObjs& cObjs, KarvoDeviceMemoryInfo& sInfo,
                                       const std::string& strName) {
  const LONG32 lCompressorRef = lGetCompressorReference();
  const LONG32 lLimiterRef = lGetLimiterReference();
  for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c) {
    cObjs.m_cGain[c].vSetDefaults();
    cObjs.m_cDelay[c].vSetDefaults();
    cObjs.m_cLevelMeter[c].m_lLevel = -6000;
  }
  auto vDefaultDEQ = [lCompressorRef](CDEQObj& c) {
    c.vSetDefaults();
    // The reference level is set after vSetDefaults here and for the compressors and limiters
    // below, so that the defaults cannot overwrite it.
    c.vSetReferenceLevel(lCompressorRef);
  };
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) cObjs.m_cInputPEQ[i][b].vSetDefaultsAtFreq(g_aulPEQFrequencies[b]);
    cObjs.m_cInputHPF[i].vSetHPFDefaults();
    for (CDEQObj& c : cObjs.m_cInputDEQ[i]) vDefaultDEQ(c);
    cObjs.m_cCompressor[i].vSetDefaults();
    cObjs.m_cCompressorMeter[i].m_lLevel = -6000;
    cObjs.m_cCompressor[i].vSetReferenceLevel(lCompressorRef);
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b)
      cObjs.m_cOutputPEQ[o][b].vSetDefaultsAtFreq(g_aulPEQFrequencies[b]);
    cObjs.m_cOutputHPF[o].vSetHPFDefaults();
    cObjs.m_cOutputLPF[o].vSetLPFDefaults();
    for (CDEQObj& c : cObjs.m_cOutputDEQ[o]) vDefaultDEQ(c);
    cObjs.m_cLimiter[o].vSetDefaults();
    cObjs.m_cLimiter[o].vSetReferenceLevel(lLimiterRef);
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) cObjs.m_cMatrixGain[i][o].vSetDefaults();
  }
  sInfo.vSetDefaults(ulGetDefaultSampleRate(), bIsAmplifierDevice(), strName);
}

// Takes the mutex, so code that already holds it has to read m_sDeviceInfo directly instead.
ULONG32 CKarvoDevice::ulGetUnitSampleRate() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sDeviceInfo.ulSampleRate;
}

ULONG32 CKarvoDevice::ulGetCurrentRoutingMode() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sCurrentMemoryInfo.ucRoutingMode;
}

void CKarvoDevice::vSetPanelSampleRate(ULONG32) {
  // The panel's EQ graphs take the rate when they refresh (vRefreshFromDevice).
  if (m_pcControlPanel) vPostPanelRefresh();
}

// --- small queries ---

ULONG32 CKarvoDevice::ulGetFirmwareVersion() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sDeviceInfo.ulFirmwareVersion;
}

// Version 0 never counts as outdated, so no update is offered before a real version has been
// stored. The version is fetched through the locking getter, and the mutex is free again before
// the core is asked.
bool CKarvoDevice::bFirmwareUpdateAvailable() {
  const ULONG32 ulVersion = ulGetFirmwareVersion();
  return ulVersion != 0 && ulVersion < m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_KARVO).ulVersion;
}

// The range is checked before the mutex is taken, and a channel out of range gives an empty
// string.
std::string CKarvoDevice::strGetChannelName(ULONG32 ulChannel) {
  if (ulChannel >= KARVO_NUM_CHANNELS) return std::string();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strKarvoName(m_sCurrentMemoryInfo.ucChannelNames[ulChannel], KARVO_CHANNEL_NAME_SIZE);
}

// Types 202 and 220 appear here but not among those with outputs. The system page therefore asks
// the two questions separately.
bool CKarvoDevice::bHasAESInputs() const { return bIn(m_ulDeviceType, {201, 202, 217, 218, 220}); }

bool CKarvoDevice::bHasAESOutputs() const { return bIn(m_ulDeviceType, {201, 217, 218}); }

std::string CKarvoDevice::strGetDeviceInfoText() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The bound MAC address and the information's MAC words are one value.
  if (!m_cMACAddress.bIsNull()) m_sDeviceInfo.vSetMAC(m_cMACAddress.m_ucAddress);
  std::string str = strDSPDeviceInfoLines(m_strIPAddress, m_sDeviceInfo, m_sCalInfo);
  // The count is listed only for firmware newer than this version; a unit running exactly
  // KARVO_ERROR_COUNT_FIRMWARE does not show the line.
  if (m_sDeviceInfo.ulFirmwareVersion > KARVO_ERROR_COUNT_FIRMWARE)
    str += "Message Error Count : " + std::to_string(m_ulMessageErrorCount) + "\n";
  return str;
}

// --- system-file record ---

void CKarvoDevice::vXPSerialise(CXPArchive* pcArchive) {
  // The base class part comes first in the stream, so it has to stay first for both storing and
  // loading. If it fails, the Karvo record is not touched.
  CDevice::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The device's MAC address (bound by discovery or the match sheet) is
  // what the record's MAC words carry, so a reload keeps the binding.
  if (pcArchive->bIsStoring()) m_sDeviceInfo.vSetMAC(m_cMACAddress.m_ucAddress);
  vSerialiseDSPModel<CKarvoProcObjs, CKarvoPresetSlots&>(pcArchive,
                                     {m_sDeviceInfo, m_cCurrentProcObjs, m_sCurrentMemoryInfo, m_ucPresetUsed,
                                      m_sPresetMemoryInfo, m_cPresetProcObjs, KARVO_MAX_NUM_PRESETS,
                                      KARVO_NUM_SAVED_PRESETS},
                                     KARVO_RECORD_VERSION);
  // Only a successful load goes further. A failed one returns before the address is replaced, so
  // the device keeps the MAC address it was bound to.
  if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
  UCHAR aucMAC[6];
  m_sDeviceInfo.vGetMAC(aucMAC);
  m_cMACAddress = CXPMACAddress(aucMAC);
  // The mutex is still held here, so the refresh is posted. A panel refreshed directly would call
  // locking getters such as ulGetUnitSampleRate and block on the same mutex.
  if (m_pcControlPanel) vPostPanelRefresh();
}

// --- snapshots ---

CDeviceSnapshotData* CKarvoDevice::pcCreateSnapshotData() {
  return pcMakeDSPSnapshot(m_ulDeviceID, m_cMutex, m_sCurrentMemoryInfo, m_cCurrentProcObjs, KARVO_SNAPSHOT_VERSION, false);
}

// Works in two stages. The block is read into separate copies with the mutex free, since the
// reader is given the mutex itself, and only a complete result is installed under the lock.
void CKarvoDevice::vRecallSnapshot(CDeviceSnapshotData* pcData) {
  // Read over copies: a damaged block leaves the settings as they are.
  KarvoDeviceMemoryInfo sHeader;
  std::unique_ptr<CKarvoProcObjs> pcObjs =
      pcReadDSPSnapshot(pcData, m_cMutex, m_sCurrentMemoryInfo, m_cCurrentProcObjs, sHeader, KARVO_SNAPSHOT_VERSION);
  if (!pcObjs) return;
  const CKarvoProcObjs& cObjs = *pcObjs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sCurrentMemoryInfo = sHeader;
    m_cCurrentProcObjs = cObjs;
    // The bypass state belongs to the settings being replaced. Left in place, it would mark
    // filters of the recalled settings as bypassed.
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassMask, 0, sizeof(m_ulEQBypassMask));
    // Called with the mutex held, as in vCopySettingsFromDevice, so the settings cannot change
    // between being installed and being queued.
    vSendPreset(0);
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vPostPanelRecalculateAll();
}

// --- going offline ---

void CKarvoDevice::vGoOffline() {
  CDevice::vGoOffline();
  // The panel is asked to redraw only while it is open, and through a message rather than a direct
  // call.
  if (bPanelOpen()) m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

// --- settings copies ---

namespace {
bool bSkipped(ULONG32 ulFlags, ULONG32 ulGroup) { return !bDSPCopies(ulFlags, ulGroup); }

enum : ULONG32 {
  COPY_INPUT_GAIN = DSP_COPY_INPUT_GAIN,
  COPY_INPUT_COMPRESSOR = DSP_COPY_INPUT_COMPRESSOR,
  COPY_INPUT_EQ = DSP_COPY_INPUT_EQ,
  COPY_INPUT_DELAY = DSP_COPY_INPUT_DELAY,
  COPY_INPUT_DEQ = DSP_COPY_INPUT_DEQ,
  COPY_MATRIX = DSP_COPY_MATRIX,
  COPY_OUTPUT_GAIN = DSP_COPY_OUTPUT_GAIN,
  COPY_LIMITER = DSP_COPY_LIMITER,
  COPY_OUTPUT_EQ = DSP_COPY_OUTPUT_EQ,
  COPY_OUTPUT_DELAY = DSP_COPY_OUTPUT_DELAY,
  COPY_OUTPUT_DEQ = DSP_COPY_OUTPUT_DEQ
};
}  // namespace

// Copies one input into the current settings, group by group as the flags allow. The caller holds
// m_cMutex and has checked both indexes. Objects that carry a reference level, the compressor and
// the DEQ bands, go through vCopyDynamics, while the others are assigned whole.
void CKarvoDevice::vCopyInput(const CKarvoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags) {
  CKarvoProcObjs& cTo = m_cCurrentProcObjs;
  if (!bSkipped(ulFlags, COPY_INPUT_GAIN)) cTo.m_cGain[ulTo] = cFrom.m_cGain[ulFrom];
  if (!bSkipped(ulFlags, COPY_INPUT_DELAY)) cTo.m_cDelay[ulTo] = cFrom.m_cDelay[ulFrom];
  if (!bSkipped(ulFlags, COPY_INPUT_COMPRESSOR)) vCopyDynamics(cTo.m_cCompressor[ulTo], cFrom.m_cCompressor[ulFrom]);
  if (!bSkipped(ulFlags, COPY_INPUT_EQ)) {
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) cTo.m_cInputPEQ[ulTo][b] = cFrom.m_cInputPEQ[ulFrom][b];
    cTo.m_cInputHPF[ulTo] = cFrom.m_cInputHPF[ulFrom];
  }
  if (!bSkipped(ulFlags, COPY_INPUT_DEQ))
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) vCopyDynamics(cTo.m_cInputDEQ[ulTo][b], cFrom.m_cInputDEQ[ulFrom][b]);
}

// Both indexes count outputs from zero, and the caller holds m_cMutex. bMatrix is true for a
// whole-device copy and false for a single channel, so copying one output to another leaves the
// matrix gains of the target alone even when the flags include them.
void CKarvoDevice::vCopyOutput(const CKarvoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags,
                               bool bMatrix) {
  CKarvoProcObjs& cTo = m_cCurrentProcObjs;
  if (bMatrix && !bSkipped(ulFlags, COPY_MATRIX))
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) cTo.m_cMatrixGain[i][ulTo] = cFrom.m_cMatrixGain[i][ulFrom];
  if (!bSkipped(ulFlags, COPY_OUTPUT_GAIN))
    cTo.m_cGain[KARVO_MAX_INPUTS + ulTo] = cFrom.m_cGain[KARVO_MAX_INPUTS + ulFrom];
  if (!bSkipped(ulFlags, COPY_OUTPUT_DELAY))
    cTo.m_cDelay[KARVO_MAX_INPUTS + ulTo] = cFrom.m_cDelay[KARVO_MAX_INPUTS + ulFrom];
  if (!bSkipped(ulFlags, COPY_LIMITER)) vCopyDynamics(cTo.m_cLimiter[ulTo], cFrom.m_cLimiter[ulFrom]);
  if (!bSkipped(ulFlags, COPY_OUTPUT_EQ)) {
    for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[ulTo][b] = cFrom.m_cOutputPEQ[ulFrom][b];
    cTo.m_cOutputHPF[ulTo] = cFrom.m_cOutputHPF[ulFrom];
    cTo.m_cOutputLPF[ulTo] = cFrom.m_cOutputLPF[ulFrom];
  }
  if (!bSkipped(ulFlags, COPY_OUTPUT_DEQ))
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) vCopyDynamics(cTo.m_cOutputDEQ[ulTo][b], cFrom.m_cOutputDEQ[ulFrom][b]);
}

// Collects the changes under the mutex and writes them after releasing it, so callers must not
// hold the mutex. The rate passed is this device's own, which a settings copy does not take over
// from the source. Nothing is sent from here; the callers queue their messages afterwards.
void CKarvoDevice::vClampCrossoverTypes(const std::vector<ULONG32>& cOutputs) {
  // The panels show the types the copy ends with.
  std::vector<CParam> cChanges;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cChanges = cDSPCrossoverClamps(m_ulDeviceID, m_sCurrentMemoryInfo.ulSampleRate, m_cCurrentProcObjs.m_cOutputHPF,
                                   m_cCurrentProcObjs.m_cOutputLPF, cOutputs, KARVO_MAX_INPUTS, KARVO_OUTPUT_HPF,
                                   KARVO_OUTPUT_LPF);
  }
  vWriteWithoutSend(cChanges, m_pcControlPanel);
}

void CKarvoDevice::vRefreshPanelAfterCopy() { vPostPanelRecalculateAll(); }

// Takes a copy of the source, installs it here, clamps the crossover types, then queues the result
// and updates the panel. The clamping has to come before vSendPreset, or the unit would be sent
// types that the device itself no longer holds.
void CKarvoDevice::vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) {
  CKarvoDevice* pcFrom = dynamic_cast<CKarvoDevice*>(pcSource);
  // A source of another family fails the cast and is ignored, and copying a device onto itself has
  // nothing to do.
  if (!pcFrom || pcFrom == this) return;
  // The source's state is taken under its own mutex first: no code holds two
  // devices' mutexes at once.
  CKarvoProcObjs cFrom;
  KarvoDeviceMemoryInfo sFrom;
  {
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    cFrom = pcFrom->m_cCurrentProcObjs;
    sFrom = pcFrom->m_sCurrentMemoryInfo;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) vCopyInput(cFrom, i, i, ulFlags);
    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) vCopyOutput(cFrom, o, o, ulFlags, true);
    // This device keeps its own sample rate, routing mode and last 16 bytes.
    m_sCurrentMemoryInfo.vCopyForLinkedDevice(sFrom);
  }
  // Runs between two separate locks because vClampCrossoverTypes takes the mutex itself. The list
  // names all eight possible outputs, whatever the type uses.
  vClampCrossoverTypes({0, 1, 2, 3, 4, 5, 6, 7});
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vSendPreset(0);
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRefreshPanelAfterCopy();
}

// Copies a single channel, either from another device or within this one. Unlike a whole-device
// copy it leaves the current preset number and the header alone, and it queues only the sections
// the channel belongs to.
void CKarvoDevice::vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                                  ULONG32 ulFlags) {
  CKarvoDevice* pcFrom = dynamic_cast<CKarvoDevice*>(pcSource);
  if (!pcFrom) return;
  const ULONG32 ulInputs = ulGetNumInputChannels();
  const bool bInput = ulSourceChannel < ulInputs;
  // Both channels on the same side and inside this device; anything else
  // would write past the settings block.
  if (bInput ? ulChannel >= ulInputs
             : (ulSourceChannel >= ulGetNumChannels() || ulChannel < ulInputs || ulChannel >= ulGetNumChannels()))
    return;
  CKarvoProcObjs cFrom;
  // Copying between two channels of one device is allowed, and the single lock is enough because
  // source and target share a mutex. The settings still go through cFrom, so both cases use the
  // same copy code below.
  if (pcFrom == this) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cFrom = m_cCurrentProcObjs;
  } else {
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    cFrom = pcFrom->m_cCurrentProcObjs;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (bInput)
      vCopyInput(cFrom, ulSourceChannel, ulChannel, ulFlags);
    else
      vCopyOutput(cFrom, ulSourceChannel - KARVO_MAX_INPUTS, ulChannel - KARVO_MAX_INPUTS, ulFlags, false);
  }
  // Only outputs have crossover types that need clamping. The call sits between the two locks
  // because the method takes the mutex itself.
  if (!bInput) vClampCrossoverTypes({ulChannel - KARVO_MAX_INPUTS});
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // An output change queues both output sections and the output dynamics, whichever output was
    // changed, so the choice of sections does not depend on the channel number.
    const std::vector<ULONG32> cSections =
        bInput ? std::vector<ULONG32>{KARVO_SECTION_INPUTS}
               : std::vector<ULONG32>{KARVO_SECTION_OUTPUTS_1_4, KARVO_SECTION_OUTPUTS_5_8, KARVO_SECTION_OUTPUT_DYNAMICS};
    for (ULONG32 ulSection : cSections) vAddCommsMessage(pcGetPresetSetMessage(0, ulSection));
  }
  vRefreshPanelAfterCopy();
}

// --- wall-panel targets ---

std::string CKarvoDevice::strGetPresetItemText(ULONG32 ulPreset) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPPresetTargetText(m_strName, m_ucPresetUsed, m_sPresetMemoryInfo, KARVO_MAX_NUM_PRESETS, ulPreset);
}

// Items are identified by the MAC address and the used flags decide among all
// KARVO_MAX_NUM_PRESETS slots, not just the ones that were given default names.
void CKarvoDevice::vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vDSPPresetTargets(cItems, m_cMACAddress, m_ucPresetUsed, KARVO_MAX_NUM_PRESETS);
}

std::string CKarvoDevice::strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPTargetText(m_strName, m_sCurrentMemoryInfo, ulChannel, ulMatrixInput, ulKind, " - Matrix Gain from ",
                     "Invalid Gain");
}

std::string CKarvoDevice::strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPTargetText(m_strName, m_sCurrentMemoryInfo, ulChannel, ulMatrixInput, ulKind, " - Matrix Mute from ",
                     "Invalid Mute");
}

void CKarvoDevice::vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) {
  // The targets are tied to the MAC address, so a device that has none bound yet offers no gain
  // items. vGetMuteItems keeps the same rule.
  if (m_cMACAddress.bIsNull()) return;
  vDSPGainTargets(cItems, m_cMACAddress, m_ulDeviceType, ulGetNumInputChannels(), ulGetNumOutputChannels(), ulSelector);
}

void CKarvoDevice::vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) {
  if (m_cMACAddress.bIsNull()) return;
  vDSPMuteTargets(cItems, m_cMACAddress, m_ulDeviceType, ulGetNumInputChannels(), ulGetNumOutputChannels());
}

// --- panel work, posted to the main thread ---

bool CKarvoDevice::bPanelOpen() const { return m_pcControlPanel && m_pcControlPanel->bIsOpen(); }

// Reports the page last selected and does not ask whether the panel is open. Callers that need a
// visible page have to test bPanelOpen as well.
bool CKarvoDevice::bPanelOnPage(ULONG32 ulPage) {
  return m_pcControlPanel && m_pcControlPanel->m_ulActivePage == ulPage;
}

// Posts the panel itself and only while it is open. vPostPanelRefresh uses the same message but
// hands the device to vPostPanelWork and makes no such test here.
void CKarvoDevice::vPostPanelRedraw() {
  if (bPanelOpen()) m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

CBaseControlPanel* CKarvoDevice::pcGetControlPanel() { return m_pcControlPanel; }

void CKarvoDevice::vPostPanelRefresh() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_DEVICE_PANEL); }

void CKarvoDevice::vPostPanelRedrawAll() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_PANEL_ALL); }
