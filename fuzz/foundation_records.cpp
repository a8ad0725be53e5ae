// Arbitrary bytes as each foundation record and as the large records of the
// system file (link groups, snapshots and their entries): a load may fail,
// never crash or leak, and a failed load leaves a small value as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/AppProperties.h"
#include "Core/FileProperties.h"
#include "Core/LinkObject.h"
#include "Core/Parameter.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"
#include "Core/XPMACAddress.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPWinPos.h"

namespace {
template <typename T, typename... TArgs>
void vLoadValue(const uint8_t* pData, size_t ulSize, TArgs... args) {
  CXPArchive cArchive(pData, static_cast<ULONG32>(ulSize));
  T cValue(args...);
  cValue.vXPSerialise(&cArchive);
  if (cArchive.bFailed() && !(cValue == T(args...))) std::abort();
}

// A record without a default value to compare with: loaded, then dropped.
template <typename T, typename... TArgs>
void vLoadRecord(const uint8_t* pData, size_t ulSize, TArgs... args) {
  CXPArchive cArchive(pData, static_cast<ULONG32>(ulSize));
  T cValue(args...);
  cValue.vXPSerialise(&cArchive);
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
  vLoadValue<CXPPoint>(pData, ulSize);
  vLoadValue<CXPString>(pData, ulSize);
  vLoadValue<CParamRef>(pData, ulSize);
  vLoadValue<CGUID>(pData, ulSize, true);
  vLoadRecord<CDeviceSnapshotData>(pData, ulSize, 0u);
  vLoadRecord<CSystemSnapshot>(pData, ulSize, CXPString());
  for (ULONG32 ulType : {LINK_TYPE_DEVICE, LINK_TYPE_CHANNEL}) vLoadRecord<CLinkObject>(pData, ulSize, ulType);
  return 0;
}
