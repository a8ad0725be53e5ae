#pragma once
// The one system object: the devices, racks, link groups, snapshots, undo
// and redo history, preferences, the main window's panels and the
// communications thread with its I/O service. Reached through gvpCore.
//
// Threads: the main thread owns the lists, the panels and the undo stacks;
// the communications thread runs every network completion and reaches the
// user interface only by posting (vPostUIMessage, vPostToMainThread).
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Core/AppProperties.h"
#include "Core/CorePanels.h"
#include "Core/CommsSettings.h"
#include "Core/CorePlatform.h"
#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"
#include "Core/Devices/Tarvex/TarvexDeviceCopyData.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"
#include "Core/FileProperties.h"
#include "Core/FirmwareImage.h"
#include "Core/LogFile.h"
#include "Core/Parameter.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CDevice;
class CDyingDevice;
class CDevicePresetRecallInfo;
class CLinkObject;
class CRackObject;
class CSystemSnapshot;
class CUndoRedoObject;
class CXPArchive;
class CXPMACAddress;
class CXPRect;
class CXPWindowPosition;

// Core messages to the user interface (code, two word-sized data values).
// A posted message may be handled after the device or panel it names has
// left the system: handlers check with CCore::bContainsDevice before use.
enum : ULONG32 {
  CORE_MSG_ADD_DEVICE = 1000,                    // device
  CORE_MSG_DELETE_DEVICE = 1001,                 // device id
  CORE_MSG_SHOW_DEVICE_CONTROL_PANEL = 1005,     // panel
  CORE_MSG_REOPEN_CONTROL_PANEL = 1007,          // panel
  CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL = 1010,  // panel
  CORE_MSG_PANEL_ALREADY_OPEN = 1011,            // panel
  CORE_MSG_REDRAW_PANEL_ALL = 1012,              // panel or none
  CORE_MSG_REDRAW_PANEL_RECT = 1013,             // panel, heap CXPRect (the handler frees it)
  CORE_MSG_DEVICE_ONLINE = 1016,                 // device
  CORE_MSG_DEVICE_OFFLINE = 1017,                // device
  CORE_MSG_MULTI_UPDATE_PARAMETER = 1019,        // heap CParamList (the handler frees it)
  CORE_MSG_METER_UPDATE_PARAMETER = 1020,        // heap CParamList (the handler frees it)
  CORE_MSG_UPDATE_SYSMON_METERS = 1021,          // device or none, flag
  CORE_MSG_REDRAW_RACK = 1022,
  CORE_MSG_REDRAW_TOOLBAR = 1023,
  CORE_MSG_REDRAW_DEVICE_PANEL = 1025,  // panel
  CORE_MSG_REDRAW_MAIN_VIEW = 1026,
  CORE_MSG_CAL_INFO_RECEIVED = 1027,
  CORE_MSG_CAL_INFO_SET = 1028,  // result
  CORE_MSG_DEVICE_RENAMED = 1031  // panel
};

// The list carried by CORE_MSG_MULTI_UPDATE_PARAMETER and
// CORE_MSG_METER_UPDATE_PARAMETER: heap CParams in a heap list, all freed by
// the handler (vFreeParamList).
typedef std::vector<CParam*> CParamList;
void vFreeParamList(CParamList* pcList);

// Core parameters: the parameter word of a CParamRef whose device word is CORE_DEVICE_ID.
enum : ULONG32 {
  CORE_PARAM_ONLINE = 1,
  CORE_PARAM_FILE_SAVE = 2,
  CORE_PARAM_FILE_OPEN = 3,
  CORE_PARAM_DEVICE_MENU = 4,
  CORE_PARAM_DELETE_DEVICE = 5,
  CORE_PARAM_GLOBAL_MUTE = 6,
  CORE_PARAM_UNDO = 7,
  CORE_PARAM_REDO = 8,
  CORE_PARAM_SHOW_SYSMON_PANEL = 9,
  CORE_PARAM_SHOW_LINKING_PANEL = 10,
  CORE_PARAM_ADD_DEVICE_LINK = 11,
  CORE_PARAM_ADD_CHANNEL_LINK = 12,
  CORE_PARAM_ADD_OBJECT_LINK = 13,
  CORE_PARAM_ADD_PARAMETER_LINK = 14,
  CORE_PARAM_SELECTED_LINK = 15,
  CORE_PARAM_DELETE_LINK = 16,
  CORE_PARAM_LINK_FLAGS = 17,
  CORE_PARAM_ADD_DEVICE_TO_LINK = 19,
  CORE_PARAM_REMOVE_DEVICE_FROM_LINK = 20,
  CORE_PARAM_ADD_RACK = 21,
  CORE_PARAM_DELETE_RACK = 22,
  CORE_PARAM_STORE_SNAPSHOT = 23,
  CORE_PARAM_DELETE_SNAPSHOT = 24,
  CORE_PARAM_RENAME_SNAPSHOT = 25,
  CORE_PARAM_RECALL_SNAPSHOT = 26,
  CORE_PARAM_SELECTED_SNAPSHOT = 28,
  CORE_PARAM_SHOW_SNAPSHOT_PANEL = 29,
  CORE_PARAM_SHOW_PREFERENCES = 30,
  CORE_PARAM_ADD_CHANNEL_TO_LINK = 33,
  CORE_PARAM_REMOVE_CHANNEL_FROM_LINK = 34,
  CORE_PARAM_STORE_GLOBAL_PRESET = 35,
  CORE_PARAM_FIRST = 1,
  CORE_PARAM_LAST = 35
};

// Device ids. 0 names no device and 0xFFFFFFFE (CORE_DEVICE_ID) the system
// object; 0xFFFFFFFF is kept free too. The next-id counter runs from 1 and
// never wraps: it rests at DEVICE_ID_COUNTER_END once the last id is handed
// out, below the values from which one more step would reach a reserved id,
// so that whatever counter a system file holds can be loaded back.
enum : ULONG32 {
  DEVICE_ID_FIRST = 1,
  DEVICE_ID_LAST = 0xFFFFFFFB,
  DEVICE_ID_COUNTER_END = DEVICE_ID_LAST + 1
};
inline bool bIsValidDeviceID(ULONG32 ulID) { return ulID >= DEVICE_ID_FIRST && ulID <= DEVICE_ID_LAST; }
inline bool bIsValidDeviceIDCounter(ULONG32 ulNext) {
  return ulNext >= DEVICE_ID_FIRST && ulNext <= DEVICE_ID_COUNTER_END;
}

// A reference to a core parameter.
inline CParamRef cCoreParamRef(ULONG32 ulParameter, ULONG32 ulIndex = 0) {
  return CParamRef(CORE_DEVICE_ID, 0, CORE_OBJECT, ulParameter, ulIndex, 0);
}

class CCore {
 public:
  // The platform services outlive the object. The factory may be null, and
  // may give no panels.
  explicit CCore(CCorePlatform* pcPlatform, CCorePanelFactory* pcPanelFactory = nullptr);
  virtual ~CCore();
  CCore(const CCore&) = delete;
  CCore& operator=(const CCore&) = delete;

  // --- life of the system ---
  void vNewSystem(bool bPost);
  void vSetOnline(bool bOnline);
  bool bIsOnline() const { return m_bOnline; }
  bool bIsModified() const { return m_bModified; }
  void vSetModified() { m_bModified = true; }
  void vClearModified() { m_bModified = false; }
  ULONG32 ulGetOnlineSyncMode() const { return m_ulOnlineSyncMode; }
  bool bGetGlobalMute() const { return m_bGlobalMute; }
  const std::wstring& strGetFilename() const { return m_strFilename; }

  // --- lists ---
  CDevice* pcGetDevice(ULONG32 ulIndex);
  CRackObject* pcGetRack(ULONG32 ulIndex);
  ULONG32 ulGetNumDevices() const;
  ULONG32 ulGetNumRacks() const { return static_cast<ULONG32>(m_cRacks.size()); }
  ULONG32 ulGetNumLinks() const { return static_cast<ULONG32>(m_cLinks.size()); }
  ULONG32 ulGetNumSnapshots() const { return static_cast<ULONG32>(m_cSnapshots.size()); }
  CLinkObject* pcGetLink(ULONG32 ulIndex);
  CXPString strGetLinkName(ULONG32 ulIndex);
  CXPString strGetSnapshotName(ULONG32 ulIndex);
  bool bIsDeviceLinked(CDevice* pcDevice);
  // Whether the object is a device of the system now (either thread).
  bool bContainsDevice(const CDevice* pcDevice) const;
  ULONG32 ulGetSelectedLink() const { return m_ulSelectedLink; }
  ULONG32 ulGetSelectedSnapshot() const { return m_ulSelectedSnapshot; }

  // --- panels ---
  ULONG32 ulAddOpenPanel(CBaseControlPanel* pcPanel);
  void vRemoveOpenPanel(CBaseControlPanel* pcPanel);
  void vShowControlPanel(CBaseControlPanel* pcPanel);
  void vReopenControlPanel(CBaseControlPanel* pcPanel);
  ULONG32 ulGetNumOpenPanels() const { return static_cast<ULONG32>(m_cOpenPanels.size()); }
  CBaseControlPanel* pcGetMainPanel() const { return m_pcMainPanel; }
  void vSetMainPanel(CBaseControlPanel* pcPanel);
  // Whether the main window is on screen (not minimised or hidden); the
  // platform says so on every change (main thread). A window that is not
  // shown shows no device, so the system monitor asks for no meters; shown
  // again, the monitor is redrawn with the levels the model holds. Read by
  // the links' threads.
  void vSetMainWindowShown(bool bShown);
  bool bMainWindowShown() const { return m_bMainWindowShown.load(std::memory_order_relaxed); }
  void vShowSysMonPanel();
  void vShowLinkingPanel();
  void vShowSnapshotPanel();
  void vShowLayoutPanel();
  CSidebarView* pcGetSidebar() const { return m_pcSidebar; }
  CToolbarView* pcGetToolbar() const { return m_pcToolbarView; }
  CLinkingPanel* pcGetLinkingPanel() const { return m_pcLinkingPanel; }
  CSysMonPanel* pcGetSysMonPanel() const { return m_pcSysMonPanel; }
  CSystemSnapshotPanel* pcGetSystemSnapshotPanel() const { return m_pcSystemSnapshotPanel; }
  ULONG32 ulGetListBackgroundColour() const { return 0xFF2B2B2B; }
  ULONG32 ulGetButtonColour() const { return 0xFF2B2B2B; }
  // The selected device's own actions (slots 44 to 50 of the device).
  CDevice* pcGetSelectedDevice();
  void vStoreSelectedPreset();
  void vDeleteSelectedPreset();
  void vToggleSampleRate();
  void vResetCurrentSettings();
  void vShowRoutingWizard();
  void vForceGEQFlat();
  void vResetPEQ();
  // The linking manager copies the first member's settings to what was just added.
  void vCopySettingsFromLinkedDeviceAndLink();
  void vCopySettingsFromLinkedChannelAndLink();

  // --- batches of reported values (main thread) ---
  void vBeginMultiUpdate(bool bMeter);
  void vEndMultiUpdate();
  bool bIsMultiUpdate() const { return m_bMultiUpdate; }
  bool bIsMeterUpdate() const { return m_bMeterUpdate; }
  // Any thread: hands values a unit reported to the main thread, which hands
  // them to their device's vApplyReportedParameters (the base writes them
  // through vSetParameter with the send flag clear and links on). This is how
  // a device's handlers pass values on without calling the routing under
  // their own mutex. Values wait coalesced: per device and parameter the
  // latest wins (with its flags), in the place the first took, and one task
  // at a time is queued for them, so a stalled main thread costs at most one
  // value per parameter (ulMaxPendingReportedValues in all). A value whose
  // object has an edit queued or in flight when it is applied is dropped.
  // ulEditSequence is the device's edit sequence the report is as old as
  // (CDevice::vPostReportedValues): an edit of the object or a whole write
  // of the settings made after it wins too.
  void vPostReportedParameters(std::vector<CParam> cParams, ULONG32 ulFlags = 0,
                               ULONG32 ulEditSequence = 0xFFFFFFFF);
  // Values waiting for the main thread (any thread).
  size_t ulGetPendingReportedCount();
  // Any thread (the communications thread with the device's mutex held): a
  // meter frame's levels of one device, and whether the system monitor shows
  // its strip. Meters wait coalesced as reported values do: a device's newer
  // frame replaces the one not yet taken, and one task is queued for all; it
  // sends every device's levels as one CORE_MSG_METER_UPDATE_PARAMETER list,
  // then CORE_MSG_UPDATE_SYSMON_METERS for each device the monitor showed.
  // A flooding unit and a stalled main thread cost one frame per device.
  void vPostMeterLevels(ULONG32 ulDeviceID, std::vector<CParam> cLevels, bool bSysMon);
  // Devices whose meters wait for the main thread (any thread).
  size_t ulGetPendingMeterCount();

  // --- parameter routing (main thread) ---
  CParam cGetParameter(const CParamRef& cParamRef);
  void vSetParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel, bool bSend,
                     bool bKeep, bool bApplyToLinks);
  void vSetMeterParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel, bool bSend);
  bool bParameterEnabled(const CParamRef& cParamRef);
  bool bParameterHidden(const CParamRef& cParamRef);
  void vUpdatePanelsForParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel);
  void vUpdatePanelsForMeterParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects,
                                      CBaseControlPanel* pcPanel);

  // --- devices of the system (main thread) ---
  CDevice* pcCreateDevice(ULONG32 ulType, ULONG32 ulDeviceID, const std::string& strAddress);
  CDevice* pcCreateAndAddDevice(ULONG32 ulType, const std::string& strAddress);
  void vAddDevice(CDevice* pcExistingDevice, ULONG32 ulSyncMode, bool bAddUndo);
  void vDeleteDevice(ULONG32 ulDeviceID, bool bAddUndo);
  // Either thread (the list is guarded).
  CDevice* pcFindDevice(ULONG32 ulDeviceID);
  CDevice* pcFindDeviceByMAC(const CXPMACAddress& cMAC);
  bool bIsKnownDevice(CDevice* pcDevice);
  void vGetUnmatchedDevices(std::vector<CDevice*>& cDevices, ULONG32 ulType);
  void vConnectDevice(CDevice* pcDevice, ULONG32 ulSyncMode);
  void vRemoveDeviceFromLinks(ULONG32 ulDeviceID);
  void vAddDiscoveredDevice(CDevice* pcDevice);
  ULONG32 ulGetNumDiscoveredDevices();
  // Frees a device that is no longer in the system: takes its link offline,
  // then frees it on the communications thread after every completion that
  // is already queued for it has run.
  void vDestroyDevice(CDevice* pcDevice);
  // Keeps a device that waits for its last completions so that destruction
  // can free it on the main thread if the posted delete has not run by then.
  void vKeepDyingDevice(std::shared_ptr<CDyingDevice> pcDying);
  void vSendControlPanelGains(ULONG32 ulLength, const void* pPayload);

  // --- undo and redo (main thread) ---
  void vAddUndoObject(CUndoRedoObject* pcUndo);
  // A change a device makes to its settings outside the parameter routing (a
  // paste, a file loaded into it, a routing-wizard result): runs fnChange;
  // when the device's settings differ afterwards, one undo step puts them
  // back and the system is marked modified.
  void vChangeDeviceSettings(CDevice* pcDevice, const std::function<void()>& fnChange);
  void vUndo(ULONG32 ulSteps);
  void vRedo(ULONG32 ulSteps);
  bool bCanUndo() const;
  bool bCanRedo() const { return !m_cRedoStack.empty(); }
  void vClearUndoRedo();
  void vSetMaxUndoLevels(ULONG32 ulLevels);
  bool bUndoCountMatchesSaved() const { return static_cast<LONG32>(m_cUndoStack.size()) == m_lSavedUndoCount; }
  ULONG32 ulGetUndoCount() const { return static_cast<ULONG32>(m_cUndoStack.size()); }
  ULONG32 ulGetRedoCount() const { return static_cast<ULONG32>(m_cRedoStack.size()); }
  // Newest first is the back.
  const std::vector<CUndoRedoObject*>& cGetUndoStack() const { return m_cUndoStack; }
  const std::vector<CUndoRedoObject*>& cGetRedoStack() const { return m_cRedoStack; }

  // --- preferences ---
  CAppPreferences cGetAppPrefs() const;
  CAppPreferences& cGetAppPrefsRef() { return m_cAppPreferences; }
  CFileProperties& cGetFileProperties() { return m_cFileProperties; }
  std::wstring strGetAppPrefsFilename();
  bool bLoadAppPrefs(const std::wstring& strPath);
  bool bSetAppPrefs(const CAppPreferences& cPrefs, const std::wstring& strPath);
  bool bSaveAppPrefs(const std::wstring& strPath);
  void vSetWindowPosition(const CXPWindowPosition& cWinPos);
  void vLogString(const std::string& str);

  // --- platform services ---
  void vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1 = 0, uintptr_t ulData2 = 0);
  void vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1 = 0, uintptr_t ulData2 = 0);
  void vPostToMainThread(std::function<void()> fnTask);
  void vOnFileOpen();
  void vOnFileSave();
  void vShowPreferencesDialog();
  void vOnDeviceMenu();
  void vOnSetMainWindowPanel();
  bool bMessageBox(const std::string& strText, ULONG32 ulMode);
  ULONG32 ulAskNewOrOverwriteSnapshot(const std::string& strText);
  // The go-online sheet; true to go online (m_ulOnlineSyncMode then holds the choice).
  bool bShowGoOnlineDialog();
  void vStoreGlobalPreset();
  std::wstring strGetUserDirectoryPath();
  std::wstring strGetTempDirectoryPath();
  std::wstring strGetFirmwareFolderPath();
  bool bFileExists(const std::wstring& strPath);
  void vGetLocalIPv4Addresses(std::vector<std::string>& cAddresses);
  void vGetLocalInterfaces(std::vector<SLocalInterface>& cInterfaces);
  CCorePlatform* pcGetPlatform() const { return m_pcPlatform; }
  // The firmware folder among the resources, scanned at construction.
  void vScanFirmwareFolder() { m_sFirmwareInfo.vScanFirmwareFolder(strGetFirmwareFolderPath()); }
  // The version in an image file's header, or 0 (no image).
  static ULONG32 ulReadFirmwareFileVersion(const std::wstring& strPath) {
    return ::ulReadFirmwareFileVersion(strPath);
  }
  const sFirmwareInfo& cGetFirmwareInfo(ULONG32 ulSlot) const { return m_sFirmwareInfo[ulSlot]; }

  // The families' copy-and-paste buffers (main thread).
  CKarvoDeviceCopyData* pcGetKarvoCopyData() { return &m_cKarvoCopyData; }
  CBrumoDeviceCopyData* pcGetBrumoCopyData() { return &m_cBrumoCopyData; }
  CCorvelDeviceCopyData* pcGetCorvelCopyData() { return &m_cCorvelCopyData; }
  CTarvexDeviceCopyData* pcGetTarvexCopyData() { return &m_cTarvexCopyData; }

  boost::asio::io_context& cGetIOService() { return m_cIOService; }
  bool bIsCommsThread() const { return std::this_thread::get_id() == m_cCommsThreadID; }

  // --- discovery and comms (h6) ---
  // Main thread: open the discovery sockets and timer, send the first request.
  void vStartComms();
  // Main thread: close the discovery timer and sockets (the thread keeps running).
  void vKillCommsThread();
  void vStartDiscoveryTimer(ULONG32 ulPeriodMs);
  void vSendDiscoveryMessage();
  // Main thread: asks the unit at that address to identify itself.
  void vSendFlashIDMessage(const std::string& ip_addr);
  // Addresses, ports and periods; set them before going online.
  const CCommsSettings& cGetCommsSettings() const { return m_cCommsSettings; }
  void vSetCommsSettings(const CCommsSettings& cSettings) { m_cCommsSettings = cSettings; }
  ULONG32 ulGetNumCommsSockets();
  // Communications thread: one datagram received by a discovery socket,
  // from the sender's address (also the entry point for tests and fuzzing).
  void vHandleDiscoveryDatagram(const UCHAR* pucData, size_t ulLength, const boost::asio::ip::address& cSender);
  // Main thread: a discovery reply (payload of message 104) from a unit.
  CDevice* pcHandleDeviceInfo(const UCHAR* pucPayload, ULONG32 ulPayloadLength, const std::string& strSender,
                              void* pvExternalLink);
  // Main thread: what follows for a device pcHandleDeviceInfo built.
  void vHandleNewDiscoveredDevice(CDevice* pcNewDevice);
  // Main thread: a wall-panel item event from strSender; the payload copy is
  // padded with zeros so every read the families make stays inside it.
  void vHandleItemEvent(const std::string& strSender, ULONG32 ulPayloadLength, const std::vector<UCHAR>& cPayload);
  // True when the address lies inside a subnet of an interface in use.
  bool bIsLocalSubnetAddress(const boost::asio::ip::address& cAddress);
  // The first device of the system with this type code and MAC address (never
  // for the all-zero address), found through an index by MAC address that is
  // rebuilt when the device list or a device's MAC address has changed.
  CDevice* pcFindDeviceByTypeAndMAC(ULONG32 ulType, const CXPMACAddress& cMAC);
  // Any thread: a device of the system with this type and MAC address is
  // connected.
  bool bIsConnectedUnit(ULONG32 ulType, const CXPMACAddress& cMAC);

  CCommsSettings m_cCommsSettings;
  boost::asio::steady_timer* m_pcDiscoveryTimer = nullptr;
  boost::asio::ip::udp::socket* m_pcSockets[2] = {nullptr, nullptr};
  UCHAR m_cReceiveBuffers[2][4096] = {};
  boost::asio::ip::udp::endpoint m_cSenderEndpoints[2];
  UCHAR m_cMessageBuffer[4096] = {};
  std::vector<SLocalInterface> m_cCommsInterfaces;  // in use while comms run; guarded by m_cCommsMutex
  // Their address and netmask as numbers, parsed once at the start of comms
  // (pairs of address & mask, mask); guarded by m_cCommsMutex.
  std::vector<std::pair<ULONG32, ULONG32>> m_cCommsSubnets;
  // Bumped by every removal from m_cDevices (under m_cListMutex); an addition
  // changes its size. Both tell the MAC index it is stale.
  ULONG32 m_ulDeviceListChanges = 0;
  std::mutex m_cMACIndexMutex;  // after m_cListMutex
  std::unordered_map<uint64_t, std::vector<ULONG32>> m_cMACIndex;  // MAC -> positions in m_cDevices
  ULONG32 m_ulMACIndexListChanges = ~0u;
  ULONG32 m_ulMACIndexMACChanges = 0;
  size_t m_ulMACIndexSize = 0;
  ULONG32 m_ulCommsGeneration = 0;                  // bumped by every start and stop
  std::atomic<ULONG32> m_ulDiscoverySends{0};       // discovery requests written (all sockets)
  // Discovery posts not yet run by the main thread; each posted task holds a
  // share, since a task can outlive the system object.
  std::shared_ptr<std::atomic<ULONG32>> m_pcPendingCommsPosts = std::make_shared<std::atomic<ULONG32>>(0);
  bool m_bDroppingCommsPosts = false;  // guarded by m_cCommsMutex
  // Discovery replies waiting for the main thread, handed over in one post;
  // the mutex comes after m_cCommsMutex and guards the three below.
  struct SDiscoveryReply {
    std::vector<UCHAR> cPayload;
    std::string strSender;
  };
  std::mutex m_cDiscoveryBatchMutex;
  std::vector<SDiscoveryReply> m_cDiscoveryBatch;
  bool m_bDiscoveryBatchPosted = false;
  bool m_bDroppingDiscoveryReplies = false;
  // Reported values waiting for the main thread, under m_cReportedMutex
  // (taken alone, never with a device's mutex waited for inside it).
  struct SReportedValue {
    CParam cParam;
    ULONG32 ulFlags = 0;
    ULONG32 ulEditSequence = 0;
  };
  std::mutex m_cReportedMutex;
  std::vector<SReportedValue> m_cReported;
  std::map<std::array<ULONG32, 6>, size_t> m_cReportedIndex;  // reference words -> place in m_cReported
  bool m_bReportedTaskQueued = false;
  bool m_bReportedMerged = false;   // traced once per wait
  bool m_bReportedDropped = false;  // traced once per wait
  void vApplyReportedParameters();
  // Meter frames waiting for the main thread, one per device in arrival
  // order, under m_cMeterMutex (taken after a device's mutex, alone).
  struct SPendingMeters {
    ULONG32 ulDeviceID = 0;
    std::vector<CParam> cLevels;
    bool bSysMon = false;
  };
  std::mutex m_cMeterMutex;
  std::vector<SPendingMeters> m_cPendingMeters;
  bool m_bMeterTaskQueued = false;
  void vDeliverMeterLevels();

 private:
  void vStartCommsReceive(ULONG32 ulSocket);
  void vCommsReadHandler(ULONG32 ulSocket, ULONG32 ulGeneration, const boost::system::error_code& cError,
                         size_t ulBytes);
  void vDiscoveryOnTimeout(ULONG32 ulGeneration, const boost::system::error_code& cError);
  void vSendDiscoveryMessageLocked();
  void vStartDiscoveryTimerLocked(ULONG32 ulPeriodMs);
  // Hands a task to the main thread unless ulMaxPendingPosts are waiting.
  bool bPostFromComms(std::function<void()> fnTask);
  // Adds a reply to the batch (posting it when it is new), or drops it when
  // ulMaxPendingDiscoveryReplies wait.
  void vQueueDiscoveryReply(const UCHAR* pucPayload, ULONG32 ulPayload, std::string strSender);
  // After a drop: the next request goes out within the repeat period.
  void vAskAgainSoonLocked();
  CDevice* pcFindDeviceByTypeAndMACListLocked(ULONG32 ulType, const CXPMACAddress& cMAC);
  // Communications thread: strSender may be a wall panel of the system.
  bool bMayBeWallPanel(const std::string& strSender);

 public:
  // --- end discovery and comms (h6) ---

  // --- racks, links, snapshots, file (h7) ---
  // Snapshots; the core parameters 23 to 26 ask the questions and call these.
  void vStoreNewSnapshot();
  void vOverwriteExistingSnapshot();
  void vDeleteSelectedSnapshot();
  bool bConfirmSnapshotRecall();
  void vRecallSelectedSnapshot();
  CSystemSnapshot* pcGetSnapshot(ULONG32 ulIndex);
  // The system file. A save writes a fresh file beside the old one and puts
  // it in place only once it is complete, so a failed save keeps the old
  // file, the file name and the modified flag. A failed load puts back the
  // system that was there (its undo history and open panels excepted). Each
  // failure is told in one message naming the file and the reason.
  static constexpr ULONG32 MAX_SYSTEM_FILE_BYTES = 64u << 20;
  bool bOpenFile(const std::wstring& strPath);
  bool bSaveFile(const std::wstring& strPath);
  bool bXPSerialise(CXPArchive* pcArchive);
  // Wall-panel item targets shown as text; empty when no device has the MAC address.
  std::string strGetPresetItemText(const CDevicePresetRecallInfo& cInfo, ULONG32 ulPresetIndex);
  std::string strGetGainItemText(const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulMatrixInput);
  std::string strGetMuteItemText(const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulMatrixInput);
  // --- end racks, links, snapshots, file (h7) ---

 private:
  void vPostThree(ULONG32 ulCode1, ULONG32 ulCode2, ULONG32 ulCode3);
  void vToolbarReset();
  bool bIsLinkingPanelMain() const;
  void vDeleteDevicesAndLists();
  // Keep m_cDeviceIndex in step with m_cDevices; m_cListMutex held exclusively.
  void vIndexDevice(CDevice* pcDevice);
  void vUnindexDevice(CDevice* pcDevice);
  void vRunCommsThread();
  CUndoRedoObject* pcDoUndoRedoAction(CUndoRedoObject* pcUndo);
  CParam cGetCoreParameter(const CParamRef& cParamRef);
  void vSetCoreParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects);
  // False for a core write that is a programming error (a selection out of range).
  bool bIsValidCoreWrite(const CParam& cParam) const;
  bool bCoreParameterEnabled(const CParamRef& cParamRef);
  bool bLinkFlagsEnabled(const CParamRef& cParamRef);
  void vAddNewLink(ULONG32 ulType, const char* pchFormat);
  void vAddRack();
  void vDeleteSelectedRack();
  void vUpdatePanels(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel, bool bMeter);

 public:
  // Members in the order of the system object's record. The device list, the
  // link list and the discovered list may be read on the communications
  // thread: see m_cListMutex.
  CCorePlatform* m_pcPlatform;
  bool m_bModified = false;
  std::atomic<bool> m_bGlobalMute{false};  // read by the links' threads too
  ULONG32 m_ulOnlineSyncMode = 0;
  std::vector<CDevice*> m_cDevices;  // owned
  std::unordered_map<ULONG32, CDevice*> m_cDeviceIndex;  // by id, the first device of each id
  std::vector<CRackObject*> m_cRacks;  // owned; the first is the main rack
  std::vector<CDevice*> m_cDiscoveredDevices;  // owned; guarded by m_cDiscoveryMutex
  std::mutex m_cDiscoveryMutex;
  CFileProperties m_cFileProperties;  // its last field is the next device id
  CAppPreferences m_cAppPreferences;
  CLogFile m_cLogFile;
  void vDeletePanels();
  CLayoutPanel* m_pcLayoutPanel = nullptr;  // owned, never shown
  CSysMonPanel* m_pcSysMonPanel = nullptr;  // owned
  CLinkingPanel* m_pcLinkingPanel = nullptr;  // owned
  CSystemSnapshotPanel* m_pcSystemSnapshotPanel = nullptr;  // owned
  CToolbarView* m_pcToolbarView = nullptr;  // owned
  CSidebarView* m_pcSidebar = nullptr;  // owned
  std::atomic<CBaseControlPanel*> m_pcMainPanel{nullptr};  // read by the links' threads too
  std::atomic<bool> m_bMainWindowShown{true};               // read by the links' threads too
  std::vector<CBaseControlPanel*> m_cOpenPanels;  // not owned: each device owns its panel
  std::function<void(const CParam&)> m_cOldProcObjSink;  // restored at destruction
  std::vector<CLinkObject*> m_cLinks;  // owned
  std::vector<CSystemSnapshot*> m_cSnapshots;  // owned
  ULONG32 m_ulMaxUndoLevels = 10;
  bool m_bUndoing = false;
  bool m_bRedoing = false;
  std::vector<CUndoRedoObject*> m_cUndoStack;  // owned, newest at the back
  std::vector<CUndoRedoObject*> m_cRedoStack;  // owned, newest at the back
  LONG32 m_lSavedUndoCount = 0;
  std::wstring m_strFilename;
  // Why the load under way failed, when its record says (shown by bOpenFile).
  std::string m_strLoadError;
  bool m_bMultiUpdate = false;
  bool m_bMeterUpdate = false;
  ULONG32 m_ulSelectedLink = 0;
  ULONG32 m_ulSelectedSnapshot = 0;
  CFirmwareSlots m_sFirmwareInfo;  // newest image per family file-name prefix
  // The families' copy-and-paste buffers, empty when made; main thread.
  CKarvoDeviceCopyData m_cKarvoCopyData;
  CBrumoDeviceCopyData m_cBrumoCopyData;
  CCorvelDeviceCopyData m_cCorvelCopyData;
  CTarvexDeviceCopyData m_cTarvexCopyData;
  // Written on the main thread only; the communications thread reads it.
  std::atomic<bool> m_bOnline{false};

  // Locking. The lists above belong to the main thread, which alone changes
  // them; the communications thread may look devices up. m_cListMutex guards
  // m_cDevices and m_cLinks: shared for lookups, exclusive for changes, and
  // never held while a device's m_cMutex is taken (a try_lock, which cannot
  // wait, excepted).
  //
  // The rule for every device family:
  // 1. A device's m_cMutex (not recursive) guards its link state, queue and
  //    settings model, and is held only for the steps that read or change them.
  // 2. No code holds a device's mutex while it takes another device's mutex,
  //    calls the routing (vSetParameter, cGetParameter,
  //    vUpdatePanelsForParameter), asks the user or sends a core message
  //    synchronously. The routing does not hold a device's mutex when it
  //    writes into the device; the device takes its own around its own steps.
  // 3. A device's frame handlers run with its mutex held and never call the
  //    routing: what must pass through the system object is decoded there and
  //    posted to the main thread (vPostReportedParameters), which applies it
  //    with vSetParameter without the send flag.
  // 4. The system object's own mutexes nest as: m_cCommsMutex, then
  //    m_cDiscoveryMutex, then a device's m_cMutex.
  mutable std::shared_mutex m_cListMutex;
  std::mutex m_cCommsMutex;

  boost::asio::io_context m_cIOService;
  std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_pcWork;
  std::unique_ptr<std::thread> m_pcCommsThread;
  std::thread::id m_cCommsThreadID;
  bool m_bCommsRunning = false;
  std::mutex m_cDyingMutex;
  std::vector<std::shared_ptr<CDyingDevice>> m_cDyingDevices;  // guarded by m_cDyingMutex
  // Cleared at destruction; tasks posted to the main thread check it.
  std::shared_ptr<bool> m_pbAlive = std::make_shared<bool>(true);
};

// The one system object of the process.
extern CCore* gvpCore;
