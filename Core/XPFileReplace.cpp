#include "Core/XPFileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "Core/XPTrace.h"

namespace {

constexpr size_t RANDOM_DIGITS = 16;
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
// already carrying its final mode before any byte is written. -1 on failure.
int iCreateTempFile(int iDirFD, const std::string& strTargetName, std::string& strName) {
  mode_t ulMode = 0666;  // less the umask, like any new file
  bool bKeepMode = false;
  struct stat sOld;
  if (::fstatat(iDirFD, strTargetName.c_str(), &sOld, 0) == 0 && S_ISREG(sOld.st_mode)) {
    ulMode = sOld.st_mode & 0777;
    bKeepMode = true;
  }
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
    if (bKeepMode) {
      mode_t ulKeep = ulMode;
      struct stat sNew;
      if (::fstat(cFD.iGet(), &sNew) == 0 && sNew.st_gid != sOld.st_gid &&
          ::fchown(cFD.iGet(), static_cast<uid_t>(-1), sOld.st_gid) != 0)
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

bool bXPReplaceFile(const std::string& strTarget, const std::string& strBytes, std::string* pstrReason) {
  return bXPReplaceFile(
      strTarget, [&strBytes](int iFD) { return bXPWriteAll(iFD, strBytes.data(), strBytes.size()); }, pstrReason);
}

bool bXPReplaceFile(const std::string& strTargetPath, const XPFileWriter& fnWrite, std::string* pstrReason) {
  namespace fs = std::filesystem;
  // The reason is taken before any clean-up can change errno.
  auto bFail = [pstrReason](const char* pchReason = nullptr) {
    if (pstrReason) *pstrReason = pchReason ? pchReason : errno ? std::strerror(errno) : "Input/output error";
    return false;
  };
  errno = 0;
  if (strTargetPath.empty()) return bFail("No file name");
  fs::path cTarget(strTargetPath);
  {
    // Saving through a link replaces the file it points to and keeps the link.
    std::error_code ec;
    if (fs::is_symlink(cTarget, ec)) {
      fs::path cReal = fs::weakly_canonical(cTarget, ec);
      if (!ec) cTarget = cReal;
    }
  }
  const std::string strTargetName = cTarget.filename().string();
  if (strTargetName.empty() || strTargetName == "." || strTargetName == "..") return bFail("Not a file name");
  fs::path cDir = cTarget.parent_path();
  if (cDir.empty()) cDir = ".";
  // Every step names files relative to this one folder, so a folder renamed
  // or swapped meanwhile cannot send part of the save elsewhere.
  CFD cDirFD(::open(cDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (cDirFD.iGet() < 0) {
    bFail();
    vXPTrace("bXPReplaceFile - cannot open the folder of %s\n", strTargetPath.c_str());
    return false;
  }
  vRemoveStaleTempFiles(cDirFD.iGet(), strTargetName);

  std::string strTempName;
  CFD cFD(iCreateTempFile(cDirFD.iGet(), strTargetName, strTempName));
  if (cFD.iGet() < 0) {
    bFail();
    vXPTrace("bXPReplaceFile - cannot create a file beside %s\n", strTargetPath.c_str());
    return false;
  }
  bool bOK = false;
  errno = 0;
  try {
    bOK = fnWrite(cFD.iGet());
  } catch (...) {
    bOK = false;
  }
  bOK = bOK && ::fsync(cFD.iGet()) == 0;
  // Only the file written here goes into place: a name swapped for another
  // file or a link meanwhile fails the save.
  bOK = bOK && bNameIsFile(cDirFD.iGet(), strTempName, cFD.iGet());
  bOK = bOK && ::renameat(cDirFD.iGet(), strTempName.c_str(), cDirFD.iGet(), strTargetName.c_str()) == 0;
  if (!bOK) {
    bFail();
    if (bNameIsFile(cDirFD.iGet(), strTempName, cFD.iGet())) ::unlinkat(cDirFD.iGet(), strTempName.c_str(), 0);
    return false;
  }
  // Makes the rename durable; a folder that cannot be synced (some file
  // systems refuse) does not fail a save that is already in place.
  ::fsync(cDirFD.iGet());
  return true;
}
