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

#include "Core/Devices/Device.h"
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

class CBaseControlPanel;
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
  KARVO_OBJ_GAIN = 0,
  KARVO_OBJ_MATRIX = 1,
  KARVO_OBJ_DELAY = 2,
  KARVO_OBJ_FILTER = 3,
  KARVO_OBJ_LIMITER = 4,
  KARVO_OBJ_COMPRESSOR = 5,
  KARVO_OBJ_DEQ = 6,
  KARVO_OBJ_LEVEL_METER = 7,
  KARVO_OBJ_LIMITER_METER = 8,
  KARVO_OBJ_DEQ_METER = 9,
  KARVO_OBJ_COMPRESSOR_METER = 10,
  // Filter numbers (element word of kind 3).
  KARVO_INPUT_HPF = 6,
  KARVO_OUTPUT_HPF = 8,
  KARVO_OUTPUT_LPF = 9
};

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
  // are set, devices have no panel and the glue's reports go nowhere.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CBaseControlPanel*(CKarvoDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: the panel must show its current page again (and
    // take the sample rate) before it is redrawn.
    std::function<void(CKarvoDevice*)> fnRefreshPanel;
    // Communications thread, with the device's mutex held: whether the open
    // panel's current page shows a meter (kind, channel, DEQ band). Reads
    // only the panel's page and active channel; must not block.
    std::function<bool(CKarvoDevice*, ULONG32, ULONG32, ULONG32)> fnPanelShowsMeter;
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
  CBaseControlPanel* pcGetControlPanel() override { return m_pcControlPanel; }
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  void vGoOffline() override;
  bool bIsLocked() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
  void vEndRoutingWizard() override { m_bRoutingWizardOpen = false; }
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_KARVO; }
  std::string strGetChannelName(ULONG32 ulChannel) override;
  ULONG32 ulGetLinkFlags(CParamRef cParamRef) override;
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override;
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override;
  std::string strGetPresetItemText(ULONG32 ulPreset) override;
  void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) override;
  std::string strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) override;
  std::string strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) override;
  void vAddCommsMessage(CCommsMessage* pcMessage) override;
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  void vSynchroniseSettings(ULONG32 ulMode) override;
  void vSetPresetModified(bool bModified) override;

  // --- rack and system-monitor drawing (KarvoDeviceDrawing.cpp) ---
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* prcStrip) override;
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pcContext, bool bMetersOnly, const CXPRect& rcStrip) override;
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcStrip) override;
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;
  float fGetMeterLevel(ULONG32 ulChannel);
  CXPRect rcDrawMeterQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcBar, bool bClip, bool bMute, float fLevel,
                               float fTop, float fBottom);

  // --- settings transfer (m_cMutex held) ---
  // Section 0-3 or 125 of the current settings (preset 0) or of slot 1-30;
  // null for another section. The caller queues it.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection);
  // Queues sections 125, 0, 1, 2, 3 of the preset.
  void vSendPreset(ULONG32 ulPreset);
  void vSendDeviceName();
  bool bLockedSettingsSupported();

  // --- recalls and calibration ---
  // A recall the unit made (m_cMutex held); slot from 0.
  void vApplyPresetRecall(ULONG32 ulSlot);
  static void vCopyRecalledMemoryInfo(KarvoDeviceMemoryInfo& sTo, const KarvoDeviceMemoryInfo& sFrom,
                                      ULONG32 ulRecallFlags);
  // m_cMutex held.
  void vSetCalInfo(const KarvoCalInfo& sInfo);

  // --- defaults and small queries ---
  void vSetDefaultSettings(CKarvoProcObjs& cObjs, KarvoDeviceMemoryInfo& sInfo, const std::string& strName);
  ULONG32 ulGetDefaultSampleRate() const;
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
  CKarvoProcObjs m_cPresetProcObjs[KARVO_MAX_NUM_PRESETS];
  ULONG32 m_ulSelectedPreset = 0;
  KarvoCalInfo m_sCalInfo;
  bool m_bEQBypassed[KARVO_NUM_CHANNELS] = {};
  ULONG32 m_ulEQBypassMask[KARVO_NUM_CHANNELS] = {};
  CBaseControlPanel* m_pcControlPanel = nullptr;  // owned
  bool m_bRoutingWizardOpen = false;
  bool m_bPEQGraphMode = false;
  ULONG32 m_ulMessageErrorCount = 0;
  std::wstring m_strFirmwareFilePath;
  CKarvoProcObjs m_cCurrentProcObjs;
  CXPImage* m_piLogoImage = nullptr;  // owned

  // Exposed for the tests of the transfer state.
  const GetSetPresetInfo& sGetPresetTransfer() const { return m_sGetSetPresetInfo; }
  const LoadLibraryInfo& sGetLoadLibraryInfo() const { return m_sLoadLibraryInfo; }

 private:
  // The frame handlers' parts (m_cMutex held).
  void vHandleFirmwareReply(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  void vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc);
  void vHandleItemEvent(ULONG32 ulLength, const UCHAR* puc);
  void vHandleGainsOrMutes(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  bool bDecodeChannelReport(const CCommsMessage* pcMessage, std::vector<CParam>& cParams);
  void vDecodeShortReply(const CCommsMessage* pcMessage, std::vector<CParam>& cParams);
  // Posts values for the main thread to apply through the system object
  // (send off, links on), with m_bReceivingSettings (and for crosspoints
  // m_bRoutingWizardOpen) set around them when bReport is set.
  void vPostValues(std::vector<CParam> cParams, bool bReport, bool bCrosspointsKeepMode);
  // Queues a device-level request.
  void vQueueRequest(LONG32 lChannel, ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength, ULONG32 ulTimeout,
                     bool bKeep, bool bExpectReply = true);
  void vQueueChannelReports();
  // Posted panel work (main thread), when a panel exists.
  void vPostPanelWork(ULONG32 ulRedrawCode);
  void vPostPanelRefresh();
  void vPostPanelRedrawAll();
  bool bPanelOpen() const;
  bool bSystemMonitorShown() const;
  bool bLockedFirmware() const;
  ULONG32 ulTimeout(ULONG32 ulExternal) const;
  // Copies of settings between devices, by link flags.
  void vCopyInput(const CKarvoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags);
  void vCopyOutput(const CKarvoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags, bool bMatrix);
  void vClampCrossoverTypes(const std::vector<ULONG32>& cOutputs);
  void vRefreshPanelAfterCopy();
  // The channel parameter's object in the current settings, or null.
  CProcObj* pcGetObject(const CParamRef& cRef);

  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_piWarningIcon;
};
