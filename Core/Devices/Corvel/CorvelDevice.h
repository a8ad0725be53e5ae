#pragma once
// The model of one Corvel unit: the eight-by-eight matrix processor (type
// 501) and the four-input, eight-output processors (511-514, 521-525). Every
// type has a local mixing matrix; the settings block also carries a network
// matrix on every type. The device holds the unit's information, the
// current settings with their header, 100 preset slots, the calibration
// record and its control panel, and speaks the family's messages.
//
// Channels are 0-7 inputs and 8-15 outputs on every type.
//
// Threads: the frame handlers (slots 7 and 53) run on the communications
// thread with m_cMutex held and only decode and post; the main thread
// applies. Everything else runs on the main thread and takes m_cMutex around
// each step that changes the settings model or the send queue.
//
// The class is written by concern, one block per source file; each block
// declares only what its files define.
#include <functional>
#include <string>
#include <vector>

#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "Core/Devices/Device.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;

// Registers every Corvel type code with the device factory. Called once at
// the application's start and by the tests.
void vRegisterCorvelFamily();

class CCorvelDevice : public CDSPDevice {
 public:
  // What the control panel's and the platform glue's code plug in. Until they
  // are set, devices have no panel and the glue's reports go nowhere.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CDevicePanelBase*(CCorvelDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: firmware upload progress in 1/100 % (10000 done).
    std::function<void(CCorvelDevice*, ULONG32)> fnFirmwareProgress;
    // Main thread, posted: a warning for the user.
    std::function<void(const std::string&)> fnWarning;
    // Main thread, posted: a library load of this device moved on (percent).
    std::function<void(CCorvelDevice*, ULONG32)> fnLibraryProgress;
  };
  static SHooks& sHooks();

  CCorvelDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                const CXPMACAddress& cMACAddress);
  ~CCorvelDevice() override;

  // -------------------------------------------------------------------------
  // Model and record (CorvelDevice.cpp)
  // -------------------------------------------------------------------------
  // --- device slots ---
  void vXPSerialise(CXPArchive* pcArchive) override;
  CDeviceSnapshotData* pcCreateSnapshotData() override;
  void vRecallSnapshot(CDeviceSnapshotData* pcData) override;
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override;
  ULONG32 ulGetNumOutputChannels() override;
  CBaseControlPanel* pcGetControlPanel() override;
  void vGoOffline() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
  void vEndRoutingWizard() override;
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_CORVEL; }
  // Channel frames carry 16 channel slots on every type.
  ULONG32 ulGetChannelSlotCount() override { return CORVEL_NUM_CHANNELS; }

  // --- defaults and reference levels ---
  // The settings block and its header at the family's defaults, the header
  // named strName (63 bytes at most). No mutex: the caller's objects.
  void vSetDefaultSettings(CCorvelProcObjs& cObjs, CorvelDeviceMemoryInfo& sInfo, const std::string& strName);
  LONG32 lGetCompressorReferenceLevel() const { return CORVEL_REFERENCE_LEVEL; }
  LONG32 lGetDEQReferenceLevel() const { return CORVEL_REFERENCE_LEVEL; }
  LONG32 lGetLimiterReferenceLevel() const {
    return bIsAmplifierDevice() ? CORVEL_AMPLIFIER_LIMITER_REFERENCE : CORVEL_REFERENCE_LEVEL;
  }
  // Locked-preset files are offered beside preset files.
  bool bAllowLockedPresetFiles() const { return true; }
  // The resource name of the brand's logo (the drawing code loads it).
  const char* pchLogoName() const;
  // The unit's sample rate and the current-preset number (1-100, 0 none),
  // read under m_cMutex.
  ULONG32 ulGetUnitSampleRate();
  ULONG32 ulGetCurrentPreset();

  // --- panel work, posted to the main thread when a panel exists ---
  bool bPanelOpen() const;
  void vPostPanelRefresh();
  void vPostPanelRedrawAll();

  // Class-wide: live Corvel devices and the warning icon they share (loaded
  // by whoever draws it first, freed with the last device).
  static ULONG32 ulGetInstanceCount() { return s_ulInstanceCount; }
  static CXPImage*& pcWarningIcon() { return s_pcWarningIcon; }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bUpdatingFromDevice = false;  // applying the unit's values or a recall: no preset marked modified
  CorvelDeviceInfo m_sDeviceInfo;
  CorvelDeviceMemoryInfo m_sCurrentMemoryInfo;
  CorvelDeviceMemoryInfo m_sMemoryInfo[CORVEL_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[CORVEL_MAX_NUM_PRESETS] = {};
  CCorvelProcObjs m_cPresetProcObjs[CORVEL_MAX_NUM_PRESETS];
  ULONG32 m_ulSelectedPreset = 0;
  CorvelCalInfo m_sCalInfo;
  bool m_bBypassAllEQ[CORVEL_NUM_CHANNELS] = {};
  ULONG32 m_ulBypassAllEQBands[CORVEL_NUM_CHANNELS] = {};
  CDevicePanelBase* m_pcControlPanel = nullptr;  // owned; a CCorvelControlPanel
  bool m_bRoutingWizardOpen = false;
  bool m_bShowGlobalEQ = false;
  ULONG32 m_ulMessageErrorCount = 0;
  std::wstring m_strFirmwareFile;
  CCorvelProcObjs m_cProcObjs;
  CXPImage* m_piLogoImage = nullptr;  // owned
  // end of the model block



  // -------------------------------------------------------------------------
  // Queue, transfer, device messages (CorvelDeviceComms.cpp)
  // -------------------------------------------------------------------------
  // The queue is the base's AT_END_EXCEPT_DURING_TRANSFER rule (slot 51):
  // repeats dropped unless kept; while a preset fetch runs, behind the head,
  // except the fetch's own GET_PRESET_DATA requests.
  // SET_PRESET_DATA of section 0-6, or SET_PRESET_HEADER for 125, of the
  // current settings (preset 0) or slot 1-30 (kept, 100 ms); null for
  // another section or preset. The caller queues it; m_cMutex held.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection);
  // Queues the header and sections 0-6 of the preset; m_cMutex held.
  void vSendPreset(ULONG32 ulPreset) override;
  // Queues SET_DEVICE_NAME; m_cMutex held.
  void vSendDeviceName() override;
  // 54: push (1) or pull; m_cMutex held (vGoOnline).
  void vSynchroniseSettings(ULONG32 ulMode) override;
  // 7: one device-level frame; m_cMutex held. Slots, counts and lengths the
  // unit supplies are checked against the frame first: a frame that fails
  // is ignored with a trace and changes nothing.
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  // The unit's recall of slot 0-99 into the current settings by the slot's
  // recall flags; nothing is sent. m_cMutex held; the change itself runs on
  // the main thread (the panel's graphs read the settings).
  void vApplyRecalledPreset(ULONG32 ulSlot);
  // The header part of a recall: name, rate, the settings words and bytes
  // always; each input's name and masks unless 0x2 keeps the inputs, each
  // output's unless 0x8 keeps the outputs.
  static void vCopyRecalledMemoryInfo(CorvelDeviceMemoryInfo& sTo, const CorvelDeviceMemoryInfo& sFrom,
                                      ULONG32 ulRecallFlags);
  // Flags of posted values: a report of the unit's settings
  // (m_bUpdatingFromDevice held around it) whose crosspoints keep the
  // routing mode (m_bRoutingWizardOpen held around them).
  enum : ULONG32 { REPORTED_UNIT_SETTINGS = 1, REPORTED_CROSSPOINTS_KEEP_MODE = 2 };
  void vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) override;
  // The transfer state, for the tests.
  GetSetPresetInfo& sPresetTransfer() { return m_sGetSetPresetInfo; }
  LoadLibraryInfo& sLibraryLoad() { return m_sLoadLibraryInfo; }

 protected:
  void vApplyPresetRecall(ULONG32 ulSlot) override { vApplyRecalledPreset(ulSlot); }
  std::function<void(ULONG32)> fnFirmwareProgress() override;

 private:
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc);
  void vHandleCurrentSection(ULONG32 ulLength, const UCHAR* puc);
  void vHandleDeviceOptions(ULONG32 ulLength, const UCHAR* puc);
  void vHandleLibraryProgress(ULONG32 ulLength, const UCHAR* puc);
  // The panel is open on view ulView (read on either thread).
  bool bPanelOnView(ULONG32 ulView) const;
  // Posted for the main thread: the panels redraw the device parameter.
  void vPostDeviceParameterUpdate(ULONG32 ulParameter);
  // Posted: the panel recomputes its graphs, then redraws whole.
  void vPostPanelGraphsAndRedrawAll();

 public:
  // end of the comms block



  // -------------------------------------------------------------------------
  // Channel replies (CorvelDeviceReplies.cpp)
  // -------------------------------------------------------------------------
  // end of the replies block



  // -------------------------------------------------------------------------
  // Parameters (CorvelDeviceParams.cpp, CorvelDeviceReads.cpp, CorvelDeviceCommands.cpp)
  // -------------------------------------------------------------------------
  // --- device slots ---
  // 18: a device-level reference is a command (CorvelDeviceCommands.cpp),
  // any other an edit of the object it names. No mutex held by the caller.
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cRef) override;
  bool bParameterHidden(CParamRef cRef) override;
  std::string strGetChannelName(ULONG32 ulChannel) override;
  ULONG32 ulGetLinkFlags(CParamRef cParamRef) override;
  // 25: the base's upload, with the path kept in m_strFirmwareFile.
  void vStartFirmwareUpgrade(const std::wstring& strPath) override;

  // The filter of band b of channel c (inputs: PEQ 0-7, 8 the high-pass;
  // outputs: PEQ 0-15, 16 HPF, 17 LPF) and DEQ band b of input c; null for a
  // word out of range. m_cMutex held while the object is used.
  CFilterObj* poGetPEQ(ULONG32 ulChannel, ULONG32 ulBand);
  CDEQObj* poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand);
  // Channel ulChannel's mask links it with ulOther (same side, ulOther's
  // bit in ulChannel's mask, or ulChannel itself). m_cMutex held.
  bool bIsChannelLinked(ULONG32 ulChannel, ULONG32 ulOther);
  // Channels of ulChannel's link group, ascending; m_cMutex held.
  std::vector<ULONG32> cLinkGroup(ULONG32 ulChannel);
  // The header's names and masks as the shared channel helpers take them.
  static SDSPChannelTable sChannelTable(const CorvelDeviceMemoryInfo& sHeader);
  // Recall switch 0-4 of preset 0-29 (switches 0-3 on while their "no" bit
  // is clear, 4 while 0x10 is set); false for an empty slot.
  bool bGetPresetRecallFlag(ULONG32 ulPreset, ULONG32 ulSwitch);
  // Sets a recall switch of a used slot 0-29 and queues the slot's flags
  // (also when nothing changed); a preset of 100 or more does nothing.
  void vSetPresetRecallFlag(ULONG32 ulPreset, ULONG32 ulSwitch, bool bOn);
  // The lock options (bits of ulRestrictionFlags) of an edit: edit and view
  // bit, or the edit bit alone; 0 for an edit none refuses.
  static ULONG32 ulCorvelLockMask(const CParamRef& cRef, bool bEditBitOnly);
  // SET_CHANNEL_NAMES then SET_ROUTING_MODE (m_cMutex held); SET_FLASH_ID
  // (m_cMutex held); the 592-byte gains note for the wall panels (no mutex
  // held).
  void vSendChannelNames();
  void vSendFlashID();
  void vSendWallPanelGains();
  // After the firmware sheet: a finished upload (1) gives the unit the
  // image's version; the System page is shown again.
  void vOnFirmwareSheetClosed(ULONG32 ulResult);

  // What the platform glue runs for the file and wizard commands (main
  // thread, no mutex held); unset, those commands do nothing.
  struct SCommandGlue {
    std::function<void(CCorvelDevice*)> fnOpenPresetFile;
    std::function<void(CCorvelDevice*)> fnSavePresetFile;
    std::function<void(CCorvelDevice*)> fnSaveLockedPreset;
    std::function<void(CCorvelDevice*)> fnSaveLibrary;
    std::function<void(CCorvelDevice*)> fnOpenLibrary;
    std::function<void(CCorvelDevice*)> fnRunRoutingWizard;
  };
  static SCommandGlue& sGlue();
  // vRecomputeGraphs: every graph of the panel.
  static constexpr ULONG32 PANEL_GRAPHS_ALL = 0xFFFFFFFF;

 protected:
  // The lock's storage and the family's PIN sheet (the base runs the flows).
  SDSPLockLayout sLockLayout() override;
  void vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) override;
  void vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) override;
  void vPanelLockChanged() override;

 private:
  // The object a channel reference names, or null; m_cMutex held.
  CProcObj* pcGetObject(const CParamRef& cRef);
  void vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep);
  void vSetDeviceParameter(CParam* pcParam);
  CParam cGetDeviceParameter(const CParamRef& cRef);
  // Panel steps (no mutex held): the page with the channel (one of 16, else
  // the panel's own stays), and a synchronous redraw.
  void vShowPanelPage(ULONG32 ulPage, ULONG32 ulChannel);
  void vRedrawPanelAllNow();
  bool bAsk(const std::string& strQuestion);
  bool bSelectedPresetUsed();
  void vSetDeviceName(const std::string& strText);
  void vSetChannelName(ULONG32 ulChannel, const std::string& strName);
  void vSetPresetName(ULONG32 ulSlot, const std::string& strName);
  // The recall of the selected slot: what its recall flags take of the
  // block (vCopyRecalledSettings, also the unit's own recalls) and of the
  // header (vCopyRecalledMemoryInfo), copied under m_cMutex.
  void vRecallSelectedPreset();
  static void vCopyRecalledSettings(CCorvelProcObjs& t, const CCorvelProcObjs& f, ULONG32 ulFlags);
  void vToggleBypassAllEQ(ULONG32 ulChannel);

 public:
  // end of the parameters block



  // -------------------------------------------------------------------------
  // Presets (CorvelDevicePresets.cpp)
  // -------------------------------------------------------------------------
  // end of the presets block



  // -------------------------------------------------------------------------
  // Files (CorvelDeviceFiles.cpp)
  // -------------------------------------------------------------------------
  // end of the files block



  // -------------------------------------------------------------------------
  // Information, copies, targets (CorvelDeviceInfo.cpp)
  // -------------------------------------------------------------------------
  // end of the information block



  // -------------------------------------------------------------------------
  // Routing and channel menu (CorvelDeviceRouting.cpp, CorvelChannelMenu.cpp)
  // -------------------------------------------------------------------------
  // end of the routing block



  // -------------------------------------------------------------------------
  // Drawing (CorvelDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // end of the drawing block



 private:
  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_pcWarningIcon;
};
