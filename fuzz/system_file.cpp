// Arbitrary bytes as a system file: a load may fail, never crash, never
// leave a half-loaded system behind, and what loads saves again. The real
// families read their own records; a small fake family stands in only for
// type codes no family owns.
//
// VANTOR_FUZZ_SEEDS=<folder> writes valid system files, made by the save
// code, into <folder> and exits (the kept corpus).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "Core/Core.h"
#include "Core/CorePlatform.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Caimo/CaimoDeviceHelper.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/EveryFamily.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/RackObject.h"
#include "Core/XPArchive.h"
#include "Core/XPFileReplace.h"
#include "Core/XPMACAddress.h"
#include "Core/XPString.h"
#include "FuzzPlatform.h"

namespace {

// A platform that answers every question with the first button and shows nothing.
class CQuietPlatform : public CCorePlatform {
 public:
  void vSendUIMessage(ULONG32, uintptr_t, uintptr_t) override {}
  void vPostUIMessage(ULONG32, uintptr_t, uintptr_t) override {}
  void vPostToMainThread(std::function<void()>) override {}
  void vOnFileOpen() override {}
  void vOnFileSave() override {}
  void vShowPreferencesDialog() override {}
  void vOnDeviceMenu() override {}
  void vOnSetMainWindowPanel(CBaseControlPanel*) override {}
  bool bMessageBox(const std::string&, ULONG32) override { return true; }
  ULONG32 ulAskNewOrOverwriteSnapshot(const std::string&) override { return 0; }
  SGoOnlineAnswer cAskGoOnline() override { return SGoOnlineAnswer(); }
  ULONG32 ulAskGlobalPresetIndex() override { return 0; }
  bool bAskContinue(const std::string&) override { return false; }
  std::wstring strGetUserDirectoryPath() override { return L""; }
  std::wstring strGetTempDirectoryPath() override { return L"/tmp"; }
  std::wstring strGetFirmwareFolderPath() override { return L""; }
  bool bFileExists(const std::wstring&) override { return false; }
  void vGetLocalInterfaces(std::vector<SLocalInterface>&) override {}
};

// A minimal family: the base record, then a counted list of strings.
class CFuzzDevice : public CDSPDevice {
 public:
  CFuzzDevice(CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC)
      : CDSPDevice(pcCore, ulType, ulID, strName, cMAC) {}
  ~CFuzzDevice() override = default;
  void vXPSerialise(CXPArchive* pcArchive) override {
    CDevice::vXPSerialise(pcArchive);
    if (pcArchive->bFailed()) return;
    if (pcArchive->bIsStoring()) {
      *pcArchive << static_cast<ULONG32>(m_cItems.size());
      for (const std::string& str : m_cItems) *pcArchive << str;
      return;
    }
    ULONG32 ulCount = 0;
    *pcArchive >> ulCount;
    for (ULONG32 ul = 0; ul < ulCount && !pcArchive->bFailed(); ++ul) {
      std::string str;
      *pcArchive >> str;
      if (!pcArchive->bFailed()) m_cItems.push_back(str);
    }
  }
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef, CXPRect*) override { return 40; }
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef, bool, const CXPRect&) override { return 50; }
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef, const CXPRect&) override { return CXPRect(); }

  std::vector<std::string> m_cItems;
};

CCore* pcTheCore() {
  static CQuietPlatform s_cPlatform;
  static CCore* s_pcCore = [] {
    vRegisterEveryDeviceFamily();
    for (ULONG32 ulType : {901u, 902u, 903u}) {
      CDeviceFactory::cInstance().vRegister(
          ulType, 1, [](CCore* pc, ULONG32 ulT, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
            return new CFuzzDevice(pc, ulT, ulID, strName, cMAC);
          });
    }
    return new CCore(&s_cPlatform);  // lives for the process
  }();
  return s_pcCore;
}

bool bIsEmpty(CCore* pc) {
  return pc->ulGetNumDevices() == 0 && pc->ulGetNumLinks() == 0 && pc->ulGetNumSnapshots() == 0 &&
         pc->ulGetNumRacks() == 1 && pc->pcGetRack(0)->ulGetNumDevices() == 0;
}

// A system of two Karvo units (eight and six outputs, settings changed), a
// Brumo unit with a used slot and a fake unit; one of two Scarn units; one
// of a Tarvex unit; one of a wall panel with a page of every kind beside the
// Karvo unit its pages can name.
void vWriteSeeds(const std::string& strFolder) {
  CCore* pcCore = pcTheCore();
  pcCore->vNewSystem(false);
  CKarvoDevice* pcEight = static_cast<CKarvoDevice*>(pcCore->pcCreateAndAddDevice(201, ""));
  CKarvoDevice* pcSix = static_cast<CKarvoDevice*>(pcCore->pcCreateAndAddDevice(206, ""));
  CFuzzDevice* pcFake = static_cast<CFuzzDevice*>(pcCore->pcCreateAndAddDevice(901, ""));
  CBrumoDevice* pcBrumo = static_cast<CBrumoDevice*>(pcCore->pcCreateAndAddDevice(240, ""));
  if (!pcEight || !pcSix || !pcFake || !pcBrumo) std::abort();
  pcBrumo->m_cCurrentSettings.m_cGEQ[1].m_alBandGain[4] = -600;
  pcBrumo->m_ucPresetUsed[2] = 1;
  pcEight->m_cCurrentProcObjs.m_cGain[0].m_lGain = -300;
  pcSix->m_cCurrentProcObjs.m_cOutputPEQ[1][2].m_lGain = 450;
  pcFake->m_cItems = {"a", "bc"};
  std::string str;
  {
    CXPArchive cStore(&str);
    if (!pcCore->bXPSerialise(&cStore)) std::abort();
  }
  if (!bXPReplaceFile(strFolder + "/karvo-system", str)) std::abort();

  // Two Scarn units (four and two outputs) with a used slot, names, links
  // and a snapshot of both.
  pcCore->vNewSystem(false);
  CScarnDevice* pcFour = static_cast<CScarnDevice*>(pcCore->pcCreateAndAddDevice(226, ""));
  CScarnDevice* pcTwo = static_cast<CScarnDevice*>(pcCore->pcCreateAndAddDevice(208, ""));
  if (!pcFour || !pcTwo) std::abort();
  pcFour->m_cProcObjs.m_cMatrixGain[1][2].m_lGain = -600;
  pcFour->m_cProcObjs.m_cOutputDEQ[3][1].m_lRange = -500;
  pcFour->m_sCurrentMemoryInfo.vSetChannelName(5, "Fill");
  pcFour->m_sCurrentMemoryInfo.ucLinks[6] = pcFour->m_sCurrentMemoryInfo.ucLinks[7] = 0x0C;
  pcFour->m_ucPresetUsed[4] = 1;
  pcFour->m_sMemoryInfo[4].vSetName("Fifth");
  pcTwo->m_cProcObjs.m_cLimiter[1].m_lThreshold = 900;
  pcCore->vStoreNewSnapshot();
  str.clear();
  {
    CXPArchive cStore(&str);
    if (!pcCore->bXPSerialise(&cStore)) std::abort();
  }
  if (!bXPReplaceFile(strFolder + "/scarn-system", str)) std::abort();

  pcCore->vNewSystem(false);
  // A Tarvex unit with a used slot.
  CTarvexDevice* pcTarvex = static_cast<CTarvexDevice*>(pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
  if (!pcTarvex) std::abort();
  pcTarvex->m_cCurrentProcObjs.m_cMatrixGain[2][5].m_lGain = -300;
  pcTarvex->m_ucPresetUsed[1] = 1;
  str.clear();
  {
    CXPArchive cStore(&str);
    if (!pcCore->bXPSerialise(&cStore)) std::abort();
  }
  if (!bXPReplaceFile(strFolder + "/tarvex-system", str)) std::abort();

  pcCore->vNewSystem(false);
  CCaimoDevice* pcPanel = static_cast<CCaimoDevice*>(pcCore->pcCreateAndAddDevice(CAIMO_DEVICE_TYPE, ""));
  if (!pcPanel || !pcCore->pcCreateAndAddDevice(201, "")) std::abort();
  {
    std::lock_guard<std::mutex> cLock(pcPanel->m_cMutex);
    const ULONG32 aulKinds[] = {CAIMO_PRESET_RECALL_ITEM, CAIMO_GAIN_CHANGE_ITEM, CAIMO_ROUTING_CHANGE_ITEM,
                                CAIMO_SOURCE_SELECT_ITEM};
    for (ULONG32 n = 0; n < 4; ++n) pcPanel->m_pcPageItems[n] = pcMakeCaimoItem(aulKinds[n], "Page");
  }
  str.clear();
  {
    CXPArchive cStore(&str);
    if (!pcCore->bXPSerialise(&cStore)) std::abort();
  }
  if (!bXPReplaceFile(strFolder + "/caimo-system", str)) std::abort();
  pcCore->vNewSystem(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vWriteSeedsIfAsked(vWriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t ulSize) {
  CCore* pcCore = pcTheCore();
  pcCore->vNewSystem(false);
  bool bLoaded;
  {
    CXPArchive cArchive(pData, static_cast<ULONG32>(ulSize));
    bLoaded = !cArchive.bFailed() && pcCore->bXPSerialise(&cArchive) && !cArchive.bFailed();
  }
  if (bLoaded) {
    // Every device stands in exactly one rack, and there is a first rack.
    if (pcCore->ulGetNumRacks() == 0) std::abort();
    std::multiset<CDevice*> cRacked;
    for (ULONG32 r = 0; r < pcCore->ulGetNumRacks(); ++r)
      for (CDevice* pc : pcCore->pcGetRack(r)->m_cDevices) cRacked.insert(pc);
    if (cRacked.size() != pcCore->ulGetNumDevices()) std::abort();
    for (ULONG32 d = 0; d < pcCore->ulGetNumDevices(); ++d)
      if (cRacked.count(pcCore->pcGetDevice(d)) != 1) std::abort();
    // What loaded stores, and the stored form loads again to the same bytes.
    std::string strFirst, strSecond;
    {
      CXPArchive cStore(&strFirst);
      if (!pcCore->bXPSerialise(&cStore)) std::abort();
    }
    pcCore->vNewSystem(false);
    {
      CXPArchive cLoad(strFirst.data(), static_cast<ULONG32>(strFirst.size()));
      if (!pcCore->bXPSerialise(&cLoad)) std::abort();
      CXPArchive cStore(&strSecond);
      if (!pcCore->bXPSerialise(&cStore)) std::abort();
    }
    if (strFirst != strSecond) std::abort();
  }
  pcCore->vNewSystem(false);
  if (!bIsEmpty(pcCore)) std::abort();
  return 0;
}
