// The system monitor: strips wrapping at the panel's width, name bands per
// row, the meter-only redraw and double clicks on strips.
#include "Core/Controls/SysMonPanel.h"

#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Devices/Trelis/KarvoDevice.h"

#include "PanelsFixture.h"

namespace vantor_test {
namespace {

class CSysMonTest : public CPanelsTest {
 protected:
  CSysMonPanelImpl& cSysMon() { return *static_cast<CSysMonPanelImpl*>(m_pcCore->pcGetSysMonPanel()); }
  // Bands drawn, as (rack name, rectangle), from a drawing of the whole panel.
  std::vector<std::pair<std::string, CXPRect>> cBands(const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c;
    cSysMon().vDrawQuartzMac(&c, rcDirty);
    std::vector<std::pair<std::string, CXPRect>> cOut;
    for (const CXPDrawOp* p : c.vecFind(XP_OP_DRAW_TEXT))
      for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i)
        if (p->m_strText == m_pcCore->pcGetRack(i)->m_strName) cOut.push_back({p->m_strText.strRef(), p->m_rc});
    return cOut;
  }
};

TEST_F(CSysMonTest, StripsWrapAndBandsSplitAcrossRows) {
  CFakeDevice* apc[4];
  for (auto& pc : apc) pc = pcAdd();
  CRackObject* pcRack2 = pcAddRack();
  vPutInRack(apc[3], pcRack2);
  cSysMon().vOnSize(CXPRect(0, 0, 120, 600));  // two 50-wide strips a row
  EXPECT_EQ(cSysMon().rcGetDeviceRect(0), CXPRect(0, 0, 50, 140));
  EXPECT_EQ(cSysMon().rcGetDeviceRect(1), CXPRect(50, 0, 100, 140));
  EXPECT_EQ(cSysMon().rcGetDeviceRect(2), CXPRect(0, 160, 50, 300));
  EXPECT_EQ(cSysMon().rcGetDeviceRect(3), CXPRect(50, 160, 100, 300));  // the next rack goes on in the row
  const auto c = cBands(CXPRect(0, 0, 120, 600));
  ASSERT_EQ(c.size(), 3u);
  // The band text sits inside the band: check the pieces by their extent.
  EXPECT_EQ(c[0].first, "Main Rack");
  EXPECT_LT(c[0].second.right, 100);
  EXPECT_GE(c[0].second.top, 140);
  EXPECT_EQ(c[1].first, "Main Rack");
  EXPECT_GE(c[1].second.top, 300);
  EXPECT_EQ(c[2].first, pcRack2->m_strName.strRef());
  EXPECT_GE(c[2].second.left, 50);

  // Too narrow for one strip: the first row stays empty, each strip has a row.
  cSysMon().vOnSize(CXPRect(0, 0, 40, 600));
  EXPECT_EQ(cSysMon().rcGetDeviceRect(0), CXPRect(0, 160, 50, 300));
  EXPECT_EQ(cSysMon().rcGetDeviceRect(1), CXPRect(0, 320, 50, 460));
  EXPECT_TRUE(cSysMon().rcGetDeviceMeterRect(apc[0], true) == cSysMon().rcGetDeviceRect(0));
}

TEST_F(CSysMonTest, AMeterRectangleRepaintsThoseMetersAndNothingElse) {
  for (int i = 0; i < 6; ++i) pcAdd(FAKE_TYPE_A, "Amp " + std::to_string(i));
  CRackObject* pcRack2 = pcAddRack();
  vPutInRack(m_pcCore->pcGetDevice(4), pcRack2);
  vPutInRack(m_pcCore->pcGetDevice(5), pcRack2);
  cSysMon().vOnSize(CXPRect(0, 0, 300, 400));
  CDevice* pcDevice = m_pcCore->pcGetDevice(4);
  const CXPRect rcMeters = cSysMon().rcGetDeviceMeterRect(pcDevice, false);
  EXPECT_EQ(rcMeters, pcDevice->rcGetSystemMetersRect(cSysMon().rcGetDeviceRect(4)));

  CXPRecordingGraphicsContext c;
  cSysMon().vDrawQuartzMac(&c, rcMeters);
  EXPECT_TRUE(c.vecGetShownText().empty());  // no names, no bands
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR), 0u);
  const std::vector<const CXPDrawOp*> cBars = c.vecFind(XP_OP_FILL_RECT);
  EXPECT_EQ(cBars.size(), 12u);  // one bar per channel of that one device
  for (const CXPDrawOp* p : cBars) {
    EXPECT_GE(p->m_dX, rcMeters.left);
    EXPECT_LE(p->m_dX + p->m_dWidth, rcMeters.right);
  }
  for (const CXPDrawOp* p : c.vecFind(XP_OP_LINEAR_GRADIENT))
    EXPECT_TRUE(p->m_bClipped && p->m_dClipLeft == rcMeters.left && p->m_dClipRight == rcMeters.right);
  // The background is one gradient fill of exactly that rectangle, in the
  // meter-only redraw too.
  for (bool bMetersOnly : {false, true}) {
    CXPRecordingGraphicsContext cBack;
    if (bMetersOnly)
      cSysMon().vDrawMetersQuartzMac(&cBack, rcMeters);
    else
      cSysMon().vDrawQuartzMac(&cBack, rcMeters);
    const auto vecFill = cBack.vecFind(XP_OP_FILL_RECT_LINEAR_GRADIENT, true);
    ASSERT_EQ(vecFill.size(), 1u) << bMetersOnly;
    EXPECT_EQ(vecFill[0]->m_rc, rcMeters);
    EXPECT_EQ(vecFill[0]->m_dY2, cSysMon().m_cClientSize.cy);  // the gradient spans the panel's height
    EXPECT_EQ(cBack.vecFind(XP_OP_FILL_RECT).size(), 12u) << bMetersOnly;
  }

  // Any other rectangle repaints whole strips and bands.
  c.vClear();
  cSysMon().vDrawQuartzMac(&c, CXPRect(0, 0, 300, 400));
  EXPECT_NE(c.pcFindDrawText("Amp 5"), nullptr);
  EXPECT_NE(c.pcFindDrawText("Main Rack"), nullptr);
}

TEST_F(CSysMonTest, DoubleClickOpensOnlyADeviceWithAPanel) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  CListHostPanel cPanel(m_pcCore.get());
  pcB->vSetPanel(&cPanel);
  cSysMon().vOnSize(CXPRect(0, 0, 600, 400));
  cMouse(&cSysMon(), XP_MOUSE_LBUTTONDBLCLK, 25, 70);   // A has no panel
  cMouse(&cSysMon(), XP_MOUSE_LBUTTONDBLCLK, 75, 70);   // B
  cMouse(&cSysMon(), XP_MOUSE_LBUTTONDBLCLK, 300, 70);  // between strips
  EXPECT_EQ(pcA->m_ulPanelOpens, 0u);
  EXPECT_EQ(pcB->m_ulPanelOpens, 1u);
  pcB->vSetPanel(nullptr);
}

TEST_F(CSysMonTest, AnEmptySystemDrawsBackgroundAndLogo) {
  m_cImages.vAddNamed("WendelLogo", cMakeSolidPixels(200, 60, 0xFFFFFFFFu));
  m_pcCore.reset();
  m_pcCore = std::make_unique<CCore>(&m_cPlatform, &m_cFactory);
  cSysMon().vOnSize(CXPRect(0, 0, 1000, 600));
  CXPRecordingGraphicsContext c;
  cSysMon().vDrawQuartzMac(&c, CXPRect(0, 0, 1000, 600));
  const std::vector<const CXPDrawOp*> cImages = c.vecFind(XP_OP_DRAW_IMAGE);
  ASSERT_EQ(cImages.size(), 1u);
  // Two fifths of the width, centred: 200 units each side of 500.
  EXPECT_EQ(cImages[0]->m_dX, 300);
  EXPECT_EQ(cImages[0]->m_dWidth, 400);
  EXPECT_EQ(cImages[0]->m_dValue, 0.3f);
  EXPECT_EQ(c.ulCount(XP_OP_FILL_RECT), 0u);
}

// The kept layout against one built afresh, for every device.
TEST_F(CSysMonTest, KeptRectanglesFollowMovesBetweenRacks) {
  for (int i = 0; i < 6; ++i) pcAdd(FAKE_TYPE_A, "Amp " + std::to_string(i));
  CRackObject* pcMain = m_pcCore->pcGetRack(0);
  CRackObject* pcRack2 = pcAddRack();
  vPutInRack(m_pcCore->pcGetDevice(4), pcRack2);
  vPutInRack(m_pcCore->pcGetDevice(5), pcRack2);
  cSysMon().vOnSize(CXPRect(0, 0, 220, 600));  // four 50-wide strips a row
  LONG32 lWidth = 220;
  auto vExpectFresh = [&](const char* pchStep) {
    CSysMonPanelImpl cFresh(m_pcCore.get());
    cFresh.vOnSize(CXPRect(0, 0, lWidth, 600));
    for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i) {
      CDevice* pc = m_pcCore->pcGetDevice(i);
      EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(pc, true), cFresh.rcGetDeviceMeterRect(pc, true)) << pchStep << " " << i;
      EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(pc, false), cFresh.rcGetDeviceMeterRect(pc, false)) << pchStep << " " << i;
    }
  };
  CDevice* pcMoved = m_pcCore->pcGetDevice(1);
  const CXPRect rcBefore = cSysMon().rcGetDeviceMeterRect(pcMoved, true);
  EXPECT_EQ(rcBefore, CXPRect(50, 0, 100, 140));
  const ULONG32 ulBuilds = cSysMon().ulGetLayoutBuilds();
  vExpectFresh("start");
  EXPECT_EQ(cSysMon().ulGetLayoutBuilds(), ulBuilds);  // lookups alone build nothing

  vPutInRack(pcMoved, pcRack2);  // to the end of the second rack
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(pcMoved, true), CXPRect(50, 160, 100, 300));
  vExpectFresh("moved to rack 2");
  // Its meters repaint at the new place.
  CXPRecordingGraphicsContext c;
  cSysMon().vDrawQuartzMac(&c, cSysMon().rcGetDeviceMeterRect(pcMoved, false));
  EXPECT_EQ(c.ulCount(XP_OP_FILL_RECT), pcMoved->ulGetNumChannels());
  for (const CXPDrawOp* p : c.vecFind(XP_OP_FILL_RECT)) EXPECT_GE(p->m_dY, 160);

  pcRack2->bMoveDeviceUp(pcMoved);
  vExpectFresh("moved up");
  vPutInRack(pcMoved, pcMain);
  vExpectFresh("moved back");
  m_pcCore->vDeleteDevice(m_pcCore->pcGetDevice(0)->ulGetDeviceID(), true);  // the undo record keeps it
  vSettle();
  vExpectFresh("deleted");
  lWidth = 120;
  cSysMon().vOnSize(CXPRect(0, 0, lWidth, 600));
  vExpectFresh("narrower");
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(pcMoved, true), CXPRect(0, 160, 50, 300));
}

// A strip that changes width moves the strips after it and wraps the row
// again, for a drawing as for the lookups; until then nothing is re-measured.
TEST_F(CSysMonTest, AStripWidthChangeLaysTheRowsOutAgain) {
  CFakeDevice* apc[3];
  for (auto& pc : apc) pc = pcAdd();
  cSysMon().vOnSize(CXPRect(0, 0, 160, 600));  // three 50-wide strips a row
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(apc[2], true), CXPRect(100, 0, 150, 140));
  const ULONG32 ulBuilds = cSysMon().ulGetLayoutBuilds();
  apc[0]->m_lStripWidth = 70;  // not told: the kept layout stands
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(apc[1], true), CXPRect(50, 0, 100, 140));
  EXPECT_EQ(cSysMon().ulGetLayoutBuilds(), ulBuilds);

  apc[0]->vSetStripWidth(80);
  CXPRecordingGraphicsContext c;
  cSysMon().vDrawQuartzMac(&c, CXPRect(0, 160, 160, 320));  // the second row only
  const auto vecFrames = c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR);
  ASSERT_EQ(vecFrames.size(), 1u);  // the third strip, wrapped
  EXPECT_GE(vecFrames[0]->m_rc.top, 160);
  EXPECT_LT(vecFrames[0]->m_rc.left, 50);
  EXPECT_EQ(cSysMon().ulGetLayoutBuilds(), ulBuilds + 1);
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(apc[0], true), CXPRect(0, 0, 80, 140));
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(apc[1], true), CXPRect(80, 0, 130, 140));
  EXPECT_EQ(cSysMon().rcGetDeviceMeterRect(apc[2], true), CXPRect(0, 160, 50, 300));
  EXPECT_EQ(cSysMon().ulGetLayoutBuilds(), ulBuilds + 1);
}

// 1000 devices in racks of 10: a tick looks every device up and repaints the
// meters rectangles in view, and draws only the strips in them.
TEST_F(CSysMonTest, AMeterTickOfAThousandDevicesDrawsOnlyTheStripsShown) {
  for (int r = 1; r < 100; ++r) vCore(CORE_PARAM_ADD_RACK);
  for (int i = 0; i < 1000; ++i) {
    CDevice* pc = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
    m_pcCore->vAddDevice(pc, 0, false);
    vPutInRack(pc, m_pcCore->pcGetRack(static_cast<ULONG32>(i / 10)));
  }
  vSettle();
  const CXPRect rcView(0, 0, 1280, 800);
  cSysMon().vOnSize(rcView);  // 25 strips a row, 5 rows in view
  CXPRecordingGraphicsContext cFull;
  cSysMon().vDrawQuartzMac(&cFull, rcView);
  EXPECT_EQ(cFull.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR), 125u);  // one frame a strip shown

  const ULONG32 ulBuilds = cSysMon().ulGetLayoutBuilds();
  const ULONG32 ulChannels = m_pcCore->pcGetDevice(0)->ulGetNumChannels();
  ASSERT_GT(ulChannels, 0u);
  CXPRecordingGraphicsContext c;
  ULONG32 ulShown = 0;
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i) {
    const CXPRect rc = cSysMon().rcGetDeviceMeterRect(m_pcCore->pcGetDevice(i), false);
    CXPRect rcIn;
    if (!bIntersectRect(rcIn, rc, rcView) || rcIn.bIsEmpty()) continue;
    ++ulShown;
    const ULONG32 ulBefore = c.ulCount(XP_OP_FILL_RECT);
    cSysMon().vDrawMetersQuartzMac(&c, rc);
    EXPECT_EQ(c.ulCount(XP_OP_FILL_RECT) - ulBefore, ulChannels) << i;  // that device's bars alone
  }
  EXPECT_EQ(ulShown, 125u);
  ULONG32 ulPosting = 0;  // the devices whose meter frames are passed on at all
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i) ulPosting += cSysMon().bShowsDevice(m_pcCore->pcGetDevice(i));
  EXPECT_EQ(ulPosting, 125u);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR), 0u);
  EXPECT_TRUE(c.vecGetShownText().empty());
  EXPECT_EQ(cSysMon().ulGetLayoutBuilds(), ulBuilds);
}

// The devices that post meters are those whose strips meet the part in
// view, through scrolling, moves between racks, a narrower panel and a wider
// strip; a change the list has not caught up with answers yes.
TEST_F(CSysMonTest, OnlyDevicesInViewPostMeters) {
  for (int r = 1; r < 4; ++r) pcAddRack();
  for (int i = 0; i < 40; ++i) vPutInRack(pcAdd(), m_pcCore->pcGetRack(static_cast<ULONG32>(i / 10)));
  cSysMon().vOnSize(CXPRect(0, 0, 220, 3000));  // four strips a row, the view as tall as the content
  CXPRect rcShown(0, 0, 220, 320);              // the first two rows in the viewport
  cSysMon().vSetShownRect(rcShown);
  auto vExpectShown = [&](const char* pchStep) {
    ULONG32 ulShown = 0;
    for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i) {
      CDevice* pc = m_pcCore->pcGetDevice(i);
      const CXPRect rc = cSysMon().rcGetDeviceMeterRect(pc, true);
      const bool bInView = rc.left < rcShown.right && rcShown.left < rc.right && rc.top < rcShown.bottom &&
                           rcShown.top < rc.bottom;
      EXPECT_EQ(cSysMon().bShowsDevice(pc), bInView) << pchStep << " " << i;
      ulShown += bInView;
    }
    EXPECT_GT(ulShown, 0u) << pchStep;
    EXPECT_LT(ulShown, m_pcCore->ulGetNumDevices()) << pchStep;
  };
  vExpectShown("top");
  const LONG32 lEnd = cSysMon().rcGetDeviceMeterRect(m_pcCore->pcGetDevice(39), true).bottom;
  rcShown = CXPRect(0, lEnd - 320, 220, lEnd + 20);  // scrolled to the end
  cSysMon().vSetShownRect(rcShown);
  vExpectShown("scrolled");

  // The last device moves into the first rack, scrolled out of view, then
  // the first device moves to the last rack, into view.
  CDevice* pcLast = m_pcCore->pcGetDevice(39);
  vPutInRack(pcLast, m_pcCore->pcGetRack(0));
  vExpectShown("last device moved up");
  CDevice* pcFirst = m_pcCore->pcGetDevice(0);
  EXPECT_FALSE(cSysMon().bShowsDevice(pcFirst));
  vPutInRack(pcFirst, m_pcCore->pcGetRack(3));
  EXPECT_TRUE(cSysMon().bShowsDevice(pcFirst));                   // before any lookup
  EXPECT_TRUE(cSysMon().bShowsDevice(m_pcCore->pcGetDevice(1)));  // so is every device
  vExpectShown("first device moved down");
  EXPECT_TRUE(cSysMon().bShowsDevice(pcFirst));
  EXPECT_FALSE(cSysMon().bShowsDevice(m_pcCore->pcGetDevice(1)));

  cSysMon().vOnSize(CXPRect(0, 0, 120, 3000));  // two strips a row
  vExpectShown("narrower");
  static_cast<CFakeDevice*>(m_pcCore->pcGetDevice(5))->vSetStripWidth(110);
  EXPECT_TRUE(cSysMon().bShowsDevice(m_pcCore->pcGetDevice(1)));  // not laid out again yet
  vExpectShown("wider strip");
}

// A Karvo unit's meter frame reaches the monitor only while its strip is in
// view; scrolled into view, its next frame does.
TEST_F(CSysMonTest, AStripScrolledIntoViewGetsItsMeters) {
  vRegisterKarvoFamily();
  std::vector<CDevice*> vec;
  for (int i = 0; i < 12; ++i) {
    vec.push_back(m_pcCore->pcCreateDevice(201, 0, ""));
    m_pcCore->vAddDevice(vec.back(), 0, false);
  }
  vSettle();
  cSysMon().vOnSize(CXPRect(0, 0, 800, 4000));
  cSysMon().vSetShownRect(CXPRect(0, 0, 800, 300));
  CDevice* pcTop = vec.front();
  CDevice* pcBottom = vec.back();
  ASSERT_LT(cSysMon().rcGetDeviceMeterRect(pcTop, true).bottom, 300);
  const LONG32 lBottomTop = cSysMon().rcGetDeviceMeterRect(pcBottom, true).top;
  ASSERT_GE(lBottomTop, 300);
  auto bPostsMeters = [&](CDevice* pc) {
    const std::string str(192, '\0');
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      pc->vHandleDeviceMessage(METER_DATA, static_cast<ULONG32>(str.size()), reinterpret_cast<const UCHAR*>(str.data()));
    }
    m_cPlatform.ulDrain();  // meters reach the main thread in one task
    bool b = false;
    for (const auto& s : m_cPlatform.cMessages())
      b = b || (s.ulCode == CORE_MSG_UPDATE_SYSMON_METERS && s.ulData1 == reinterpret_cast<uintptr_t>(pc));
    vSettle();
    return b;
  };
  EXPECT_TRUE(bPostsMeters(pcTop));
  EXPECT_FALSE(bPostsMeters(pcBottom));
  cSysMon().vSetShownRect(CXPRect(0, lBottomTop, 800, lBottomTop + 300));
  EXPECT_FALSE(bPostsMeters(pcTop));
  EXPECT_TRUE(bPostsMeters(pcBottom));
  // Another main view: the monitor's list no longer matters.
  m_pcCore->m_pcMainPanel = m_pcCore->pcGetSidebar();
  EXPECT_FALSE(bPostsMeters(pcBottom));
  m_pcCore->m_pcMainPanel = m_pcCore->pcGetSysMonPanel();
}

}  // namespace
}  // namespace vantor_test
