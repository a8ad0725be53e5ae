#pragma once
// Replacing a file whole, so that a reader, a crash or another local user
// never sees or takes over a half-written file. Used by the system file, the
// preferences and the log.
//
// The new contents go to a fresh file beside the target (".<name>.<random>.tmp"),
// created exclusively without following links and with the mode it keeps: the
// replaced file's mode (and group where it can be kept), or 0666 less the
// umask for a new file. Everything is written, synced and renamed through the
// descriptor that created it, and only that file is renamed over the target.
// A temporary file of the same target left by a killed save is removed first;
// one that a running save still holds is left alone.
#include <functional>
#include <string>

// Writes the new contents to the descriptor; false when anything failed.
typedef std::function<bool(int iFD)> XPFileWriter;

// True when the target now holds what fnWrite wrote. On failure the target
// is as it was and no temporary file stays behind. A target that is a
// symbolic link has the file it points to replaced, the link kept. A
// failure puts the system's reason ("Permission denied") in pstrReason.
bool bXPReplaceFile(const std::string& strTarget, const XPFileWriter& fnWrite, std::string* pstrReason = nullptr);
bool bXPReplaceFile(const std::string& strTarget, const std::string& strBytes, std::string* pstrReason = nullptr);

// Writes every byte, going on after short writes and interruptions.
bool bXPWriteAll(int iFD, const void* pData, size_t ulSize);

// True when strName is a temporary name that bXPReplaceFile makes for a
// target named strTargetName (file names, not paths).
bool bXPIsReplaceTempName(const std::string& strName, const std::string& strTargetName);
