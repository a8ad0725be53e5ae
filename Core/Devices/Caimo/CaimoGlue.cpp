// The wall panel's platform glue, portable half.
#include "Core/Devices/Caimo/CaimoGlue.h"

#include <atomic>
#include <mutex>

#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/FamilyDialogs.h"
#include "Core/FamilyShell.h"
#include "Core/XPImage.h"

namespace CaimoGlue {

namespace {
// The device whose bitmap sheet is up (only compared, never followed).
std::atomic<const CCaimoDevice*> g_pcSheetOwner{nullptr};
}  // namespace

void vInstall() {
  CCaimoDevice::SHooks& s = CCaimoDevice::sHooks();
  s.fnFirmwareProgress = [](CCaimoDevice* pc, ULONG32 ul) { vUpdateFirmwareUploadProgress(pc, ul); };
  s.fnBitmapProgress = [](CCaimoDevice* pc, ULONG32 ul) { bUpdateProgressSheet(pc, ul); };
  s.fnUploadBitmap = [](CCaimoDevice* pc) { vUploadBitmap(pc); };
}

ULONG32 vRunFirmwareUploadSheet(CCaimoDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

ULONG32 vUpdateFirmwareUploadProgress(CCaimoDevice* /*pcDevice*/, ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress);
}

bool vUploadBitmap(CCaimoDevice* pcDevice) {
  std::wstring strPath;
  if (!pcGetFamilyShell()->bChooseOpenFile({"bmp"}, strPath)) return false;
  // An unreadable file or one that is no picture loads as an empty image,
  // which the size test refuses like any other size.
  if (!pcDevice->bStartBitmapUpload(new CXPImage(strPath))) {
    pcDevice->pcGetCore()->bMessageBox("Bitmap file must be a 128x128px BMP file", 0);
    return true;
  }
  if (!pcDevice->bIsConnected()) return true;  // no acknowledgement will come
  CCore* pcCore = pcDevice->pcGetCore();
  const ULONG32 ulID = pcDevice->ulGetDeviceID();
  g_pcSheetOwner = pcDevice;
  // Asked on the main thread while the sheet runs: the device is looked up
  // each time, as it may be deleted meanwhile.
  pcGetFamilyShell()->vRunLoadProgress([pcCore, ulID]() -> ULONG32 {
    auto* pc = dynamic_cast<CCaimoDevice*>(pcCore->pcFindDevice(ulID));
    if (!pc || !pcCore->bIsOnline() || !pc->bIsConnected()) return FAMILY_LOAD_PROGRESS_ENDED;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->m_ulBitmapBlock * 100 / CAIMO_BITMAP_BLOCKS;
  });
  g_pcSheetOwner = nullptr;
  return true;
}

bool bUpdateProgressSheet(CCaimoDevice* pcDevice, ULONG32 ulPercent) {
  if (g_pcSheetOwner.load() != pcDevice || !bIsProgressSheetOpen()) return false;
  pcGetFamilyShell()->ulUpdateLoadProgress(ulPercent);
  return true;
}

bool bIsProgressSheetOpen() { return g_pcSheetOwner.load() != nullptr && pcGetFamilyShell()->bIsLoadProgressShown(); }

}  // namespace CaimoGlue
