#pragma once
// Versioned binary archive over a file or a memory block. Little-endian,
// no padding. Every record stores and loads itself through it.
//
// Stores collect the fields in a buffer that reaches the file in large
// blocks; loads read from a cursor over memory (a file is read whole when it
// is opened), so a field costs a copy and a bounds check.
//
// A store to a file replaces it whole (CXPFileReplace): the blocks go to a
// temporary file that takes the file's place only when bClose (or the
// destructor, unless an exception is unwinding) finds every byte written, so
// a killed or failed save leaves the old file. A load opens only a regular
// file, never blocking on a FIFO or device.
//
// Failure: bad input never stops the process. A file that cannot be opened,
// a read past the end, a write or flush that fails, or a record that calls
// vSetFailed (unknown version, implausible length) puts the archive into a
// failed state that the file-level operation checks with bFailed()/bClose().
#include <cstring>
#include <memory>
#include <string>

#include "Core/XPAssert.h"
#include "Core/XPFileReplace.h"
#include "Core/XPTypes.h"

#define CXPARCHIVE_VERSION 2

class CXPArchive {
 public:
  enum : ULONG32 { store = 0, load = 1 };

  // The largest file a load reads (the archive's sizes are 32-bit).
  static constexpr size_t MAX_LOAD_BYTES = 0xFFFFFFFFull;
  // File archive (store replaces the file and writes the version word). A
  // load refuses a file larger than ulMaxLoadBytes from its size, before
  // reading any of it.
  CXPArchive(const std::wstring& strFilename, ULONG32 ulMode, size_t ulMaxLoadBytes = MAX_LOAD_BYTES);
  // A wide literal must pick the file form, not the memory block form.
  CXPArchive(const wchar_t* pwchFilename, ULONG32 ulMode)
      : CXPArchive(std::wstring(pwchFilename ? pwchFilename : L""), ulMode) {}
  // Memory archive in load mode over a block the caller keeps alive.
  CXPArchive(const void* pData, ULONG32 ulSize);
  // Memory archive in store mode appending to *pstrOut (starts with the version word).
  explicit CXPArchive(std::string* pstrOut);
  virtual ~CXPArchive();
  CXPArchive(const CXPArchive&) = delete;
  CXPArchive& operator=(const CXPArchive&) = delete;

  bool bIsStoring() const { return m_ulMode == store; }
  bool bIsLoading() const { return m_ulMode == load; }
  ULONG32 ulGetVersion() const { return m_ulVersion; }
  // A load whose archive version word was read and is not the one the
  // program writes: a file of another kind or program, refused before its
  // records are read.
  bool bHasUnknownVersion() const { return bIsLoading() && !bFailed() && m_ulVersion != CXPARCHIVE_VERSION; }
  ULONG32 ulGetMode() const { return m_ulMode; }

  CXPArchive& operator<<(ULONG32 ul);
  CXPArchive& operator<<(LONG32 l);
  CXPArchive& operator<<(bool b);
  CXPArchive& operator<<(UCHAR uc);
  CXPArchive& operator<<(char c);
  CXPArchive& operator<<(const std::string& str);

  CXPArchive& operator>>(ULONG32& ul);
  CXPArchive& operator>>(LONG32& l);
  CXPArchive& operator>>(bool& b);
  CXPArchive& operator>>(UCHAR& uc);
  CXPArchive& operator>>(char& c);
  CXPArchive& operator>>(std::string& str);

  void vWrite(const void* pData, ULONG32 ulCount);
  // Reads exactly ulCount bytes or fails the archive and leaves pData unchanged.
  void vRead(void* pData, ULONG32 ulCount);

  // Whole file (load mode, file archive) as a new[] array the caller frees.
  char* pchGetDataBuffer(ULONG32& ulSize);

  // --- failure state ---
  bool bFailed() const { return m_bFailed; }
  void vSetFailed() { m_bFailed = true; }
  // File archive: why the file could not be opened or replaced (a link of
  // another user, a name that is not a regular file), for the message.
  EXPFileFailure eGetFileFailure() const { return m_eFileFailure; }
  // Load mode: bytes not yet read (0 when unknown or failed).
  ULONG32 ulRemaining();
  // Load helper for length fields: true when ulLength bytes remain, else fails the archive.
  bool bCheckRemaining(ULONG32 ulLength);
  // Store mode: flush and close the file; true when every byte reached it.
  // Load mode: true when no read failed. Safe to call more than once.
  bool bClose();

 private:
  // Fields go through these: a copy into the store buffer or out of the
  // load cursor, with the slow paths (flush, end of data) out of line.
  void vWriteBytes(const void* pData, ULONG32 ulCount) {
    XP_ASSERT(bIsStoring());
    if (m_pchOut && ulCount <= static_cast<size_t>(m_pchOutEnd - m_pchOut)) {
      std::memcpy(m_pchOut, pData, ulCount);
      m_pchOut += ulCount;
      return;
    }
    if (m_pstrMemOut && !m_bClosed) {
      m_pstrMemOut->append(static_cast<const char*>(pData), ulCount);
      return;
    }
    vWriteSlow(pData, ulCount);
  }
  // One byte, or the archive fails (and c stays as it was).
  bool bReadByte(char& c);
  void vReadBytes(void* pData, ULONG32 ulCount) {
    XP_ASSERT(bIsLoading());
    if (!m_bFailed && ulCount <= static_cast<size_t>(m_pchInEnd - m_pchIn)) {
      if (ulCount) std::memcpy(pData, m_pchIn, ulCount);
      m_pchIn += ulCount;
      return;
    }
    if (ulCount) m_bFailed = true;
  }
  void vWriteSlow(const void* pData, ULONG32 ulCount);
  // Store mode, file archive: writes the buffered bytes to the file.
  void vFlushOutput();

  ULONG32 m_ulMode;
  ULONG32 m_ulVersion;
  // Load mode: the unread bytes, either the caller's block or, for a file
  // archive, m_cInputFile (the whole file, read at opening). Null once closed.
  CXPFileBytes m_cInputFile;
  const char* m_pchInBegin = nullptr;
  const char* m_pchIn = nullptr;
  const char* m_pchInEnd = nullptr;
  // Store mode, file archive: the replace under way and the buffer in front of it.
  std::unique_ptr<CXPFileReplace> m_pOutputFile;
  int m_iUncaughtAtStart = 0;
  std::unique_ptr<char[]> m_pOutputBuffer;
  char* m_pchOut = nullptr;
  char* m_pchOutEnd = nullptr;
  std::string* m_pstrMemOut = nullptr;
  bool m_bFailed = false;
  bool m_bClosed = false;
  bool m_bFileArchive = false;
  EXPFileFailure m_eFileFailure = EXPFileFailure::none;
};

// The fields of nearly every record, inline: a file holds hundreds of
// thousands of them.
inline CXPArchive& CXPArchive::operator<<(ULONG32 ul) {
  const unsigned char a[4] = {static_cast<unsigned char>(ul), static_cast<unsigned char>(ul >> 8),
                              static_cast<unsigned char>(ul >> 16), static_cast<unsigned char>(ul >> 24)};
  vWriteBytes(a, 4);
  return *this;
}
inline CXPArchive& CXPArchive::operator<<(LONG32 l) { return *this << static_cast<ULONG32>(l); }
inline CXPArchive& CXPArchive::operator<<(const std::string& str) {
  *this << static_cast<ULONG32>(str.size());
  if (!str.empty()) vWriteBytes(str.data(), static_cast<ULONG32>(str.size()));
  return *this;
}
// A failed read leaves the variable as it was.
inline CXPArchive& CXPArchive::operator>>(ULONG32& ul) {
  XP_ASSERT(bIsLoading());
  if (!m_bFailed && m_pchInEnd - m_pchIn >= 4) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pchIn);
    ul = ULONG32(p[0]) | (ULONG32(p[1]) << 8) | (ULONG32(p[2]) << 16) | (ULONG32(p[3]) << 24);
    m_pchIn += 4;
  } else {
    m_bFailed = true;
  }
  return *this;
}
// The byte reads are inline too: a settings record is mostly single bytes.
inline bool CXPArchive::bReadByte(char& c) {
  XP_ASSERT(bIsLoading());
  if (m_bFailed || m_pchIn == m_pchInEnd) {
    m_bFailed = true;
    return false;
  }
  c = *m_pchIn++;
  return true;
}
inline CXPArchive& CXPArchive::operator>>(UCHAR& uc) {
  char c;
  if (bReadByte(c)) uc = static_cast<UCHAR>(c);
  return *this;
}
inline CXPArchive& CXPArchive::operator>>(char& c) {
  bReadByte(c);
  return *this;
}
inline CXPArchive& CXPArchive::operator>>(bool& b) {
  char c;
  if (bReadByte(c)) b = c != 0;
  return *this;
}
inline CXPArchive& CXPArchive::operator>>(LONG32& l) {
  ULONG32 ul = static_cast<ULONG32>(l);
  *this >> ul;
  l = static_cast<LONG32>(ul);
  return *this;
}
// A length longer than what remains fails the archive before anything is allocated.
inline CXPArchive& CXPArchive::operator>>(std::string& str) {
  ULONG32 ulLength = 0;
  *this >> ulLength;
  if (m_bFailed) return *this;
  if (ulLength > static_cast<size_t>(m_pchInEnd - m_pchIn)) {
    m_bFailed = true;
    return *this;
  }
  str.assign(m_pchIn, ulLength);
  m_pchIn += ulLength;
  return *this;
}

// Load helper for a record's leading version word: true when it reads and is
// ulExpected, else fails the archive.
inline bool bXPLoadVersion(CXPArchive* pcArchive, ULONG32 ulExpected) {
  ULONG32 ulVersion = 0;
  *pcArchive >> ulVersion;
  if (pcArchive->bFailed()) return false;
  if (ulVersion != ulExpected) {
    pcArchive->vSetFailed();
    return false;
  }
  return true;
}
