/*
 * Builds the fixture in which a test edits a wall panel through its real control panel and reads
 * back the resulting pages and list rows. SetUp registers the family, panel and glue before the
 * core creates the device, since the panel is then fetched from that device. A test adds
 * processors, fills their offer vectors directly, and acts through parameter sets or mouse clicks.
 * The hooks, dialogs and shell are set outside the fixture object, so TearDown puts them back for
 * the next test.
 */
#pragma once
// A system object with one wall panel and its real control panel, beside
// processors whose offers the test sets, the images of the panel loaded
// from pixels and the in-place editor scripted.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/CaimoPageListControl.h"
#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/SourceSelectListControl.h"
#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Caimo/CaimoGlue.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/ScriptedFamilyShell.h"
#include "support/TestImages.h"

namespace vantor_test {

// A processor offering the targets the test gives it.
class COfferingDevice : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& c) override {
    c.insert(c.end(), m_cPresets.begin(), m_cPresets.end());
  }
  // Selector 0 gives every gain, 1 only channel gains, 2 only the rest, and other values nothing.
  // With one channel and one crosspoint gain set, the selectors 0, 1 and 2 append two, one and one
  // entries. Whatever is already in the vector stays.
  void vGetGainItems(std::vector<CDeviceGainChangeInfo>& c, ULONG32 ulSelector) override {
    for (const CDeviceGainChangeInfo& g : m_cGains) {
      const bool bCrosspoint = g.m_ulKind != WALL_TARGET_CHANNEL;
      if (ulSelector == 0 || (ulSelector == 1 && !bCrosspoint) || (ulSelector == 2 && bCrosspoint)) c.push_back(g);
    }
  }
  void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& c) override {
    c.insert(c.end(), m_cMutes.begin(), m_cMutes.end());
  }
  std::vector<CDevicePresetRecallInfo> m_cPresets;
  std::vector<CDeviceGainChangeInfo> m_cGains;
  std::vector<CDeviceRoutingChangeInfo> m_cMutes;
};

inline CXPMACAddress cOfferMAC(UCHAR uc) { return CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, uc); }

class CCaimoPanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the glue is installed, so that TearDown restores the state from before this
    // test.
    m_sSavedHooks = CCaimoDevice::sHooks();
    m_cImages.vAddNamed("CaimoLogoSmall", cMakeSolidPixels(120, 30, 0xFFFFFFFF));
    m_cImages.vAddNamed("CaimoButtonAdd", cMakeSolidPixels(24, 24, 0xFF00FF00));
    m_cImages.vAddNamed("CaimoButtonRemove", cMakeSolidPixels(24, 24, 0xFFFF0000));
    m_cImages.vAddNamed("WarningIcon", cMakeSolidPixels(16, 16, 0xFFFFFF00));
    vRegisterCaimoFamily();
    vRegisterCaimoControlPanel();
    CaimoGlue::vInstall();
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = dynamic_cast<CCaimoDevice*>(m_pcCore->pcCreateAndAddDevice(CAIMO_DEVICE_TYPE, ""));
    ASSERT_TRUE(m_pcDevice);
    m_pcPanel = dynamic_cast<CCaimoControlPanel*>(m_pcDevice->m_pcControlPanel);
    ASSERT_TRUE(m_pcPanel);
    m_pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
    m_cPlatform.ulDrain();
  }
  // Also runs when an assertion in SetUp fails, so it does not touch the device or panel pointers.
  // The core goes while the shell, dialogs and hooks are still in place.
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    vSetFamilyShell(nullptr);
    vSetFamilyDialogs(nullptr);
    CCaimoDevice::sHooks() = m_sSavedHooks;
  }

  // A ucMAC of 0 gives a default-constructed address, not one ending in 00. The offers start
  // empty; fill them through the returned pointer.
  COfferingDevice* pcAddProcessor(UCHAR ucMAC, const std::string& strName = "Proc") {
    auto* pc = new COfferingDevice(m_pcCore.get(), FAKE_TYPE_A, 0, strName,
                                   ucMAC ? cOfferMAC(ucMAC) : CXPMACAddress());
    m_pcCore->vAddDevice(pc, 0, false);
    m_cPlatform.ulDrain();
    return pc;
  }
  // A parameter of the wall panel set as a control sets it (a button
  // toggles its value from the 0 it reads).
  void vSet(ULONG32 ulParameter, ULONG32 ulValue = 1) {
    CParam c(m_pcDevice->cRef(ulParameter), ulValue, PARAM_MULTI);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, m_pcPanel, true, false, false);
  }
  // Returns a copy made under the device's mutex, so the caller must not already hold it. If the
  // selected page is not a T, the test fails but continues with an unnamed T instead of a null
  // pointer.
  template <class T>
  T cSelectedPage() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    const T* pc = m_pcDevice->pcSelectedPageAs<T>();
    EXPECT_TRUE(pc);
    return pc ? *pc : T("");
  }
  // A left click on a list's row.
  static void vClickRow(CScrollableListControl* pc, ULONG32 ulRow, ULONG32 ulKind = XP_MOUSE_LBUTTONDOWN) {
    const CXPRect rc = pc->rcGetItemRect(static_cast<LONG32>(ulRow));
    std::vector<CXPRect> cRects;
    pc->vOnMouse(ulKind, CXPPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), 0, cRects, 0);
    // Only a press gets a release; other kinds are sent alone. The release reuses the rectangle
    // measured before the press, even if the press changed the list.
    if (ulKind == XP_MOUSE_LBUTTONDOWN) pc->vOnMouse(XP_MOUSE_LBUTTONUP, CXPPoint(rc.left + 2, rc.top + 2), 0, cRects, 0);
  }
  template <class TList>
  static std::vector<std::string> cRows(TList* pc) {
    std::vector<std::string> c;
    for (ULONG32 i = 0; i < pc->ulGetNumItems(); ++i) c.push_back(pc->strGetItemText(i).strGetString());
    return c;
  }

  CCaimoDevice::SHooks m_sSavedHooks;
  CTestImageLoader m_cImages{true};
  CScriptedControlPlatform m_cControlPlatform;
  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  CRecordingPlatform m_cPlatform;
  // Declared after the platform it points to, so it is destroyed first.
  std::unique_ptr<CCore> m_pcCore;
  CCaimoDevice* m_pcDevice = nullptr;
  CCaimoControlPanel* m_pcPanel = nullptr;
};

}  // namespace vantor_test
