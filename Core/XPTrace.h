#pragma once
// Diagnostic trace lines. They go to standard output unless a test installs a
// sink to capture them. Safe to call from either thread.
#include <functional>
#include <string>

// printf-style; the caller supplies any trailing newline the line needs.
void vXPTrace(const char* pchFormat, ...) __attribute__((format(printf, 1, 2)));

// Replace the sink (nullptr restores standard output). Returns the old one.
typedef std::function<void(const std::string&)> XPTraceSink;
XPTraceSink cXPSetTraceSink(XPTraceSink cSink);
