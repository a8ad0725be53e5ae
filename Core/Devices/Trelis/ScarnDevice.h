#pragma once
// The model of one Scarn unit: a small loudspeaker processor with two
// inputs and two or four outputs (types 203, 205, 208, 219, 223, 226, 227,
// 229, 234, 238). The device holds the unit's information, the current
// settings with their header, 50 preset slots, the calibration record and
// its control panel, and speaks the family's messages.
//
// Channels: 0 and 1 are the inputs, 2-3 (or 2-5) the outputs. Headers keep
// their channel names and link bytes in fixed slots: 0-3 inputs, 4-7
// outputs.
//
// Threads: the frame handlers (slots 7 and 53) run on the communications
// thread with m_cMutex held and only decode and post; the main thread
// applies. Everything else runs on the main thread and takes m_cMutex around
// each step that changes the settings model or the send queue.
//
// The class is written by concern, one block per owner and its source files;
// each block declares only what its files define.
#include <functional>
#include <string>
#include <vector>

#include "Core/Devices/DSPFamilyDevice.h"
#include "Core/Devices/DSPTypeDefaults.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/Trelis/ScarnDeviceHelper.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;
struct SDSPLockedField;

// Registers every Scarn type code with the device factory. Called once at
// the application's start and by the tests.
void vRegisterScarnFamily();

using CScarnPresetSlots = TDSPPresetSlots<CScarnProcObjs, SCARN_MAX_NUM_PRESETS>;

class CScarnDevice
    : public TDSPFamilyDevice<CScarnDevice, CScarnProcObjs, ScarnDeviceInfo, ScarnDeviceMemoryInfo, CScarnPresetSlots&> {
 public:
  // -------------------------------------------------------------------------
  // Model, records, queue, transfer, device messages, links
  // (ScarnDevice.cpp, ScarnDeviceComms.cpp)
  // -------------------------------------------------------------------------
  // The hooks are the family base's. The
  // panel's vRefreshFromDevice takes the unit's sample rate and shows its
  // current view again; its vRecomputeGraphs recomputes the EQ and
  // compressor curves.
  CScarnDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
               const CXPMACAddress& cMACAddress);
  ~CScarnDevice() override;

  // --- device slots ---
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override { return ulScarnInputs(m_ulDeviceType); }
  ULONG32 ulGetNumOutputChannels() override { return ulScarnOutputs(m_ulDeviceType); }
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_SCARN; }
  // Channel frames carry the block's eight channel slots.
  ULONG32 ulGetChannelSlotCount() override { return SCARN_BLOCK_CHANNELS; }

  // --- type table, defaults, information ---
  LONG32 lGetInputReferenceLevel() const { return lScarnInputReference(m_ulDeviceType); }
  LONG32 lGetOutputReferenceLevel() const { return lScarnOutputReference(m_ulDeviceType); }
  // The panel lays out and shows its per-output controls at every rate.
  bool bOutputControlsAtAnyRate() const { return true; }
  // A channel's level meter in dB; -200 when not connected, 0 for a number
  // outside the device's channels.
  float fGetChannelLevel(ULONG32 ulChannel);
  // "IP Address", "MAC Address", "Sample Rate" and "Firmware Version"
  // lines, each ending with a newline.
  std::string strGetDeviceInformation();
  // The family's defaults of a settings block and its header (the
  // reference levels of the type, meters at the floor, links alone,
  // channel names Input A-D and Output 1-4); with bCrossovers the high- and
  // low-pass defaults too (the current settings only). No mutex: the
  // caller's objects.
  void vSetDefaultSettings(CScarnProcObjs& cObjs, ScarnDeviceMemoryInfo& sInfo, bool bCrossovers);
  // The resource name of the brand's logo (the drawing code loads it).
  const char* pchLogoName() const;


  // What the family base reads and writes of the model, and its layout: a
  // loaded device's panel keeps its view.
  TModel sFamilyModel() {
    return {{m_sDeviceInfo, m_cProcObjs, m_sCurrentMemoryInfo, m_ucPresetUsed, m_sMemoryInfo, m_cPresetProcObjs,
             SCARN_MAX_NUM_PRESETS, SCARN_NUM_SAVED_PRESETS},
            {},
            {}};
  }
  static SDSPFamilyLayout sFamilyLayout(ULONG32 ulType) {
    return {SCARN_RECORD_VERSION, SCARN_RECORD_VERSION, true, -1, SCARN_NO_CURRENT_PRESET, ulScarnFirmwareSlot(ulType)};
  }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bUpdatingFromDevice = false;  // applying the unit's values or a recall: no preset marked modified
  ULONG32 m_ulReportedChannels = 0;    // a bit per channel reported whose DEQ bands are not reset yet
  ScarnDeviceInfo m_sDeviceInfo;
  ScarnDeviceMemoryInfo m_sCurrentMemoryInfo;
  ScarnDeviceMemoryInfo m_sMemoryInfo[SCARN_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[SCARN_MAX_NUM_PRESETS] = {};
  CScarnPresetSlots m_cPresetProcObjs;
  ScarnCalInfo m_sCalInfo;
  ULONG32 m_ulSelectedPreset = 0;
  CScarnProcObjs m_cProcObjs;

  // --- queue, transfer, device messages ---
  // The queue is the base's AT_END_EXCEPT_DURING_TRANSFER rule (slot 51):
  // repeats dropped unless kept; while a preset fetch runs, behind the head,
  // except the fetch's own GET_PRESET_DATA requests.
  // SET_PRESET_DATA of section 0 or 1, or SET_PRESET_HEADER for 125, of the
  // current settings (preset 0) or slot preset - 1 (1-25), kept, 100 ms;
  // null for another section or preset. The caller queues it; m_cMutex held.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) override;
  // Queues the header and sections 0 and 1 of the preset; m_cMutex held.
  void vSendPreset(ULONG32 ulPreset) override;
  // 54: push (1) or pull; m_cMutex held (vGoOnline).
  void vSynchroniseSettings(ULONG32 ulMode) override;
  // 7: one device-level frame; m_cMutex held. Slots, counts and lengths the
  // unit supplies are checked against the frame first: a frame that fails
  // is ignored with a trace and changes nothing.
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  // The linking sheet's links: stored, sent, each link group's master
  // copied to its members, the current settings sent; then the panel
  // shows them. Main thread, no mutex held.
  void vSetLinks(const UCHAR aucLinks[SCARN_NUM_LINK_BYTES]);
  // Channels a and b are of one group and b's bit is set in a's link byte.
  // m_cMutex held or not: reads one byte.
  bool bChannelsLinked(ULONG32 ulChannelA, ULONG32 ulChannelB) const;
  // One channel's settings to another of its group in the current settings
  // (never crosspoints, names or links); m_cMutex held.
  void vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo);
  // Queues FLASH_ID; m_cMutex held.
  void vSendFlashID();
  // The transfer state, for the tests.
  GetSetPresetInfo& sPresetTransfer() { return m_sGetSetPresetInfo; }
  LoadLibraryInfo& sLibraryLoad() { return m_sLoadLibraryInfo; }

 protected:
  // 512-byte blocks; the start request 1000 ms, the rest 50 ms, on any link.
  SDSPFirmwareLayout sFirmwareLayout() override;

 private:
  void vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) override;
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) override;
  // The panel is open on view ulView (read on either thread).
  bool bPanelOnView(ULONG32 ulView) const;

 public:
  // end of the sdev block



  // -------------------------------------------------------------------------
  // Parameters and presets (ScarnDeviceParams.cpp, ScarnDevicePresets.cpp)
  // -------------------------------------------------------------------------
  // Device-level parameter numbers (channel DEVICE_LEVEL_CHANNEL) and the
  // object kinds of channel references.
  enum : ULONG32 {
    SCARN_PARAM_VIEW_MIXER = 0,
    SCARN_PARAM_VIEW_EQ = 1,   // the sub-channel word is the channel shown
    SCARN_PARAM_VIEW_DEQ = 2,
    SCARN_PARAM_SELECT_CHANNEL = 3,  // the channel in the object word
    SCARN_PARAM_DEVICE_NAME = 4,
    SCARN_PARAM_CHANNEL_NAME = 5,  // the header slot in the object word
    SCARN_PARAM_UPGRADE_FIRMWARE = 6,
    SCARN_PARAM_FLASH_ID = 7,
    SCARN_PARAM_STORE_PRESET = 8,
    SCARN_PARAM_RECALL_PRESET = 9,
    SCARN_PARAM_DELETE_PRESET = 10,
    SCARN_PARAM_RENAME_PRESET = 11,
    SCARN_PARAM_PRESET_NAME = 12,  // index: the slot renamed
    SCARN_PARAM_PRESET_LIST = 13,  // index 0-19 a row, 20 the selection
    SCARN_PARAM_PRESET_RECALL_FLAG = 14,  // index the slot, sub-channel the box
    SCARN_PARAM_SAMPLE_RATE = 15,
    SCARN_PARAM_SAVE_LIBRARY_FILE = 16,
    SCARN_PARAM_OPEN_LIBRARY_FILE = 17,
    SCARN_PARAM_CURRENT_SETTINGS_NAME = 18,
    SCARN_PARAM_LINKING = 19,
    SCARN_PARAM_SAVE_PRESET_FILE = 20,
    SCARN_PARAM_OPEN_PRESET_FILE = 21,
    SCARN_NUM_LISTED_PRESETS = 20,  // rows of the preset list
    SCARN_PRESET_LIST_SELECTION = 20,
    SCARN_OBJ_GAIN = 0,
    SCARN_OBJ_MATRIX = 1,  // {D, output, 1, p, D, input}
    SCARN_OBJ_DELAY = 2,
    SCARN_OBJ_FILTER = 3,  // inputs: 0-5 PEQ, 6 HPF; outputs: 0-7 PEQ, 8 HPF, 9 LPF
    SCARN_OBJ_LIMITER = 4,
    SCARN_OBJ_COMPRESSOR = 5,
    SCARN_OBJ_DEQ = 6,
    SCARN_OBJ_LEVEL_METER = 7,
    SCARN_OBJ_LIMITER_METER = 8,
    SCARN_OBJ_DEQ_METER = 9,
    SCARN_OBJ_INPUT_METER2 = 10,
    SCARN_INPUT_HPF = 6,
    SCARN_OUTPUT_HPF = 8,
    SCARN_OUTPUT_LPF = 9
  };
  // Main thread. Device-level writes queue their messages online or not
  // (going online empties the queue) and never mark the preset modified;
  // channel-level writes spread to the linked channels in the model and
  // send only the addressed object's message, online and with bSend.
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  // Either thread; each read takes m_cMutex for itself.
  CParam cGetParameter(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cParamRef) override;
  bool bParameterHidden(CParamRef cParamRef) override;
  // The panel's graphs: inputs 0-5 PEQ, 6 HPF; outputs 0-7 PEQ, 8 HPF, 9
  // LPF; DEQ band 0 or 1. Null for any other channel, index or band.
  CFilterObj* poGetPEQ(ULONG32 ulChannel, ULONG32 ulIndex);
  CDEQObj* poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand);
  // Recall-flag box 0 (mute outputs, on when set) and 1-3 (inputs, matrix,
  // outputs recalled: on when the "no" flag is clear) of a used slot 0-19;
  // any other slot or box: nothing / false.
  void vSetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag, bool bOn);
  bool bGetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag);
  // Sets or clears the modified mark (bit 7) of the current-preset byte; no
  // mutex held. Setting does nothing with no current preset, while values
  // of the unit or a recall are applied, or once set.
  void vSetPresetModified(bool bModified) override;
  // What the file and sheet parameters call (the platform glue sets them);
  // unset, they do nothing.
  struct SCommandGlue {
    std::function<void(CScarnDevice*)> fnSaveLibrary;
    std::function<void(CScarnDevice*)> fnOpenLibrary;
    std::function<void(CScarnDevice*)> fnRunLinkingSheet;
    std::function<void(CScarnDevice*)> fnSavePresetFile;
    std::function<void(CScarnDevice*)> fnSaveLockedPreset;  // Shift held
    std::function<void(CScarnDevice*)> fnOpenPresetFile;
  };
  static SCommandGlue& sGlue();
  // SET_PRESET_NAME {slot, 44, the slot's name}, kept (names of other slots
  // look alike in the queue); m_cMutex held.
  void vQueuePresetName(ULONG32 ulSlot);

 private:
  // SET_DEVICE_NAME {50, the name's first 49 characters, NUL}; m_cMutex held.
  // Only a rename sends it: the push leaves the unit's name.
  void vQueueDeviceName();
  void vSetDeviceParameter(CParam* pcParam);
  void vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep);
  CParam cGetDeviceParameter(const CParamRef& cRef);
  // The object a channel reference names, or null; m_cMutex held.
  CProcObj* pcGetObject(const CParamRef& cRef);
  // Channels linked with c (c included), ascending; m_cMutex held or not.
  std::vector<ULONG32> cLinkedChannels(ULONG32 ulChannel);
  void vSetDeviceName(const std::string& strText);
  void vSetChannelName(ULONG32 ulSlot, const std::string& strText);
  void vToggleSampleRate() override;
  void vRunFirmwareSheet();
  void vShowView(ULONG32 ulView, ULONG32 ulChannel);
  void vRedrawPanelAllNow();
  // The current-preset byte's slot, or -1 for none (255 or a slot of 50
  // and above); m_cMutex held.
  LONG32 lCurrentPresetSlot() const;
  // Presets (ScarnDevicePresets.cpp).
  void vStoreSelectedPreset() override;
  void vRecallSelectedPreset();
  void vDeleteSelectedPreset() override;
  void vSetPresetName(ULONG32 ulSlot, const std::string& strName);
  void vSelectPreset(const CParam* pcParam);
  void vWriteRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag, bool bOn);
  CParam cGetPresetParameter(const CParamRef& cRef);
  std::string strCurrentSettingsName();

 public:
  // end of the sparam block



  // -------------------------------------------------------------------------
  // Channel replies and channel copy (ScarnDeviceReplies.cpp, ScarnReports.{h,cpp})
  // -------------------------------------------------------------------------
  // 53: one channel report (GET_DEVICE_INFO with sub-index -1), m_cMutex
  // held by the read handler: decoded, the values posted to the main thread
  // coalesced as every family's are, and the channel marked for its DEQ
  // bands to go back to their defaults there. True for a report of a
  // channel of the device; a short one is ignored with a trace.
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  // Main thread: the DEQ bands of the channels reported reset, then the
  // posted values through the routing (no send, links on) with
  // m_bUpdatingFromDevice held around the batch.
  void vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) override;
  // Main thread, no mutex held: a link master's settings (the groups the
  // link flags leave in) and header, sent whole; the current preset none.
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override;
  // Main thread, no mutex held: one channel of a link master into channel
  // ulChannel of the same group (never crosspoints or the header), and its
  // section sent.
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override;

 private:
  // After a copy, mutex released: the panel's curves and a full redraw.
  void vRefreshPanelAfterCopy();
  // The output groups (never the crosspoints) of output ulFrom of cFrom
  // into output ulTo of the current settings; m_cMutex held.
  void vCopyOutput(const CScarnProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags);

 public:
  // end of the ssim block



  // -------------------------------------------------------------------------
  // Device files and platform glue (ScarnDeviceFiles.cpp, ScarnGlue.{h,cpp})
  // -------------------------------------------------------------------------
  // The files "Scarnlib" (50 used bytes, slots 0-24), "fendopre" (the
  // current header and settings) and "fendolpre" (version 1, the password
  // field, header and settings with their locks). Main thread, no mutex
  // held. A load reads the whole file into scratch first: a cut, damaged or
  // other-version file changes nothing and its failure is shown (vWarn);
  // each answers whether the file was taken or written.
  bool vLoadLibrary(const std::wstring& strPath);
  bool vSaveLibrary(const std::wstring& strPath);
  bool vLoadPreset(const std::wstring& strPath);
  bool vSavePreset(const std::wstring& strPath);
  // With the locks as stored, no password asked.
  bool vLoadLockedPreset(const std::wstring& strPath);
  // The copies as a locked preset under a fresh verifier of the password
  // (file bytes); nothing written when no salt could be had.
  bool vWriteLockedPresetFile(const std::wstring& strPath, const CScarnProcObjs& cObjs,
                              const ScarnDeviceMemoryInfo& sInfo, const std::string& strPassword);
  // (bLoadLockedPresetWithPassword is the family base's: it asks the
  // password after the file was read and checked, and shows each failure.)
  // The scratch a file is read into: the family's defaults, crossovers
  // included, under the name.
  void vSetScratchDefaults(CScarnProcObjs& cObjs, ScarnDeviceMemoryInfo& sInfo, const std::string& strName);

 private:
  friend TDSPFamilyDevice;  // its preset-file loads read and commit here
  // Reads a preset (psLocked null) or locked preset into scratch: "" or the
  // failure to show.
  std::string strReadPresetFile(const std::wstring& strPath, ScarnDeviceMemoryInfo& sInfo, CScarnProcObjs& cObjs,
                                SDSPLockedField* psLocked);
  // The scratch becomes the current settings and is sent; the current preset
  // is none.
  void vCommitLoadedPreset(const ScarnDeviceMemoryInfo& sInfo, const CScarnProcObjs& cObjs, bool bClearLocks);

 public:
  // end of the sfiles block



  // -------------------------------------------------------------------------
  // Preset list, panel controls, rack front and system meters
  // (Core/Controls/ScarnPresetControl.*, ScarnControlPanel.{h,cpp}, ScarnDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // The rack front (40 high; the look by type) and the system-monitor strip
  // (two inputs and two or four outputs: 106 or 130 wide). Main thread.
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) override;
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) override;
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) override;
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;
  // The type's brand-and-model text.
  const char* pchModelName() const;

 protected:
  SDSPStripChannel sReadStripChannel(ULONG32 ulMeter) override;

 public:
  // end of the spanel block



  // -------------------------------------------------------------------------
  // Panel layout, painting and refresh (ScarnControlPanelLayout.cpp, ScarnControlPanelDraw.cpp)
  // -------------------------------------------------------------------------
  // end of the sdraw block
};
