/*
 * Formats trace lines and reports failed assertions. One mutex guards the shared sink, so a line
 * is written, or handed to the sink, whole.
 */
#include "Core/XPTrace.h"
#include "Core/XPAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
std::mutex& cTraceMutex() {
  static std::mutex cMutex;
  return cMutex;
}
XPTraceSink& cTraceSink() {
  static XPTraceSink cSink;
  return cSink;
}
}  // namespace

void vXPTrace(const char* pchFormat, ...) {
  va_list args;
  va_start(args, pchFormat);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures the text. It works on a copy because vsnprintf uses up its
  // argument list and the second pass needs it intact.
  int iLen = std::vsnprintf(nullptr, 0, pchFormat, copy);
  va_end(copy);
  std::string str;
  if (iLen > 0) {
    std::vector<char> buf(static_cast<size_t>(iLen) + 1);
    std::vsnprintf(buf.data(), buf.size(), pchFormat, args);
    str.assign(buf.data(), static_cast<size_t>(iLen));
  }
  va_end(args);
  // Held while the sink runs, so a sink must not call vXPTrace or cXPSetTraceSink: the mutex is
  // not recursive.
  std::lock_guard<std::mutex> lock(cTraceMutex());
  if (cTraceSink()) {
    cTraceSink()(str);
  } else {
    std::fwrite(str.data(), 1, str.size(), stdout);
    std::fflush(stdout);
  }
}

XPTraceSink cXPSetTraceSink(XPTraceSink cSink) {
  std::lock_guard<std::mutex> lock(cTraceMutex());
  XPTraceSink cOld = std::move(cTraceSink());
  cTraceSink() = std::move(cSink);
  return cOld;
}

void vXPAssertFailed(const char* pchExpr, const char* pchFunction, const char* pchFile, int iLine) {
  std::fprintf(stderr, "Assertion failed in %s (%s:%d): %s\n", pchFunction, pchFile, iLine, pchExpr);
  std::fflush(stderr);
  std::abort();
}
