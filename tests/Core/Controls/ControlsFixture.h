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
#include "support/ControlRig.h"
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

class CControlsTest : public ::testing::Test, public TControlRig<CTestPanel> {
 protected:
  void SetUp() override {
    vMakeRig();
    vSettle();
  }
  void TearDown() override { vFreeRig(); }
  // Runs what was posted and forgets the messages.
  void vSettle() {
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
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
  ULONG32 ulUndoCount() const { return m_pcCore->ulGetUndoCount(); }

  CScriptedControlPlatform m_cControlPlatform;
};

}  // namespace vantor_test
