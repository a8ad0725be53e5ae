#pragma once
// Addresses, ports and periods of discovery and of the device links. The
// defaults are the product's; tests point them at loopback addresses and free
// ports and shorten the periods with the time scale (every period is scaled,
// none is skipped).
#include <chrono>
#include <string>
#include <vector>

#include "Core/CorePlatform.h"
#include "Core/XPTypes.h"

// Elapsed times of the link and of discovery are measured with this clock;
// the wall clock is used only for printed times.
typedef std::chrono::steady_clock CCommsClock;

struct CCommsSettings {
  // Discovery: where the request goes, the socket the system object binds.
  // Each socket sends the request to every address listed (tests and the
  // benchmark list their units' loopback addresses).
  std::vector<std::string> cDiscoveryAddresses = {"255.255.255.255"};
  USHORT16 usDiscoveryPort = 7076;
  std::string strLocalBindAddress = "0.0.0.0";
  USHORT16 usLocalBindPort = 7077;
  // The unit's port, for the device links and the identify request.
  USHORT16 usDevicePort = 7077;

  // When set, these interfaces are used instead of the platform's list
  // (tests add 127.0.0.0/8 this way). At most ulMaxSockets are used.
  bool bUseInterfaceList = false;
  std::vector<SLocalInterface> cInterfaces;
  ULONG32 ulMaxSockets = 2;
  // Receive buffer asked for on each discovery socket, in bytes (0 keeps the
  // system's default). Every unit answers each request at once, so the
  // buffer must hold a whole period's replies: a small reply takes about
  // 1 KB of the kernel's accounting, so 1 MB holds several hundred units.
  // The kernel caps it at net.core.rmem_max.
  ULONG32 ulDiscoveryReceiveBufferBytes = 1024 * 1024;

  // Periods in milliseconds before scaling.
  ULONG32 ulConnectTimeoutMs = 3000;
  ULONG32 ulIdleTickMs = 100;
  ULONG32 ulKeepaliveBaseMs = 1000;  // keepalive after (retries + 1) x this since the last sign of life
  ULONG32 ulDiscoveryFirstMs = 5000;
  ULONG32 ulDiscoveryRepeatMs = 1000;
  // Ticks spent waiting for a reply before a resend: the tick after this many resends.
  ULONG32 ulResendTicks = 10;
  // Resends or keepalives without a sign of life before the link disconnects.
  ULONG32 ulRetryLimit = 4;

  // Discovery replies and wall-panel item events waiting for the main thread
  // at most; beyond this, new ones are dropped (a flooding peer, a busy main
  // thread).
  ULONG32 ulMaxPendingPosts = 256;
  // Discovery replies waiting for the main thread at most. They go over in
  // one post, so they take one place of the posts above.
  ULONG32 ulMaxPendingDiscoveryReplies = 4096;
  // Reported values waiting for the main thread, one per device and
  // parameter (a newer value replaces the one waiting); beyond this many
  // parameters new ones are dropped.
  ULONG32 ulMaxPendingReportedValues = 65536;

  // Every period above and every message time-out is multiplied by this
  // percentage (100 = real time).
  ULONG32 ulTimeScalePercent = 100;

  std::chrono::microseconds cScaled(ULONG32 ulMs) const {
    return std::chrono::microseconds(static_cast<long long>(ulMs) * 1000 * ulTimeScalePercent / 100);
  }
};
