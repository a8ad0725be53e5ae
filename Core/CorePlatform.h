#pragma once
// Everything the system object needs from the platform: core messages to the
// user interface, work handed to the main thread, the application's own
// actions, the questions it asks, and the folders and local interfaces it
// uses. Declared here without any toolkit; the application implements it and
// the tests use a recording implementation.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/XPTypes.h"

class CBaseControlPanel;

// One local network interface as the platform lists it.
struct SLocalInterface {
  std::string strName;     // "eth0", "enp3s0", ...
  std::string strAddress;  // dotted IPv4
  std::string strNetmask;  // dotted IPv4
  bool bUp = true;
  bool bLoopback = false;
};

// What the go-online sheet answered.
struct SGoOnlineAnswer {
  ULONG32 ulResult = 0;    // 0 cancelled, non-zero go online
  ULONG32 ulSyncMode = 0;  // 0 get the settings from the units, 1 send them
  bool bRemember = false;  // make the choice the new default
};

class CCorePlatform {
 public:
  virtual ~CCorePlatform() = default;

  // --- core messages (codes in Core/Core.h) ---
  // Delivered at once on the calling thread (the main thread only).
  virtual void vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) = 0;
  // Queued for the main thread in the order of posting; any thread. A heap
  // object carried in a data word belongs to the handler.
  virtual void vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) = 0;
  // Runs the task on the main thread, in the same queue as posted messages;
  // any thread.
  virtual void vPostToMainThread(std::function<void()> fnTask) = 0;

  // --- the application's own actions ---
  virtual void vOnFileOpen() = 0;
  virtual void vOnFileSave() = 0;
  virtual void vShowPreferencesDialog() = 0;
  virtual void vOnDeviceMenu() = 0;
  virtual void vOnSetMainWindowPanel(CBaseControlPanel* pcPanel) = 0;

  // --- questions (main thread, synchronous) ---
  // Warning alert: mode 0 "OK", mode 1 "OK" and "Cancel"; true for the first button.
  virtual bool bMessageBox(const std::string& strText, ULONG32 ulMode) = 0;
  // "New Snapshot": 1 "Create New", 2 "Overwrite", 0 otherwise.
  virtual ULONG32 ulAskNewOrOverwriteSnapshot(const std::string& strText) = 0;
  virtual SGoOnlineAnswer cAskGoOnline() = 0;
  // The global-preset sheet: the preset index 1 to 30, or 0 when cancelled.
  virtual ULONG32 ulAskGlobalPresetIndex() = 0;
  // Alert "Warning" with the text and the buttons "Continue" and "Cancel";
  // true for "Continue".
  virtual bool bAskContinue(const std::string& strText) = 0;

  // --- folders, files and addresses (either thread) ---
  // Per-user application-data folder, created when missing.
  virtual std::wstring strGetUserDirectoryPath() = 0;
  // Per-user temporary folder (not shared with other users), created when missing.
  virtual std::wstring strGetTempDirectoryPath() = 0;
  // The "Firmware" folder among the resources; empty when there is none.
  virtual std::wstring strGetFirmwareFolderPath() = 0;
  virtual bool bFileExists(const std::wstring& strPath) = 0;
  // Every interface with an IPv4 address, in the order the system lists them.
  virtual void vGetLocalInterfaces(std::vector<SLocalInterface>& cInterfaces) = 0;
};

// The interfaces discovery uses: up, not loopback, with an IPv4 address, in
// order. (Linux names do not follow the "en" naming of other systems.)
std::vector<SLocalInterface> cSelectDiscoveryInterfaces(const std::vector<SLocalInterface>& cAll);

// A fresh temporary file made for one use: created exclusively with a unique
// name in the per-user temporary folder, readable and writable by the user
// only, and removed with the object. Replaces a fixed shared file name, which
// another user or a second use at the same time could take over.
class CXPTempFile {
 public:
  explicit CXPTempFile(CCorePlatform* pcPlatform);
  explicit CXPTempFile(const std::string& strFolder);
  ~CXPTempFile();
  CXPTempFile(const CXPTempFile&) = delete;
  CXPTempFile& operator=(const CXPTempFile&) = delete;

  // False when the file could not be created; the path is then empty.
  bool bIsValid() const { return !m_strPath.empty(); }
  const std::string& strPath() const { return m_strPath; }
  std::wstring wstrPath() const;

 private:
  void vCreate(const std::string& strFolder);
  std::string m_strPath;
};
