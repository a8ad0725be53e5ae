/*
 * Filters the platform's interface list for discovery and ties a temporary file to the lifetime of
 * one object: both constructors share one creation step, and the stored path, set only on success,
 * decides whether the destructor unlinks anything.
 */
#include "Core/CorePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Core/XPString.h"

std::vector<SLocalInterface> cSelectDiscoveryInterfaces(const std::vector<SLocalInterface>& cAll) {
  std::vector<SLocalInterface> c;
  for (const SLocalInterface& s : cAll)
    if (s.bUp && !s.bLoopback && !s.strAddress.empty()) c.push_back(s);
  return c;
}

CXPTempFile::CXPTempFile(CCorePlatform* pcPlatform) {
  if (pcPlatform) vCreate(strUTF8FromWString(pcPlatform->strGetTempDirectoryPath()));
}

CXPTempFile::CXPTempFile(const std::string& strFolder) { vCreate(strFolder); }

void CXPTempFile::vCreate(const std::string& strFolder) {
  if (strFolder.empty()) return;
  std::string strTemplate = strFolder + "/TempFile-XXXXXX";
  // mkstemp writes the unique name over the XXXXXX in place, so it needs a writable,
  // null-terminated copy of the template.
  std::vector<char> cName(strTemplate.begin(), strTemplate.end());
  cName.push_back('\0');
  // mkstemp creates the file exclusively (O_EXCL) with mode 0600.
  const int iFd = ::mkstemp(cName.data());
  if (iFd < 0) return;
  ::fchmod(iFd, S_IRUSR | S_IWUSR);
  ::close(iFd);
  m_strPath = cName.data();
}

CXPTempFile::~CXPTempFile() {
  if (!m_strPath.empty()) ::unlink(m_strPath.c_str());
}

std::wstring CXPTempFile::wstrPath() const { return wstrFromUTF8(m_strPath); }
