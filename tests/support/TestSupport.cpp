/*
 * Hex conversion, whole-file access and scoped helpers for tests. Each scoped helper changes
 * something outside itself in its constructor (a folder on disk, the process's file size limit,
 * the trace sink) and undoes it in its destructor. Limits and captures that overlap must therefore
 * end in reverse order.
 */
#include "support/TestSupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "Core/XPString.h"

namespace vantor_test {

std::string strHex(const char* pchHex) {
  std::string out;
  // -1 between bytes, otherwise the value of the first digit of a pair. Blanks may even split a
  // pair: "4 1" gives 4 * 16 + 1 = 0x41.
  int iHigh = -1;
  for (const char* p = pchHex; *p; ++p) {
    if (std::isspace(static_cast<unsigned char>(*p))) continue;
    int v;
    if (*p >= '0' && *p <= '9') v = *p - '0';
    else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
    else throw std::invalid_argument("bad hex digit");
    if (iHigh < 0) iHigh = v;
    else { out += static_cast<char>(iHigh * 16 + v); iHigh = -1; }
  }
  if (iHigh >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

std::string strToHex(const std::string& str) {
  std::string out;
  char buf[4];
  for (unsigned char c : str) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

CTempDir::CTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so tmpl holds the real path afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  m_strPath = tmpl;
}

CTempDir::~CTempDir() {
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_strPath, ec);
}

std::vector<std::string> cFolderNames(const std::string& strDir) {
  std::vector<std::string> c;
  for (const auto& e : std::filesystem::directory_iterator(strDir)) c.push_back(e.path().filename().string());
  std::sort(c.begin(), c.end());
  return c;
}

CFileSizeLimit::CFileSizeLimit(unsigned long long ullBytes) {
  struct rlimit s;
  if (::getrlimit(RLIMIT_FSIZE, &s) != 0) throw std::runtime_error("getrlimit failed");
  m_ullOldCur = s.rlim_cur;
  m_ullOldMax = s.rlim_max;
  // Ignored before the limit drops: by default the signal ends the process, while ignored it lets
  // the write fail with EFBIG.
  m_pfnOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes; with the hard limit kept, the destructor can raise it again
  // without privileges.
  s.rlim_cur = ullBytes;
  if (::setrlimit(RLIMIT_FSIZE, &s) != 0) throw std::runtime_error("setrlimit failed");
}

CFileSizeLimit::~CFileSizeLimit() {
  struct rlimit s;
  s.rlim_cur = m_ullOldCur;
  s.rlim_max = m_ullOldMax;
  ::setrlimit(RLIMIT_FSIZE, &s);
  std::signal(SIGXFSZ, m_pfnOldHandler);
}

std::wstring CTempDir::wstrFile(const std::string& strName) const { return wstrFromUTF8(strFile(strName)); }

std::string strReadFile(const std::string& strPath) {
  std::ifstream f(strPath, std::ios::binary);
  std::stringstream ss;
  // A file that can't be opened gives an empty string, just as an empty file does.
  ss << f.rdbuf();
  return ss.str();
}

void vWriteFile(const std::string& strPath, const std::string& strBytes) {
  std::ofstream f(strPath, std::ios::binary | std::ios::trunc);
  f.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

struct CTraceCapture::Impl {
  mutable std::mutex cMutex;
  std::string str;
};

CTraceCapture::CTraceCapture() : m_pImpl(new Impl) {
  Impl* p = m_pImpl;
  m_cOld = cXPSetTraceSink([p](const std::string& s) {
    std::lock_guard<std::mutex> l(p->cMutex);
    p->str += s;
  });
}

CTraceCapture::~CTraceCapture() {
  // The old sink goes back before Impl is freed, because the installed one writes through that
  // pointer.
  cXPSetTraceSink(m_cOld);
  delete m_pImpl;
}

std::string CTraceCapture::strText() const {
  std::lock_guard<std::mutex> l(m_pImpl->cMutex);
  return m_pImpl->str;
}

}  // namespace vantor_test
