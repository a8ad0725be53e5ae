/*
 * Keeps one process-wide pointer to the installed dialogs, with a static default object behind it,
 * and maps each lock family to its mask.
 */
#include "Core/FamilyDialogs.h"

#include <atomic>

namespace {

CFamilyDialogs g_cDefaultDialogs;
std::atomic<CFamilyDialogs*> g_pcDialogs{nullptr};

}  // namespace

ULONG32 ulLockOptionsBoxMask(ULONG32 ulLockFamily) {
  switch (ulLockFamily) {
    case LOCK_FAMILY_KARVO:
      return 0xFFFFFFFF;
    case LOCK_FAMILY_BRUMO:
      return 0xDFFFFFFF;  // no sample-rate change (bit 29)
    case LOCK_FAMILY_CORVEL:
      return 0x9FFFFFFF;  // no sample-rate change (29) or AES set-up (30)
    case LOCK_FAMILY_TARVEX:
      return 0x0001FFFF;  // bits 0 to 16
    default:
      return 0;
  }
}

CFamilyDialogs* pcGetFamilyDialogs() {
  // Loaded once, so the pointer tested is the one returned even if another thread replaces it
  // meanwhile.
  CFamilyDialogs* pc = g_pcDialogs.load();
  return pc ? pc : &g_cDefaultDialogs;
}

void vSetFamilyDialogs(CFamilyDialogs* pcDialogs) { g_pcDialogs.store(pcDialogs); }
