#pragma once
// Platform services for the fuzz targets: nothing is shown or asked, posted
// work runs at once on the calling thread, no interface is listed.
#include <cstdlib>
#include <functional>
#include <string>

#include "Core/Core.h"
#include "Core/CorePlatform.h"

class CFuzzPlatform : public CCorePlatform {
 public:
  // Nothing is shown, but what a message carries belongs to its handler.
  void vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override {
    vDrop(ulCode, ulData1, ulData2);
  }
  void vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override {
    vDrop(ulCode, ulData1, ulData2);
  }
  static void vDrop(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
    if (ulCode == CORE_MSG_MULTI_UPDATE_PARAMETER || ulCode == CORE_MSG_METER_UPDATE_PARAMETER)
      vFreeParamList(reinterpret_cast<CParamList*>(ulData1));
    else if (ulCode == CORE_MSG_REDRAW_PANEL_RECT)
      delete reinterpret_cast<CXPRect*>(ulData2);
  }
  void vPostToMainThread(std::function<void()> fnTask) override { fnTask(); }
  void vOnFileOpen() override {}
  void vOnFileSave() override {}
  void vShowPreferencesDialog() override {}
  void vOnDeviceMenu() override {}
  void vOnSetMainWindowPanel(CBaseControlPanel*) override {}
  bool bMessageBox(const std::string&, ULONG32) override { return false; }
  ULONG32 ulAskNewOrOverwriteSnapshot(const std::string&) override { return 0; }
  SGoOnlineAnswer cAskGoOnline() override { return SGoOnlineAnswer(); }
  ULONG32 ulAskGlobalPresetIndex() override { return 0; }
  bool bAskContinue(const std::string&) override { return false; }
  std::wstring strGetUserDirectoryPath() override { return L"/tmp"; }
  std::wstring strGetTempDirectoryPath() override { return L"/tmp"; }
  std::wstring strGetFirmwareFolderPath() override { return std::wstring(); }
  bool bFileExists(const std::wstring&) override { return false; }
  void vGetLocalInterfaces(std::vector<SLocalInterface>&) override {}
};

// With VANTOR_FUZZ_SEEDS=<folder>, a target writes its valid seed files there
// (made by the code under test) and the process ends.
inline void vWriteSeedsIfAsked(const std::function<void(const std::string&)>& fnWriteSeeds) {
  if (const char* pchFolder = std::getenv("VANTOR_FUZZ_SEEDS")) {
    fnWriteSeeds(pchFolder);
    std::exit(0);
  }
}
