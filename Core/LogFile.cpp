#include "Core/LogFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

CLogFile::CLogFile() = default;
CLogFile::~CLogFile() = default;

namespace {
std::tm tmLocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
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
  if (str.empty() && !m_strPath.empty()) {
    std::ifstream cIn(cPath.pchGet(), std::ios::binary);
    if (cIn.is_open()) str.assign(std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>());
  }

  str += strFormatTimeStamp(m_cTimeSource ? m_cTimeSource() : tmLocalNow());
  str += " - ";
  for (char c : strText.strRef()) {
    if (c == '\n') str += '\r';
    str += c;
  }
  str += "\r\n";

  // Drop whole lines, oldest first, until the text is below the limit. The
  // new entry ends in a line feed, so this always ends.
  const unsigned long long ullLimit = static_cast<unsigned long long>(m_ulMaxSizeKB) * 1024ull;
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
  std::ofstream cOut(cPath.pchGet(), std::ios::binary | std::ios::trunc);
  if (!cOut.is_open()) return;  // left as it was; the text in memory keeps the entry
  cOut.write(str.data(), static_cast<std::streamsize>(str.size()));
  cOut.flush();
}

bool CLogFile::bCopyTo(const std::wstring& strPath) const {
  const CFileSystemPath cFrom(m_strPath);
  const CFileSystemPath cTo(strPath);
  std::ifstream cIn(cFrom.pchGet(), std::ios::binary);
  if (!cIn.is_open()) return false;
  std::ofstream cOut(cTo.pchGet(), std::ios::binary | std::ios::trunc);
  if (!cOut.is_open()) return false;
  // Not "cOut << cIn.rdbuf()": that fails an empty log, which is a valid copy.
  char ach[4096];
  while (cIn.read(ach, sizeof ach) || cIn.gcount() > 0) cOut.write(ach, cIn.gcount());
  cOut.flush();
  return static_cast<bool>(cOut);
}
