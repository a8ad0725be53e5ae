#pragma once
// The model of one Tarvex unit (type 502): sixteen network inputs feed a
// 16 x 16 matrix whose sixteen outputs each carry an EQ gain, sixteen PEQ
// bands, a crossover pair, gain with mute and polarity, delay and limiter.
// The family has no input channels: channels 0-15 are the outputs. The
// device holds the unit's information, the current settings with their
// header, 100 preset slots, the calibration record and its control panel,
// and speaks the family's messages.
//
// Threads: the frame handlers (slots 7 and 53) run on the communications
// thread with m_cMutex held and only decode and post; the main thread
// applies. Everything else runs on the main thread and takes m_cMutex around
// each step that changes the settings model or the send queue.
//
// The class is written by concern, one block per owner and its source
// files; each block declares only what its files define.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Core/Devices/Device.h"
#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;

// Registers type 502 with the device factory. Called once at the
// application's start and by the tests.
void vRegisterTarvexFamily();

class CTarvexDevice : public CDSPDevice {
 public:
  // -------------------------------------------------------------------------
  // Model, records, snapshots, sections, queue, push and pull
  // (TarvexDevice.cpp, TarvexDeviceComms.cpp, TarvexSections.cpp)
  // -------------------------------------------------------------------------
  // What the control panel's and the platform glue's code plug in. Until they
  // are set, devices have no panel and the glue's reports go nowhere.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CDevicePanelBase*(CTarvexDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: firmware upload progress in 1/100 % (10000 done).
    std::function<void(CTarvexDevice*, ULONG32)> fnFirmwareProgress;
    // Main thread, posted: a warning for the user.
    std::function<void(const std::string&)> fnWarning;
    // Main thread, posted: a library load of this device moved on (percent).
    std::function<void(CTarvexDevice*, ULONG32)> fnLibraryProgress;
  };
  static SHooks& sHooks();

  CTarvexDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                const CXPMACAddress& cMACAddress);
  ~CTarvexDevice() override;

  // --- device slots ---
  void vXPSerialise(CXPArchive* pcArchive) override;
  CDeviceSnapshotData* pcCreateSnapshotData() override;
  void vRecallSnapshot(CDeviceSnapshotData* pcData) override;
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override { return 0; }
  ULONG32 ulGetNumOutputChannels() override {
    return m_ulDeviceType == TARVEX_DEVICE_TYPE ? ULONG32{TARVEX_NUM_OUTPUTS} : 0u;
  }
  CBaseControlPanel* pcGetControlPanel() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
  void vEndRoutingWizard() override;
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_TARVEX; }
  // Channel frames carry the sixteen outputs.
  ULONG32 ulGetChannelSlotCount() override { return TARVEX_NUM_OUTPUTS; }

  // --- defaults and reference levels ---
  // The settings block and its header at the family's defaults, the header
  // named strName (63 bytes at most). No mutex: the caller's objects.
  void vSetDefaultSettings(CTarvexProcObjs& cObjs, TarvexDeviceMemoryInfo& sInfo, const std::string& strName);
  LONG32 lGetLimiterReferenceLevel() const {
    return bIsAmplifierDevice() ? TARVEX_AMPLIFIER_REF_LEVEL : TARVEX_REF_LEVEL;
  }
  // Locked-preset files are offered beside preset files.
  bool bLockedPresetsAllowed() const { return true; }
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

  // Class-wide: live Tarvex devices and the warning icon they share (loaded
  // by whoever draws it first, freed with the last device).
  static ULONG32 ulGetInstanceCount() { return s_ulInstanceCount; }
  static CXPImage*& pcWarningIcon() { return s_pcWarningIcon; }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bIgnorePresetModified = false;  // applying the unit's values or a recall: no preset marked modified
  TarvexDeviceInfo m_cInfo;
  TarvexDeviceMemoryInfo m_cCurrentMemoryInfo;
  TarvexDeviceMemoryInfo m_cPresetMemoryInfo[TARVEX_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[TARVEX_MAX_NUM_PRESETS] = {};
  CTarvexProcObjs m_cPresetProcObjs[TARVEX_MAX_NUM_PRESETS];
  ULONG32 m_ulSelectedPreset = 0;
  TarvexCalInfo m_cCalInfo;
  bool m_bEQBypassed[TARVEX_NUM_OUTPUTS] = {};
  ULONG32 m_ulEQBypassedBands[TARVEX_NUM_OUTPUTS] = {};
  CDevicePanelBase* m_pcControlPanel = nullptr;  // owned; a CTarvexControlPanel
  bool m_bRoutingWizardOpen = false;
  bool m_bShowGlobalEQ = false;
  ULONG32 m_ulMessageErrorCount = 0;
  std::wstring m_strFirmwarePath;
  CTarvexProcObjs m_cCurrentProcObjs;
  CXPImage* m_piLogoImage = nullptr;  // owned

  // --- sections, queue, push and pull (TarvexDeviceComms.cpp) ---
  // The queue is the base's AT_END_EXCEPT_DURING_TRANSFER rule (slot 51):
  // repeats dropped unless kept; while a preset fetch runs, behind the head,
  // except the fetch's own GET_PRESET_DATA requests.
  // SET_PRESET_DATA of section 0-9, or SET_PRESET_HEADER for 125, of the
  // current settings (set 0) or slot set - 1 (sets 1-30; kept, 100 ms);
  // null for another section or set. The caller queues it; m_cMutex held.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulSet, ULONG32 ulSection) override;
  // Queues the header and sections 0-9 of the set; m_cMutex held.
  void vSendPreset(ULONG32 ulSet) override;
  // Queues the current settings' sections (0-9, TARVEX_SECTION_HEADER) in
  // that order; m_cMutex held.
  void vQueueCurrentSections(std::initializer_list<ULONG32> cSections);
  // Queues SET_DEVICE_NAME (49 characters at most); m_cMutex held.
  void vSendDeviceName() override;
  // 54: push (1) or pull; m_cMutex held (vGoOnline).
  void vSynchroniseSettings(ULONG32 ulMode) override;
  // The transfer state, for the tests.
  GetSetPresetInfo& sPresetTransfer() { return m_sGetSetPresetInfo; }
  LoadLibraryInfo& sLibraryLoad() { return m_sLoadLibraryInfo; }

 protected:
  // The lock's storage (ulLockCode, ulRestrictionFlags of m_cInfo) and the
  // family's layout of it; the base answers bIsLocked from them.
  SDSPLockLayout sLockLayout() override;
  void vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) override;
  void vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) override;

 public:
  // end of the model block



  // -------------------------------------------------------------------------
  // Parameters, reads, device commands, presets (TarvexDeviceParams.cpp,
  // TarvexDeviceReads.cpp, TarvexDeviceCommands.cpp, TarvexDevicePresets.cpp)
  // -------------------------------------------------------------------------
  // --- device slots ---
  // 18: a device-level reference is a command (TarvexDeviceCommands.cpp),
  // any other an edit of the object it names. No mutex held by the caller.
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cRef) override;
  bool bParameterHidden(CParamRef cRef) override;
  // 32: output n's name, empty above 15.
  std::string strGetChannelName(ULONG32 ulOutput) override;
  ULONG32 ulGetLinkFlags(CParamRef cParamRef) override;
  // 25: the base's upload, with the path kept in m_strFirmwarePath.
  void vStartFirmwareUpgrade(const std::wstring& strPath) override;
  // 55: with a recalled preset, the first change marks it modified (bit 7
  // of ucCurrentPreset) and the panels show its name with "*" again; false
  // clears the mark. Nothing while m_bIgnorePresetModified is set.
  void vSetPresetModified(bool bModified) override;

  // 43-50, main thread: each takes m_cMutex around its changes of the
  // model and the queue, and calls the system object and the panel after.
  // The current settings into slot n (0-99): the slot keeps its name and,
  // when it held a preset, its recall flags; the stored copy has the PEQ
  // as before Bypass All EQ. STORE_PRESET (457 bytes) and CLEAR_PRESET name
  // their slot only in the payload, so both are queued kept: one for
  // another slot never replaces one not yet sent.
  void vStorePreset(ULONG32 ulSlot) override;
  void vStoreSelectedPreset() override;
  // The selected slot emptied and named "Preset n"; the current preset
  // goes to 0 when it was that slot.
  void vDeleteSelectedPreset() override;
  void vToggleSampleRate() override {}
  // Defaults named "Current Settings", every output muted, the header and
  // sections 0-9 queued, no current preset.
  void vResetCurrentSettings() override;
  void vShowRoutingWizard() override;
  // The unlocked PEQ bands (lock byte 0) of the panel's output and the
  // outputs linked to it at their default frequencies; sections 6-9
  // queued. Without a panel there is no output shown: nothing.
  void vResetPEQ() override;

  // The filter of element e of output n (PEQ 0-15, 16 HPF, 17 LPF) of the
  // current settings; null for a word out of range. m_cMutex held while
  // the object is used.
  CFilterObj* poGetPEQ(ULONG32 ulOutput, ULONG32 ulElement);
  // Outputs of output n's link group (ulLinkMasks[n] of the current
  // header, n itself always), ascending; m_cMutex held.
  std::vector<ULONG32> cLinkGroup(ULONG32 ulOutput);
  // The header's names and 32-bit masks as the shared channel helpers take them.
  static SDSPChannelTable sChannelTable(const TarvexDeviceMemoryInfo& sHeader);
  // Recall flag type 0-4 of slot 0-29 (types 0-3 on while their bit is
  // clear, 4 while 0x10 is set); false for an empty slot.
  bool bGetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag);
  // Sets a recall flag of a used slot 0-29 and queues the slot's flags
  // (also when nothing changed); a slot above 29 does nothing.
  void vSetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag, bool bOn);
  // The lock options (masks of ulRestrictionFlags) that refuse an edit
  // (edit and view option) or disable its control (the edit option); 0
  // for an edit none refuses.
  static ULONG32 ulTarvexLockMask(const CParamRef& cRef, bool bEditBitOnly);
  // SET_CHANNEL_NAMES (197 bytes) then SET_ROUTING_MODE (64); FLASH_ID
  // (m_cMutex held for both). The 2128-byte gains note for the wall
  // panels: its bytes (m_cMutex held), and sending it (no mutex held).
  void vSendChannelNames();
  void vSendFlashID();
  std::vector<UCHAR> cWallPanelGains();
  void vSendWallPanelGains();
  // What a recall with the slot's recall flags takes: of the block, the
  // matrix and network input gains unless 0x4, every output's objects and
  // EQ gain unless 0x8 (assignment: locks included, reference levels and
  // meters kept); of the header, all but the output names and the three
  // mask tables, which follow the outputs (unless 0x8).
  static void vCopyRecalledSettings(CTarvexProcObjs& t, const CTarvexProcObjs& f, ULONG32 ulFlags);
  static void vCopyRecalledMemoryInfo(TarvexDeviceMemoryInfo& sTo, const TarvexDeviceMemoryInfo& sFrom,
                                      ULONG32 ulRecallFlags);

  // What the platform glue runs for the file and linking commands (main
  // thread, no mutex held); unset, those commands do nothing.
  struct SCommandGlue {
    std::function<void(CTarvexDevice*)> fnOpenPresetFile;
    std::function<void(CTarvexDevice*)> fnSavePresetFile;
    std::function<void(CTarvexDevice*)> fnSaveLockedPreset;
    std::function<void(CTarvexDevice*)> fnSaveLibrary;
    std::function<void(CTarvexDevice*)> fnOpenLibrary;
    // The output-linking sheet; answers its result.
    std::function<ULONG32(CTarvexDevice*)> fnRunLinkingSheet;
  };
  static SCommandGlue& sGlue();
  // vRecomputeGraphs: every graph of the panel.
  static constexpr ULONG32 PANEL_GRAPHS_ALL = 0xFFFFFFFF;

 protected:
  // The panel lays itself out again and shows its view (the lock hides
  // and disables its controls).
  void vPanelLockChanged() override;

 private:
  // The object a channel reference names, or null; m_cMutex held.
  CProcObj* pcGetObject(const CParamRef& cRef);
  void vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep);
  void vSetDeviceParameter(CParam* pcParam);
  CParam cGetDeviceParameter(const CParamRef& cRef);
  bool bSelectedPresetUsed();
  void vSetDeviceName(const std::string& strText);
  void vSetOutputName(ULONG32 ulOutput, const std::string& strName);
  void vSetPresetName(ULONG32 ulSlot, const std::string& strName);
  // The recall of the selected slot by its recall flags, copied under
  // m_cMutex; the outputs are muted through the routing after.
  void vRecallSelectedPreset();
  void vToggleBypassAllEQ(ULONG32 ulOutput);
  // With a panel: its graphs recomputed (when asked), then 1012 sent. No
  // mutex held.
  void vRefreshPanel(bool bGraphs);

 public:
  // end of the parameters block



  // -------------------------------------------------------------------------
  // Device messages and replies (TarvexDeviceReplies.cpp,
  // TarvexChannelReplies.cpp)
  // -------------------------------------------------------------------------
  // end of the replies block



  // -------------------------------------------------------------------------
  // Information, routing, files (TarvexDeviceInfo.cpp, TarvexDeviceRouting.cpp,
  // TarvexDeviceFiles.cpp)
  // -------------------------------------------------------------------------
  // end of the information block



  // -------------------------------------------------------------------------
  // Drawing (TarvexDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // end of the drawing block



 private:
  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_pcWarningIcon;
};
