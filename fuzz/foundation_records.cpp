// Arbitrary bytes as each foundation record: a load may fail, never crash,
// and a failed load leaves the value as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/AppProperties.h"
#include "Core/FileProperties.h"
#include "Core/XPArchive.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"
#include "Core/XPMACAddress.h"
#include "Core/XPRect.h"
#include "Core/XPWinPos.h"

namespace {
template <typename T>
void vLoadValue(const uint8_t* pData, size_t ulSize) {
  CXPArchive cArchive(pData, static_cast<ULONG32>(ulSize));
  T cValue;
  cValue.vXPSerialise(&cArchive);
  if (cArchive.bFailed() && !(cValue == T())) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t ulSize) {
  static const bool bQuiet = [] {
    cXPSetPrefsMessageBox([](const CXPString&, ULONG32) { return true; });
    return true;
  }();
  (void)bQuiet;
  {
    CXPArchive cArchive(pData, static_cast<ULONG32>(ulSize));
    CAppPreferences cPrefs;
    cPrefs.m_ulDelayUnits = 1;
    if (!cPrefs.bXPSerialise(&cArchive) && cPrefs.m_ulDelayUnits != 1) std::abort();
  }
  {
    CXPArchive cArchive(pData, static_cast<ULONG32>(ulSize));
    CFileProperties cProps;
    if (!cProps.bXPSerialise(&cArchive) && cProps.m_ulNextDeviceID != 1) std::abort();
  }
  vLoadValue<CXPRect>(pData, ulSize);
  vLoadValue<CXPColour>(pData, ulSize);
  vLoadValue<CXPFont>(pData, ulSize);
  vLoadValue<CXPWindowPosition>(pData, ulSize);
  vLoadValue<CXPMACAddress>(pData, ulSize);
  return 0;
}
