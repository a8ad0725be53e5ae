// The system file: one archive holding the file properties, the devices,
// the link groups, the racks and the snapshots.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <unordered_set>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/FileProperties.h"
#include "Core/LinkObject.h"
#include "Core/RackObject.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPFileReplace.h"
#include "Core/XPString.h"
#include "Core/XPTrace.h"

namespace {

const ULONG32 SYSTEM_FILE_VERSION = 4;
// Versions above this are not taken for a newer system file.
const ULONG32 PLAUSIBLE_SYSTEM_FILE_VERSION = 1000;
const char* const NOT_A_SYSTEM_FILE = "it is damaged or not a system file";
const std::string NOT_A_SYSTEM_FILE_TEXT = std::string("Cannot open file - ") + NOT_A_SYSTEM_FILE;

// Counts are signed in the file; 0 or below stands for no element.
LONG32 lReadCount(CXPArchive* pcArchive) {
  LONG32 lCount = 0;
  *pcArchive >> lCount;
  return pcArchive->bFailed() ? 0 : lCount;
}

// The file's bytes, or the reason they cannot be a system file. A file far
// larger than any system file is refused from its size, never read; a name
// that is no regular file (a pipe, a device) is refused without blocking.
bool bReadSystemFile(const std::string& strPath, CXPFileBytes& strBytes, std::string& strReason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status cStatus = fs::status(strPath, ec);
  if (ec || !fs::exists(cStatus)) {
    strReason = ec ? ec.message() : "No such file or directory";
    return false;
  }
  if (fs::is_directory(cStatus)) {
    strReason = "it is a folder";
    return false;
  }
  const std::uintmax_t ulSize = fs::is_regular_file(cStatus) ? fs::file_size(strPath, ec) : 0;
  if (!ec && ulSize > CCore::MAX_SYSTEM_FILE_BYTES) {
    strReason = "it is far too large to be a system file";
    return false;
  }
  EXPFileFailure eFailure = EXPFileFailure::none;
  errno = 0;
  if (bXPReadRegularFile(strPath, strBytes, CCore::MAX_SYSTEM_FILE_BYTES, &eFailure)) return true;
  if (eFailure == EXPFileFailure::notRegular || eFailure == EXPFileFailure::foreignLink)
    strReason = pchXPFileFailureText(eFailure);
  else
    strReason = errno ? std::strerror(errno) : "it cannot be read";
  return false;
}

std::string strFileName(const std::wstring& strPath) {
  return std::filesystem::path(strUTF8FromWString(strPath)).filename().string();
}

// Puts a record back as it was unless the operation reached its end.
struct SKeepOnFailure {
  CFileProperties& rProperties;
  const CFileProperties cBefore;
  bool bKeep = true;
  ~SKeepOnFailure() {
    if (bKeep) rProperties = cBefore;
  }
};

}  // namespace

bool CCore::bOpenFile(const std::wstring& strPath) {
  if (strPath.empty()) return false;
  // What is there now, to be put back when the file cannot be opened.
  std::string strKept;
  const std::wstring strKeptName = m_strFilename;
  const bool bKeptModified = m_bModified;
  {
    CXPArchive cArchive(&strKept);
    if (!bXPSerialise(&cArchive) || !cArchive.bClose()) strKept.clear();
  }
  // The caller empties the system first; doing it here as well means a load
  // never merges into what is there.
  vNewSystem(false);
  m_strLoadError.clear();
  std::string strReason;
  bool bResult = false;
  try {
    // Read whole and parsed from memory: length checks on a file stream
    // would seek the file for every string.
    CXPFileBytes strBytes;
    if (bReadSystemFile(strUTF8FromWString(strPath), strBytes, strReason)) {
      CXPArchive cArchive(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
      bResult = !cArchive.bFailed() && bXPSerialise(&cArchive) && !cArchive.bFailed() && cArchive.bClose();
    }
  } catch (const std::exception& e) {
    vXPTrace("bOpenFile - exception: %s\n", e.what());
    bResult = false;
  } catch (...) {
    bResult = false;
  }
  if (bResult) {
    m_strFilename = strPath;
  } else {
    // The record's own text where it gives one.
    if (!m_strLoadError.empty())
      strReason = m_strLoadError;
    else
      strReason = "Cannot open file - " + (strReason.empty() ? std::string(NOT_A_SYSTEM_FILE) : strReason);
    vNewSystem(false);
    if (!strKept.empty()) {
      CXPArchive cArchive(strKept.data(), static_cast<ULONG32>(strKept.size()));
      if (!bXPSerialise(&cArchive)) vNewSystem(false);
    }
    m_strFilename = strKeptName;
    m_bModified = bKeptModified;
  }
  vPostUIMessage(CORE_MSG_REDRAW_RACK);
  vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
  vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, 0);
  vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS);
  if (!bResult) bMessageBox("\"" + strFileName(strPath) + "\": " + strReason, 0);
  return bResult;
}

bool CCore::bSaveFile(const std::wstring& strPath) {
  if (strPath.empty()) return false;
  // The record is made in memory and put in place whole by the replace
  // helper: a save that fails at any point leaves the old file, the file
  // name and the modified flag as they were.
  const bool bWasModified = m_bModified;
  bool bResult = false;
  std::string strReason, strRefused;
  try {
    std::string strBytes;
    {
      CXPArchive cArchive(&strBytes);
      bResult = !cArchive.bFailed() && bXPSerialise(&cArchive);
      bResult = cArchive.bClose() && bResult;
    }
    if (!bResult) strReason = "the system could not be written";
    EXPFileFailure eFailure = EXPFileFailure::none;
    errno = 0;
    if (bResult && !bXPReplaceFile(strUTF8FromWString(strPath), strBytes, &eFailure)) {
      bResult = false;
      // A refused name (another user's link, a pipe) says so; otherwise the
      // system's reason (taken before anything else can change it).
      const int iError = errno;
      if (eFailure == EXPFileFailure::foreignLink || eFailure == EXPFileFailure::notRegular)
        strRefused = std::string("Save Failed - ") + pchXPFileFailureText(eFailure);
      else
        strReason = iError ? std::strerror(iError) : pchXPFileFailureText(eFailure);
    }
  } catch (const std::exception& e) {
    vXPTrace("bSaveFile - exception: %s\n", e.what());
    strReason = "the system could not be written";
    bResult = false;
  } catch (...) {
    strReason = "the system could not be written";
    bResult = false;
  }
  if (!bResult) {
    // bXPSerialise clears the flag as the record is written; a save that did
    // not reach the disk keeps it as it was.
    m_bModified = bWasModified;
    bMessageBox(strRefused.empty() ? "\"" + strFileName(strPath) + "\": Cannot save file - " + strReason : strRefused, 0);
    return false;
  }
  m_strFilename = strPath;
  m_bModified = false;
  return true;
}

bool CCore::bXPSerialise(CXPArchive* pArchive) {
  XP_ASSERT(pArchive);
  try {
    if (pArchive->bIsStoring()) {
      *pArchive << SYSTEM_FILE_VERSION;
      m_cFileProperties.bXPSerialise(pArchive);
      *pArchive << static_cast<ULONG32>(m_cDevices.size());
      for (CDevice* pcDevice : m_cDevices) {
        *pArchive << pcDevice->ulGetDeviceType() << pcDevice->ulGetDeviceID();
        // Saving may run online: the device takes its own mutex around its
        // record (the locking rule), so none is held here.
        pcDevice->vXPSerialise(pArchive);
      }
      *pArchive << static_cast<ULONG32>(m_cLinks.size());
      for (CLinkObject* pcLink : m_cLinks) pcLink->vXPSerialise(pArchive);
      *pArchive << static_cast<ULONG32>(m_cRacks.size());
      for (CRackObject* pcRack : m_cRacks) pcRack->vXPSerialise(pArchive);
      *pArchive << static_cast<ULONG32>(m_cSnapshots.size());
      for (CSystemSnapshot* pcSnapshot : m_cSnapshots) pcSnapshot->vXPSerialise(pArchive);
      if (pArchive->bFailed()) return false;
      m_bModified = false;
      return true;
    }
    if (!pArchive->bIsLoading()) {
      XP_ASSERT(false);
      return false;
    }

    if (pArchive->bHasUnknownVersion()) {
      // Another archive version word: a file of another program or kind,
      // whose records cannot be trusted.
      m_strLoadError = NOT_A_SYSTEM_FILE_TEXT;
      return false;
    }
    ULONG32 ulVersion = 0;
    *pArchive >> ulVersion;
    if (pArchive->bFailed()) return false;
    if (ulVersion > SYSTEM_FILE_VERSION) {
      // The number means nothing to a user; one far beyond any version is
      // a file of another kind.
      m_strLoadError = ulVersion <= PLAUSIBLE_SYSTEM_FILE_VERSION
                           ? "Cannot open file (probably created in a more recent version)"
                           : NOT_A_SYSTEM_FILE_TEXT;
      return false;
    }
    // A failed load leaves the file properties, and with them the id counter,
    // of the system that was there, not the damaged file's.
    SKeepOnFailure sKeepProperties{m_cFileProperties, m_cFileProperties};
    if (!m_cFileProperties.bXPSerialise(pArchive) || pArchive->bFailed()) return false;
    if (!bIsValidDeviceIDCounter(m_cFileProperties.m_ulNextDeviceID)) {
      pArchive->vSetFailed();
      return false;
    }

    // Devices. Ids must name one device each: the racks, the links and every
    // parameter reference find devices by id.
    std::set<ULONG32> cIDs;
    ULONG32 ulHighestID = 0;
    const LONG32 lDevices = lReadCount(pArchive);
    for (LONG32 l = 0; l < lDevices; ++l) {
      ULONG32 ulType = 0, ulID = 0;
      *pArchive >> ulType >> ulID;
      if (pArchive->bFailed()) return false;
      if (!bIsValidDeviceID(ulID) || !cIDs.insert(ulID).second) {
        pArchive->vSetFailed();
        return false;
      }
      CDevice* pcDevice = pcCreateDevice(ulType, ulID, std::string());
      if (!pcDevice) {
        m_strLoadError = "Error opening file, aborting";
        return false;
      }
      {
        std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
        m_cDevices.push_back(pcDevice);
        vIndexDevice(pcDevice);
      }
      pcDevice->vXPSerialise(pArchive);
      if (pArchive->bFailed()) return false;
      // The record repeats the type code; a device whose record names another
      // type than the one it was made for is a damaged file.
      if (pcDevice->ulGetDeviceType() != ulType) {
        pArchive->vSetFailed();
        return false;
      }
      ulHighestID = std::max(ulHighestID, ulID);
    }
    // A file whose counter lags behind its ids would hand out an id twice, and
    // ids handed out earlier in this run are not handed out again. Every id
    // is at most DEVICE_ID_LAST, so the counter stays valid.
    m_cFileProperties.m_ulNextDeviceID =
        std::max({m_cFileProperties.m_ulNextDeviceID, ulHighestID + 1, sKeepProperties.cBefore.m_ulNextDeviceID});

    if (ulVersion >= 2) {
      const LONG32 lLinks = lReadCount(pArchive);
      for (LONG32 l = 0; l < lLinks; ++l) {
        CLinkObject* pcLink = new CLinkObject(LINK_TYPE_DEVICE);
        pcLink->vXPSerialise(pArchive);
        if (pArchive->bFailed()) {
          delete pcLink;
          return false;
        }
        std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
        m_cLinks.push_back(pcLink);
      }
    }

    if (ulVersion <= 2) {
      for (CRackObject* pcRack : m_cRacks) delete pcRack;
      m_cRacks.clear();
      CRackObject* pcRack = new CRackObject(this);
      pcRack->m_strName = "Main Rack";
      for (CDevice* pcDevice : m_cDevices) pcRack->vAddDevice(pcDevice);
      m_cRacks.push_back(pcRack);
    } else {
      XP_ASSERT(m_cRacks.size() == 1);
      delete m_cRacks[0];
      m_cRacks.clear();
      // Every device stands in exactly one rack: one named twice is a damaged
      // file, refused where it is met; one named by no rack goes to the main
      // rack so it can be reached.
      std::unordered_set<const CDevice*> cRacked;
      const LONG32 lRacks = lReadCount(pArchive);
      for (LONG32 l = 0; l < lRacks; ++l) {
        CRackObject* pcRack = new CRackObject(this);
        pcRack->vXPSerialise(pArchive, &cRacked);
        if (pArchive->bFailed()) {
          delete pcRack;
          return false;
        }
        m_cRacks.push_back(pcRack);
      }
      if (m_cRacks.empty()) {
        CRackObject* pcRack = new CRackObject(this);
        pcRack->m_strName = "Main Rack";
        m_cRacks.push_back(pcRack);
      }
      for (CDevice* pcDevice : m_cDevices)
        if (!cRacked.count(pcDevice)) m_cRacks[0]->vAddDevice(pcDevice);
    }

    if (ulVersion >= 4) {
      const LONG32 lSnapshots = lReadCount(pArchive);
      for (LONG32 l = 0; l < lSnapshots; ++l) {
        CSystemSnapshot* pcSnapshot = new CSystemSnapshot(CXPString());
        pcSnapshot->vXPSerialise(pArchive);
        if (pArchive->bFailed()) {
          delete pcSnapshot;
          return false;
        }
        m_cSnapshots.push_back(pcSnapshot);
      }
    }
    if (pArchive->bFailed()) return false;
    sKeepProperties.bKeep = false;
    m_bModified = false;
    return true;
  } catch (const std::exception& e) {
    // An exception is a failure, never a half-read system reported as loaded.
    vXPTrace("bXPSerialise - exception: %s\n", e.what());
    pArchive->vSetFailed();
    return false;
  } catch (...) {
    pArchive->vSetFailed();
    return false;
  }
}
