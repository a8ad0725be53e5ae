#pragma once
// The model of one Brumo unit: a loudspeaker processor with four inputs,
// eight outputs, a graphic EQ on every input and selectable analogue or AES
// channel pairs. It holds the unit's device information, the current
// settings with their header, 100 preset slots, the calibration record and
// the device's control panel, and speaks the family's messages on the link.
//
// Threads: the frame handlers (slots 7 and 53) run on the communications
// thread with m_cMutex held and only post what must pass through the system
// object; everything else runs on the main thread and takes m_cMutex around
// each step that changes the settings model or the send queue.
//
// The class is written by concern, one block per source file; each block
// declares only what its file defines.
#include <functional>
#include <string>
#include <vector>

#include "Core/Devices/Brumo/BrumoChannelMenu.h"
#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPFamilyDevice.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/Devices/DSPTypeDefaults.h"
#include "Core/Devices/Device.h"
#include "Core/XPPoint.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;

enum : ULONG32 {
  BRUMO_TIMEOUT_MS = 50,                        // a request's time-out on an internal link
  BRUMO_EXTERNAL_TIMEOUT_MS = 500,              // the name, channel names and link masks on an external link
  BRUMO_SECTION_EXTERNAL_TIMEOUT_MS = 1000,     // a settings section or header on an external link
  BRUMO_SETTINGS_SENT_EXTERNAL_TIMEOUT_MS = 250,
  BRUMO_PRESET_STATUS_EXTERNAL_TIMEOUT_MS = 200,
  BRUMO_LOCKED_SETTINGS_MIN_FIRMWARE = 100120,  // versions above can hold locked settings
  BRUMO_RECORD_VERSION = 1,                     // of the system-file record
  BRUMO_SNAPSHOT_VERSION = 1
};

// Device-level parameters (channel word DEVICE_LEVEL_CHANNEL): the commands,
// texts and switches of the control panel.
enum : ULONG32 {
  BRUMO_PARAM_PAGE_ROUTING = 0,  // pages 0-6 are parameters 0-6
  BRUMO_PARAM_PAGE_EQ = 1,
  BRUMO_PARAM_PAGE_DEQ = 2,
  BRUMO_PARAM_PAGE_GEQ = 3,
  BRUMO_PARAM_PAGE_PRESETS = 4,
  BRUMO_PARAM_PAGE_SYSTEM = 5,
  BRUMO_PARAM_PAGE_MONITOR = 6,
  BRUMO_PARAM_SELECT_CHANNEL = 7,
  BRUMO_PARAM_DEVICE_NAME = 8,
  BRUMO_PARAM_VIEW_MATRIX = 9,
  BRUMO_PARAM_VIEW_LIMITERS = 10,
  BRUMO_PARAM_UPGRADE_FIRMWARE = 11,
  BRUMO_PARAM_IDENTIFY = 12,
  BRUMO_PARAM_STORE_PRESET = 13,
  BRUMO_PARAM_RECALL_PRESET = 14,
  BRUMO_PARAM_DELETE_PRESET = 15,
  BRUMO_PARAM_RENAME_PRESET = 16,
  BRUMO_PARAM_PRESET_NAME = 17,
  BRUMO_PARAM_PRESET_LIST = 18,
  BRUMO_PARAM_PRESET_RECALL_OPTION = 19,
  // 20 is no parameter.
  BRUMO_PARAM_CHANNEL_NAME = 21,
  BRUMO_PARAM_ROUTING_WIZARD = 22,
  BRUMO_PARAM_ROUTING_MODE_TEXT = 23,
  BRUMO_PARAM_OPEN_PRESET_FILE = 24,
  BRUMO_PARAM_SAVE_PRESET_FILE = 25,
  BRUMO_PARAM_RESET_SETTINGS = 26,
  BRUMO_PARAM_AES_MODE = 27,
  BRUMO_PARAM_SAVE_LIBRARY = 28,
  BRUMO_PARAM_OPEN_LIBRARY = 29,
  BRUMO_PARAM_LINKED_CHANNEL_NAMES = 30,
  BRUMO_PARAM_CURRENT_PRESET_NAME = 31,
  BRUMO_PARAM_LOCK = 32,
  BRUMO_PARAM_SHOW_GLOBAL_EQ = 33,
  BRUMO_PARAM_BYPASS_ALL_EQ = 34,
  BRUMO_PARAM_GEQ_FLAT = 35,
  BRUMO_PARAM_RESET_PEQ = 36,
  BRUMO_NUM_DEVICE_PARAMS = 37
};

// Registers every Brumo type code with the device factory. Called once at the
// application's start and by the tests; a static initialiser could be dropped
// from the static library.
void vRegisterBrumoFamily();

using CBrumoPresetSlots = TDSPPresetSlots<CBrumoProcObjs, BRUMO_MAX_NUM_PRESETS>;

class CBrumoDevice
    : public TDSPFamilyDevice<CBrumoDevice, CBrumoProcObjs, BrumoDeviceInfo, BrumoDeviceMemoryInfo, CBrumoPresetSlots&> {
 public:
  // What the device asks of its panel is CDevicePanelBase's virtuals.
  CBrumoDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
               const CXPMACAddress& cMACAddress, void* pvExternalLink = nullptr);
  ~CBrumoDevice() override;

  // -------------------------------------------------------------------------
  // Model and record (BrumoDevice.cpp)
  // -------------------------------------------------------------------------
  // --- device slots ---
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override;
  ULONG32 ulGetNumOutputChannels() override;
  void vEndRoutingWizard() override;
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_BRUMO; }
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;
  void vSetPresetModified(bool bModified) override;

  // --- the lock's storage (the flow is the base's) ---
  void vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) override;
  void vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) override;

  // --- small queries ---
  // The channel's level meter in dB while connected, else -200.
  float fGetChannelMeterLevel(ULONG32 ulChannel);
  // The pairs A&B and C&D, and 1&2 .. 7&8, switch between analogue and AES.
  bool bHasSelectableInputPairs() const;
  bool bHasSelectableOutputPairs() const;

  // --- panel work (the family base posts the refresh and the redraw) ---
  // Only a redraw of the open panel, no new layout.
  void vPostPanelRedraw();

  // What the family base reads and writes of the model, and its layout: a
  // loaded device's panel starts on its routing page.
  TModel sFamilyModel() {
    return {{m_sDeviceInfo, m_cCurrentSettings, m_sCurrentMemoryInfo, m_ucPresetUsed, m_sPresetMemoryInfo,
             m_cPresetSettings, BRUMO_MAX_NUM_PRESETS, BRUMO_NUM_SAVED_PRESETS},
            m_abEQBypassAll,
            m_aulEQBypassMask};
  }
  static SDSPFamilyLayout sFamilyLayout(ULONG32 /*ulType*/) {
    return {BRUMO_RECORD_VERSION, BRUMO_SNAPSHOT_VERSION, false, BRUMO_PARAM_PAGE_ROUTING, 0, FIRMWARE_SLOT_BRUMO};
  }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bApplyingPreset = false;  // values not from user edits: no preset marked modified
  BrumoDeviceInfo m_sDeviceInfo;
  BrumoDeviceMemoryInfo m_sCurrentMemoryInfo;
  BrumoDeviceMemoryInfo m_sPresetMemoryInfo[BRUMO_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[BRUMO_MAX_NUM_PRESETS] = {};
  CBrumoPresetSlots m_cPresetSettings;
  ULONG32 m_ulSelectedPreset = 0;
  BrumoCalInfo m_sCalInfo;
  bool m_abEQBypassAll[BRUMO_NUM_CHANNELS] = {};
  ULONG32 m_aulEQBypassMask[BRUMO_NUM_CHANNELS] = {};
  bool m_bRoutingWizardOpen = false;
  bool m_bShowGlobalEQ = false;
  ULONG32 m_ulMeterStatus = 0;
  std::wstring m_strFirmwarePath;
  CBrumoProcObjs m_cCurrentSettings;
  // end of the model block



  // -------------------------------------------------------------------------
  // Queue, transfer, device messages, channel replies (BrumoDeviceComms.cpp)
  // -------------------------------------------------------------------------
  // 51 is the base's (AT_END_EXCEPT_DURING_TRANSFER): the repeat rule, then
  // behind the head while a preset transfer runs, its own GET_PRESET_DATA
  // requests at the end. Caller holds m_cMutex.
  // Section 0-4 or 125 of the current settings (preset 0) or of slot 1-30;
  // null for another section. The caller queues it; m_cMutex held.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) override;
  // Queues sections 125, 0, 1, 3, 4, 2 of the preset; m_cMutex held.
  void vSendPreset(ULONG32 ulPreset) override;
  // Queues SET_DEVICE_NAME; m_cMutex held.
  void vSendDeviceName() override;
  // The firmware can take locked settings (takes m_cMutex).
  bool bLockedSettingsSupported();
  // 54: with m_cMutex held (vGoOnline).
  void vSynchroniseSettings(ULONG32 ulMode) override;
  // A recall the unit or a wall panel made; slot from 0; m_cMutex held.
  void vApplyPresetRecall(ULONG32 ulSlot) override;
  // The preset name always; channel names and link masks by side unless
  // the recall flags keep them; the settings words and the last 16 bytes.
  static void vCopyPresetHeader(BrumoDeviceMemoryInfo& sTo, const BrumoDeviceMemoryInfo& sFrom,
                                ULONG32 ulRecallFlags);
  // 7: one device-level frame; m_cMutex held. Unit-supplied slots, counts
  // and lengths are checked against the frame and the tables first: a frame
  // that fails is ignored with a trace and changes nothing.
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  // 53: a whole-channel report (true) or a single-object report (false),
  // decoded and posted; the main thread writes the values through the
  // routing without the send flag. m_cMutex held.
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  // By the posted flags: a whole-channel report (m_bApplyingPreset held
  // around it) whose crosspoints keep the routing mode (m_bRoutingWizardOpen
  // held around them).
  void vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) override;
  // Stores the calibration record and queues SET_CAL_INFO; m_cMutex held.
  void vSetCalInfo(const BrumoCalInfo& sInfo);
  SDSPFirmwareLayout sFirmwareLayout() override;
  // The transfer state, for the tests.
  GetSetPresetInfo& sPresetTransfer() { return m_sGetSetPresetInfo; }
  LoadLibraryInfo& sLibraryLoad() { return m_sLoadLibraryInfo; }

 protected:
  // Wall-panel changes are the user's: written with the send flag.
  void vPostUnitValues(std::vector<CParam> cParams) override;

 private:
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandleLibraryProgress(ULONG32 ulLength, const UCHAR* puc);
  // Firmware 1 to BRUMO_LOCKED_SETTINGS_MIN_FIRMWARE cannot hold locked settings.
  bool bLockedFirmware() const;
  bool bPanelOnPage(ULONG32 ulPage) const;
  // Posted: the panels showing the current preset's name redraw it.
  void vPostCurrentPresetNameUpdate();

 public:
  // end of the comms block



  // -------------------------------------------------------------------------
  // Information, copies, targets (BrumoDeviceInfo.cpp)
  // -------------------------------------------------------------------------
  // The System page's lines about the unit (takes m_cMutex).
  std::string strGetDeviceInfoText();
  // 35, 36: a link group copies its master's settings (a Brumo device) into
  // this one, by the group's flags; the master is read under its own mutex
  // first. The whole copy leaves no current preset, the channel copy keeps it.
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override;
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override;
  // 37-42: the wall-panel targets (none while the MAC address is null).
  std::string strGetPresetItemText(ULONG32 ulPreset) override;
  void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) override;
  std::string strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) override;
  std::string strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) override;
  void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) override;

 private:
  // One input or output of a master's settings into this device's; m_cMutex held.
  void vCopyInput(const CBrumoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags);
  void vCopyOutput(const CBrumoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags, bool bMatrix);
  // Main thread, no mutex held: the 96 kHz crossover rule for the outputs.
  void vClampCrossoverTypes(const std::vector<ULONG32>& cOutputs);

 public:
  // end of the information block



  // -------------------------------------------------------------------------
  // Parameters (BrumoDeviceParams.cpp)
  // -------------------------------------------------------------------------
  // --- reading and editing (slots 18-21, 32) ---
  // A channel edit applies to the addressed object, spreads to the linked
  // channels in the model (mute and polarity stay), is refused by the lock
  // options with the send flag, and queues the object's message when sent
  // online. Device-level references are the commands.
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cParamRef) override;
  bool bParameterHidden(CParamRef cParamRef) override;
  std::string strGetChannelName(ULONG32 ulChannel) override;
  // The panel's objects: filter 0-7 or 0-15 a band, then the crossover
  // filters (input 8; output 16, 17); DEQ band 0-2 and graphic EQ of an
  // input (null for an output).
  CFilterObj* poGetPEQ(ULONG32 ulChannel, ULONG32 ulIndex);
  CDEQObj* poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand);
  CGEQObj* poGetGEQ(ULONG32 ulChannel);
  LONG32 lGetMaxOutputLevel() const { return BRUMO_MAX_OUTPUT_LEVEL; }
  // Option 0-4 of a used slot 0-29 as its box shows it; false otherwise.
  bool bGetPresetRecallOption(ULONG32 ulSlot, ULONG32 ulOption);
  // Queues the 192-byte gain block to every wall panel (no mutex held).
  void vSendGainsToWallPanels();
  // The object of a channel reference in the current settings, or null for
  // a word out of range; m_cMutex held.
  CProcObj* pcGetObject(const CParamRef& cRef);
  // The panel's state as the device keeps it: the page (0-6), the page-0
  // view (BRUMO_PARAM_VIEW_MATRIX or BRUMO_PARAM_VIEW_LIMITERS) and the
  // active channel. The panel takes them on vShowDevicePage.
  ULONG32 m_ulPanelPage = BRUMO_PARAM_PAGE_ROUTING;
  ULONG32 m_ulPanelView = BRUMO_PARAM_VIEW_MATRIX;
  ULONG32 m_ulActiveChannel = 0;
  // The element of parameter 18 that holds the selection.
  static constexpr ULONG32 PRESET_LIST_SELECTION = 30;

 private:
  void vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep);
  CParam cGetDeviceParameter(const CParamRef& cRef);

 public:
  // end of the parameters block



  // -------------------------------------------------------------------------
  // Commands (BrumoDeviceCommands.cpp)
  // -------------------------------------------------------------------------
  // --- device-level commands (parameters 0-36) and their messages ---
  ULONG32 ulGetLinkFlags(CParamRef cParamRef) override;
  // Queue SET_CHANNEL_NAMES, then SET_ROUTING_MODE, from the current
  // header; m_cMutex held.
  void vSendChannelNamesAndRouting();
  // Queues FLASH_ID; m_cMutex held.
  void vSendFlashID();
  // One recall option of a used slot 0-29 (options 0-3: true clears the
  // "no" bit; 4: true sets 0x10); anything else changes nothing.
  void vSetPresetRecallOption(ULONG32 ulSlot, ULONG32 ulOption, bool bValue);
  // After the firmware sheet: a finished upload takes the image's version;
  // the System page shows again.
  void vFirmwareUpgradeStarted(bool bFinished);
  // Recalls the selected slot (parameter 14): what its recall flags keep.
  void vRecallSelectedPreset();
  // The parts of a slot's settings a recall takes by its flags (inputs,
  // crosspoints, outputs); m_cMutex held.
  static void vCopyRecalledSettings(CBrumoProcObjs& cTo, const CBrumoProcObjs& cFrom, ULONG32 ulRecallFlags);
  // The graph bits of vRecomputeGraphs after a recall: every graph.
  static constexpr ULONG32 PANEL_GRAPHS_ALL = 0xFFFFFFFF;
  // What the commands ask of the platform glue: the routing wizard and the
  // file panels. The glue installs them; unset, the command does nothing.
  struct SCommandGlue {
    std::function<ULONG32(CBrumoDevice*)> fnRunRoutingWizard;
    std::function<void(CBrumoDevice*)> fnOpenPresetFile;
    std::function<void(CBrumoDevice*)> fnSavePresetFile;
    std::function<void(CBrumoDevice*)> fnSaveLockedPreset;
    std::function<void(CBrumoDevice*)> fnSaveLibrary;
    std::function<void(CBrumoDevice*)> fnOpenLibrary;
  };
  static SCommandGlue& sGlue();
  SDSPLockLayout sLockLayout() override;
  void vPanelLockChanged() override;

 private:
  void vSetDeviceParameter(CParam* pcParam);
  void vSetDeviceName(const std::string& strText);
  void vSetChannelName(ULONG32 ulChannel, const std::string& strName);
  void vSetPresetName(ULONG32 ulSlot, const std::string& strName);
  void vToggleBypassAllEQ(ULONG32 ulChannel);
  void vRunRoutingWizard();
  void vShowPanelPage(ULONG32 ulPage);
  void vRedrawPanelAllNow();
  bool bAsk(const std::string& strQuestion);
  bool bSelectedPresetUsed();

 public:
  // end of the commands block



  // -------------------------------------------------------------------------
  // Presets (BrumoDevicePresets.cpp)
  // -------------------------------------------------------------------------
  // 43-50, main thread: each takes m_cMutex around its changes of the model
  // and the queue, and calls the system object and the panel after. The
  // store and delete requests are queued kept, so stores and deletes of
  // different slots all reach the unit.
  void vStorePreset(ULONG32 ulPreset) override;
  void vStoreSelectedPreset() override;
  void vDeleteSelectedPreset() override;
  // The sample rate is not switched on this family.
  void vToggleSampleRate() override {}
  // Defaults, outputs muted, sections 2, 125, 0, 1, 3, 4 queued.
  void vResetCurrentSettings() override;
  void vShowRoutingWizard() override;
  // The panel's active channel (an input) and the inputs linked with it:
  // one message, for the active channel.
  void vForceGEQFlat() override;
  // The unlocked PEQ bands of the panel's active channel and its link group.
  void vResetPEQ() override;
  // end of the presets block



  // -------------------------------------------------------------------------
  // Files (BrumoDeviceFiles.cpp)
  // -------------------------------------------------------------------------
  // The family's own files and the Karvo files it imports (paths are the
  // platform's file names). Each load reads the whole file once into
  // scratch and checks it; it answers true when the device took the file,
  // else the user has been told why and nothing changed. A load of the
  // current settings queues them for the unit, sets the current-preset byte
  // to 0 and clears the bypass-all-EQ state; a library load replaces the
  // stored presets, queues slots 1-30 and starts the load progress.
  bool vLoadLibrary(const std::wstring& strPath);
  bool vLoadKarvoLibrary(const std::wstring& strPath);
  bool vLoadPreset(const std::wstring& strPath);
  bool vLoadPresetFromKarvo(const std::wstring& strPath);
  // A locked preset with its locks (no password asked).
  bool vLoadLockedPreset(const std::wstring& strPath);
  // The channel is an output's (4-11); its link group takes the file.
  bool vLoadOutputChannel(ULONG32 ulChannel, const std::wstring& strPath);
  bool vLoadOutputChannelFromKarvo(ULONG32 ulChannel, const std::wstring& strPath);
  bool vSaveLibrary(const std::wstring& strPath);
  bool vSavePreset(const std::wstring& strPath);
  // The password is the file bytes of the typed text (strPasswordBytes).
  bool vSaveLockedPresetFile(const std::wstring& strPath, const CBrumoProcObjs& cObjs,
                             const BrumoDeviceMemoryInfo& sInfo, const std::string& strPassword);
  bool vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath);
  // A preset, or with psLocked a locked preset (its password field there),
  // read whole into scratch that starts at the defaults, and checked: "" or
  // the failure's text.
  std::string strReadPresetFile(const std::wstring& strPath, BrumoDeviceMemoryInfo& sInfo, CBrumoProcObjs& cObjs,
                                SDSPLockedField* psLocked);
  // Makes checked records the current settings and queues them.
  void vCommitLoadedPreset(const BrumoDeviceMemoryInfo& sInfo, const CBrumoProcObjs& cObjs, bool bClearLocks);
  // Load progress of the tests.
  const LoadLibraryInfo& sGetLoadLibraryInfo() const { return m_sLoadLibraryInfo; }

 private:
  // m_cMutex held: the library's records become slots 1-30 and are queued,
  // the others cleared on the unit.
  template <class TObjs, class FConvert>
  void vCommitLibrary(TDSPLibraryScratch<TObjs>& s, FConvert fnConvert);
  // An output-channel file of the family or of Karvo (8 PEQ bands).
  bool bLoadOutputChannelFile(ULONG32 ulChannel, const std::wstring& strPath, bool bKarvo);
  // Checked output records into the channel's link group, then sections 3,
  // 4 and 2 queued.
  void vCommitOutputChannel(ULONG32 ulChannel, const CBrumoProcObjs& cScratch, bool bKarvoBands);
  void vRefreshPanel(ULONG32 ulGraphs);

 public:
  // end of the files block



  // -------------------------------------------------------------------------
  // Routing and channel menu (BrumoDeviceRouting.cpp, BrumoChannelMenu.cpp)
  // -------------------------------------------------------------------------
  // --- routing modes (main thread; each takes m_cMutex around its own steps) ---
  // The wizard's confirmation: resets the settings first when asked, mutes
  // every output, applies the crossover record to the mode's ways when asked
  // (modes 0-2 have none and take none), routes the matrix, stores the mode
  // and the 12 link bytes, makes each link group a copy of its lowest member
  // and queues the names, the mode and settings sections 0, 1, 3, 4, 2.
  void vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                       bool bApplyXoverSettings, bool bResetSettingsToDefault);
  // Names the twelve channels after the current mode and queues the header;
  // a mode byte above 7 (a damaged file or unit) names nothing.
  void vAutoRenameCurrentMemoryChannelNames();
  // One channel's settings to another of the same side, in the current
  // settings only; m_cMutex held.
  void vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo);
  // Every crossover value limited to the range of the object it goes to.
  void vLimitXoverInfo(XoverInfo& x) const;
  // Crossover filter types the wizard offers: all twelve.
  ULONG32 ulGetWizardXoverTypes() const { return XOVER_NUM_TYPES; }

  // --- channel menu (main thread) ---
  // The panel's right click on a channel strip; the menu opens at the mouse,
  // so the point is not used.
  void vShowChannelMenu(ULONG32 ulChannel, const CXPPoint& cPoint = CXPPoint());
  // What the menu of the channel offers (lock options, copy buffers).
  SBrumoMenuState sGetChannelMenuState(ULONG32 ulChannel);
  // 52: a tag of the menu (1-12) for the channel.
  void vHandleChannelMenuSelection(ULONG32 ulTag, ULONG32 ulChannel) override;
  // Graphs the panel recomputes after a change (bits of vRecomputeGraphs,
  // the panel's own).
  enum : ULONG32 {
    BRUMO_GRAPH_COMPRESSOR = 1,
    BRUMO_GRAPH_DEQ = 2,
    BRUMO_GRAPH_PEQ = 4,
    BRUMO_GRAPH_GEQ = 8,
    BRUMO_GRAPH_ALL = 15
  };

 private:
  void vCopyToBuffer(ULONG32 ulState, ULONG32 ulChannel);
  void vPasteInput(ULONG32 ulTag, ULONG32 ulChannel);
  void vPasteOutput(ULONG32 ulTag, ULONG32 ulChannel);
  void vPasteDevice();
  // Queues settings sections of the current settings; m_cMutex held.
  void vQueueSections(std::initializer_list<ULONG32> cSections);

 public:
  // end of the routing block



  // -------------------------------------------------------------------------
  // Drawing (BrumoDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // Slots 15-17: the rack item (always 40 high), the system-monitor strip
  // (202 wide) and its twelve meter bars alone.
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* prcItem) override;
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pcContext, bool bMetersOnly, const CXPRect& rcStrip) override;
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcStrip) override;
  // One bar, levels in dB, the unlit part in whole units; returns rcMeter's
  // bar rectangle.
  CXPRect vDrawMeterBar(XPGraphicsContextRef pcContext, const CXPRect& rcMeter, bool bPeak, bool bMuted, float fLevel,
                        float fMaximum, float fMinimum);
  // An output's ceiling is its level meter's parameter 1 (a gain).
  SDSPStripChannel sReadStripChannel(ULONG32 ulMeter) override;
  // end of the drawing block

};
