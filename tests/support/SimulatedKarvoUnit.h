#pragma once
// A Karvo unit on the loopback network, on the simulated unit: it announces
// its type and MAC address, keeps a settings model of its own, answers the
// device information, preset status, header and data requests and the
// channel requests with reports built from that model, applies and answers
// what it is sent (settings sections, headers, the name, single-object
// edits, the channel names with the routing mode, the link bytes), runs the
// firmware block exchange, and on command sends meters, recalls and its gain
// and mute reports. The faults are the simulated unit's (unit()).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Trelis/KarvoDeviceHelper.h"
#include "support/SimulatedUnit.h"

namespace vantor_test {

struct SKarvoUnitModel {
  KarvoDeviceInfo sInfo;
  KarvoDeviceMemoryInfo sCurrentHeader;
  CKarvoProcObjs cCurrent;
  UCHAR ucUsed[KARVO_MAX_NUM_PRESETS] = {};
  KarvoDeviceMemoryInfo sPresetHeader[KARVO_MAX_NUM_PRESETS];
  std::vector<CKarvoProcObjs> cPresets = std::vector<CKarvoProcObjs>(KARVO_MAX_NUM_PRESETS);
  std::string strFirmware;      // the blocks received, in order; a block sent again replaces itself
  LONG32 lLastFirmwareBlock = -1;   // number of the last block taken,
  size_t ulLastFirmwareBlockAt = 0;  // and where it starts in strFirmware
  bool bRebooted = false;       // message 108 arrived
  ULONG32 ulGlobalMute = 0;
};

// Report layouts of the unit (with four inputs).
std::string strKarvoInputReport(const CKarvoProcObjs& c, ULONG32 ulInput, LONG32 lCompressorRef);
std::string strKarvoOutputReport(const CKarvoProcObjs& c, ULONG32 ulOutput, LONG32 lCompressorRef,
                                 LONG32 lLimiterRef);

// A unit dressed for pictures: channel and preset names, a muted input, a
// few gains, one path per output, two used presets.
void vKarvoDemoSettings(SKarvoUnitModel& m);
// The demo unit's meter words at a moment t (seconds): levels that wander
// between -40 and 0 dB, a little limiting on outputs 3 and 6.
std::vector<ULONG32> cKarvoDemoMeterWords(double t);

class CSimulatedKarvoUnit {
 public:
  CSimulatedKarvoUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                      ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return *m_pcUnit; }

  // The model (a copy), and changes to it made by the test.
  SKarvoUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    fn(m_sModel);
  }

  // --- sent on command to the peer that last spoke ---
  // Meter frame: every word w (192 bytes; with the error count when set).
  bool bSendMeters(ULONG32 ulWord, bool bWithErrorCount = false, ULONG32 ulErrors = 0);
  // One meter frame with each of the 48 words given (missing ones 0).
  bool bSendMeterWords(const std::vector<ULONG32>& cWords);
  bool bSendRecall(ULONG32 ulSlot);
  // The device information (104) as the unit answers it.
  bool bSendDeviceInfo();
  bool bSendGains();
  bool bSendMutes();

  ULONG32 ulDeviceType() const { return m_ulType; }

  // A broken unit: called on the unit's thread with every frame and the
  // replies the unit made for it, which it may change or replace.
  typedef std::function<void(const SUnitFrame&, std::vector<std::string>&)> CReplyFilter;
  void vSetReplyFilter(CReplyFilter fnFilter);

 private:
  void vHandle(const SUnitFrame& sFrame, std::vector<std::string>& cReplies);
  std::string strDeviceInfoPayload();  // m_cMutex held
  std::string strReplyTo(const SUnitFrame& s, const std::string& strPayload) const;

  ULONG32 m_ulType;
  std::vector<UCHAR> m_cMAC;
  LONG32 m_lCompressorRef;
  LONG32 m_lLimiterRef;
  std::mutex m_cMutex;
  SKarvoUnitModel m_sModel;
  CReplyFilter m_fnReplyFilter;  // under m_cMutex
  std::unique_ptr<CSimulatedUnit> m_pcUnit;
};

}  // namespace vantor_test
