#pragma once
// A system object over the recording platform with one fake device, the
// scripted control platform, and a panel for the controls under test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/UndoRedo.h"
#include "Core/XPRecordingGraphics.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {

class CTestPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
  CXPString strGetPanelName() override { return "Test"; }
};

// Records every call the panel makes on it, as "name:call" lines.
class CProbeControl : public CBaseControl {
 public:
  CProbeControl(CBaseControlPanel* pcParent, const std::string& strName, const CXPRect& rc,
                const CParamRef& cRef, std::vector<std::string>* pcLog)
      : CBaseControl(pcParent, rc, cRef, 0), m_strName(strName), m_pcLog(pcLog) {}
  void vDrawQuartzMac(CXPGraphicsContext*, const CXPRect&) override { vLog("draw"); }
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>&, LONG32 lDelta) override {
    vLog("mouse" + std::to_string(ulKind) + "@" + std::to_string(pt.x) + "," + std::to_string(pt.y) +
         (lDelta ? "/" + std::to_string(lDelta) : ""));
    if (m_bCaptureOnDown && ulKind == XP_MOUSE_LBUTTONDOWN) m_pcParent->m_pcCaptureControl = this;
    if (ulKind == XP_MOUSE_LBUTTONUP && m_pcParent->m_pcCaptureControl == this) m_pcParent->m_pcCaptureControl = nullptr;
  }
  CXPRect rcOnKeyDown(ULONG32 ulKey, ULONG32) override {
    vLog("key" + std::to_string(ulKey));
    return m_rcControl;
  }
  CXPRect rcOnParamChanged(const CParam&) override {
    vLog("changed");
    return m_rcControl;
  }
  CXPRect rcOnMouseEnter() override {
    vLog("enter");
    return CBaseControl::rcOnMouseEnter();
  }
  CXPRect rcOnMouseLeave() override {
    vLog("leave");
    return CBaseControl::rcOnMouseLeave();
  }
  CXPRect rcOnKillFocus() override {
    vLog("killfocus");
    return CBaseControl::rcOnKillFocus();
  }
  void vEditControlData() override { vLog("edit"); }

  bool m_bCaptureOnDown = false;

 private:
  void vLog(const std::string& str) {
    if (m_pcLog) m_pcLog->push_back(m_strName + ":" + str);
  }
  std::string m_strName;
  std::vector<std::string>* m_pcLog;
};

// What the control draws for the dirty rectangle; the drawing leaves the
// context's state stack as it found it.
inline CXPRecordingGraphicsContext cDrawControl(CBaseControl* pc, const CXPRect& rcDirty) {
  CXPRecordingGraphicsContext c;
  pc->vDrawQuartzMac(&c, rcDirty);
  EXPECT_EQ(c.ulGetStateDepth(), 0u);
  return c;
}

class CControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pcCore = std::make_unique<CCore>(&m_cPlatform, nullptr);
    CDevice* pc = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
    m_pcCore->vAddDevice(pc, 0, false);
    m_pcDevice = static_cast<CFakeDevice*>(pc);
    m_pcPanel = std::make_unique<CTestPanel>(m_pcCore.get());
    vSettle();
  }
  void TearDown() override {
    m_pcPanel.reset();
    m_pcCore.reset();
  }
  // Runs what was posted and forgets the messages.
  void vSettle() {
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
  }
  CParamRef cRef(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0,
                 ULONG32 ulSub = 0) const {
    return CParamRef(m_pcDevice->ulGetDeviceID(), ulChannel, ulObject, ulParameter, ulIndex, ulSub);
  }
  void vPutGain(const CParamRef& c, LONG32 l) { m_pcDevice->vPutValue(CParam::cMakeGain(c, l)); }
  void vPut(const CParamRef& c, ULONG32 ul, ULONG32 ulType) { m_pcDevice->vPutValue(CParam(c, ul, ulType)); }
  CParam cRead(const CParamRef& c) { return m_pcCore->cGetParameter(c); }
  // Mouse event through the panel's dispatch; answers the update list.
  std::vector<CXPRect> cMouse(ULONG32 ulKind, LONG32 lX, LONG32 lY, LONG32 lDelta = 0) {
    std::vector<CXPRect> c;
    m_pcPanel->vOnMouse(ulKind, CXPPoint(lX, lY), 0, c, lDelta);
    return c;
  }
  std::vector<CXPRect> cKey(ULONG32 ulKey) {
    std::vector<CXPRect> c;
    m_pcPanel->vOnKeyDown(ulKey, 0, c);
    return c;
  }
  template <class T>
  T* pcAdd(T* pc, bool bFocus = false) {
    m_pcPanel->m_cControls.push_back(pc);
    if (bFocus) m_pcPanel->m_cFocusControls.push_back(pc);
    return pc;
  }
  ULONG32 ulUndoCount() const { return m_pcCore->ulGetUndoCount(); }

  CFakeFamilyRegistration m_cFamily;
  CRecordingPlatform m_cPlatform;
  CScriptedControlPlatform m_cControlPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CFakeDevice* m_pcDevice = nullptr;
  std::unique_ptr<CTestPanel> m_pcPanel;
};

}  // namespace vantor_test
