// Arbitrary bytes as each processor family's device files (library, preset,
// locked preset, output channel) and as a firmware image's header: a load
// may fail, never crash, never leave damaged settings, and what loads saves
// again to bytes that load to the same; a library whose values are kept as
// read recalls each used slot safely. The first byte picks the family,
// the second the form, the device type and the output channel.
//
// VANTOR_FUZZ_SEEDS=<folder> writes valid files of every family and form,
// made by the families' own save code, into <folder> and exits (the kept
// corpus). The fuzz build's saves are not synced (XPFileReplace), so a
// save costs what its bytes cost.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Core.h"
#include "Core/FirmwareImage.h"
#include "Core/XPArchive.h"
#include "Core/XPFileReplace.h"
#include "Core/XPString.h"
#include "FuzzPlatform.h"
#include "support/FamilyDeviceFiles.h"

using vantor_test::cFamilyFiles;
using vantor_test::EDeviceFileForm;
using vantor_test::SFamilyFiles;

namespace {

enum : uint8_t { FIRMWARE = vantor_test::NUM_FILE_FORMS, NUM_FORMS };

CFuzzPlatform g_cPlatform;

CCore* pcCore() {
  static CCore* s_pc = new CCore(&g_cPlatform);  // lives for the process
  return s_pc;
}

// A private folder of the process for the input and the saved copies, so
// that a save's look for stale temporary files reads only its own entries.
struct SScratch {
  SScratch() {
    char achName[] = "/tmp/vantor-fuzz-device-XXXXXX";
    if (!::mkdtemp(achName)) std::abort();
    strFolder = achName;
    strInput = strFolder + "/input";
    strCopy = strFolder + "/copy";
  }
  ~SScratch() {
    ::unlink(strInput.c_str());
    ::unlink(strCopy.c_str());
    ::rmdir(strFolder.c_str());
  }
  std::string strFolder, strInput, strCopy;
};

void vWrite(const std::string& strPath, const std::string& strBytes) {
  if (!bXPReplaceFile(strPath, strBytes)) std::abort();
}

// The input file is the fuzzer's own scratch: rewritten in place.
void vWriteScratch(const std::string& strPath, const uint8_t* puc, size_t ulSize) {
  const int iFD = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (iFD < 0 || !bXPWriteAll(iFD, puc, ulSize)) std::abort();
  ::close(iFD);
}

std::string strRead(const std::string& strPath) {
  std::string str;
  if (!bXPReadRegularFile(strPath, str, 1u << 30)) std::abort();
  return str;
}

// Everything a load may change that the system file keeps: the device's
// record (its settings, header and saved slots in use).
std::string strState(CDevice* pc) {
  std::string str;
  CXPArchive c(&str);
  pc->vXPSerialise(&c);
  return str;
}

// Valid files of every family and form, from devices with a few settings
// changed.
void vWriteSeeds(const std::string& strFolder) {
  for (size_t ulFamily = 0; ulFamily < cFamilyFiles().size(); ++ulFamily) {
    const SFamilyFiles& f = cFamilyFiles()[ulFamily];
    std::unique_ptr<CDevice> pc(f.fnMake(pcCore(), f.aulTypes[0], 1));
    f.fnChange(pc.get());
    const std::string strFamily = std::string(1, static_cast<char>(ulFamily));
    for (uint8_t ucForm = 0; ucForm < vantor_test::NUM_FILE_FORMS; ++ucForm) {
      const EDeviceFileForm eForm = static_cast<EDeviceFileForm>(ucForm);
      const bool bLocked = eForm == vantor_test::FILE_LOCKED_PRESET;
      const uint8_t ucSelector = static_cast<uint8_t>(ucForm | (1 << 4));  // output 2
      static const char* const s_apchForms[] = {"library", "preset", "locked-preset", "output-channel"};
      std::string strName = f.pchName;
      for (char& c : strName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::string strPath = strFolder + "/" + strName + "-" + s_apchForms[ucForm];
      if (!f.fnSave(pc.get(), bLocked ? vantor_test::FILE_PRESET : eForm, 1, wstrFromUTF8(strPath))) {
        ::unlink(strPath.c_str());
        continue;
      }
      const std::string strFile = bLocked ? vantor_test::strLockedFromPreset(strRead(strPath)) : strRead(strPath);
      vWrite(strPath, strFamily + std::string(1, static_cast<char>(ucSelector)) + strFile);
    }
  }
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
  vWrite(strFolder + "/firmware", std::string(1, '\0') + std::string(1, static_cast<char>(FIRMWARE)) + strImage);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vWriteSeedsIfAsked(vWriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  static const SScratch s_cScratch;
  const std::string &strInputPath = s_cScratch.strInput, &strCopyPath = s_cScratch.strCopy;
  if (ulSize < 2) return 0;
  const SFamilyFiles& f = cFamilyFiles()[pucData[0] % cFamilyFiles().size()];
  const uint8_t ucSelector = pucData[1];
  const uint8_t ucForm = static_cast<uint8_t>((ucSelector & 7) % NUM_FORMS);
  const ULONG32 ulOutput = (ucSelector >> 4) & 7;  // may lie past a type's outputs
  vWriteScratch(strInputPath, pucData + 2, ulSize - 2);
  const std::wstring strInput = wstrFromUTF8(strInputPath), strCopy = wstrFromUTF8(strCopyPath);

  if (ucForm == FIRMWARE) {
    ULONG32 ulVersion = 1;
    const bool bRead = bReadFirmwareFileHeader(strInput, ulVersion);
    if (!bRead && ulVersion != 0) std::abort();
    if (ulReadFirmwareFileVersion(strInput) != ulVersion) std::abort();
    return 0;
  }

  // A device of the type as built, and its state: a refused file leaves it
  // so; after a load it is built again, so inputs do not depend on each other.
  const EDeviceFileForm eForm = static_cast<EDeviceFileForm>(ucForm);
  struct SDevice {
    std::unique_ptr<CDevice> pc;
    std::string strState;
  };
  static std::map<std::pair<const SFamilyFiles*, ULONG32>, SDevice> s_cDevices;
  const ULONG32 ulType = f.aulTypes[(ucSelector >> 3) & 1];
  SDevice& s = s_cDevices[{&f, ulType}];
  if (!s.pc) {
    s.pc.reset(f.fnMake(pcCore(), ulType, 1));
    s.strState = strState(s.pc.get());
  }
  CDevice* pc = s.pc.get();
  const bool bLoaded = f.fnLoad(pc, eForm, ulOutput, strInput);
  {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }
  if (!bLoaded) {
    if (strState(pc) != s.strState) std::abort();  // a refused file changes nothing
    return 0;
  }
  const std::unique_ptr<CDevice> pcLoaded = std::move(s.pc);  // the next input builds another
  if (!f.fnValid(pc)) std::abort();
  if (eForm != vantor_test::FILE_LOCKED_PRESET) {
    // What loaded saves, and the saved file loads to the same bytes.
    if (!f.fnSave(pc, eForm, ulOutput, strCopy)) std::abort();
    const std::string strFirst = strRead(strCopyPath);
    if (!f.fnLoad(pc, eForm, ulOutput, strCopy) || !f.fnSave(pc, eForm, ulOutput, strCopy)) std::abort();
    if (strRead(strCopyPath) != strFirst) std::abort();
  }
  // A library kept as read: each used slot recalled into the current
  // settings must not crash.
  if (eForm == vantor_test::FILE_LIBRARY && f.fnRecallSlots) f.fnRecallSlots(pc);
  std::lock_guard<std::mutex> cLock(pc->m_cMutex);
  pc->vClearMessageQueue();
  return 0;
}
