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
  // end of the comms block



  // -------------------------------------------------------------------------
  // Channel replies (CorvelDeviceReplies.cpp)
  // -------------------------------------------------------------------------
  // end of the replies block



  // -------------------------------------------------------------------------
  // Parameters (CorvelDeviceParams.cpp, CorvelDeviceReads.cpp, CorvelDeviceCommands.cpp)
  // -------------------------------------------------------------------------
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



 private:
  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_pcWarningIcon;
};
