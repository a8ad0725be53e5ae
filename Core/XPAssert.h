#pragma once
// Programming errors: name the function, file, line and expression, then stop.
// Never used for bad input from files or the network; those fail softly.

[[noreturn]] void vXPAssertFailed(const char* pchExpr, const char* pchFunction, const char* pchFile, int iLine);

#define XP_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : vXPAssertFailed(#expr, __func__, __FILE__, __LINE__))
