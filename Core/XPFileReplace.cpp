#include "Core/XPFileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include "Core/XPTrace.h"

namespace {

constexpr size_t RANDOM_DIGITS = 16;
// Links followed from one save name, at most (the kernel allows 40 in a path).
constexpr int MAX_LINKS = 8;
const char TEMP_SUFFIX[] = ".tmp";

// Closes a descriptor on every path out.
class CFD {
 public:
  explicit CFD(int iFD = -1) : m_iFD(iFD) {}
  ~CFD() { vReset(); }
  CFD(const CFD&) = delete;
  CFD& operator=(const CFD&) = delete;
  int iGet() const { return m_iFD; }
  int iRelease() {
    const int iFD = m_iFD;
    m_iFD = -1;
    return iFD;
  }
  void vReset(int iFD = -1) {
    if (m_iFD >= 0) ::close(m_iFD);
    m_iFD = iFD;
  }

 private:
  int m_iFD;
};

// Makes what was written durable. The fuzz build's files are scratch that a
// target saves thousands of times a second: there it syncs nothing.
bool bSync(int iFD) {
#ifdef VANTOR_FUZZ_BUILD
  (void)iFD;
  return true;
#else
  return ::fsync(iFD) == 0;
#endif
}

bool bSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the folder entry strName is still the file open as iFD, never
// following a link put there meanwhile.
bool bNameIsFile(int iDirFD, const std::string& strName, int iFD) {
  struct stat sName, sFile;
  return ::fstatat(iDirFD, strName.c_str(), &sName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(iFD, &sFile) == 0 &&
         bSameFile(sName, sFile);
}

// Temporary files of this target whose save is no longer running: ours,
// regular, and not locked by the save that made them (a killed process's
// lock is gone with it). Links and other users' files are left alone.
void vRemoveStaleTempFiles(int iDirFD, const std::string& strTargetName) {
  const int iListFD = ::dup(iDirFD);
  if (iListFD < 0) return;
  DIR* pDir = ::fdopendir(iListFD);
  if (!pDir) {
    ::close(iListFD);
    return;
  }
  std::vector<std::string> cNames;
  while (const dirent* pEntry = ::readdir(pDir))
    if (bXPIsReplaceTempName(pEntry->d_name, strTargetName)) cNames.emplace_back(pEntry->d_name);
  ::closedir(pDir);

  for (const std::string& strName : cNames) {
    CFD cFD(::openat(iDirFD, strName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (cFD.iGet() < 0) continue;
    struct stat s;
    if (::fstat(cFD.iGet(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid()) continue;
    if (::flock(cFD.iGet(), LOCK_EX | LOCK_NB) != 0) continue;  // a save in progress
    if (!bNameIsFile(iDirFD, strName, cFD.iGet())) continue;
    if (::unlinkat(iDirFD, strName.c_str(), 0) == 0) vXPTrace("removed a stale temporary file %s\n", strName.c_str());
  }
}

// A fresh file beside the target, locked for the length of the save and
// already carrying its final mode before any byte is written. psOld is the
// file it replaces when that is the saver's own, whose mode and group it
// keeps; null for a new one or another user's, which gets the saver's
// defaults. -1 on failure.
int iCreateTempFile(int iDirFD, const std::string& strTargetName, const struct stat* psOld, std::string& strName) {
  const mode_t ulMode = psOld ? (psOld->st_mode & 0777) : 0666;  // a new file: less the umask, like any other
  std::random_device cSeed;
  std::mt19937_64 cRandom((static_cast<uint64_t>(cSeed()) << 32) ^ cSeed() ^ static_cast<uint64_t>(::getpid()));
  for (int i = 0; i < 100; ++i) {
    char achSuffix[RANDOM_DIGITS + 8];
    std::snprintf(achSuffix, sizeof achSuffix, ".%016llx%s", static_cast<unsigned long long>(cRandom()), TEMP_SUFFIX);
    strName = "." + strTargetName + achSuffix;
    // The umask can only take bits away, so the file is never more open
    // than the one it replaces, even before the mode is set below.
    CFD cFD(::openat(iDirFD, strName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ulMode));
    if (cFD.iGet() < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Another save's clean-up may take the new file between creation and
    // lock: then it holds the lock or the name is gone. A file system
    // without locks lets the save run unlocked.
    if (::flock(cFD.iGet(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    if (!bNameIsFile(iDirFD, strName, cFD.iGet())) continue;
    if (psOld) {
      mode_t ulKeep = ulMode;
      struct stat sNew;
      if (::fstat(cFD.iGet(), &sNew) == 0 && sNew.st_gid != psOld->st_gid &&
          ::fchown(cFD.iGet(), static_cast<uid_t>(-1), psOld->st_gid) != 0)
        ulKeep &= ~static_cast<mode_t>(0070);  // the group cannot be kept: do not open it to ours
      if (::fchmod(cFD.iGet(), ulKeep) != 0) {
        ::unlinkat(iDirFD, strName.c_str(), 0);
        return -1;
      }
    }
    return cFD.iRelease();
  }
  return -1;
}

// The folder and the last name of a path; false when it names no file.
bool bSplitPath(const std::string& strPath, std::string& strDir, std::string& strName) {
  if (strPath.empty() || strPath.back() == '/') return false;
  const size_t ulSlash = strPath.rfind('/');
  if (ulSlash == std::string::npos) {
    strDir = ".";
    strName = strPath;
  } else {
    strDir = ulSlash == 0 ? "/" : strPath.substr(0, ulSlash);
    strName = strPath.substr(ulSlash + 1);
  }
  return !strName.empty() && strName != "." && strName != "..";
}

// The link opened as cLink, read through that descriptor; false when it
// cannot be read.
bool bReadLink(const CFD& cLink, std::string& strTarget) {
  char achTarget[PATH_MAX];
  const ssize_t lLength = ::readlinkat(cLink.iGet(), "", achTarget, sizeof achTarget);
  if (lLength <= 0 || static_cast<size_t>(lLength) >= sizeof achTarget) return false;
  strTarget.assign(achTarget, static_cast<size_t>(lLength));
  return true;
}

// The folder strDir (relative to iAtFD unless absolute) opened one part at a
// time, each part opened without following it. A link on the way is followed
// only when it is the saver's own or its folder is not writable by other
// users, who could have planted it there (the rule the last part follows in
// every folder); iLinks counts the links followed for the whole save. The
// folders are held as O_PATH descriptors (cOut too), so, as for the kernel's
// own walk, they need only be searchable.
EXPFileFailure eWalkFolder(int iAtFD, const std::string& strDir, CFD& cOut, int& iLinks) {
  if (strDir.empty()) return EXPFileFailure::failed;
  CFD cFolder(::openat(iAtFD, strDir[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (cFolder.iGet() < 0) return EXPFileFailure::failed;
  for (size_t ulAt = 0; ulAt < strDir.size();) {
    size_t ulEnd = strDir.find('/', ulAt);
    if (ulEnd == std::string::npos) ulEnd = strDir.size();
    const std::string strPart = strDir.substr(ulAt, ulEnd - ulAt);
    ulAt = ulEnd + 1;
    if (strPart.empty() || strPart == ".") continue;
    CFD cPart(::openat(cFolder.iGet(), strPart.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat sPart;
    if (cPart.iGet() < 0 || ::fstat(cPart.iGet(), &sPart) != 0) return EXPFileFailure::failed;
    if (S_ISDIR(sPart.st_mode)) {
      cFolder.vReset(cPart.iRelease());
      continue;
    }
    if (!S_ISLNK(sPart.st_mode)) {
      errno = ENOTDIR;  // the reason the caller shows, as the kernel's walk gives it
      return EXPFileFailure::failed;
    }
    struct stat sFolder;
    if (::fstat(cFolder.iGet(), &sFolder) != 0) return EXPFileFailure::failed;
    if (((sFolder.st_mode & S_IWOTH) && sPart.st_uid != ::geteuid()) || ++iLinks > MAX_LINKS)
      return EXPFileFailure::foreignLink;
    std::string strTarget;
    if (!bReadLink(cPart, strTarget)) return EXPFileFailure::foreignLink;
    // Relative to the link's own folder; an absolute path ignores it.
    CFD cTarget;
    const EXPFileFailure e = eWalkFolder(cFolder.iGet(), strTarget, cTarget, iLinks);
    if (e != EXPFileFailure::none) return e == EXPFileFailure::failed ? EXPFileFailure::foreignLink : e;
    cFolder.vReset(cTarget.iRelease());
  }
  cOut.vReset(cFolder.iRelease());
  return EXPFileFailure::none;
}

// The folder of eWalkFolder opened for reading, where the save makes, syncs
// and renames its file.
EXPFileFailure eOpenFolder(int iAtFD, const std::string& strDir, CFD& cOut, int& iLinks) {
  CFD cPath;
  const EXPFileFailure e = eWalkFolder(iAtFD, strDir, cPath, iLinks);
  if (e != EXPFileFailure::none) return e;
  cOut.vReset(::openat(cPath.iGet(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return cOut.iGet() < 0 ? EXPFileFailure::failed : EXPFileFailure::none;
}

// The file a save of strPath replaces, as a folder descriptor and a name in
// it: a regular file (bExists, its status in sOld) or a new one. A link is
// opened itself and read through that descriptor, so the owner checked is
// the owner of the link that is followed, whatever is renamed meanwhile.
EXPFileFailure eResolveTarget(const std::string& strPath, CFD& cDirFD, std::string& strName, struct stat& sOld,
                              bool& bExists) {
  bExists = false;
  std::string strDir;
  if (!bSplitPath(strPath, strDir, strName)) return EXPFileFailure::failed;
  int iLinks = 0;
  const EXPFileFailure eFolder = eOpenFolder(AT_FDCWD, strDir, cDirFD, iLinks);
  if (eFolder != EXPFileFailure::none) return eFolder;
  for (bool bFollowed = false;; bFollowed = true) {
    CFD cName(::openat(cDirFD.iGet(), strName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (cName.iGet() < 0) {
      if (errno != ENOENT) return EXPFileFailure::failed;
      // A new file, unless a link led here: a link must lead to a file.
      return bFollowed ? EXPFileFailure::foreignLink : EXPFileFailure::none;
    }
    if (::fstat(cName.iGet(), &sOld) != 0) return EXPFileFailure::failed;
    if (S_ISREG(sOld.st_mode)) {
      bExists = true;
      return EXPFileFailure::none;
    }
    if (!S_ISLNK(sOld.st_mode)) return EXPFileFailure::notRegular;
    // The rule the kernel's protected links apply, in every folder: only
    // the saver's own links are followed.
    if (sOld.st_uid != ::geteuid() || ++iLinks > MAX_LINKS) return EXPFileFailure::foreignLink;
    std::string strTarget, strLinkDir;
    if (!bReadLink(cName, strTarget) || !bSplitPath(strTarget, strLinkDir, strName))
      return EXPFileFailure::foreignLink;
    // Relative to the link's own folder; an absolute path ignores it.
    CFD cNext;
    const EXPFileFailure e = eOpenFolder(cDirFD.iGet(), strLinkDir, cNext, iLinks);
    if (e != EXPFileFailure::none) return e == EXPFileFailure::failed ? EXPFileFailure::foreignLink : e;
    cDirFD.vReset(cNext.iRelease());
  }
}

}  // namespace

bool bXPIsReplaceTempName(const std::string& strName, const std::string& strTargetName) {
  const std::string strPrefix = "." + strTargetName + ".";
  const size_t ulSuffix = sizeof(TEMP_SUFFIX) - 1;
  if (strName.size() != strPrefix.size() + RANDOM_DIGITS + ulSuffix) return false;
  if (strName.compare(0, strPrefix.size(), strPrefix) != 0) return false;
  if (strName.compare(strName.size() - ulSuffix, ulSuffix, TEMP_SUFFIX) != 0) return false;
  for (size_t i = strPrefix.size(); i < strPrefix.size() + RANDOM_DIGITS; ++i) {
    const char c = strName[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool bXPWriteAll(int iFD, const void* pData, size_t ulSize) {
  const char* pch = static_cast<const char*>(pData);
  while (ulSize > 0) {
    const ssize_t lWritten = ::write(iFD, pch, ulSize);
    if (lWritten < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (lWritten == 0) return false;
    pch += lWritten;
    ulSize -= static_cast<size_t>(lWritten);
  }
  return true;
}

const char* pchXPFileFailureText(EXPFileFailure e) {
  switch (e) {
    case EXPFileFailure::none:
      return "";
    case EXPFileFailure::foreignLink:
      return "The file name is a link that another user made or that leads to no file";
    case EXPFileFailure::notRegular:
      return "The file name is a folder, a device or a pipe, not a file";
    case EXPFileFailure::failed:
      break;
  }
  return "The file could not be written";
}

bool CXPFileReplace::bBegin(const std::string& strTarget) {
  vAbort();
  m_eFailure = EXPFileFailure::failed;
  m_strTarget = strTarget;
  // Every step names files relative to one folder descriptor, so a folder
  // or a link renamed or swapped meanwhile cannot send part of the save
  // elsewhere.
  CFD cDirFD;
  struct stat sOld;
  bool bExists = false;
  const EXPFileFailure eResolved = eResolveTarget(strTarget, cDirFD, m_strName, sOld, bExists);
  if (eResolved != EXPFileFailure::none) {
    m_eFailure = eResolved;
    vXPTrace("bXPReplaceFile - %s: %s\n", strTarget.c_str(), pchXPFileFailureText(eResolved));
    return false;
  }
  vRemoveStaleTempFiles(cDirFD.iGet(), m_strName);
  // Another user's file planted at the name lends the new one neither its
  // mode nor its group.
  const bool bKeepMode = bExists && sOld.st_uid == ::geteuid();
  m_iFD = iCreateTempFile(cDirFD.iGet(), m_strName, bKeepMode ? &sOld : nullptr, m_strTempName);
  if (m_iFD < 0) {
    vXPTrace("bXPReplaceFile - cannot create a file beside %s\n", strTarget.c_str());
    return false;
  }
  m_iDirFD = cDirFD.iRelease();
  m_eFailure = EXPFileFailure::none;
  return true;
}

bool CXPFileReplace::bCommit() {
  if (m_iFD < 0) {
    if (m_eFailure == EXPFileFailure::none) m_eFailure = EXPFileFailure::failed;
    return false;
  }
  bool bOK = bSync(m_iFD);
  // Only the file written here goes into place: a name swapped for another
  // file or a link meanwhile fails the save.
  bOK = bOK && bNameIsFile(m_iDirFD, m_strTempName, m_iFD);
  bOK = bOK && ::renameat(m_iDirFD, m_strTempName.c_str(), m_iDirFD, m_strName.c_str()) == 0;
  if (!bOK) {
    m_eFailure = EXPFileFailure::failed;
    vAbort();
    return false;
  }
  // What the name holds now, checked by descriptor: a temporary name
  // swapped just before the rename put someone else's file there.
  if (!bNameIsFile(m_iDirFD, m_strName, m_iFD)) {
    vXPTrace("bXPReplaceFile - %s was swapped during the save\n", m_strTarget.c_str());
    m_eFailure = EXPFileFailure::failed;
    vAbort();
    return false;
  }
  // Makes the rename durable; a folder that cannot be synced (some file
  // systems refuse) does not fail a save that is already in place.
  bSync(m_iDirFD);
  m_strTempName.clear();
  vAbort();
  m_eFailure = EXPFileFailure::none;
  return true;
}

void CXPFileReplace::vAbort() {
  if (m_iFD >= 0) {
    if (!m_strTempName.empty() && bNameIsFile(m_iDirFD, m_strTempName, m_iFD))
      ::unlinkat(m_iDirFD, m_strTempName.c_str(), 0);
    ::close(m_iFD);
    m_iFD = -1;
  }
  if (m_iDirFD >= 0) {
    ::close(m_iDirFD);
    m_iDirFD = -1;
  }
  m_strTempName.clear();
}

bool bXPReplaceFile(const std::string& strTarget, const std::string& strBytes, EXPFileFailure* peFailure) {
  return bXPReplaceFile(
      strTarget, [&strBytes](int iFD) { return bXPWriteAll(iFD, strBytes.data(), strBytes.size()); }, peFailure);
}

bool bXPReplaceFile(const std::string& strTarget, const XPFileWriter& fnWrite, EXPFileFailure* peFailure) {
  CXPFileReplace cReplace;
  bool bOK = cReplace.bBegin(strTarget);
  if (bOK) {
    try {
      bOK = fnWrite(cReplace.iFD());
    } catch (...) {
      bOK = false;
    }
    bOK = bOK ? cReplace.bCommit() : false;
  }
  if (peFailure) *peFailure = bOK ? EXPFileFailure::none
                                  : (cReplace.eFailure() == EXPFileFailure::none ? EXPFileFailure::failed
                                                                                 : cReplace.eFailure());
  return bOK;
}

int iXPOpenRegularFile(const std::string& strPath, EXPFileFailure* peFailure) {
  EXPFileFailure eDummy;
  EXPFileFailure& eFailure = peFailure ? *peFailure : eDummy;
  eFailure = EXPFileFailure::failed;
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
  CFD cFD(::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (cFD.iGet() < 0) return -1;
  struct stat s;
  if (::fstat(cFD.iGet(), &s) != 0) return -1;
  if (!S_ISREG(s.st_mode)) {
    eFailure = EXPFileFailure::notRegular;
    vXPTrace("iXPOpenRegularFile - %s: %s\n", strPath.c_str(), pchXPFileFailureText(eFailure));
    return -1;
  }
  eFailure = EXPFileFailure::none;
  return cFD.iRelease();
}

bool bXPReadRegularFile(const std::string& strPath, CXPFileBytes& cBytes, size_t ulMaxBytes,
                        EXPFileFailure* peFailure) {
  cBytes = CXPFileBytes();
  EXPFileFailure eDummy;
  EXPFileFailure& eFailure = peFailure ? *peFailure : eDummy;
  CFD cFD(iXPOpenRegularFile(strPath, &eFailure));
  if (cFD.iGet() < 0) return false;
  eFailure = EXPFileFailure::failed;
  struct stat s;
  if (::fstat(cFD.iGet(), &s) != 0) return false;
  if (s.st_size < 0 || static_cast<unsigned long long>(s.st_size) > ulMaxBytes) return false;
  const size_t ulSize = static_cast<size_t>(s.st_size);
  // Not zeroed: the read writes every byte, or the bytes are dropped.
  std::unique_ptr<char[]> pcBytes = std::make_unique_for_overwrite<char[]>(std::max<size_t>(ulSize, 1));
  size_t ulGot = 0;
  while (ulGot < ulSize) {
    const ssize_t lRead = ::read(cFD.iGet(), pcBytes.get() + ulGot, ulSize - ulGot);
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead <= 0) break;
    ulGot += static_cast<size_t>(lRead);
  }
  // A file that changed length while being read is not taken half.
  if (ulGot != ulSize) return false;
  cBytes.pcBytes = std::move(pcBytes);
  cBytes.ulSize = ulSize;
  eFailure = EXPFileFailure::none;
  return true;
}

bool bXPReadRegularFile(const std::string& strPath, std::string& strBytes, size_t ulMaxBytes,
                        EXPFileFailure* peFailure) {
  strBytes.clear();
  CXPFileBytes cBytes;
  if (!bXPReadRegularFile(strPath, cBytes, ulMaxBytes, peFailure)) return false;
  strBytes.assign(cBytes.data(), cBytes.size());
  return true;
}
