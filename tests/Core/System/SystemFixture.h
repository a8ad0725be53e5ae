/*
 * Runs a CCore on a recording platform with fake panels, so a test can drive it through parameter
 * writes and then read what it posted, sent or asked of a panel. The core gets its panels from the
 * factory, which keeps pointers through which tests reach them. The fixture's helpers drain the
 * platform's queue before they read or clear messages, so work left from set-up does not reach a
 * test's expected lists. The core is destroyed before the platform, the factory and the device
 * panels it was given, and only then are the live fake devices counted.
 */
#pragma once
// A system object over the recording platform, with the fake family
// registered and panels that record what the system object asks of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/RackObject.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

// Answers a fixed list of rectangles for the references it shows.
template <class TBase>
class TFakePanel : public TBase {
 public:
  void vOnMouse(ULONG32 ulKind, const CXPPoint& cPoint, ULONG32, std::vector<CXPRect>&, LONG32) override {
    m_cMouse.push_back({ulKind, cPoint});
  }
  void vOnParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) override {
    m_cChanged.push_back(cParam);
    // Rectangles are appended, so those already in the caller's list stay. A panel with an empty
    // m_cShown records the change but adds none.
    if (bShows(cParam)) cUpdateRects.insert(cUpdateRects.end(), m_cRects.begin(), m_cRects.end());
  }
  void vOnMeterParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) override {
    m_cMeterChanged.push_back(cParam);
    if (bShows(cParam)) cUpdateRects.insert(cUpdateRects.end(), m_cRects.begin(), m_cRects.end());
  }
  void vCloseParentWindow() override { ++m_iClosed; }
  CXPString strGetPanelName() override { return "Fake"; }

  bool bShows(const CParam& c) const {
    for (const CParamRef& r : m_cShown)
      if (r == c.cGetParamRef()) return true;
    return false;
  }

  std::vector<CParamRef> m_cShown;
  std::vector<CXPRect> m_cRects;
  std::vector<CParam> m_cChanged;
  std::vector<CParam> m_cMeterChanged;
  std::vector<std::pair<ULONG32, CXPPoint>> m_cMouse;
  int m_iClosed = 0;
};

typedef TFakePanel<CBaseControlPanel> CFakePanel;

class CFakeSidebar : public TFakePanel<CSidebarView> {
 public:
  explicit CFakeSidebar(CCore* pcCore) : m_pcCore(pcCore) {}
  ULONG32 ulGetSelectedDeviceIndex() override { return m_ulSelected; }
  CDevice* pcGetSelectedDevice() override {
    // An index at or past the device count means no selection: index 0 with no devices gives null.
    return m_ulSelected < m_pcCore->ulGetNumDevices() ? m_pcCore->pcGetDevice(m_ulSelected) : nullptr;
  }
  CRackObject* pcGetSelectedRack() override {
    CDevice* pcDevice = pcGetSelectedDevice();
    if (!pcDevice) return nullptr;
    for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i)
      if (m_pcCore->pcGetRack(i)->bContainsDevice(pcDevice)) return m_pcCore->pcGetRack(i);
    return nullptr;
  }
  // With no devices the subtraction wraps to the largest ULONG32, which pcGetSelectedDevice
  // answers with null.
  void vSelectLastDevice() override { m_ulSelected = m_pcCore->ulGetNumDevices() - 1; }
  void vClampSelectedDevice() override {
    // If 2 was selected and two devices remain, the selection becomes 1; an index still in range
    // is kept.
    if (m_ulSelected >= m_pcCore->ulGetNumDevices()) m_ulSelected = m_pcCore->ulGetNumDevices() - 1;
  }
  CCore* m_pcCore;
  ULONG32 m_ulSelected = 0;
};

class CFakeLinkingPanel : public TFakePanel<CLinkingPanel> {
 public:
  void vRebuildLists() override { ++m_iRebuilds; }
  void vAddSelectedDeviceToLink(const CParam&) override {
    // m_iAdds counts device and channel adds together; m_cCalls tells them apart and also keeps
    // their order among the removals and copies.
    ++m_iAdds;
    m_cCalls.push_back("vAddSelectedDeviceToLink");
  }
  void vRemoveSelectedDeviceFromLink() override { m_cCalls.push_back("vRemoveSelectedDeviceFromLink"); }
  void vAddSelectedChannelToLink(const CParam&, std::vector<CXPRect>&) override {
    ++m_iAdds;
    m_cCalls.push_back("vAddSelectedChannelToLink");
  }
  void vRemoveSelectedChannelFromLink() override { m_cCalls.push_back("vRemoveSelectedChannelFromLink"); }
  void vCopySettingsFromLinkedDeviceAndLink() override { m_cCalls.push_back("vCopySettingsFromLinkedDeviceAndLink"); }
  void vCopySettingsFromLinkedChannelAndLink() override {
    m_cCalls.push_back("vCopySettingsFromLinkedChannelAndLink");
  }
  int m_iRebuilds = 0;
  int m_iAdds = 0;
  std::vector<std::string> m_cCalls;  // the linking manager's actions, in order
};

// Each create call overwrites its pointer, so after a second vMakeCore(true) the pointers lead to
// the new core's panels. The factory never deletes what it creates.
class CFakePanelFactory : public CCorePanelFactory {
 public:
  CLayoutPanel* pcCreateLayoutPanel(CCore*) override { return new TFakePanel<CLayoutPanel>; }
  CSysMonPanel* pcCreateSysMonPanel(CCore*) override { return m_pcSysMon = new TFakePanel<CSysMonPanel>; }
  CLinkingPanel* pcCreateLinkingPanel(CCore*) override { return m_pcLinking = new CFakeLinkingPanel; }
  CSystemSnapshotPanel* pcCreateSystemSnapshotPanel(CCore*) override {
    return m_pcSnapshot = new TFakePanel<CSystemSnapshotPanel>;
  }
  CToolbarView* pcCreateToolbarView(CCore*) override { return m_pcToolbar = new TFakePanel<CToolbarView>; }
  CSidebarView* pcCreateSidebarView(CCore* pcCore) override { return m_pcSidebar = new CFakeSidebar(pcCore); }

  TFakePanel<CSysMonPanel>* m_pcSysMon = nullptr;
  CFakeLinkingPanel* m_pcLinking = nullptr;
  TFakePanel<CSystemSnapshotPanel>* m_pcSnapshot = nullptr;
  TFakePanel<CToolbarView>* m_pcToolbar = nullptr;
  CFakeSidebar* m_pcSidebar = nullptr;
};

class CSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { vMakeCore(true); }
  void TearDown() override {
    m_pcCore.reset();
    EXPECT_EQ(CFakeDevice::lLiveCount(), 0) << "a device leaked or was freed twice";
  }
  void vMakeCore(bool bPanels) {
    // The old core must be gone before the next is built. Assigning alone would construct the new
    // one first, and the old one's destruction, which leaves gvpCore null, would come after it.
    m_pcCore.reset();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform, bPanels ? &m_cPanels : nullptr);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
  }
  CFakeDevice* pcAdd(ULONG32 ulType = FAKE_TYPE_A, bool bUndo = false) {
    CDevice* pc = m_pcCore->pcCreateDevice(ulType, 0, "");
    EXPECT_NE(pc, nullptr);
    m_pcCore->vAddDevice(pc, 0, bUndo);
    // A setup step: what adding posts is tested on its own.
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    // The cast holds only for types that create a CFakeDevice, so ulType must be one of the fake
    // family's.
    return static_cast<CFakeDevice*>(pc);
  }
  static CParamRef cRef(CDevice* pc, ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0) {
    return CParamRef(pc->ulGetDeviceID(), ulChannel, ulObject, ulParameter, ulIndex, 0);
  }
  void vWrite(const CParam& c, bool bSend = true, bool bKeep = false, bool bLinks = true) {
    // vSetParameter takes a pointer it may write through, so it gets a copy and the caller's
    // parameter stays as it was.
    CParam cCopy = c;
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&cCopy, cRects, nullptr, bSend, bKeep, bLinks);
    // No panel is passed, so no rectangles are expected back; use this helper only for parameters
    // that no fake panel shows.
    EXPECT_TRUE(cRects.empty());
  }
  // Commands such as undo or add rack go in as parameter writes too. Rectangles are ignored here,
  // since a command may touch panels.
  void vWriteCore(ULONG32 ulParameter, ULONG32 ulValue = 0, ULONG32 ulIndex = 0) {
    CParam c(cCoreParamRef(ulParameter, ulIndex), ulValue, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }
  CParam cReadCore(ULONG32 ulParameter, ULONG32 ulIndex = 0) {
    return m_pcCore->cGetParameter(cCoreParamRef(ulParameter, ulIndex));
  }
  std::vector<ULONG32> cPostedAndClear() {
    // Draining comes first so that messages posted by work still in the queue are counted in this
    // step and not in the next one.
    m_cPlatform.ulDrain();
    std::vector<ULONG32> c = m_cPlatform.cPostedCodes();
    m_cPlatform.vClearMessages();
    return c;
  }

  CFakeFamilyRegistration m_cFamily;
  CRecordingPlatform m_cPlatform;
  CFakePanelFactory m_cPanels;
  // Device control panels for tests; they outlive the system object.
  CFakePanel m_cPanelA, m_cPanelB;
  // Declared last, so it is destroyed first, while the platform, the factory and the panels it
  // points to still exist.
  std::unique_ptr<CCore> m_pcCore;
};

}  // namespace vantor_test
