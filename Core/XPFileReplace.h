#pragma once
// Files read and replaced whole, so that a reader, a crash or another local
// user never sees or takes over a half-written file, and a name that is not a
// regular file never blocks or redirects the program. Every file the program
// writes goes through CXPFileReplace: the system file, the preferences, the
// log and every device file (through the store form of CXPArchive).
//
// The new contents go to a fresh file beside the target (".<name>.<random>.tmp"),
// created exclusively without following links and with the mode it keeps: the
// replaced file's mode (and group where it can be kept), or 0666 less the
// umask for a new file. Everything is written, synced and renamed through the
// descriptor that created it and the folder's descriptor, and only that file
// is renamed over the target. A temporary file of the same target left by a
// killed save is removed first; one that a running save still holds is left
// alone.
//
// A target name that is a symbolic link is followed only when the link
// belongs to the saving user and leads (through further links of the user,
// at most a few) to a regular file: that file is replaced and the link kept.
// A link of another user, a dangling link, or a name that is a folder, device
// or FIFO refuses the save before anything is written.
#include <functional>
#include <memory>
#include <string>

// Writes the new contents to the descriptor; false when anything failed.
typedef std::function<bool(int iFD)> XPFileWriter;

enum class EXPFileFailure {
  none,
  failed,       // the folder, the disk or the writer failed
  foreignLink,  // the name is a link of another user, or one that leads to no regular file
  notRegular    // the name is a folder, a device or a FIFO
};

// The text a message shows for a failure.
const char* pchXPFileFailureText(EXPFileFailure e);

// One replace in steps, for writers that stream (the archive). Destroyed
// without a successful commit, the temporary file goes and the target stays
// as it was.
class CXPFileReplace {
 public:
  CXPFileReplace() = default;
  ~CXPFileReplace() { vAbort(); }
  CXPFileReplace(const CXPFileReplace&) = delete;
  CXPFileReplace& operator=(const CXPFileReplace&) = delete;

  // Resolves the target and creates the temporary file; false on failure
  // (see eFailure), nothing changed.
  bool bBegin(const std::string& strTarget);
  // The temporary file to write to, -1 before bBegin succeeded.
  int iFD() const { return m_iFD; }
  // Syncs the temporary file and renames it over the target; true when the
  // target now holds it. Ends the replace either way.
  bool bCommit();
  // Ends the replace without touching the target.
  void vAbort();
  EXPFileFailure eFailure() const { return m_eFailure; }

 private:
  int m_iDirFD = -1;
  int m_iFD = -1;
  std::string m_strName, m_strTempName, m_strTarget;
  EXPFileFailure m_eFailure = EXPFileFailure::none;
};

// True when the target now holds what fnWrite wrote. On failure the target
// is as it was and no temporary file stays behind; *peFailure (when given)
// says why.
bool bXPReplaceFile(const std::string& strTarget, const XPFileWriter& fnWrite, EXPFileFailure* peFailure = nullptr);
bool bXPReplaceFile(const std::string& strTarget, const std::string& strBytes, EXPFileFailure* peFailure = nullptr);

// Opens a regular file for reading (a descriptor the caller closes), or -1.
// A name that is not a regular file (a FIFO, device or folder) is refused
// without blocking.
int iXPOpenRegularFile(const std::string& strPath, EXPFileFailure* peFailure = nullptr);

// Reads a whole regular file of at most ulMaxBytes. A name that is not a
// regular file (a FIFO, device or folder) is refused without blocking.
bool bXPReadRegularFile(const std::string& strPath, std::string& strBytes, size_t ulMaxBytes,
                        EXPFileFailure* peFailure = nullptr);
// The whole file in a buffer the read fills (no bytes written before it).
struct CXPFileBytes {
  std::unique_ptr<char[]> pcBytes;
  size_t ulSize = 0;
  const char* data() const { return pcBytes.get(); }
  size_t size() const { return ulSize; }
};
bool bXPReadRegularFile(const std::string& strPath, CXPFileBytes& cBytes, size_t ulMaxBytes,
                        EXPFileFailure* peFailure = nullptr);

// Writes every byte, going on after short writes and interruptions.
bool bXPWriteAll(int iFD, const void* pData, size_t ulSize);

// True when strName is a temporary name that bXPReplaceFile makes for a
// target named strTargetName (file names, not paths).
bool bXPIsReplaceTempName(const std::string& strName, const std::string& strTargetName);
