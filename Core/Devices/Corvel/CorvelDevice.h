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
#include <initializer_list>
#include <string>
#include <vector>

#include "Core/Devices/Corvel/CorvelChannelMenu.h"
#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "Core/Devices/DSPFamilyDevice.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/DSPTypeDefaults.h"
#include "Core/Devices/Device.h"
#include "Core/XPPoint.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;
struct SDSPLockedField;

// Registers every Corvel type code with the device factory. Called once at
// the application's start and by the tests.
void vRegisterCorvelFamily();

using CCorvelPresetSlots = TDSPPresetSlots<CCorvelProcObjs, CORVEL_MAX_NUM_PRESETS>;

class CCorvelDevice
    : public TDSPFamilyDevice<CCorvelDevice, CCorvelProcObjs, CorvelDeviceInfo, CorvelDeviceMemoryInfo, CCorvelPresetSlots&> {
 public:
  CCorvelDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                const CXPMACAddress& cMACAddress);
  ~CCorvelDevice() override;

  // -------------------------------------------------------------------------
  // Model and record (CorvelDevice.cpp)
  // -------------------------------------------------------------------------
  // --- device slots ---
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override;
  ULONG32 ulGetNumOutputChannels() override;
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
  // The current-preset number (1-100, 0 none), read under m_cMutex.
  ULONG32 ulGetCurrentPreset();

  // What the family base reads and writes of the model, and its layout.
  TModel sFamilyModel() {
    return {{m_sDeviceInfo, m_cProcObjs, m_sCurrentMemoryInfo, m_ucPresetUsed, m_sMemoryInfo, m_cPresetProcObjs,
             CORVEL_MAX_NUM_PRESETS, CORVEL_NUM_NAMED_PRESETS},
            m_bBypassAllEQ,
            m_ulBypassAllEQBands};
  }
  static SDSPFamilyLayout sFamilyLayout(ULONG32 /*ulType*/) {
    return {CORVEL_RECORD_VERSION, CORVEL_RECORD_VERSION, true, 0, 0, FIRMWARE_SLOT_MORVANE};
  }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bUpdatingFromDevice = false;  // applying the unit's values or a recall: no preset marked modified
  CorvelDeviceInfo m_sDeviceInfo;
  CorvelDeviceMemoryInfo m_sCurrentMemoryInfo;
  CorvelDeviceMemoryInfo m_sMemoryInfo[CORVEL_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[CORVEL_MAX_NUM_PRESETS] = {};
  CCorvelPresetSlots m_cPresetProcObjs;
  ULONG32 m_ulSelectedPreset = 0;
  CorvelCalInfo m_sCalInfo;
  bool m_bBypassAllEQ[CORVEL_NUM_CHANNELS] = {};
  ULONG32 m_ulBypassAllEQBands[CORVEL_NUM_CHANNELS] = {};
  bool m_bRoutingWizardOpen = false;
  bool m_bShowGlobalEQ = false;
  ULONG32 m_ulMessageErrorCount = 0;
  std::wstring m_strFirmwareFile;
  CCorvelProcObjs m_cProcObjs;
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
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) override;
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

 private:
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) override;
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
  // Slot 53: a whole-channel report (true when applied) or a single-object
  // frame (false), decoded and posted; the main thread writes the values
  // through the routing without the send flag, a whole-channel report as
  // the unit's settings and an output report's crosspoints keeping the
  // routing mode (the comms block's flags). m_cMutex held.
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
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
  // 43-50, main thread: each takes m_cMutex around its changes of the model
  // and the queue, and calls the system object and the panel after. A slot
  // of 100 or more is ignored. Stores and deletes are queued kept, so those
  // of different slots all reach the unit.
  // The current settings into slot n (0-based): the slot keeps its name and,
  // when it held a preset, its recall flags; the stored copy has the PEQ as
  // before Bypass All EQ. The current preset becomes n + 1.
  void vStorePreset(ULONG32 ulPreset) override;
  void vStoreSelectedPreset() override;
  // The selected slot emptied and renamed "Preset n"; the current preset
  // number goes to 0 when it was that slot's.
  void vDeleteSelectedPreset() override;
  void vToggleSampleRate() override {}
  // Defaults named "Current Settings", outputs muted, header and sections
  // 0-6 queued, no current preset.
  void vResetCurrentSettings() override;
  void vShowRoutingWizard() override;
  // The same with the sheet's result; m_bRoutingWizardOpen is set while the
  // sheet runs and what it changes is one undo step (the routing-wizard
  // command runs it this way too, through the glue).
  ULONG32 ulShowRoutingWizard();
  // The sheet: the glue sets it (unset, the wizard answers 0 at once).
  static std::function<ULONG32(CCorvelDevice*)>& fnRoutingWizardSheet();
  // The unlocked PEQ bands of the panel's active channel and its link group;
  // sections 0 and 1 (inputs) or 5 and 6 (outputs) queued.
  void vResetPEQ() override;

 private:
  // With a panel: those of its graphs recomputed (vRecomputeGraphs bits,
  // 0 none), then 1012 sent. No mutex held.
  void vRefreshPanel(ULONG32 ulGraphs);

 public:
  // end of the presets block



  // -------------------------------------------------------------------------
  // Files (CorvelDeviceFiles.cpp)
  // -------------------------------------------------------------------------
  // The family's files and the Karvo files it imports (main thread; paths
  // are the platform's file names). Each load reads the whole file once
  // into scratch at the family's defaults and checks it; it answers true
  // when the device took the file, else the user has been told why and
  // nothing changed. A load of the current settings queues them (header
  // and sections 0-6), clears Bypass All EQ and the current preset number;
  // a library load replaces slots 0-29 and the 100 used bytes, queues each
  // used slot and a kept clear for each other, and starts the progress
  // (seven replies per slot sent).
  bool vLoadLibrary(const std::wstring& strPath);
  bool vSaveLibrary(const std::wstring& strPath);
  bool vLoadPreset(const std::wstring& strPath);
  bool vSavePreset(const std::wstring& strPath);
  // A locked preset as stored, locks included, no password asked.
  bool vLoadLockedPreset(const std::wstring& strPath);
  // (bLoadLockedPresetWithPassword is the family base's: the typed
  // password is wiped after the check and never logged.)
  // Shift held (the control platform's bIsShiftKeyDown): with the password,
  // else as stored.
  bool bOpenLockedPresetFile(const std::wstring& strPath);
  // Version 1 with the marked digest of the password (the file bytes of the
  // typed text, strPasswordBytes), the header and the settings given.
  bool vWriteLockedPresetFile(const std::wstring& strPath, const CCorvelProcObjs& cObjs,
                              const CorvelDeviceMemoryInfo& sInfo, const std::string& strPassword);
  // Output channel 8-15: the file goes to that output and every output
  // linked with it; sections 5 and 6 queued once. Other channels: false.
  bool vLoadOutputChannel(ULONG32 ulChannel, const std::wstring& strPath);
  bool vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath);
  bool vLoadKarvoLibrary(const std::wstring& strPath);
  bool vLoadKarvoPreset(const std::wstring& strPath);
  // A Karvo file has 8 PEQ bands: bands 8-15 go to their defaults.
  bool vLoadOutputChannelFromKarvo(ULONG32 ulChannel, const std::wstring& strPath);
  // A preset, or with psLocked a locked preset (its password field there),
  // read whole into scratch that starts at the defaults, and checked: "" or
  // the failure's text.
  std::string strReadPresetFile(const std::wstring& strPath, CorvelDeviceMemoryInfo& sInfo, CCorvelProcObjs& cObjs,
                                SDSPLockedField* psLocked);
  // Checked records become the current settings and are queued.
  void vCommitLoadedPreset(const CorvelDeviceMemoryInfo& sInfo, const CCorvelProcObjs& cObjs, bool bClearLocks);

 private:
  bool bLoadOutputChannelFile(ULONG32 ulChannel, const std::wstring& strPath, bool bKarvo);

 public:
  // end of the files block



  // -------------------------------------------------------------------------
  // Information, copies, targets (CorvelDeviceInfo.cpp)
  // -------------------------------------------------------------------------
  // The System page's lines: the unit's address, MAC, rate, firmware, serial
  // number (when the calibration holds one) and the message error count.
  std::string strGetDeviceInformation();
  // A link's copies: groups the flags leave out are kept; a device copy also
  // takes both matrices and the header but its rate and routing mode.
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override;
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override;
  // Wall-panel targets: kinds 0 (channel), 1 (local crosspoint) and, where
  // the unit has it, 12 (network crosspoint).
  std::string strGetPresetItemText(ULONG32 ulPreset) override;
  void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) override;
  std::string strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) override;
  std::string strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) override;
  // The copy groups of the link flags into the current settings (m_cMutex
  // held): input ulFrom to ulTo (0-7); output ulFrom to ulTo (0-7), with the
  // crosspoints of both matrices that feed it when bMatrix.
  void vCopyInput(const CCorvelProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags);
  void vCopyOutput(const CCorvelProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags, bool bMatrix);
  // The header fields a linked device and a pasted device take: names,
  // recall flags, the kept words and bytes and the three link arrays, not
  // the sample rate, routing mode or reserved block.
  static void vCopyLinkedHeader(CorvelDeviceMemoryInfo& sTo, const CorvelDeviceMemoryInfo& sFrom);
  // end of the information block



  // -------------------------------------------------------------------------
  // Routing and channel menu (CorvelDeviceRouting.cpp, CorvelChannelMenu.cpp)
  // -------------------------------------------------------------------------
  // Where the routing edits of a unit with ulInputs inputs point: outputs
  // from channel 8, crosspoints indexed by the device, a mode above 7
  // closing every crosspoint.
  static SDSPRoutingTarget sGetRoutingTarget(ULONG32 ulDeviceID, ULONG32 ulInputs);
  // The wizard's confirmation: the optional reset of the channels, the
  // output mutes, the crossover of the mode's ways, the matrix, the mode and
  // the 16 link bytes (inputs 0-7, outputs 0-7) spread from each group's
  // lowest channel; then the names, the masks and sections 0-6 are queued.
  void vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                       bool bApplyXoverSettings, bool bResetSettingsToDefault);
  // Names the 16 channels by the routing mode (a value above 7 keeps them)
  // and queues the header.
  void vAutoRenameCurrentMemoryChannelNames();
  // One channel's settings to another of its side, in the model only
  // (m_cMutex held); the matrices, names and masks stay.
  void vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo);
  void vLimitXoverInfo(XoverInfo& x) const;
  // The unit has no 48 dB types: the first nine.
  ULONG32 ulGetWizardXoverTypes() const { return 9; }
  // Types 511-514 have no network matrix.
  bool bHasNetworkMatrix() const;
  void vSetPresetModified(bool bModified) override;
  // The channel menu: its state, the pop-up (the glue's) and its commands.
  SCorvelMenuState sGetChannelMenuState(ULONG32 ulChannel);
  void vShowChannelMenu(ULONG32 ulChannel, const CXPPoint& cPoint = CXPPoint());
  void vHandleChannelMenuSelection(ULONG32 ulTag, ULONG32 ulChannel) override;
  void vCopyToBuffer(ULONG32 ulState, ULONG32 ulChannel);
  void vPasteInput(ULONG32 ulTag, ULONG32 ulChannel);
  void vPasteOutput(ULONG32 ulTag, ULONG32 ulChannel);
  void vPasteDevice();
  // Queues the current settings' sections (0-6, CORVEL_SECTION_HEADER);
  // m_cMutex held.
  void vQueueCurrentSections(std::initializer_list<ULONG32> cSections);
  // The panel's graphs of the bits (CCorvelControlPanel's) recomputed,
  // then its redraw sent (no mutex held); nothing without a panel.
  void vRedrawPanelGraphsNow(ULONG32 ulGraphs);
  // end of the routing block



  // -------------------------------------------------------------------------
  // Drawing (CorvelDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // The rack front (three looks: the Trelis units', type 501's, type 525's
  // without background) and the system-monitor strip over the shared
  // drawing of CDSPDevice; outputs read slots 8 and up.
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) override;
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) override;
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) override;
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;

 protected:
  SDSPStripChannel sReadStripChannel(ULONG32 ulMeter) override;

 public:
  // end of the drawing block


};
