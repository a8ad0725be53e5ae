/*
 * Keeps one process-wide, unowned paths pointer; the setter returns the previous one so callers
 * can restore it.
 */
#include "Core/XPPlatformPaths.h"

namespace {
IXPPlatformPaths* gpcPlatformPaths = nullptr;
}

IXPPlatformPaths* pcXPSetPlatformPaths(IXPPlatformPaths* pcPaths) {
  IXPPlatformPaths* pcOld = gpcPlatformPaths;
  gpcPlatformPaths = pcPaths;
  return pcOld;
}

IXPPlatformPaths* pcXPGetPlatformPaths() { return gpcPlatformPaths; }
