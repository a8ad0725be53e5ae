#include "Core/XPArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Core/XPAssert.h"
#include "Core/XPString.h"

namespace {
// Store-mode files are written in blocks of this size.
constexpr size_t OUTPUT_BLOCK_SIZE = 256 * 1024;

// The whole file, or null when it cannot be opened or read or is too large
// for an archive's 32-bit sizes.
std::unique_ptr<char[]> pReadWholeFile(const char* pchPath, size_t& ulSize) {
  ulSize = 0;
  const int iFD = ::open(pchPath, O_RDONLY | O_CLOEXEC);
  if (iFD < 0) return nullptr;
  struct stat sStat;
  std::unique_ptr<char[]> p;
  if (::fstat(iFD, &sStat) == 0 && sStat.st_size >= 0 && sStat.st_size <= 0xFFFFFFFFLL) {
    const size_t ulWant = static_cast<size_t>(sStat.st_size);
    p.reset(new char[ulWant ? ulWant : 1]);
    size_t ulGot = 0;
    while (ulGot < ulWant) {
      const ssize_t n = ::read(iFD, p.get() + ulGot, ulWant - ulGot);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      ulGot += static_cast<size_t>(n);
    }
    if (ulGot == ulWant)
      ulSize = ulWant;
    else
      p.reset();
  }
  ::close(iFD);
  return p;
}
}  // namespace

CXPArchive::CXPArchive(const std::wstring& strFilename, ULONG32 ulMode)
    : m_ulMode(ulMode), m_ulVersion(0), m_bFileArchive(true) {
  XP_ASSERT((ulMode == CXPArchive::load) || (ulMode == CXPArchive::store));
  XP_ASSERT(strFilename.size());
  CFileSystemPath cPath(strFilename.c_str());
  if (ulMode == store) {
    m_ulVersion = CXPARCHIVE_VERSION;
    m_iOutputFile = ::open(cPath.pchGet(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_iOutputFile < 0) {
      m_bFailed = true;
      return;
    }
    m_pOutputBuffer.reset(new char[OUTPUT_BLOCK_SIZE]);
    m_pchOut = m_pOutputBuffer.get();
    m_pchOutEnd = m_pchOut + OUTPUT_BLOCK_SIZE;
    *this << m_ulVersion;
  } else {
    size_t ulSize = 0;
    m_pInputFile = pReadWholeFile(cPath.pchGet(), ulSize);
    if (!m_pInputFile) {
      m_bFailed = true;
      return;
    }
    m_pchInBegin = m_pchIn = m_pInputFile.get();
    m_pchInEnd = m_pchIn + ulSize;
    *this >> m_ulVersion;
  }
}

CXPArchive::CXPArchive(const void* pData, ULONG32 ulSize) : m_ulMode(load), m_ulVersion(0) {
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

CXPArchive::~CXPArchive() { bClose(); }

bool CXPArchive::bClose() {
  if (!m_bClosed) {
    m_bClosed = true;
    if (m_iOutputFile >= 0) {
      vFlushOutput();
      if (::close(m_iOutputFile) != 0) m_bFailed = true;
      m_iOutputFile = -1;
    }
    // Nothing more is written or read once closed.
    m_pOutputBuffer.reset();
    m_pchOut = m_pchOutEnd = nullptr;
    m_pchInBegin = m_pchIn = m_pchInEnd = nullptr;
    m_pInputFile.reset();
  }
  return !m_bFailed;
}

namespace {
// Writes every byte, retrying short writes; false on an error.
bool bWriteAll(int iFD, const char* pch, size_t ulCount) {
  const char* pchEnd = pch + ulCount;
  while (pch < pchEnd) {
    const ssize_t n = ::write(iFD, pch, static_cast<size_t>(pchEnd - pch));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pch += n;
  }
  return true;
}
}  // namespace

void CXPArchive::vFlushOutput() {
  if (m_iOutputFile < 0 || !m_pOutputBuffer) return;
  const char* pch = m_pOutputBuffer.get();
  if (!m_bFailed && !bWriteAll(m_iOutputFile, pch, static_cast<size_t>(m_pchOut - pch))) m_bFailed = true;
  m_pchOut = m_pOutputBuffer.get();
}

void CXPArchive::vWriteSlow(const void* pData, ULONG32 ulCount) {
  if (m_bClosed || m_iOutputFile < 0 || m_bFailed) {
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
  if (!bWriteAll(m_iOutputFile, static_cast<const char*>(pData), ulCount)) m_bFailed = true;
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
CXPArchive& CXPArchive::operator>>(bool& b) {
  unsigned char c = 0;
  bool bWasFailed = m_bFailed;
  vReadBytes(&c, 1);
  if (!m_bFailed && !bWasFailed) b = c != 0;
  return *this;
}
CXPArchive& CXPArchive::operator>>(UCHAR& uc) {
  UCHAR c = uc;
  vReadBytes(&c, 1);
  if (!m_bFailed) uc = c;
  return *this;
}
CXPArchive& CXPArchive::operator>>(char& c) {
  char ch = c;
  vReadBytes(&ch, 1);
  if (!m_bFailed) c = ch;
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

bool CXPArchive::bCheckRemaining(ULONG32 ulLength) {
  if (m_bFailed) return false;
  if (ulLength > ulRemaining()) {
    m_bFailed = true;
    return false;
  }
  return true;
}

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
