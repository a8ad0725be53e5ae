#pragma once
// The core's text type: a byte string (UTF-8 where it meets the platform),
// plus the portable wide-string and path conversions (wchar_t is UTF-32).
#include <string>

#include "Core/XPTypes.h"

class CXPArchive;

class CXPString {
 public:
  CXPString();
  CXPString(const CXPString& str);
  CXPString(const std::string& str);
  CXPString(const char* pch, ULONG32 ulLength);
  CXPString(const char* pch);
  ~CXPString();

  CXPString& operator=(const char* pch);
  CXPString& operator=(const CXPString& str);
  CXPString& operator=(const std::string& str);
  CXPString& operator+=(char ch);
  CXPString& operator+=(const CXPString& str);

  bool operator==(const CXPString& str) const;
  bool operator!=(const CXPString& str) const;
  bool operator==(const char* pch) const;
  bool operator!=(const char* pch) const { return !(*this == pch); }

  std::string strGetString() const { return m_strString; }
  const std::string& strRef() const { return m_strString; }
  const char* pchGet() const { return m_strString.c_str(); }
  ULONG32 ulGetLength() const { return static_cast<ULONG32>(m_strString.size()); }
  bool bIsEmpty() const { return m_strString.empty(); }
  void vEmpty() { m_strString.clear(); }
  char cGetAt(ULONG32 ulIndex) const;
  // Last n bytes; the whole text when n exceeds the length.
  CXPString strRight(ULONG32 ulCount) const;
  ULONG32 ulRemoveChar(char ch);
  void vTrimRight();

  CXPString strEncodeBase64() const;
  CXPString strDecodeBase64() const;

  // String record: version 1, length, bytes. A bad record fails the archive.
  void vXPSerialise(CXPArchive* pcArchive);

  bool operator<(const CXPString& str) const { return m_strString < str.m_strString; }

 private:
  std::string m_strString;
};

extern const std::string BASE64_ALPHABET;

std::string strBase64Encode(const unsigned char* pData, size_t ulLength);
std::string strBase64Decode(const std::string& str);
// Decodes only a whole Base64 text: alphabet characters, then at most two
// '=' that make the length a multiple of four (or none, the length then not
// 1 more than a multiple of four). False for anything else.
bool bBase64DecodeWhole(const std::string& str, std::string& strOut);

// FIPS 180-4 SHA-256, digest as 64 lowercase hex characters.
class CSHA256 {
 public:
  static std::string strHash(const unsigned char* pData, size_t ulLength);
  static std::string strHash(const std::string& str);
};

// UTF-8 <-> UTF-32 wide text. Invalid UTF-8 bytes become U+FFFD.
std::wstring wstrFromUTF8(const std::string& str);
std::string strUTF8FromWString(const std::wstring& wstr);

// The file-system form of a wide path, for the C file functions (UTF-8 here).
class CFileSystemPath {
 public:
  explicit CFileSystemPath(const wchar_t* pwchPath);
  explicit CFileSystemPath(const std::wstring& wstrPath) : CFileSystemPath(wstrPath.c_str()) {}
  ~CFileSystemPath();
  CFileSystemPath(const CFileSystemPath&) = delete;
  CFileSystemPath& operator=(const CFileSystemPath&) = delete;
  const char* pchGet() const { return m_pchBuffer; }

 private:
  char* m_pchBuffer;
};
