#pragma once
// The model of one Karvo unit: a loudspeaker processor with four inputs and
// eight or six outputs. It holds the unit's device information, the current
// settings with their header, 100 preset slots, the calibration record and
// the device's control panel, and speaks the family's messages on the link.
//
// Threads: the frame handlers (slots 7 and 53) run on the communications
// thread with m_cMutex held and only post what must pass through the system
// object; everything else runs on the main thread and takes m_cMutex around
// each step that changes the settings model or the send queue.
#include <functional>
#include <string>
#include <vector>

#include "Core/Devices/DSPReports.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"
#include "Core/XPPoint.h"

class CBaseControlPanel;
class CDevicePanelBase;
class CXPImage;

enum : ULONG32 {
  DEVICE_FAMILY_KARVO = 1,
  KARVO_LOCKED_SETTINGS_FIRMWARE = 600371,   // last version that cannot hold locked settings
  KARVO_ERROR_COUNT_FIRMWARE = 600302,       // versions above report a message error count
  KARVO_PRESET_TIMEOUT_MS = 50,
  KARVO_PRESET_EXTERNAL_TIMEOUT_MS = 500,
  KARVO_PRESET_REQUEST_EXTERNAL_TIMEOUT_MS = 300,
  KARVO_PRESET_STATUS_EXTERNAL_TIMEOUT_MS = 200,
  KARVO_SETTINGS_SENT_EXTERNAL_TIMEOUT_MS = 250,
  KARVO_SECTION_SCRATCH_SIZE = 1500
};

// Object kinds of a Karvo channel reference (the object word).
enum : ULONG32 {
  KARVO_OBJ_GAIN = DSP_OBJ_GAIN,
  KARVO_OBJ_MATRIX = DSP_OBJ_MATRIX,
  KARVO_OBJ_DELAY = DSP_OBJ_DELAY,
  KARVO_OBJ_FILTER = DSP_OBJ_FILTER,
  KARVO_OBJ_LIMITER = DSP_OBJ_LIMITER,
  KARVO_OBJ_COMPRESSOR = DSP_OBJ_COMPRESSOR,
  KARVO_OBJ_DEQ = DSP_OBJ_DEQ,
  KARVO_OBJ_LEVEL_METER = 7,
  KARVO_OBJ_LIMITER_METER = 8,
  KARVO_OBJ_DEQ_METER = 9,
  KARVO_OBJ_COMPRESSOR_METER = 10,
  // Filter numbers (element word of kind 3).
  KARVO_INPUT_HPF = 6,
  KARVO_OUTPUT_HPF = 8,
  KARVO_OUTPUT_LPF = 9
};

// Device-level parameters (channel word DEVICE_LEVEL_CHANNEL): the commands,
// texts and switches of the control panel.
enum : ULONG32 {
  KARVO_PARAM_PAGE_MAIN = 0,  // pages 0-5 are parameters 0-5
  KARVO_PARAM_PAGE_EQ = 1,
  KARVO_PARAM_PAGE_DEQ = 2,
  KARVO_PARAM_PAGE_PRESETS = 3,
  KARVO_PARAM_PAGE_SYSTEM = 4,
  KARVO_PARAM_PAGE_MONITOR = 5,
  KARVO_PARAM_CHANNEL_SELECT = 6,
  KARVO_PARAM_DEVICE_NAME = 7,
  KARVO_PARAM_VIEW_ROUTING = 8,
  KARVO_PARAM_VIEW_LIMITERS = 9,
  KARVO_PARAM_FIRMWARE = 10,
  KARVO_PARAM_IDENTIFY = 11,
  KARVO_PARAM_STORE = 12,
  KARVO_PARAM_RECALL = 13,
  KARVO_PARAM_DELETE = 14,
  KARVO_PARAM_RENAME = 15,
  KARVO_PARAM_PRESET_NAME = 16,
  KARVO_PARAM_PRESET_LIST = 17,
  KARVO_PARAM_RECALL_FLAG = 18,
  KARVO_PARAM_SAMPLE_RATE = 19,
  KARVO_PARAM_CHANNEL_NAME = 20,
  KARVO_PARAM_ROUTING_WIZARD = 21,
  KARVO_PARAM_ROUTING_TEXT = 22,
  KARVO_PARAM_OPEN_PRESET = 23,
  KARVO_PARAM_SAVE_PRESET = 24,
  KARVO_PARAM_RESET_SETTINGS = 25,
  KARVO_PARAM_INPUT_SOURCE = 26,
  KARVO_PARAM_SAVE_LIBRARY = 27,
  KARVO_PARAM_OPEN_LIBRARY = 28,
  KARVO_PARAM_LINK_TEXT = 29,
  KARVO_PARAM_CURRENT_PRESET_TEXT = 30,
  KARVO_PARAM_LOCK = 31,
  KARVO_PARAM_GLOBAL_EQ = 32,
  KARVO_PARAM_EQ_BYPASS = 33,
  KARVO_PARAM_FORCE_FLAT = 34,
  KARVO_NUM_DEVICE_PARAMS = 35,
  KARVO_PRESET_LIST_SELECTION = 30,  // element of parameter 17 that holds the selection
  // Views of page 0.
  KARVO_VIEW_MATRIX = 0,
  KARVO_VIEW_LIMITERS = 1,
  // Graphs a panel recomputes (bits).
  KARVO_GRAPH_PEQ = 1,
  KARVO_GRAPH_DEQ = 2,
  KARVO_GRAPH_COMPRESSOR = 4,
  KARVO_GRAPH_ALL = 7
};

// Bits of ulRestrictionFlags (the lock options). They restrict only while
// the device is locked with the restricted-control-panel mode.
enum : ULONG32 {
  KARVO_LOCK_EDIT_INPUT_GAINS = 0,
  KARVO_LOCK_VIEW_INPUT_GAINS = 1,
  KARVO_LOCK_EDIT_INPUT_EQ = 2,
  KARVO_LOCK_VIEW_INPUT_EQ = 3,
  KARVO_LOCK_EDIT_INPUT_DEQ = 4,
  KARVO_LOCK_VIEW_INPUT_DEQ = 5,
  KARVO_LOCK_EDIT_INPUT_DELAY = 6,
  KARVO_LOCK_VIEW_INPUT_DELAY = 7,
  KARVO_LOCK_EDIT_INPUT_COMP = 8,
  KARVO_LOCK_VIEW_INPUT_COMP = 9,
  KARVO_LOCK_EDIT_MATRIX = 10,
  KARVO_LOCK_VIEW_MATRIX = 11,
  KARVO_LOCK_EDIT_OUTPUT_GAINS = 12,
  KARVO_LOCK_VIEW_OUTPUT_GAINS = 13,
  KARVO_LOCK_EDIT_OUTPUT_EQ = 14,
  KARVO_LOCK_VIEW_OUTPUT_EQ = 15,
  KARVO_LOCK_EDIT_OUTPUT_DEQ = 16,
  KARVO_LOCK_VIEW_OUTPUT_DEQ = 17,
  KARVO_LOCK_EDIT_OUTPUT_DELAY = 18,
  KARVO_LOCK_VIEW_OUTPUT_DELAY = 19,
  KARVO_LOCK_EDIT_OUTPUT_LIMITERS = 20,
  KARVO_LOCK_VIEW_OUTPUT_LIMITERS = 21,
  KARVO_LOCK_VIEW_INPUT_PHASE = 22,
  KARVO_LOCK_VIEW_OUTPUT_PHASE = 23,
  KARVO_LOCK_EDIT_OUTPUT_MUTES = 24,
  KARVO_LOCK_VIEW_OUTPUT_MUTES = 25
};
// Lock-code mode bits.
constexpr ULONG32 KARVO_LOCK_PIN_MASK = DSP_LOCK_PIN_MASK;
constexpr ULONG32 KARVO_LOCK_FRONT_PANEL_RECALL = DSP_LOCK_FRONT_PANEL_RECALL;
constexpr ULONG32 KARVO_LOCK_RESTRICTED_PANEL = DSP_LOCK_RESTRICTED_PANEL;

// Full channel reports (message 104 on a channel) with four inputs.
enum : ULONG32 {
  KARVO_INPUT_REPORT_LENGTH = 248,
  KARVO_OUTPUT_REPORT_LENGTH = 354
};

// Registers every Karvo type code with the device factory. Called once at the
// application's start and by the tests; a static initialiser could be dropped
// from the static library.
void vRegisterKarvoFamily();
// The Karvo type codes.
const std::vector<ULONG32>& cKarvoDeviceTypes();

class CKarvoDevice : public CDSPDevice {
 public:
  // What the control panel's and the platform glue's code plug in. Until they
  // are set, devices have no panel and the glue's reports go nowhere. What
  // the device asks of its panel is CDevicePanelBase's virtuals.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CDevicePanelBase*(CKarvoDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: firmware upload progress in 1/100 % (10000 done).
    std::function<void(CKarvoDevice*, ULONG32)> fnFirmwareProgress;
    // Main thread, posted: a warning for the user (no question is asked
    // under the device mutex or from the communications thread).
    std::function<void(const std::string&)> fnWarning;
  };
  static SHooks& sHooks();

  CKarvoDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
               const CXPMACAddress& cMACAddress, void* pvExternalLink = nullptr);
  ~CKarvoDevice() override;

  // --- device slots ---
  void vXPSerialise(CXPArchive* pcArchive) override;
  CDeviceSnapshotData* pcCreateSnapshotData() override;
  void vRecallSnapshot(CDeviceSnapshotData* pcData) override;
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override;
  ULONG32 ulGetNumOutputChannels() override;
  CBaseControlPanel* pcGetControlPanel() override;
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  void vGoOffline() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
  void vEndRoutingWizard() override { m_bRoutingWizardOpen = false; }
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_KARVO; }
  std::string strGetChannelName(ULONG32 ulChannel) override;
  ULONG32 ulGetLinkFlags(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cParamRef) override;
  bool bParameterHidden(CParamRef cParamRef) override;
  SDSPFirmwareLayout sFirmwareLayout() override;
  void vStorePreset(ULONG32 ulPreset) override;
  void vStoreSelectedPreset() override;
  void vDeleteSelectedPreset() override;
  void vToggleSampleRate() override;
  void vResetCurrentSettings() override;
  void vShowRoutingWizard() override;
  void vResetPEQ() override;
  void vHandleChannelMenuSelection(ULONG32 ulCommand, ULONG32 ulChannel) override;
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override;
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override;
  std::string strGetPresetItemText(ULONG32 ulPreset) override;
  void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) override;
  std::string strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) override;
  std::string strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) override;
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  void vSynchroniseSettings(ULONG32 ulMode) override;
  void vSetPresetModified(bool bModified) override;
  // By the flags of vPostValues: a channel report (never marks the preset
  // modified), and crosspoints that keep the crossover mode.
  void vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) override;

  // --- rack and system-monitor drawing (KarvoDeviceDrawing.cpp) ---
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* prcStrip) override;
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pcContext, bool bMetersOnly, const CXPRect& rcStrip) override;
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcStrip) override;
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;
  float fGetMeterLevel(ULONG32 ulChannel);
  SDSPStripChannel sReadStripChannel(ULONG32 ulMeter) override;
  CXPRect rcDrawMeterQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcBar, bool bClip, bool bMute, float fLevel,
                               float fTop, float fBottom);

  // --- settings transfer (m_cMutex held) ---
  // Section 0-3 or 125 of the current settings (preset 0) or of slot 1-30;
  // null for another section. The caller queues it.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) override;
  // Queues sections 125, 0, 1, 2, 3 of the preset.
  void vSendPreset(ULONG32 ulPreset) override;
  void vSendDeviceName() override;
  bool bLockedSettingsSupported();

  // --- parameter access ---
  // The device is locked with the restricted-control-panel mode: the lock
  // options apply.
  bool bIsRestricted();
  // A lock option is set and the device is restricted.
  bool bLockBitApplies(ULONG32 ulBit);
  CFilterObj* poGetPEQ(ULONG32 ulChannel, ULONG32 ulBand);
  CDEQObj* poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand);
  LONG32 lGetCompressorThresholdCeiling() const;
  LONG32 lGetDEQThresholdCeiling() const;
  LONG32 lGetLimiterThresholdCeiling() const;
  // Queue 122 (names, routing mode) and 127 (link masks); m_cMutex held.
  void vSendChannelNamesAndLinks();
  void vSendWallPanelGains();
  // The panel's state as the device sees it; the panel takes it on a page
  // switch (CDevicePanelBase::vShowDevicePage).
  ULONG32 m_ulPanelPage = 0;
  ULONG32 m_ulPanelView = KARVO_VIEW_MATRIX;
  ULONG32 m_ulActiveChannel = 0;
  // Recalls the selected preset (parameter 13).
  void vRecallSelectedPreset();
  // The text of a routing mode ("" for a value above 7).
  static const char* pchRoutingModeName(ULONG32 ulMode);

  // --- presets and files (paths are the platform's file names) ---
  // Each answers true when the device took the file; a failure has been
  // reported to the user and changed nothing.
  bool vLoadLibrary(const std::wstring& strPath);
  bool vSaveLibrary(const std::wstring& strPath);
  bool vLoadPreset(const std::wstring& strPath);
  bool vSavePreset(const std::wstring& strPath);
  // A locked preset loaded with its locks (no password asked).
  bool vLoadLockedPreset(const std::wstring& strPath);
  // The password is the NFD UTF-8 bytes of the password dialog.
  bool vWriteLockedPresetFile(const std::wstring& strPath, const CKarvoProcObjs& cObjs,
                              const KarvoDeviceMemoryInfo& sInfo, const std::string& strPassword);
  // The password-checked load: the locks are cleared.
  bool bLoadLockedPresetWithPassword(const std::wstring& strPath, const std::string& strPassword);
  bool vLoadOutputChannel(ULONG32 ulChannel, const std::wstring& strPath);
  bool vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath);
  // Reads a preset or locked preset file into scratch records that start
  // as this type's defaults, and checks them; false with the failure's text.
  bool bReadPresetFile(const std::wstring& strPath, bool bLocked, KarvoDeviceMemoryInfo& sInfo, CKarvoProcObjs& cObjs,
                       LONG32* plVersion, std::string* pstrPasswordField, std::string& strError);
  // Makes checked records the current settings and sends them.
  void vCommitLoadedPreset(const KarvoDeviceMemoryInfo& sInfo, const CKarvoProcObjs& cObjs, bool bClearLocks);

  // --- locking (the flow is the base's; parameter 31 runs it) ---
  SDSPLockLayout sLockLayout() override;
  void vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) override;
  void vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) override;
  void vPanelLockChanged() override;

  // --- routing modes and channel names ---
  void vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                       bool bApplyXoverSettings, bool bResetSettingsToDefault);
  void vAutoRenameCurrentMemoryChannelNames();
  // Every value of a crossover record limited to the range of the filter,
  // delay, gain or limiter it goes to (vSetRoutingMode applies it too).
  void vLimitXoverInfo(XoverInfo& x) const;
  // Crossover filter types the wizard offers: 12 at 48 kHz, else 9.
  ULONG32 ulGetWizardXoverTypes();
  void vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo);
  // The names a mode gives the twelve channels (false for a value above 7).
  bool bGetAutoNames(ULONG32 ulMode, std::string astrNames[KARVO_NUM_CHANNELS]);

  // --- channel menu ---
  // The panel's right click on a channel strip; the menu opens at the mouse,
  // so the position is not used.
  void vOpenChannelMenu(LONG32 lChannel, const CXPPoint& cPosition = CXPPoint());

  // --- recalls and calibration ---
  // A recall the unit made (m_cMutex held); slot from 0.
  void vApplyPresetRecall(ULONG32 ulSlot) override;
  static void vCopyRecalledMemoryInfo(KarvoDeviceMemoryInfo& sTo, const KarvoDeviceMemoryInfo& sFrom,
                                      ULONG32 ulRecallFlags);
  // m_cMutex held.
  void vSetCalInfo(const KarvoCalInfo& sInfo);

  // --- defaults and small queries ---
  void vSetDefaultSettings(CKarvoProcObjs& cObjs, KarvoDeviceMemoryInfo& sInfo, const std::string& strName);
  ULONG32 ulGetDefaultSampleRate() const;
  // The unit's sample rate and the current routing mode, read under
  // m_cMutex: replies on the communications thread write both.
  ULONG32 ulGetUnitSampleRate();
  ULONG32 ulGetCurrentRoutingMode();
  void vSetPanelSampleRate(ULONG32 ulSampleRate);
  std::string strGetDeviceInfoText();
  bool bHasAESInputs() const;
  bool bHasAESOutputs() const;
  // Reference levels of this type (1/100 dB).
  LONG32 lGetLimiterReference() const;
  LONG32 lGetCompressorReference() const;

  // Class-wide: live Karvo devices and the warning icon they share.
  static ULONG32 ulGetInstanceCount() { return s_ulInstanceCount; }
  static CXPImage* pcGetWarningIcon() { return s_piWarningIcon; }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bReceivingSettings = false;
  KarvoDeviceInfo m_sDeviceInfo;
  KarvoDeviceMemoryInfo m_sCurrentMemoryInfo;
  KarvoDeviceMemoryInfo m_sPresetMemoryInfo[KARVO_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[KARVO_MAX_NUM_PRESETS] = {};
  CKarvoPresetSlots m_cPresetProcObjs;
  ULONG32 m_ulSelectedPreset = 0;
  KarvoCalInfo m_sCalInfo;
  bool m_bEQBypassed[KARVO_NUM_CHANNELS] = {};
  ULONG32 m_ulEQBypassMask[KARVO_NUM_CHANNELS] = {};
  CDevicePanelBase* m_pcControlPanel = nullptr;  // owned
  bool m_bRoutingWizardOpen = false;
  bool m_bPEQGraphMode = false;
  ULONG32 m_ulMessageErrorCount = 0;
  CKarvoProcObjs m_cCurrentProcObjs;
  CXPImage* m_piLogoImage = nullptr;  // owned

  // Exposed for the tests of the transfer state.
  const LoadLibraryInfo& sGetLoadLibraryInfo() const { return m_sLoadLibraryInfo; }

 private:
  // The frame handlers' parts (m_cMutex held).
  void vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) override;
  // The firmware sheet's progress (the hook, else the glue).
  std::function<void(ULONG32)> fnFirmwareProgress() override;
  bool bDecodeChannelReport(const CCommsMessage* pcMessage, std::vector<CParam>& cParams);
  void vDecodeShortReply(const CCommsMessage* pcMessage, std::vector<CParam>& cParams);
  // Posts values for the main thread to apply through the system object
  // (send off, links on), with m_bReceivingSettings (and for crosspoints
  // m_bRoutingWizardOpen) set around them when bReport is set.
  void vPostValues(std::vector<CParam> cParams, bool bReport, bool bCrosspointsKeepMode);
  // Posted panel work (main thread), when a panel exists.
  void vPostPanelRefresh();
  void vPostPanelRedrawAll();
  bool bPanelOpen() const;
  // The panel shows the page (its window need not be open).
  bool bPanelOnPage(ULONG32 ulPage);
  // Posted: only a redraw of the open panel, no new layout.
  void vPostPanelRedraw();
  bool bLockedFirmware() const;
  // Copies of settings between devices, by link flags.
  void vCopyInput(const CKarvoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags);
  void vCopyOutput(const CKarvoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags, bool bMatrix);
  void vClampCrossoverTypes(const std::vector<ULONG32>& cOutputs);
  void vRefreshPanelAfterCopy();
  // The channel parameter's object in the current settings, or null.
  CProcObj* pcGetObject(const CParamRef& cRef);
  // Parameter access parts (KarvoDeviceParams.cpp).
  void vSetDeviceParameter(CParam* pcParam, bool bSend, bool bKeep);
  CParam cGetDeviceParameter(const CParamRef& cRef);
  void vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep);
  // The edit and view lock bits of a channel parameter, or false when the
  // kind has none.
  bool bGetLockBits(const CParamRef& cRef, ULONG32& ulEdit, ULONG32& ulView) const;
  bool bRestrictedHeld() const;  // m_cMutex held
  // Channels of c's link group (c's side, bits of c's mask), ascending.
  std::vector<ULONG32> cLinkGroup(ULONG32 ulChannel) const;
  void vShowPanelPage(ULONG32 ulPage);
  void vRedrawPanelAllNow();
  void vRecomputePanelGraphs(ULONG32 ulGraphs);
  // The tracked frequency of an output's limiter: 0 with its high-pass
  // bypassed, else the high-pass frequency.
  ULONG32 ulTrackedFrequency(ULONG32 ulChannel, const CParam* pcNew);
  void vToggleEQBypass(ULONG32 ulChannel);
  void vSetRecallFlag(ULONG32 ulPreset, ULONG32 ulFlag, bool bTicked);
  void vSetPresetName(ULONG32 ulPreset, const std::string& strName);
  void vSetDeviceName(const std::string& strName);
  void vSetChannelName(ULONG32 ulChannel, const std::string& strName);
  void vRunFirmwareButton();
  bool bAsk(const std::string& strQuestion);
  // The menu's paste commands.
  void vPasteInput(ULONG32 ulChannel, ULONG32 ulWhat);
  void vPasteOutput(ULONG32 ulChannel, ULONG32 ulWhat);
  void vPasteDevice();
  void vPasteBrumoOutput(ULONG32 ulChannel);
  void vCopyToBuffer(ULONG32 ulState, ULONG32 ulChannel);

  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_piWarningIcon;
};
