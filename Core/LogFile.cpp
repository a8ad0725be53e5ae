#include "Core/LogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>

#include "Core/XPFileReplace.h"

CLogFile::CLogFile() = default;
CLogFile::~CLogFile() = default;

namespace {
std::tm tmLocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// What the first entry needs of an existing log: its last ullLimit bytes.
// Anything before them goes when the entry is added (whole lines, oldest
// first), so a large log is never read whole; a line cut at the start of the
// tail is longer than the limit and goes with them.
std::string strReadTail(const char* pchPath, unsigned long long ullLimit) {
  std::string str;
  const int iFD = iXPOpenRegularFile(pchPath);
  if (iFD < 0) return str;
  struct stat s;
  if (::fstat(iFD, &s) == 0 && s.st_size > 0) {
    const unsigned long long ullSize = static_cast<unsigned long long>(s.st_size);
    const unsigned long long ullRead = ullSize < ullLimit ? ullSize : ullLimit;
    str.resize(static_cast<size_t>(ullRead));
    size_t ulGot = 0;
    while (ulGot < str.size()) {
      const ssize_t lRead = ::pread(iFD, str.data() + ulGot, str.size() - ulGot,
                                    static_cast<off_t>(ullSize - ullRead + ulGot));
      if (lRead < 0 && errno == EINTR) continue;
      if (lRead <= 0) break;
      ulGot += static_cast<size_t>(lRead);
    }
    if (ulGot != str.size()) str.clear();
  }
  ::close(iFD);
  return str;
}
}  // namespace

std::string CLogFile::strFormatTimeStamp(const std::tm& tm) {
  // English month names whatever the locale.
  static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int iMonth = tm.tm_mon >= 0 && tm.tm_mon < 12 ? tm.tm_mon : 0;
  char ach[64];
  std::snprintf(ach, sizeof ach, "%04d-%s-%02d %02d:%02d:%02d", tm.tm_year + 1900, MONTHS[iMonth], tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return ach;
}

void CLogFile::vAddEntry(const CXPString& strText) {
  if (m_ulMaxSizeKB == 0) return;
  const CFileSystemPath cPath(m_strPath);
  std::string str = m_strText.strGetString();
  const unsigned long long ullLimit = static_cast<unsigned long long>(m_ulMaxSizeKB) * 1024ull;
  if (str.empty() && !m_strPath.empty()) str = strReadTail(cPath.pchGet(), ullLimit);

  str += strFormatTimeStamp(m_cTimeSource ? m_cTimeSource() : tmLocalNow());
  str += " - ";
  for (char c : strText.strRef()) {
    if (c == '\n') str += '\r';
    str += c;
  }
  str += "\r\n";

  // Drop whole lines, oldest first, until the text is below the limit. The
  // new entry ends in a line feed, so this always ends.
  size_t ulCut = 0;
  while (str.size() - ulCut >= ullLimit) {
    const size_t ulLF = str.find('\n', ulCut);
    if (ulLF == std::string::npos) {
      ulCut = str.size();
      break;
    }
    ulCut = ulLF + 1;
  }
  str.erase(0, ulCut);
  m_strText = str;

  if (m_strPath.empty()) return;
  // Replaced whole; a file that cannot be written is left as it was and the
  // text in memory keeps the entry.
  bXPReplaceFile(cPath.pchGet(), str);
}

bool CLogFile::bCopyTo(const std::wstring& strPath) const {
  const CFileSystemPath cFrom(m_strPath);
  const CFileSystemPath cTo(strPath);
  const int iIn = iXPOpenRegularFile(cFrom.pchGet());
  if (iIn < 0) return false;
  // The copy replaces the chosen file whole, like every other save.
  const bool bOK = bXPReplaceFile(cTo.pchGet(), [iIn](int iOut) {
    char ach[4096];
    for (;;) {
      const ssize_t lRead = ::read(iIn, ach, sizeof ach);
      if (lRead < 0 && errno == EINTR) continue;
      if (lRead < 0) return false;
      if (lRead == 0) return true;
      if (!bXPWriteAll(iOut, ach, static_cast<size_t>(lRead))) return false;
    }
  });
  ::close(iIn);
  return bOK;
}
