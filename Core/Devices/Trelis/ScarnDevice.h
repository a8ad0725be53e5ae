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

#include "Core/Devices/Device.h"
#include "Core/Devices/Trelis/ScarnDeviceHelper.h"

class CBaseControlPanel;
class CCommsMessage;
class CDevicePanelBase;
class CXPImage;

// Registers every Scarn type code with the device factory. Called once at
// the application's start and by the tests.
void vRegisterScarnFamily();

class CScarnDevice : public CDSPDevice {
 public:
  // -------------------------------------------------------------------------
  // Model, records, queue, transfer, device messages, links
  // (ScarnDevice.cpp, ScarnDeviceComms.cpp)
  // -------------------------------------------------------------------------
  // What the control panel's and the platform glue's code plug in. Until they
  // are set, devices have no panel and the glue's reports go nowhere. The
  // panel's vRefreshFromDevice takes the unit's sample rate and shows its
  // current view again; its vRecomputeGraphs recomputes the EQ and
  // compressor curves.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CDevicePanelBase*(CScarnDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: firmware upload progress in 1/100 % (10000 done).
    std::function<void(CScarnDevice*, ULONG32)> fnFirmwareProgress;
    // Main thread, posted: a warning for the user.
    std::function<void(const std::string&)> fnWarning;
    // Main thread, posted: a library load of this device moved on (percent).
    std::function<void(CScarnDevice*, ULONG32)> fnLibraryProgress;
  };
  static SHooks& sHooks();

  CScarnDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
               const CXPMACAddress& cMACAddress);
  ~CScarnDevice() override;

  // --- device slots ---
  void vXPSerialise(CXPArchive* pcArchive) override;
  CDeviceSnapshotData* pcCreateSnapshotData() override;
  void vRecallSnapshot(CDeviceSnapshotData* pcData) override;
  ULONG32 ulGetNumChannels() override { return ulGetNumInputChannels() + ulGetNumOutputChannels(); }
  ULONG32 ulGetNumInputChannels() override { return ulScarnInputs(m_ulDeviceType); }
  ULONG32 ulGetNumOutputChannels() override { return ulScarnOutputs(m_ulDeviceType); }
  CBaseControlPanel* pcGetControlPanel() override;
  void vGoOffline() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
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
  // The unit's sample rate, read under m_cMutex.
  ULONG32 ulGetUnitSampleRate();

  // --- panel work, posted to the main thread when a panel exists ---
  bool bPanelOpen() const;
  void vPostPanelRefresh();
  void vPostPanelRedrawAll();

  // Class-wide: live Scarn devices and the warning icon they share (loaded
  // by whoever draws it first, freed with the last device).
  static ULONG32 ulGetInstanceCount() { return s_ulInstanceCount; }
  static CXPImage*& pcWarningIcon() { return s_pcWarningIcon; }

  // --- model (m_cMutex guards every change once the device may be online) ---
  bool m_bUpdatingFromDevice = false;  // applying the unit's values or a recall: no preset marked modified
  ScarnDeviceInfo m_sDeviceInfo;
  ScarnDeviceMemoryInfo m_sCurrentMemoryInfo;
  ScarnDeviceMemoryInfo m_sMemoryInfo[SCARN_MAX_NUM_PRESETS];
  UCHAR m_ucPresetUsed[SCARN_MAX_NUM_PRESETS] = {};
  CScarnProcObjs m_cPresetProcObjs[SCARN_MAX_NUM_PRESETS];
  ScarnCalInfo m_sCalInfo;
  ULONG32 m_ulSelectedPreset = 0;
  CDevicePanelBase* m_pcControlPanel = nullptr;  // owned; a CScarnControlPanel
  CScarnProcObjs m_cProcObjs;
  CXPImage* m_piLogoImage = nullptr;  // owned

  // --- queue, transfer, device messages ---
  // The queue is the base's AT_END_EXCEPT_DURING_TRANSFER rule (slot 51):
  // repeats dropped unless kept; while a preset fetch runs, behind the head,
  // except the fetch's own GET_PRESET_DATA requests.
  // SET_PRESET_DATA of section 0 or 1, or SET_PRESET_HEADER for 125, of the
  // current settings (preset 0) or slot preset - 1 (1-25), kept, 100 ms;
  // null for another section or preset. The caller queues it; m_cMutex held.
  CCommsMessage* pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection);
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
  std::function<void(ULONG32)> fnFirmwareProgress() override;
  // 512-byte blocks; the start request 1000 ms, the rest 50 ms, on any link.
  SDSPFirmwareLayout sFirmwareLayout() override;

 private:
  void vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandleMeters(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePresetData(ULONG32 ulLength, const UCHAR* puc);
  // The panel is open on view ulView (read on either thread).
  bool bPanelOnView(ULONG32 ulView) const;

 public:
  // end of the sdev block



  // -------------------------------------------------------------------------
  // Parameters and presets (ScarnDeviceParams.cpp, ScarnDevicePresets.cpp)
  // -------------------------------------------------------------------------
  // end of the sparam block



  // -------------------------------------------------------------------------
  // Channel replies and channel copy (ScarnDeviceReplies.cpp, ScarnReports.{h,cpp})
  // -------------------------------------------------------------------------
  // end of the ssim block



  // -------------------------------------------------------------------------
  // Device files and platform glue (ScarnDeviceFiles.cpp, ScarnGlue.{h,cpp})
  // -------------------------------------------------------------------------
  // end of the sfiles block



  // -------------------------------------------------------------------------
  // Preset list, panel controls, rack front and system meters
  // (Core/Controls/ScarnPresetControl.*, ScarnControlPanel.{h,cpp}, ScarnDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  // end of the spanel block



  // -------------------------------------------------------------------------
  // Panel layout, painting and refresh (ScarnControlPanelLayout.cpp, ScarnControlPanelDraw.cpp)
  // -------------------------------------------------------------------------
  // end of the sdraw block



 private:
  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_pcWarningIcon;
};
