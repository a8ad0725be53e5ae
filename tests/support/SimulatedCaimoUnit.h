#pragma once
// A Caimo wall panel on the loopback network, on the simulated unit's frame
// engine: it answers the device information (104, 108 bytes), the page
// status (118) and page requests (120) from the pages it holds, takes page
// stores (114) and clears (116), bitmap blocks (137), the name, lock and
// time-outs, and the gain blocks the processors send (136); on command it
// sends an item event (135) for one of its pages to the system object, as a
// user working that page would, and a gain report (136).
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

struct SCaimoUnitModel {
  UCHAR aucInfo[108] = {};
  // Page records as stored (length word first), by slot.
  std::map<ULONG32, std::string> cPages;
  std::map<ULONG32, std::string> cBitmapBlocks;  // 256 pixel bytes by block number
  std::vector<std::string> cGainBlocks;           // 136 payloads, in arrival order
  std::vector<ULONG32> cClears;                   // 116 page indexes, in arrival order
  ULONG32 ulLockWord = 0;
  ULONG32 aulTimeouts[2] = {10, 10};
  std::string strFirmware;
  bool bRebooted = false;
};

class CSimulatedCaimoUnit : public CUnitLayer {
 public:
  CSimulatedCaimoUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                      ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }

  SCaimoUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }
  // The name and firmware version of the information record.
  void vSetInfo(const std::string& strName, ULONG32 ulFirmwareVersion);

  // --- sent on command ---
  // The item event of the page in slot ulPage (its record as the payload) to
  // the system object's discovery socket; false without the page or a peer.
  bool bSendItemEvent(ULONG32 ulPage);
  // A gain report (136) over the link.
  bool bSendGainReport(const std::string& strPayload);

  // --- the layer (engine mutex held) ---
  bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) override;
  std::string strDeviceInfoPayload() override;

 private:
  ULONG32 m_ulType;
  SCaimoUnitModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: it stops before the model goes
};

}  // namespace vantor_test
