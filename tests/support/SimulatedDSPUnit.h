#pragma once
// The frame engine under every family's simulated unit. A family's layer
// holds its own records and settings model and answers what is its own
// (settings sections, headers, channel reports, single-object edits); the
// engine answers the device information (discovery and 104), runs the
// firmware block exchange (100-102, then 108), acknowledges everything
// else, passes every answer through a test's reply filter, and on command
// sends meters, reports and other device-level frames to the peer. The
// faults are the simulated unit's (unit()).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/SimulatedUnit.h"

namespace vantor_test {

// What a family writes for its simulated unit. Every call runs with the
// engine's mutex held (the unit's thread for frames), which also guards the
// layer's model.
class CUnitLayer {
 public:
  virtual ~CUnitLayer() = default;
  // Answers a frame that is the family's own (appending the replies; none
  // is an unanswered frame) and returns true; false leaves it to the engine.
  virtual bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) = 0;
  // The payload of the device information (discovery reply and 104).
  virtual std::string strDeviceInfoPayload() = 0;
};

class CSimulatedDSPUnit {
 public:
  // The layer outlives the engine (a family's unit declares the engine after
  // its model, so the engine stops first).
  CSimulatedDSPUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                    ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC, CUnitLayer& cLayer);

  CSimulatedUnit& unit() { return *m_pcUnit; }
  ULONG32 ulDeviceType() const { return m_ulType; }
  const std::vector<UCHAR>& cMAC() const { return m_cMAC; }
  std::mutex& cMutex() { return m_cMutex; }
  // The discovery reply again, after the layer's device information changed.
  void vRefreshDiscoveryPayload();

  // The firmware the unit received (the blocks in order) and whether the
  // reboot (108) arrived.
  std::string strFirmware();
  bool bRebooted();

  // A broken unit: called on the unit's thread with every frame and the
  // replies the unit made for it, which it may change or replace.
  typedef std::function<void(const SUnitFrame&, std::vector<std::string>&)> CReplyFilter;
  void vSetReplyFilter(CReplyFilter fnFilter);

  // --- sent on command to the peer that last spoke ---
  bool bSendDeviceFrame(ULONG32 ulMessageID, const std::string& strPayload);
  // One meter frame of ulWords words, each of cWords (missing ones 0).
  bool bSendMeterWords(const std::vector<ULONG32>& cWords, size_t ulWords);
  // The device information (104) as the unit answers it.
  bool bSendDeviceInfo();

  // The reply to a frame: its header with another payload.
  static std::string strReplyTo(const SUnitFrame& s, const std::string& strPayload);

 private:
  void vHandle(const SUnitFrame& sFrame, std::vector<std::string>& cReplies);  // m_cMutex held

  ULONG32 m_ulType;
  std::vector<UCHAR> m_cMAC;
  CUnitLayer& m_cLayer;
  std::mutex m_cMutex;
  std::string m_strFirmware;
  LONG32 m_lLastFirmwareBlock = -1;   // number of the last block taken,
  size_t m_ulLastFirmwareBlockAt = 0;  // and where it starts in m_strFirmware
  bool m_bRebooted = false;
  CReplyFilter m_fnReplyFilter;
  std::unique_ptr<CSimulatedUnit> m_pcUnit;
};

}  // namespace vantor_test
