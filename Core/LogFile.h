#pragma once
// A small rolling text log on disk: one CRLF line per entry, the newest
// entries kept below a size limit.
#include <ctime>
#include <functional>
#include <string>

#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CLogFile {
 public:
  CLogFile();
  ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // Adds "YYYY-Mon-DD hh:mm:ss - text\r\n" (a CR before every LF of the
  // text) and rewrites the file. Nothing when the limit is 0.
  void vAddEntry(const CXPString& strText);
  void vAddEntry(const char* pchText) { vAddEntry(CXPString(pchText ? pchText : "")); }
  // Limit in KB (1024 bytes); 0 switches logging off.
  void vSetMaxSize(ULONG32 ulMaxSizeKB) { m_ulMaxSizeKB = ulMaxSizeKB; }
  void vSetPath(const std::wstring& strPath) { m_strPath = strPath; }
  // Copies the log file byte for byte; true when both files could be opened.
  bool bCopyTo(const std::wstring& strPath) const;

  // The clock of the time stamps (local time); tests give a fixed one.
  typedef std::function<std::tm()> XPLocalTimeSource;
  void vSetTimeSource(XPLocalTimeSource cSource) { m_cTimeSource = std::move(cSource); }
  // The time stamp of a moment, e.g. "2014-Mar-07 09:05:33".
  static std::string strFormatTimeStamp(const std::tm& tm);

  CXPString m_strText;  // the log as last written, loaded on the first entry
  ULONG32 m_ulMaxSizeKB = 50;
  std::wstring m_strPath;

 private:
  XPLocalTimeSource m_cTimeSource;
};
