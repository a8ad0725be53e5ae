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

#include "Core/Devices/DSPFamilyDevice.h"
#include "Core/Devices/DSPTypeDefaults.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;

// Registers type 502 with the device factory. Called once at the
// application's start and by the tests.
void vRegisterTarvexFamily();

using CTarvexPresetSlots = TDSPPresetSlots<CTarvexProcObjs, TARVEX_MAX_NUM_PRESETS>;

class CTarvexDevice
    : public TDSPFamilyDevice<CTarvexDevice, CTarvexProcObjs, TarvexDeviceInfo, TarvexDeviceMemoryInfo, CTarvexPresetSlots&> {
 public:
  // -------------------------------------------------------------------------
  // Model, records, snapshots, sections, queue, push and pull
  // (TarvexDevice.cpp, TarvexDeviceComms.cpp, TarvexSections.cpp)
  // -------------------------------------------------------------------------
  CTarvexDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                const CXPMACAddress& cMACAddress);
  ~CTarvexDevice() override;

  // --- device slots ---
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override { return 0; }
  ULONG32 ulGetNumOutputChannels() override {
    return m_ulDeviceType == TARVEX_DEVICE_TYPE ? ULONG32{TARVEX_NUM_OUTPUTS} : 0u;
  }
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
  // The current-preset number (1-100, 0 none), read under m_cMutex.
  ULONG32 ulGetCurrentPreset();

  // What the family base reads and writes of the model, and its layout.
  TModel sFamilyModel() {
    return {{m_cInfo, m_cCurrentProcObjs, m_cCurrentMemoryInfo, m_ucPresetUsed, m_cPresetMemoryInfo,
             m_cPresetProcObjs, TARVEX_MAX_NUM_PRESETS, TARVEX_NUM_NAMED_PRESETS},
            m_bEQBypassed,
            m_ulEQBypassedBands};
  }
  static SDSPFamilyLayout sFamilyLayout(ULONG32 /*ulType*/) {
    return {TARVEX_RECORD_VERSION, TARVEX_RECORD_VERSION, true, 0, 0, FIRMWARE_SLOT_TARVEX, true};
  }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bIgnorePresetModified = false;  // applying the unit's values or a recall: no preset marked modified
  TarvexDeviceInfo m_cInfo;
  TarvexDeviceMemoryInfo m_cCurrentMemoryInfo;
  TarvexDeviceMemoryInfo m_cPresetMemoryInfo[TARVEX_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[TARVEX_MAX_NUM_PRESETS] = {};
  CTarvexPresetSlots m_cPresetProcObjs;
  ULONG32 m_ulSelectedPreset = 0;
  TarvexCalInfo m_cCalInfo;
  bool m_bEQBypassed[TARVEX_NUM_OUTPUTS] = {};
  ULONG32 m_ulEQBypassedBands[TARVEX_NUM_OUTPUTS] = {};
  bool m_bRoutingWizardOpen = false;
  bool m_bShowGlobalEQ = false;
  ULONG32 m_ulMessageErrorCount = 0;
  std::wstring m_strFirmwarePath;
  CTarvexProcObjs m_cCurrentProcObjs;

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
  // 7: one device-level frame; m_cMutex held (the read handler's, or the
  // system object's around a wall-panel item event). Slots, sections,
  // counts and lengths the unit supplies are checked against the frame
  // first: a frame that fails is ignored with a trace and changes nothing.
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  // 53: an output's whole-channel block (true when applied) or a
  // single-object frame (false), decoded and posted; the main thread writes
  // the values through the routing without the send flag, a block's with
  // m_bIgnorePresetModified held. m_cMutex held.
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  // The unit's recall of slot 0-99 into the current settings by the slot's
  // recall flags; nothing is sent. m_cMutex held; the change itself runs on
  // the main thread (the panel's graphs read the settings).
  void vApplyRecalledPreset(ULONG32 ulSlot);
  // Main thread: posted values through the routing without the send flag; a
  // report of the unit's settings (REPORTED_CHANNEL_REPORT) with
  // m_bIgnorePresetModified held around it.
  void vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) override;

 protected:
  void vApplyPresetRecall(ULONG32 ulSlot) override { vApplyRecalledPreset(ulSlot); }

 private:
  void vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandleCurrentSection(ULONG32 ulLength, const UCHAR* puc);
  // The panel is open on view ulView (read on either thread).
  bool bPanelOnView(ULONG32 ulView) const;
  // Posted for the main thread: the panels redraw the current preset's name.
  void vPostCurrentPresetNameUpdate();

 public:
  // end of the replies block



  // -------------------------------------------------------------------------
  // Information, routing, files (TarvexDeviceInfo.cpp, TarvexDeviceRouting.cpp,
  // TarvexDeviceFiles.cpp; the menu and the glue: TarvexChannelMenu.cpp,
  // TarvexGlue.cpp)
  // -------------------------------------------------------------------------
  // --- information and meters (main thread) ---
  // The System view's six lines (the serial number's left out for 0 and
  // 0xFFFFFFFF).
  std::string strGetDeviceInfoText();
  // 34: the meters inside the system-monitor strip.
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;
  // Output o's first meter in dB; -200 when not connected or o >= 16.
  float fGetOutputMeterLevel(ULONG32 ulOutput);

  // --- a link's first member copied in (35, 36; main thread) ---
  // The groups the link flags leave in, output by output, and the header's
  // names, links and words whatever the flags; the source is read under its
  // own mutex and let go before this device's is taken.
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override;
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override;

  // --- wall-panel targets (37-42): none while the MAC address is null ---
  std::string strGetPresetItemText(ULONG32 ulPreset) override;
  void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) override;
  std::string strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) override;
  std::string strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) override;

  // --- output links, the channel menu, going offline (main thread) ---
  // Stores the sixteen masks and sends them (SET_ROUTING_MODE, 64 bytes);
  // each group's lowest output is copied to its members; then the output
  // sections (and the delays', when a delay was copied) follow.
  void vSetOutputLinks(const ULONG32 aulMasks[TARVEX_NUM_OUTPUTS]);
  // Output a's gain, delay, EQ gain, PEQ bands, crossover and limiter onto
  // output b of the current settings; queues nothing. m_cMutex held.
  void vCopyOutputChannel(ULONG32 ulFrom, ULONG32 ulTo);
  // The output's context menu (the glue pops it up); only an offered item
  // is carried out.
  void vShowChannelMenu(ULONG32 ulOutput);
  struct STarvexMenuState sGetChannelMenuState(ULONG32 ulOutput);
  // 52: TARVEX_MENU_* on output c (a tag of another item does nothing).
  void vHandleChannelMenuSelection(ULONG32 ulTag, ULONG32 ulOutput) override;

  // --- device files (TarvexDeviceFiles.cpp; main thread) ---
  // A load reads the whole file once into scratch, checks it and only then
  // changes the device: a short, damaged or other-version file changes
  // nothing and says why. True when loaded or written.
  bool vSaveLibrary(const std::wstring& strPath);
  bool vLoadLibrary(const std::wstring& strPath);
  bool vSavePresetFile(const std::wstring& strPath);
  bool vLoadPresetFile(const std::wstring& strPath);
  // A locked preset with its locks (the password is not asked).
  bool vLoadLockedPreset(const std::wstring& strPath);
  // (bLoadLockedPresetWithPassword is the family base's.)
  // Output c's records, or the file's into c and every output linked to it.
  bool vSaveOutputChannel(ULONG32 ulOutput, const std::wstring& strPath);
  bool vLoadOutputChannel(ULONG32 ulOutput, const std::wstring& strPath);

 private:
  // Output groups of a link copy from cFrom's output f onto this device's
  // output t (m_cMutex held); the matrix column and network input gain with
  // bMatrix, the EQ gain with the output gain with bEQGain.
  void vCopyOutputGroups(const CTarvexProcObjs& cFrom, ULONG32 f, ULONG32 t, ULONG32 ulFlags, bool bMatrix,
                         bool bEQGain);
  // The header fields a device copy or paste takes (m_cMutex held).
  void vCopyLinkedHeader(const TarvexDeviceMemoryInfo& sFrom);
  void vPasteOutput(ULONG32 ulTag, ULONG32 ulOutput);
  void vPasteDevice();
  void vCopyToBuffer(ULONG32 ulState, ULONG32 ulOutput);
  friend TDSPFamilyDevice;  // its preset-file loads read and commit here
  std::string strReadPresetFile(const std::wstring& strPath, TarvexDeviceMemoryInfo& sInfo, CTarvexProcObjs& cObjs,
                                struct SDSPLockedField* psLocked);
  void vCommitLoadedPreset(const TarvexDeviceMemoryInfo& sInfo, const CTarvexProcObjs& cObjs, bool bClearLocks);

 public:
  // end of the information block



  // -------------------------------------------------------------------------
  // Drawing (TarvexDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // 15: the rack front, always 40 high (measured without a context).
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) override;
  // 16: the system-monitor strip, 250 wide and 140 high for sixteen outputs.
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) override;
  // 17: the sixteen output bars from 20 right of the strip's left.
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) override;

 protected:
  // Output ulMeter's level, mute, limiter reduction and scale top.
  SDSPStripChannel sReadStripChannel(ULONG32 ulMeter) override;

 public:
  // end of the drawing block


};
