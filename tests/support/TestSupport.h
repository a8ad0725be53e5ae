#pragma once
// Small helpers shared by the test programs.
#include <string>
#include <vector>

#include "Core/XPTrace.h"

namespace vantor_test {

// Bytes from a hex literal such as "02 00 00 00 61 62" (blanks and newlines ignored).
std::string strHex(const char* pchHex);
// Hex dump for failure messages.
std::string strToHex(const std::string& str);

// A fresh private temporary folder, removed with the object.
class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  const std::string& strPath() const { return m_strPath; }
  std::wstring wstrFile(const std::string& strName) const;
  std::string strFile(const std::string& strName) const { return m_strPath + "/" + strName; }

 private:
  std::string m_strPath;
};

std::string strReadFile(const std::string& strPath);
void vWriteFile(const std::string& strPath, const std::string& strBytes);
// The names in a folder, sorted.
std::vector<std::string> cFolderNames(const std::string& strDir);

// While it lives, writes that would make a file longer than ulBytes fail
// (EFBIG, the signal ignored): a disk that fills up half way through a save.
class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(unsigned long long ullBytes);
  ~CFileSizeLimit();
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

 private:
  unsigned long long m_ullOldCur, m_ullOldMax;
  void (*m_pfnOldHandler)(int);
};

// Collects trace lines for the life of the object.
class CTraceCapture {
 public:
  CTraceCapture();
  ~CTraceCapture();
  std::string strText() const;
  bool bContains(const std::string& str) const { return strText().find(str) != std::string::npos; }

 private:
  struct Impl;
  Impl* m_pImpl;
  XPTraceSink m_cOld;
};

}  // namespace vantor_test
