#include "Core/XPArchive.h"

#include <cstring>

#include "Core/XPAssert.h"
#include "Core/XPString.h"

membuf::membuf(const char* pBegin, size_t ulSize) {
  char* p = const_cast<char*>(pBegin);
  setg(p, p, p + ulSize);
}

CXPArchive::CXPArchive(const std::wstring& strFilename, ULONG32 ulMode) : m_ulMode(ulMode), m_ulVersion(0) {
  XP_ASSERT((ulMode == CXPArchive::load) || (ulMode == CXPArchive::store));
  XP_ASSERT(strFilename.size());
  CFileSystemPath cPath(strFilename.c_str());
  if (ulMode == store) {
    m_ulVersion = CXPARCHIVE_VERSION;
    m_pOutputFile = std::make_unique<std::ofstream>(cPath.pchGet(), std::ios::binary | std::ios::trunc);
    if (!m_pOutputFile->is_open()) {
      m_bFailed = true;
      return;
    }
    *this << m_ulVersion;
  } else {
    auto pFile = std::make_unique<std::ifstream>(cPath.pchGet(), std::ios::binary);
    if (!pFile->is_open()) m_bFailed = true;
    if (!m_bFailed) {
      pFile->seekg(0, std::ios::end);
      m_llFileSize = static_cast<long long>(pFile->tellg());
      pFile->seekg(0, std::ios::beg);
    }
    m_pInputFile = std::move(pFile);
    if (!m_bFailed) *this >> m_ulVersion;
  }
}

CXPArchive::CXPArchive(const void* pData, ULONG32 ulSize) : m_ulMode(load), m_ulVersion(0) {
  m_pMemBuf = std::make_unique<membuf>(static_cast<const char*>(pData), pData ? ulSize : 0);
  m_pInputFile = std::make_unique<std::istream>(m_pMemBuf.get());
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
    if (m_pOutputFile) {
      if (m_pOutputFile->is_open()) {
        m_pOutputFile->flush();
        if (!*m_pOutputFile) m_bFailed = true;
        m_pOutputFile->close();
        if (m_pOutputFile->fail()) m_bFailed = true;
      }
    }
    if (auto* pFile = dynamic_cast<std::ifstream*>(m_pInputFile.get())) pFile->close();
  }
  return !m_bFailed;
}

void CXPArchive::vWriteBytes(const void* pData, ULONG32 ulCount) {
  XP_ASSERT(bIsStoring());
  if (m_bClosed) {
    m_bFailed = true;
    return;
  }
  if (m_pstrMemOut) {
    m_pstrMemOut->append(static_cast<const char*>(pData), ulCount);
    return;
  }
  if (!m_pOutputFile || !m_pOutputFile->is_open() || m_bFailed) {
    m_bFailed = true;
    return;
  }
  m_pOutputFile->write(static_cast<const char*>(pData), ulCount);
  if (!*m_pOutputFile) m_bFailed = true;
}

void CXPArchive::vReadBytes(void* pData, ULONG32 ulCount) {
  XP_ASSERT(bIsLoading());
  if (ulCount == 0) return;
  if (!m_pInputFile || m_bFailed || m_bClosed) {
    m_bFailed = true;
    return;
  }
  // Read into a scratch buffer first so a short read leaves the destination unchanged.
  char aSmall[16];
  std::unique_ptr<char[]> pLarge;
  char* pBuf = aSmall;
  if (ulCount > sizeof aSmall) {
    if (ulRemaining() < ulCount) {
      m_bFailed = true;
      return;
    }
    pLarge.reset(new char[ulCount]);
    pBuf = pLarge.get();
  }
  m_pInputFile->read(pBuf, ulCount);
  if (static_cast<ULONG32>(m_pInputFile->gcount()) != ulCount) {
    m_bFailed = true;
    return;
  }
  std::memcpy(pData, pBuf, ulCount);
}

namespace {
void vPutLE32(unsigned char* p, ULONG32 ul) {
  p[0] = ul & 0xFF;
  p[1] = (ul >> 8) & 0xFF;
  p[2] = (ul >> 16) & 0xFF;
  p[3] = (ul >> 24) & 0xFF;
}
ULONG32 ulGetLE32(const unsigned char* p) {
  return ULONG32(p[0]) | (ULONG32(p[1]) << 8) | (ULONG32(p[2]) << 16) | (ULONG32(p[3]) << 24);
}
}  // namespace

CXPArchive& CXPArchive::operator<<(ULONG32 ul) {
  unsigned char a[4];
  vPutLE32(a, ul);
  vWriteBytes(a, 4);
  return *this;
}
CXPArchive& CXPArchive::operator<<(LONG32 l) { return *this << static_cast<ULONG32>(l); }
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
CXPArchive& CXPArchive::operator<<(const std::string& str) {
  *this << static_cast<ULONG32>(str.size());
  if (!str.empty()) vWriteBytes(str.data(), static_cast<ULONG32>(str.size()));
  return *this;
}

CXPArchive& CXPArchive::operator>>(ULONG32& ul) {
  unsigned char a[4];
  bool bWasFailed = m_bFailed;
  vReadBytes(a, 4);
  if (!m_bFailed && !bWasFailed) ul = ulGetLE32(a);
  return *this;
}
CXPArchive& CXPArchive::operator>>(LONG32& l) {
  ULONG32 ul = static_cast<ULONG32>(l);
  *this >> ul;
  l = static_cast<LONG32>(ul);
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
CXPArchive& CXPArchive::operator>>(std::string& str) {
  ULONG32 ulLength = 0;
  *this >> ulLength;
  if (m_bFailed) return *this;
  if (!bCheckRemaining(ulLength)) return *this;
  std::string strNew(ulLength, '\0');
  if (ulLength) vReadBytes(strNew.data(), ulLength);
  if (!m_bFailed) str.swap(strNew);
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
  if (!bIsLoading() || !m_pInputFile || m_bFailed) return 0;
  std::istream& s = *m_pInputFile;
  std::streampos pos = s.tellg();
  if (pos < 0) {
    // membuf cannot seek: measure the get area directly.
    if (m_pMemBuf) return static_cast<ULONG32>(m_pMemBuf->in_avail() > 0 ? m_pMemBuf->in_avail() : 0);
    return 0;
  }
  long long llEnd = m_llFileSize;
  if (llEnd < 0) {
    s.seekg(0, std::ios::end);
    llEnd = static_cast<long long>(s.tellg());
    s.seekg(pos);
  }
  if (llEnd < static_cast<long long>(pos)) return 0;
  long long ulLeft = llEnd - static_cast<long long>(pos);
  return ulLeft > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<ULONG32>(ulLeft);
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
  XP_ASSERT(m_pInputFile);
  std::istream& s = *m_pInputFile;
  s.clear();
  s.seekg(0, std::ios::end);
  std::streampos end = s.tellg();
  if (end < 0) {
    ulSize = 0;
    m_bFailed = true;
    return new char[1];
  }
  ulSize = static_cast<ULONG32>(end);
  s.seekg(0, std::ios::beg);
  char* pch = new char[ulSize ? ulSize : 1];
  s.read(pch, ulSize);
  if (static_cast<ULONG32>(s.gcount()) != ulSize) m_bFailed = true;
  return pch;
}
