// Arbitrary bytes as each Karvo device file (library, preset, locked preset,
// output channel) and as a firmware image's header: a load may fail, never
// crash, never leave damaged settings, and what loads saves again to bytes
// that load to the same. The first byte picks the form, the device type and
// the output channel.
//
// VANTOR_FUZZ_SEEDS=<folder> writes valid files of every form, made by the
// family's own save code, into <folder> and exits (the kept corpus).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/FirmwareImage.h"
#include "Core/XPArchive.h"
#include "Core/XPFileReplace.h"
#include "Core/XPMACAddress.h"
#include "Core/XPString.h"
#include "FuzzPlatform.h"

namespace {

enum : uint8_t { LIBRARY, PRESET, LOCKED_PRESET, OUTPUT_CHANNEL, FIRMWARE, NUM_FORMS };

CFuzzPlatform g_cPlatform;

// One device per output count, with its state as built, put back before
// every input so that inputs do not depend on each other.
struct SDevice {
  CKarvoDevice* pc = nullptr;
  KarvoDeviceMemoryInfo sInfo;
  CKarvoProcObjs cObjs;
  void vReset() {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sCurrentMemoryInfo = sInfo;
    pc->m_cCurrentProcObjs = cObjs;
    for (ULONG32 n = 0; n < KARVO_MAX_NUM_PRESETS; ++n) {
      pc->m_ucPresetUsed[n] = 0;
      pc->m_sPresetMemoryInfo[n] = sInfo;
      pc->m_cPresetProcObjs[n] = cObjs;
    }
    pc->vClearMessageQueue();
  }
};

SDevice* psDevices() {
  static SDevice* s_as = [] {
    CCore* pcCore = new CCore(&g_cPlatform);  // lives for the process
    SDevice* as = new SDevice[2];
    const ULONG32 aulTypes[2] = {201, 206};  // eight and six outputs
    for (int i = 0; i < 2; ++i) {
      as[i].pc = new CKarvoDevice(pcCore, aulTypes[i], static_cast<ULONG32>(i + 1), "Fuzz",
                                  CXPMACAddress(1, 2, 3, 4, 5, 6));
      as[i].sInfo = as[i].pc->m_sCurrentMemoryInfo;
      as[i].cObjs = as[i].pc->m_cCurrentProcObjs;
    }
    return as;
  }();
  return s_as;
}

// A private file of the process (the input, or a saved copy), removed at exit.
struct SScratchFile {
  SScratchFile() {
    char achName[] = "/tmp/vantor-fuzz-device-XXXXXX";
    const int iFD = ::mkstemp(achName);
    if (iFD < 0) std::abort();
    ::close(iFD);
    str = achName;
  }
  ~SScratchFile() { ::unlink(str.c_str()); }
  std::string str;
};

void vWrite(const std::string& strPath, const std::string& strBytes) {
  if (!bXPReplaceFile(strPath, strBytes)) std::abort();
}

// The input file is the fuzzer's own scratch: rewritten in place, unsynced.
void vWriteScratch(const std::string& strPath, const uint8_t* puc, size_t ulSize) {
  const int iFD = ::open(strPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (iFD < 0 || !bXPWriteAll(iFD, puc, ulSize)) std::abort();
  ::close(iFD);
}

std::string strRead(const std::string& strPath) {
  std::string str;
  if (!bXPReadRegularFile(strPath, str, 1u << 30)) std::abort();
  return str;
}

// Everything a load may change.
std::string strState(CKarvoDevice* pc) {
  std::string str;
  std::lock_guard<std::mutex> cLock(pc->m_cMutex);
  CXPArchive c(&str);
  pc->m_sCurrentMemoryInfo.vXPSerialise(&c);
  pc->m_cCurrentProcObjs.vXPSerialise(&c);
  c.vWrite(pc->m_ucPresetUsed, KARVO_MAX_NUM_PRESETS);
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
    pc->m_sPresetMemoryInfo[n].vXPSerialise(&c);
    pc->m_cPresetProcObjs[n].vXPSerialise(&c);
  }
  return str;
}

bool bValid(CKarvoDevice* pc) {
  if (!pc->m_cCurrentProcObjs.bIsValid()) return false;
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n)
    if (pc->m_ucPresetUsed[n] && !pc->m_cPresetProcObjs[n].bIsValid()) return false;
  return true;
}

// The save of a form (a locked preset is kept as read: its digest is too
// slow to write for every input).
bool bSave(CKarvoDevice* pc, uint8_t ucForm, ULONG32 ulChannel, const std::wstring& strPath) {
  switch (ucForm) {
    case LIBRARY:
      return pc->vSaveLibrary(strPath);
    case PRESET:
      return pc->vSavePreset(strPath);
    case OUTPUT_CHANNEL:
      return pc->vSaveOutputChannel(ulChannel, strPath);
  }
  return false;
}

bool bLoad(CKarvoDevice* pc, uint8_t ucForm, ULONG32 ulChannel, const std::wstring& strPath) {
  switch (ucForm) {
    case LIBRARY:
      return pc->vLoadLibrary(strPath);
    case PRESET:
      return pc->vLoadPreset(strPath);
    case LOCKED_PRESET:
      return pc->vLoadLockedPreset(strPath);
    case OUTPUT_CHANNEL:
      return pc->vLoadOutputChannel(ulChannel, strPath);
  }
  return false;
}

// Valid files of every form, from a device with a few settings changed.
void vWriteSeeds(const std::string& strFolder) {
  SDevice& s = psDevices()[0];
  CKarvoDevice* pc = s.pc;
  pc->m_cCurrentProcObjs.m_cGain[0].m_lGain = -300;
  pc->m_cCurrentProcObjs.m_cOutputPEQ[1][2].m_lGain = 450;
  pc->m_ucPresetUsed[0] = pc->m_ucPresetUsed[2] = 1;
  pc->m_cPresetProcObjs[2].m_cDelay[3].m_ulDelay = 777;
  const ULONG32 ulChannel = KARVO_MAX_INPUTS + 1;
  struct SSeed {
    uint8_t ucSelector;
    const char* pchName;
  };
  for (const SSeed& c : {SSeed{LIBRARY, "library"}, SSeed{PRESET, "preset"},
                         SSeed{static_cast<uint8_t>(OUTPUT_CHANNEL | (1 << 4)), "output-channel"}}) {
    const std::string strPath = strFolder + "/" + c.pchName;
    if (!bSave(pc, c.ucSelector & 7, ulChannel, wstrFromUTF8(strPath))) std::abort();
    vWrite(strPath, std::string(1, static_cast<char>(c.ucSelector)) + strRead(strPath));
  }
  const std::string strLocked = strFolder + "/locked-preset";
  if (!pc->vWriteLockedPresetFile(wstrFromUTF8(strLocked), pc->m_cCurrentProcObjs, pc->m_sCurrentMemoryInfo, "pw"))
    std::abort();
  vWrite(strLocked, std::string(1, static_cast<char>(LOCKED_PRESET)) + strRead(strLocked));
  // A firmware header: the signature and a version, each byte bit-reversed.
  auto ucReversed = [](uint8_t uc) {
    uint8_t ucOut = 0;
    for (int i = 0; i < 8; ++i) ucOut |= static_cast<uint8_t>(((uc >> i) & 1) << (7 - i));
    return static_cast<char>(ucOut);
  };
  std::string strImage(64, '\x5A');
  const uint8_t aucHeader[24] = {0xDE, 0x51, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0,    0,    0,    0,    0, 0, 0, 0, 0x73, 0x29, 0x09, 0};
  for (size_t i = 0; i < sizeof aucHeader; ++i) strImage[i] = ucReversed(aucHeader[i]);
  vWrite(strFolder + "/firmware", std::string(1, static_cast<char>(FIRMWARE)) + strImage);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vWriteSeedsIfAsked(vWriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  static const SScratchFile s_cInput, s_cCopy;
  const std::string &strInputPath = s_cInput.str, &strCopyPath = s_cCopy.str;
  if (ulSize == 0) return 0;
  const uint8_t ucSelector = pucData[0];
  const uint8_t ucForm = static_cast<uint8_t>((ucSelector & 7) % NUM_FORMS);
  SDevice& s = psDevices()[(ucSelector >> 3) & 1];
  CKarvoDevice* pc = s.pc;
  const ULONG32 ulChannel = KARVO_MAX_INPUTS + ((ucSelector >> 4) & 7);  // may lie past a six-output type's
  vWriteScratch(strInputPath, pucData + 1, ulSize - 1);
  const std::wstring strInput = wstrFromUTF8(strInputPath), strCopy = wstrFromUTF8(strCopyPath);

  if (ucForm == FIRMWARE) {
    ULONG32 ulVersion = 1;
    const bool bRead = bReadFirmwareFileHeader(strInput, ulVersion);
    if (!bRead && ulVersion != 0) std::abort();
    if (ulReadFirmwareFileVersion(strInput) != ulVersion) std::abort();
    return 0;
  }

  s.vReset();
  const std::string strBefore = strState(pc);
  if (!bLoad(pc, ucForm, ulChannel, strInput)) {
    if (strState(pc) != strBefore) std::abort();  // a refused file changes nothing
  } else {
    if (!bValid(pc)) std::abort();
    if (ucForm != LOCKED_PRESET) {
      // What loaded saves, and the saved file loads to the same bytes.
      if (!bSave(pc, ucForm, ulChannel, strCopy)) std::abort();
      const std::string strFirst = strRead(strCopyPath);
      if (!bLoad(pc, ucForm, ulChannel, strCopy) || !bSave(pc, ucForm, ulChannel, strCopy)) std::abort();
      if (strRead(strCopyPath) != strFirst) std::abort();
    }
  }
  std::lock_guard<std::mutex> cLock(pc->m_cMutex);
  pc->vClearMessageQueue();
  return 0;
}
