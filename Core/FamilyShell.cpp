/*
 * Hands out the installed shell through an atomic pointer, or a static do-nothing default while
 * that is null.
 */
#include "Core/FamilyShell.h"

#include <atomic>

namespace {
CFamilyShell g_cDefaultShell;
std::atomic<CFamilyShell*> g_pcShell{nullptr};
}  // namespace

CFamilyShell* pcGetFamilyShell() {
  CFamilyShell* pc = g_pcShell.load();
  return pc ? pc : &g_cDefaultShell;
}

void vSetFamilyShell(CFamilyShell* pcShell) { g_pcShell.store(pcShell); }
