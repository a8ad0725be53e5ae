#pragma once
// A small device family for tests: a settings model that is a map of
// parameter values, the routing's view of a device (enable, hide, link
// flags, channel counts), a record in the system file, snapshot entries,
// and channel frames that carry one value each.
//
// Frames: channel message, sub-index = the parameter's index word, message id
// = object * 256 + parameter, payload = the value as 4 bytes (signed for a
// gain). A reply handled by bHandleChannelMessage is posted to the main thread
// as a reported value (the locking rule: no routing under the device mutex).
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Core/Devices/Device.h"
#include "Core/Parameter.h"

namespace vantor_test {

// Type codes of the fake family: each stands in for one family number.
enum : ULONG32 {
  FAKE_TYPE_A = 901,       // family 1, 4 inputs, 8 outputs
  FAKE_TYPE_B = 902,       // family 2, 4 inputs, 8 outputs
  FAKE_TYPE_C = 903,       // family 3, 2 inputs, 2 outputs
  FAKE_TYPE_WALL = 401,    // family 4, no channels (a wall panel)
  FAKE_OBJECT_GAIN = 0,    // object kinds the fake model knows nothing special about
  FAKE_RECORD_VERSION = 1
};

struct SFakeWrite {
  CParam cParam;
  bool bSend;
  bool bKeep;
  bool bOnCommsThread;
};

class CFakeDevice : public CDSPDevice {
 public:
  CFakeDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
              const CXPMACAddress& cMACAddress);
  ~CFakeDevice() override;

  // --- the device interface ---
  void vXPSerialise(CXPArchive* pcArchive) override;
  CDeviceSnapshotData* pcCreateSnapshotData() override;
  void vRecallSnapshot(CDeviceSnapshotData* pcData) override;
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  ULONG32 ulGetNumChannels() override { return m_ulInputs + m_ulOutputs; }
  ULONG32 ulGetNumInputChannels() override { return m_ulInputs; }
  ULONG32 ulGetNumOutputChannels() override { return m_ulOutputs; }
  CBaseControlPanel* pcGetControlPanel() override { return m_pcPanel; }
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* pcRect) override;
  // Where the front's status lamp sits in the device's row.
  static CXPRect rcStatusLamp(const CXPRect& rcRow);
  // A strip m_lStripWidth wide: one 2-wide bar per channel, then (unless
  // meters only) a frame and the name.
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pcContext, bool bMetersOnly,
                                      const CXPRect& rcStrip) override;
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcStrip) override;
  // The bars' area of the strip: what a meter-only redraw repaints.
  CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip) override;
  // A new strip width, told as a family must tell it.
  void vSetStripWidth(LONG32 lWidth) {
    m_lStripWidth = lWidth;
    ++sm_ulStripWidthChanges;
  }
  bool bFirmwareUpdateAvailable() override { return m_bFirmwareUpdate; }
  // Opens the panel set with vSetPanel (counted); nothing without one.
  void vOpenControlPanel() override { if (m_pcPanel) ++m_ulPanelOpens; }
  void vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) override {
    m_cCopies.push_back({pcSource, 0, 0, ulFlags});
  }
  void vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                      ULONG32 ulFlags) override {
    m_cCopies.push_back({pcSource, ulSourceChannel, ulChannel, ulFlags});
  }
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cParamRef) override;
  bool bParameterHidden(CParamRef cParamRef) override;
  void vGoOffline() override;
  bool bIsLocked() override { return m_bLocked; }
  ULONG32 ulGetDeviceFamily() override { return m_ulFamily; }
  ULONG32 ulGetLinkFlags(CParamRef cParamRef) override;
  void vStorePreset(ULONG32 ulPreset) override;
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  void vSynchroniseSettings(ULONG32 ulMode) override;
  // Queues as the base does, then notes when the send tick is due (m_cMutex held).
  void vAddCommsMessage(CCommsMessage* pcMessage) override;

  // --- test controls (main thread unless noted) ---
  // Sets a value in the model without any routing or sending.
  void vPutValue(const CParam& cParam);
  // Link flags answered for one reference (otherwise 1).
  void vSetLinkFlags(const CParamRef& cRef, ULONG32 ulFlags) { m_cLinkFlags[cKeyNoDevice(cRef)] = ulFlags; }
  void vSetEnabled(const CParamRef& cRef, bool b) { m_cEnabled[cKeyNoDevice(cRef)] = b; }
  void vSetHidden(const CParamRef& cRef, bool b) { m_cHidden[cKeyNoDevice(cRef)] = b; }
  void vSetLocked(bool b) { m_bLocked = b; }
  // Stands the device in for another family (ulGetDeviceFamily).
  void vSetFamily(ULONG32 ulFamily) { m_ulFamily = ulFamily; }
  void vSetPanel(CBaseControlPanel* pcPanel) { m_pcPanel = pcPanel; }
  void vSetChannels(ULONG32 ulInputs, ULONG32 ulOutputs) { m_ulInputs = ulInputs; m_ulOutputs = ulOutputs; }
  // Copies of settings asked of this device (main thread): source, its
  // channel, own channel, link flags.
  struct SCopy {
    CDevice* pcSource;
    ULONG32 ulSourceChannel;
    ULONG32 ulChannel;
    ULONG32 ulFlags;
  };
  std::vector<SCopy> m_cCopies;
  ULONG32 m_ulPanelOpens = 0;
  bool m_bFirmwareUpdate = false;  // answered by bFirmwareUpdateAvailable
  LONG32 m_lStripWidth = 50;
  // Builds the frame this family sends for a value (also what a unit replies).
  static CCommsMessage* pcMakeFrame(const CParam& cParam);

  // --- what happened (under m_cRecordMutex; any thread) ---
  std::vector<SFakeWrite> cGetWrites();
  void vClearWrites();
  std::vector<ULONG32> cGetStoredPresets();
  std::vector<ULONG32> cGetDeviceMessages();
  ULONG32 ulGetGoOfflineCount() const { return m_ulGoOffline.load(); }
  ULONG32 ulGetSynchroniseCount() const { return m_ulSynchronise.load(); }
  ULONG32 ulGetSynchroniseMode() const { return m_ulLastSyncMode.load(); }
  ULONG32 ulGetRecalls() const { return m_ulRecalls.load(); }
  // For the last message queued (caller holds m_cMutex): when it was queued
  // and when the send tick was then due (both on the link's clock).
  std::pair<CCommsClock::time_point, CCommsClock::time_point> cLastQueuedTick() const {
    return {m_tLastQueued, m_tTickAfterQueue};
  }

  // Devices of this family alive in the process (catches leaks and double frees).
  static LONG32 lLiveCount() { return s_lLive.load(); }
  // vGoOffline calls over all devices of this family in the process.
  static ULONG32 ulTotalGoOffline() { return s_ulTotalGoOffline.load(); }
  // The thread each destructor ran on, in order, since the last clear.
  static std::vector<std::thread::id> cDestructorThreads();
  static void vClearDestructorThreads();

 private:
  typedef std::tuple<ULONG32, ULONG32, ULONG32, ULONG32, ULONG32, ULONG32> CKey;
  static CKey cKeyNoDevice(const CParamRef& c) {
    return CKey(0, c.m_ulChannel, c.m_ulObject, c.m_ulParameter, c.m_ulIndex, c.m_ulSubChannel);
  }
  void vStore(const CParam& cParam);  // m_cMutex held
  void vSerialiseModel(CXPArchive* pcArchive);  // m_cMutex held

  ULONG32 m_ulFamily = 0;
  ULONG32 m_ulInputs = 0;
  ULONG32 m_ulOutputs = 0;
  bool m_bLocked = false;
  CBaseControlPanel* m_pcPanel = nullptr;  // not owned
  // The settings model, keyed without the device word (guarded by m_cMutex).
  std::map<CKey, CParam> m_cValues;
  std::map<CKey, ULONG32> m_cLinkFlags;
  std::map<CKey, bool> m_cEnabled;
  std::map<CKey, bool> m_cHidden;

  std::mutex m_cRecordMutex;
  std::vector<SFakeWrite> m_cWrites;
  std::vector<ULONG32> m_cStoredPresets;
  std::vector<ULONG32> m_cDeviceMessages;
  std::atomic<ULONG32> m_ulGoOffline{0};
  std::atomic<ULONG32> m_ulSynchronise{0};
  std::atomic<ULONG32> m_ulLastSyncMode{0};
  std::atomic<ULONG32> m_ulRecalls{0};
  CCommsClock::time_point m_tLastQueued, m_tTickAfterQueue;  // under m_cMutex
  static std::atomic<LONG32> s_lLive;
  static std::atomic<ULONG32> s_ulTotalGoOffline;
};

// Registers the fake family's type codes with the device factory for the
// life of the object (nests: the last one out unregisters).
class CFakeFamilyRegistration {
 public:
  CFakeFamilyRegistration();
  ~CFakeFamilyRegistration();
};

}  // namespace vantor_test
