/*
 * Sets up, drains and closes the byte stream that records pass through. A store fills a block
 * buffer in front of a pending file replacement, or appends to a string; a load moves a cursor
 * over memory. The constructors send the version word through the ordinary operators, so the
 * pointers must be set before it. Errors collect in m_bFailed, which nothing here clears and which
 * bClose turns into commit or abort.
 */
#include "Core/XPArchive.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Core/XPAssert.h"
#include "Core/XPString.h"

namespace {
// Store-mode files are written in blocks of this size.
constexpr size_t OUTPUT_BLOCK_SIZE = 256 * 1024;
}  // namespace

CXPArchive::CXPArchive(const std::wstring& strFilename, ULONG32 ulMode, size_t ulMaxLoadBytes)
    : m_ulMode(ulMode), m_ulVersion(0), m_bFileArchive(true) {
  XP_ASSERT((ulMode == CXPArchive::load) || (ulMode == CXPArchive::store));
  XP_ASSERT(strFilename.size());
  CFileSystemPath cPath(strFilename.c_str());
  if (ulMode == store) {
    m_ulVersion = CXPARCHIVE_VERSION;
    // Baseline for the destructor: a save started while another exception is already unwinding
    // counts 1 here, so only a further exception makes it abort.
    m_iUncaughtAtStart = std::uncaught_exceptions();
    m_pOutputFile = std::make_unique<CXPFileReplace>();
    if (!m_pOutputFile->bBegin(cPath.pchGet())) {
      m_eFileFailure = m_pOutputFile->eFailure();
      // With no output file and no buffer, later fields end in vWriteSlow, which keeps the archive
      // failed, and bClose has nothing to commit.
      m_pOutputFile.reset();
      m_bFailed = true;
      return;
    }
    m_pOutputBuffer.reset(new char[OUTPUT_BLOCK_SIZE]);
    m_pchOut = m_pOutputBuffer.get();
    m_pchOutEnd = m_pchOut + OUTPUT_BLOCK_SIZE;
    *this << m_ulVersion;
  } else {
    // The cap keeps the size within 32 bits, so the casts in ulRemaining and pchGetDataBuffer lose
    // nothing.
    if (!bXPReadRegularFile(cPath.pchGet(), m_cInputFile, std::min(ulMaxLoadBytes, MAX_LOAD_BYTES),
                            &m_eFileFailure)) {
      m_bFailed = true;
      return;
    }
    m_pchInBegin = m_pchIn = m_cInputFile.data();
    m_pchInEnd = m_pchIn + m_cInputFile.size();
    *this >> m_ulVersion;
  }
}

CXPArchive::CXPArchive(const void* pData, ULONG32 ulSize) : m_ulMode(load), m_ulVersion(0) {
  // A null block leaves the cursor null with zero bytes left, so reading the version word fails
  // the archive.
  if (pData) {
    m_pchInBegin = m_pchIn = static_cast<const char*>(pData);
    m_pchInEnd = m_pchIn + ulSize;
  }
  *this >> m_ulVersion;
}

CXPArchive::CXPArchive(std::string* pstrOut) : m_ulMode(store), m_ulVersion(CXPARCHIVE_VERSION), m_pstrMemOut(pstrOut) {
  XP_ASSERT(pstrOut != nullptr);
  *this << m_ulVersion;
}

CXPArchive::~CXPArchive() {
  // Unwinding from a record that threw: the file is incomplete, keep the old one.
  if (m_pOutputFile && std::uncaught_exceptions() > m_iUncaughtAtStart) m_bFailed = true;
  bClose();
}

bool CXPArchive::bClose() {
  if (!m_bClosed) {
    m_bClosed = true;
    if (m_pOutputFile) {
      vFlushOutput();
      if (m_bFailed)
        m_pOutputFile->vAbort();
      else if (!m_pOutputFile->bCommit())
        m_bFailed = true;
      if (m_bFailed && m_eFileFailure == EXPFileFailure::none) m_eFileFailure = m_pOutputFile->eFailure();
      m_pOutputFile.reset();
    }
    // Nothing more is written or read once closed.
    m_pOutputBuffer.reset();
    // Null pointers make a later field miss the fast path and fail the archive, rather than touch
    // the freed buffer.
    m_pchOut = m_pchOutEnd = nullptr;
    m_pchInBegin = m_pchIn = m_pchInEnd = nullptr;
    m_cInputFile = CXPFileBytes();
  }
  return !m_bFailed;
}

void CXPArchive::vFlushOutput() {
  if (!m_pOutputFile || !m_pOutputBuffer) return;
  const char* pch = m_pOutputBuffer.get();
  if (!m_bFailed && !bXPWriteAll(m_pOutputFile->iFD(), pch, static_cast<size_t>(m_pchOut - pch))) m_bFailed = true;
  m_pchOut = m_pOutputBuffer.get();
}

// Reached when a field does not fit the buffer or the archive cannot write. With 10 bytes free, a
// 100-byte field first flushes the 262134 buffered bytes, then starts the emptied buffer; flushing
// first keeps the fields in order.
void CXPArchive::vWriteSlow(const void* pData, ULONG32 ulCount) {
  if (m_bClosed || !m_pOutputFile || m_bFailed) {
    m_bFailed = true;
    return;
  }
  // After a failed write the buffer is dropped: the file is lost anyway and
  // bClose() reports it.
  vFlushOutput();
  if (m_bFailed) return;
  if (ulCount <= static_cast<size_t>(m_pchOutEnd - m_pchOut)) {
    std::memcpy(m_pchOut, pData, ulCount);
    m_pchOut += ulCount;
    return;
  }
  // Larger than a block: straight to the file.
  if (!bXPWriteAll(m_pOutputFile->iFD(), pData, ulCount)) m_bFailed = true;
}

CXPArchive& CXPArchive::operator<<(bool b) {
  unsigned char c = b ? 1 : 0;
  vWriteBytes(&c, 1);
  return *this;
}
CXPArchive& CXPArchive::operator<<(UCHAR uc) {
  vWriteBytes(&uc, 1);
  return *this;
}
CXPArchive& CXPArchive::operator<<(char c) {
  vWriteBytes(&c, 1);
  return *this;
}
void CXPArchive::vWrite(const void* pData, ULONG32 ulCount) {
  XP_ASSERT(bIsStoring());
  if (ulCount) vWriteBytes(pData, ulCount);
}

void CXPArchive::vRead(void* pData, ULONG32 ulCount) {
  XP_ASSERT(bIsLoading());
  vReadBytes(pData, ulCount);
}

ULONG32 CXPArchive::ulRemaining() {
  if (!bIsLoading() || m_bFailed) return 0;
  return static_cast<ULONG32>(m_pchInEnd - m_pchIn);
}

// Only checks, without moving the cursor; the caller still has to read the bytes.
bool CXPArchive::bCheckRemaining(ULONG32 ulLength) {
  if (m_bFailed) return false;
  if (ulLength > ulRemaining()) {
    m_bFailed = true;
    return false;
  }
  return true;
}

// Copies from the start, version word included, wherever the cursor stands. A failed open still
// returns an array, with ulSize 0, so the caller can always delete[] it.
char* CXPArchive::pchGetDataBuffer(ULONG32& ulSize) {
  XP_ASSERT(bIsLoading() && m_bFileArchive);
  ulSize = 0;
  if (!m_pchInBegin) {
    m_bFailed = true;
    return new char[1];
  }
  ulSize = static_cast<ULONG32>(m_pchInEnd - m_pchInBegin);
  char* pch = new char[ulSize ? ulSize : 1];
  if (ulSize) std::memcpy(pch, m_pchInBegin, ulSize);
  return pch;
}
