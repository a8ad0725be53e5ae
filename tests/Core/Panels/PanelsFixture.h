/*
 * Builds a core on a recording platform with the real panel factory, then drives it as a user
 * would: parameters are written, mouse events sent to a panel, and the outcome read from the core,
 * the fake devices or the platform's notes. Work queued by a step runs when the platform is
 * drained, so a test settles or drains before it checks. Derived fixtures call this SetUp() first
 * and TearDown() last.
 */
#pragma once
// A system object with the real system panels over the recording platform,
// fake devices spread over several racks, test images for every name, and
// the scripted in-place editor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/RackObject.h"
#include "Core/XPRecordingGraphics.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/TestImages.h"

namespace vantor_test {

// A bare panel whose controls the test adds itself.
class CListHostPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
  CXPString strGetPanelName() override { return "Host"; }
};

class CPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pcCore = std::make_unique<CCore>(&m_cPlatform, &m_cFactory);
    vSettle();
  }
  void TearDown() override { m_pcCore.reset(); }

  // Drains before clearing, or messages and notes made by the queued work would remain.
  void vSettle() {
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    m_cPlatform.vClearNotes();
  }
  // The cast needs a type registered by m_cFamily.
  CFakeDevice* pcAdd(ULONG32 ulType = FAKE_TYPE_A, const std::string& strName = "") {
    CDevice* pc = m_pcCore->pcCreateDevice(ulType, 0, "");
    m_pcCore->vAddDevice(pc, 0, false);
    if (!strName.empty()) pc->vSetName(strName);
    vSettle();
    return static_cast<CFakeDevice*>(pc);
  }
  // Writes a core parameter as a toolbar or panel button does.
  void vCore(ULONG32 ulParameter, ULONG32 ulValue = 1, ULONG32 ulIndex = 0) {
    // The two selections carry an index, so they are not sent as booleans. Nothing is drained
    // here.
    CParam c(CParamRef(CORE_DEVICE_ID, 0, 0, ulParameter, ulIndex, 0), ulValue,
             ulParameter == CORE_PARAM_SELECTED_LINK || ulParameter == CORE_PARAM_SELECTED_SNAPSHOT ? PARAM_MULTI
                                                                                                      : PARAM_BOOL);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }
  CRackObject* pcAddRack() {
    vCore(CORE_PARAM_ADD_RACK);
    vSettle();
    return m_pcCore->pcGetRack(m_pcCore->ulGetNumRacks() - 1);
  }
  // Moves a device from whatever rack holds it to the end of this one.
  void vPutInRack(CDevice* pc, CRackObject* pcRack) {
    // Removal comes first, so a device already in pcRack is not listed twice.
    for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) m_pcCore->pcGetRack(i)->bRemoveDevice(pc);
    pcRack->vAddDevice(pc);
  }
  std::vector<CXPRect> cMouse(CBaseControlPanel* pcPanel, ULONG32 ulKind, LONG32 lX, LONG32 lY, LONG32 lDelta = 0) {
    std::vector<CXPRect> c;
    pcPanel->vOnMouse(ulKind, CXPPoint(lX, lY), 0, c, lDelta);
    return c;
  }
  void vClick(CBaseControlPanel* pcPanel, LONG32 lX, LONG32 lY) {
    cMouse(pcPanel, XP_MOUSE_LBUTTONDOWN, lX, lY);
    cMouse(pcPanel, XP_MOUSE_LBUTTONUP, lX, lY);
  }
  std::vector<std::string> cMessageBoxNotes() {
    std::vector<std::string> c;
    // rfind from position 0 tests for a prefix.
    for (const std::string& s : m_cPlatform.cNotes())
      if (s.rfind("bMessageBox", 0) == 0) c.push_back(s);
    return c;
  }

  // Members die in reverse order, so what the core uses is declared before it.
  CFakeFamilyRegistration m_cFamily;
  CTestImageLoader m_cImages{true};
  CRecordingPlatform m_cPlatform;
  CScriptedControlPlatform m_cEditor;
  CSystemPanelFactory m_cFactory;
  std::unique_ptr<CCore> m_pcCore;
};

}  // namespace vantor_test
