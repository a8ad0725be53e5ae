// Racks: the list, the record, the sidebar and system-monitor geometry, hit
// tests and drawing through the recording context.
#include <gtest/gtest.h>

#include <memory>

#include "Core/RackObject.h"
#include "Core/XPArchive.h"
#include "Core/XPRecordingGraphics.h"
#include "SystemFileFixture.h"

using namespace vantor_test;

namespace {

// A device front of a chosen height and meter strip of a chosen width, noting where it was drawn.
class CRackDevice : public CFakeDevice {
 public:
  // These devices are made directly and not through pcAdd, so the core does not list them. Tests
  // that load a rack by device id need pcAdd instead.
  CRackDevice(CCore* pcCore, ULONG32 ulID, ULONG32 ulHeight, ULONG32 ulWidth = 50)
      : CFakeDevice(pcCore, FAKE_TYPE_A, ulID, "R", CXPMACAddress()), m_ulHeight(ulHeight), m_ulWidth(ulWidth) {}
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* pcRect) override {
    // A null context means the caller only wants the height, so just the real draws are noted. The
    // returned height is the same either way, as the rack relies on it for its layout.
    if (pcContext) m_cDrawnAt.push_back(*pcRect);
    return m_ulHeight;
  }
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pcContext, bool bMetersOnly,
                                      const CXPRect& rcStrip) override {
    if (pcContext) m_cMetersAt.push_back(CXPPoint(rcStrip.left, rcStrip.top));
    // Counted apart so a test can tell whether the rack asked for whole strips or only for the
    // bars.
    if (pcContext && bMetersOnly) ++m_ulMetersOnly;
    return m_ulWidth;
  }
  ULONG32 m_ulHeight, m_ulWidth;
  std::vector<CXPRect> m_cDrawnAt;
  std::vector<CXPPoint> m_cMetersAt;
  ULONG32 m_ulMetersOnly = 0;
};

// Holds one rack and three devices that are 40, 25 and 30 high. The rack keeps bare pointers while
// the fixture owns the devices. Members are destroyed in reverse order, so the devices go before
// the rack.
class Rack : public CSystemTest {
 protected:
  // The initialisers already use m_pcCore, so the core must exist once the base class is
  // constructed. Creating it only in SetUp would be too late.
  Rack()
      : m_cRack(m_pcCore.get()),
        m_pcA(new CRackDevice(m_pcCore.get(), 11, 40)),
        m_pcB(new CRackDevice(m_pcCore.get(), 12, 25)),
        m_pcC(new CRackDevice(m_pcCore.get(), 13, 30)) {}
  std::vector<CDevice*> cList(std::initializer_list<CRackDevice*> c) { return std::vector<CDevice*>(c.begin(), c.end()); }

  CRackObject m_cRack;
  std::unique_ptr<CRackDevice> m_pcA, m_pcB, m_pcC;
};

}  // namespace

TEST_F(Rack, NewRackAndItsRecord) {
  EXPECT_EQ(m_cRack.m_strName, "Rack");
  EXPECT_FALSE(m_cRack.m_bCollapsed);
  EXPECT_EQ(m_cRack.m_ulAnimationState, 0u);
  std::string str;
  {
    CXPArchive a(&str);
    m_cRack.vXPSerialise(&a);
  }
  EXPECT_EQ(strToHex(str), strToHex(strHex("02 00 00 00"                          // archive version
                                            "01 00 00 00"                          // rack record version
                                            "01 00 00 00 04 00 00 00 52 61 63 6B"  // name "Rack"
                                            "00 00"                                // collapsed, meters collapsed
                                            "00 00 00 00")));                      // no device
  // A rack looks up its devices through the core, so it refuses to be built without one.
  EXPECT_DEATH(CRackObject(nullptr), "pcCore");
}

TEST_F(Rack, RecordNamesDevicesByIdAndLoadsThemFromTheSystem) {
  CDevice* pcOne = pcAdd(FAKE_TYPE_A);  // id 1
  CDevice* pcTwo = pcAdd(FAKE_TYPE_B);  // id 2
  // By offset: archive version 0, rack version 4, name version 8, name length 12, the two letters
  // 16, the two collapsed flags 18, device count 20, and the ids at 24 and 28. The cases below
  // change single bytes at these places.
  const std::string strBytes = strHex(
      "02 00 00 00 01 00 00 00"
      "01 00 00 00 02 00 00 00 52 32"  // name "R2"
      "01 00"                          // collapsed
      "02 00 00 00 02 00 00 00 01 00 00 00");  // devices 2, 1
  // The ids are resolved while loading, so both devices have to be in the system by now.
  CRackObject cLoaded(m_pcCore.get());
  {
    CXPArchive a(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
    cLoaded.vXPSerialise(&a);
    ASSERT_FALSE(a.bFailed());
  }
  EXPECT_EQ(cLoaded.m_strName, "R2");
  EXPECT_TRUE(cLoaded.m_bCollapsed);
  // The order comes from the record, 2 before 1, and not from the order in which the system holds
  // the devices.
  EXPECT_EQ(cLoaded.m_cDevices, (std::vector<CDevice*>{pcTwo, pcOne}));
  std::string strAgain;
  {
    CXPArchive a(&strAgain);
    cLoaded.vXPSerialise(&a);
  }
  EXPECT_EQ(strToHex(strAgain), strToHex(strBytes));

  struct Case {
    const char* pchName;
    size_t ulOffset;
    char cValue;
  } aCases[] = {{"version 2", 4, 2}, {"device id 9", 24, 9}, {"more devices than written", 20, 3}};
  // Unlike a link group, which keeps members of absent devices, a rack fails to load on an id it
  // cannot find. A count of 3 fails because the bytes end after the second id.
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    std::string s = strBytes;
    s[c.ulOffset] = c.cValue;
    CRackObject cRack(m_pcCore.get());
    CXPArchive a(s.data(), static_cast<ULONG32>(s.size()));
    cRack.vXPSerialise(&a);
    EXPECT_TRUE(a.bFailed());
  }
}

TEST_F(Rack, ListOperations) {
  CRackDevice* a = m_pcA.get();
  CRackDevice* b = m_pcB.get();
  CRackDevice* c = m_pcC.get();
  m_cRack.vAddDevice(a);
  m_cRack.vInsertDevice(b, 1);  // index equal to the count appends
  m_cRack.vInsertDevice(c, 0);
  EXPECT_EQ(m_cRack.m_cDevices, cList({c, a, b}));
  m_cRack.vInsertDevice(a, 99);  // past the end appends too
  // The list does not refuse duplicates: a is now in it twice.
  EXPECT_EQ(m_cRack.m_cDevices, cList({c, a, b, a}));
  EXPECT_TRUE(m_cRack.bRemoveDevice(a));  // the first occurrence
  EXPECT_EQ(m_cRack.m_cDevices, cList({c, b, a}));

  // Each row starts from the order the row before it left behind, so rows cannot be moved or
  // removed on their own.
  struct Case {
    const char* pchName;
    bool bUp;
    CRackDevice* pcDevice;
    bool bResult;
    std::vector<CDevice*> cAfter;
  } aCases[] = {
      {"first up", true, c, false, cList({c, b, a})},
      {"last down", false, a, false, cList({c, b, a})},
      {"middle up", true, b, true, cList({b, c, a})},
      {"first down", false, b, true, cList({c, b, a})},
      {"last up", true, a, true, cList({c, a, b})},
  };
  for (const Case& k : aCases) {
    SCOPED_TRACE(k.pchName);
    // The result tells whether anything moved. At either end of the list the answer is false and
    // the order stays as it was.
    EXPECT_EQ(k.bUp ? m_cRack.bMoveDeviceUp(k.pcDevice) : m_cRack.bMoveDeviceDown(k.pcDevice), k.bResult);
    EXPECT_EQ(m_cRack.m_cDevices, k.cAfter);
  }
  std::unique_ptr<CRackDevice> pcOutside(new CRackDevice(m_pcCore.get(), 20, 10));
  // A device that is not in the rack gives false from each of these calls.
  EXPECT_FALSE(m_cRack.bMoveDeviceUp(pcOutside.get()));
  EXPECT_FALSE(m_cRack.bMoveDeviceDown(pcOutside.get()));
  EXPECT_FALSE(m_cRack.bRemoveDevice(pcOutside.get()));
  EXPECT_FALSE(m_cRack.bContainsDevice(pcOutside.get()));
  EXPECT_TRUE(m_cRack.bContainsDevice(b));
}

TEST_F(Rack, SidebarHeights) {
  EXPECT_EQ(m_cRack.ulGetHeight(), 20u);
  m_cRack.m_bCollapsed = true;
  EXPECT_EQ(m_cRack.ulGetHeight(), 20u);
  m_cRack.vAddDevice(m_pcA.get());
  m_cRack.vAddDevice(m_pcB.get());
  // A collapsed rack counts only its 20-high header, however many devices it holds.
  EXPECT_EQ(m_cRack.ulGetHeight(), 20u);
  EXPECT_EQ(m_cRack.ulDrawQuartzMac(nullptr, CXPRect(), false), 20u);
  m_cRack.m_bCollapsed = false;
  // 20 for the header plus 40 for A and 25 for B.
  EXPECT_EQ(m_cRack.ulGetHeight(), 85u);
  EXPECT_EQ(m_cRack.ulDrawQuartzMac(nullptr, CXPRect(0, 0, 100, 100), false), 85u);
  CXPRecordingGraphicsContext cContext;
  EXPECT_EQ(m_cRack.ulDrawQuartzMac(&cContext, CXPRect(0, 0, 100, 100), true), 20u);  // header only
  EXPECT_EQ(m_cRack.ulDrawQuartzMac(&cContext, CXPRect(), false), 85u);  // all zero: measure only
  // Both calls above passed a real context, yet neither may draw: one asks only for the header's
  // height, the other has an all-zero rectangle.
  EXPECT_TRUE(cContext.vecGetOps().empty());
  EXPECT_TRUE(m_pcA->m_cDrawnAt.empty());
}

TEST_F(Rack, DrawsHeaderThenEachFrontBelowIt) {
  m_cRack.m_strName = "Stage";
  m_cRack.vAddDevice(m_pcA.get());
  m_cRack.vAddDevice(m_pcB.get());
  CXPRecordingGraphicsContext cContext;
  EXPECT_EQ(m_cRack.ulDrawQuartzMac(&cContext, CXPRect(10, 100, 210, 300), false), 85u);
  // The header takes 100 to 120, so A starts at 120 and ends at 160, where B starts and runs to
  // 185. The fronts take their left and right edges from the rectangle passed in, while their
  // bottoms come from their own heights and not from its 300.
  EXPECT_EQ(m_pcA->m_cDrawnAt, std::vector<CXPRect>{CXPRect(10, 120, 210, 160)});
  EXPECT_EQ(m_pcB->m_cDrawnAt, std::vector<CXPRect>{CXPRect(10, 160, 210, 185)});

  // The header bar: {left, top + 1, right - 1, bottom - 2} of the 20-high header.
  auto vecClip = cContext.vecFind(XP_OP_CLIP_TO_RECT, true);
  ASSERT_EQ(vecClip.size(), 1u);
  EXPECT_EQ(vecClip[0]->m_dX, 10);
  EXPECT_EQ(vecClip[0]->m_dY, 101);
  // The bar runs from 10 to 209 and from 101 to 118, which gives a width of 199 and a height of
  // 17.
  EXPECT_EQ(vecClip[0]->m_dWidth, 199);
  EXPECT_EQ(vecClip[0]->m_dHeight, 17);
  auto vecGradient = cContext.vecFind(XP_OP_LINEAR_GRADIENT, true);
  ASSERT_EQ(vecGradient.size(), 1u);
  // The gradient spans exactly the clipped bar, from its top at 101 to its bottom at 118.
  EXPECT_EQ(vecGradient[0]->m_dY, 101);
  EXPECT_EQ(vecGradient[0]->m_dY2, 118);
  EXPECT_EQ(vecGradient[0]->m_dX, vecGradient[0]->m_dX2);  // vertical
  const auto& cStops = vecGradient[0]->m_cGradient.vecGetStops();
  ASSERT_EQ(cStops.size(), 3u);
  EXPECT_EQ(cStops[0].m_cColour, CXPContextColour(0.2, 0.2, 0.2, 1));
  EXPECT_EQ(cStops[1].m_cColour, CXPContextColour(0.4, 0.4, 0.4, 1));
  EXPECT_DOUBLE_EQ(cStops[1].m_dLocation, 0.5);
  auto vecStroke = cContext.vecFind(XP_OP_STROKE_RECT, true);
  ASSERT_EQ(vecStroke.size(), 1u);
  EXPECT_EQ(vecStroke[0]->m_cStroke, CXPContextColour(0, 0, 0, 1));
  const CXPDrawOp* pcText = cContext.pcFindDrawText("Stage");
  ASSERT_TRUE(pcText);
  // The name is laid out in the same rectangle as the bar.
  EXPECT_EQ(pcText->m_rc, CXPRect(10, 101, 209, 118));
  EXPECT_EQ(pcText->m_strFace, "Helvetica");
  EXPECT_EQ(pcText->m_lSize, 9);
  EXPECT_EQ(pcText->m_ulAlign, 0x21u);
  EXPECT_EQ(pcText->m_cColour, CXPColour(255, 221, 221, 221));
  // Each saved graphics state must be restored. Otherwise the header's clip would still apply to
  // whatever is drawn next.
  EXPECT_EQ(cContext.ulGetStateDepth(), 0u);

  // Collapsed: the header alone.
  m_pcA->m_cDrawnAt.clear();
  // Both logs are emptied first, so what follows concerns the collapsed drawing alone.
  cContext.vClear();
  m_cRack.m_bCollapsed = true;
  EXPECT_EQ(m_cRack.ulDrawQuartzMac(&cContext, CXPRect(10, 100, 210, 300), false), 20u);
  EXPECT_TRUE(m_pcA->m_cDrawnAt.empty());
  EXPECT_TRUE(cContext.pcFindDrawText("Stage"));
}

TEST_F(Rack, DeviceRectanglesAndHitTestsWalkTheRacksInTurn) {
  CRackObject cSecond(m_pcCore.get());
  m_cRack.vAddDevice(m_pcA.get());  // 40 high
  m_cRack.vAddDevice(m_pcB.get());  // 25 high
  cSecond.vAddDevice(m_pcC.get());  // 30 high

  // First rack from y 0: header 0..20, A 20..60, B 60..85; second rack from 85: header 85..105, C 105..135.
  CXPRect rcRunning(0, 0, 100, 0);
  // The rack does not hold C, so it gives an all-zero rectangle but still moves the running top
  // past itself, 20 + 40 + 25 = 85. That is how a caller finds a device by asking the racks one
  // after another.
  EXPECT_EQ(m_cRack.rcGetDeviceRect(m_pcC.get(), rcRunning), CXPRect());
  EXPECT_EQ(rcRunning.top, 85);
  // The second rack starts at 85, and its header pushes C down to 105.
  EXPECT_EQ(cSecond.rcGetDeviceRect(m_pcC.get(), rcRunning), CXPRect(0, 105, 100, 135));
  // The call changes the running rectangle, so a fresh search has to start from a fresh one.
  rcRunning = CXPRect(0, 0, 100, 0);
  EXPECT_EQ(m_cRack.rcGetDeviceRect(m_pcB.get(), rcRunning), CXPRect(0, 60, 100, 85));

  // All four edges of a front count as inside. Neighbours therefore share a line, and the walk
  // from the top gives it to the upper one.
  struct Case {
    CXPPoint pt;
    CDevice* pcExpected;
  } aCases[] = {
      {{50, 20}, m_pcA.get()},   // top edge of A
      {{50, 60}, m_pcA.get()},   // the boundary between A and B hits the upper one
      {{50, 61}, m_pcB.get()},
      {{100, 85}, m_pcB.get()},  // bottom-right corner
      {{101, 70}, nullptr},      // right of the fronts
      {{50, 10}, nullptr},       // in the header
      {{50, 86}, nullptr},       // below the rack
  };
  for (const Case& c : aCases) {
    // Made anew for each point, because the hit test moves the top as it walks.
    CXPRect rc(0, 0, 100, 0);
    EXPECT_EQ(m_cRack.pcHitTestDevice(c.pt, rc), c.pcExpected) << c.pt.x << "," << c.pt.y;
  }
  // The header includes its bottom line at 20, which is also A's top edge in the table above. For
  // a point on that line, the result depends on which of the two tests a caller asks first.
  EXPECT_EQ(m_cRack.pcHitTestHeader(CXPPoint(0, 20), CXPRect(0, 0, 100, 85)), &m_cRack);
  EXPECT_EQ(m_cRack.pcHitTestHeader(CXPPoint(0, 21), CXPRect(0, 0, 100, 85)), nullptr);
  EXPECT_EQ(m_cRack.pcHitTestHeader(CXPPoint(101, 5), CXPRect(0, 0, 100, 85)), nullptr);

  // Collapsed: nothing to hit, all-zero rectangles, the running top still passes the header.
  m_cRack.m_bCollapsed = true;
  rcRunning = CXPRect(0, 0, 100, 0);
  EXPECT_EQ(m_cRack.pcHitTestDevice(CXPPoint(50, 30), rcRunning), nullptr);
  // The running top moves by the header only, so the next rack is found directly below a collapsed
  // one.
  EXPECT_EQ(rcRunning.top, 20);
  rcRunning = CXPRect(0, 0, 100, 0);
  EXPECT_EQ(m_cRack.rcGetDeviceRect(m_pcA.get(), rcRunning), CXPRect());
}

TEST_F(Rack, HeaderClickCollapsesOnlyOnTheButtonWithTheLeftButton) {
  const CXPRect rcHeader(0, 100, 200, 120);  // button: x 176..188, y 105..115
  // For this header the button begins 24 and ends 12 to the left of the right edge, and leaves 5
  // free above and below.
  EXPECT_EQ(CRackObject::rcGetCollapseButtonRect(rcHeader), CXPRect(176, 105, 188, 115));
  // The first argument is the kind of mouse event, and only 1, the left button going down, may
  // toggle. Both corners of the button count as inside.
  struct Case {
    ULONG32 ulKind;
    CXPPoint pt;
    bool bToggles;
  } aCases[] = {
      {1, {176, 105}, true},  // exactly on the corner
      {1, {188, 115}, true},
      {1, {182, 110}, true},
      {1, {175, 110}, false},
      {1, {182, 116}, false},
      {2, {182, 110}, false},  // button up
      {3, {182, 110}, false},  // right button
  };
  for (const Case& c : aCases) {
    // The state carries over from row to row, so each row compares with the state just before its
    // click and not with a fixed value.
    const bool bBefore = m_cRack.m_bCollapsed;
    m_cRack.vOnHeaderClick(c.ulKind, c.pt, rcHeader);
    EXPECT_EQ(m_cRack.m_bCollapsed != bBefore, c.bToggles) << c.ulKind << " " << c.pt.x << "," << c.pt.y;
  }
  // The name field ends at 152, short of the button at 176, so the two never overlap in this
  // header.
  EXPECT_EQ(CRackObject::rcGetNameEditRect(rcHeader), CXPRect(6, 102, 152, 118));
}

TEST_F(Rack, SystemMonitorNameColumnAndStrips) {
  m_cRack.m_strName = "FOH";
  CXPRecordingGraphicsContext cContext;
  // A rectangle without width or height must leave the context untouched.
  m_cRack.vDrawSystemMetersHeaderQuartzMac(&cContext, CXPRect(10, 10, 10, 200));  // no width
  m_cRack.vDrawSystemMetersHeaderQuartzMac(&cContext, CXPRect(10, 10, 40, 10));   // no height
  EXPECT_TRUE(cContext.vecGetOps().empty());

  m_cRack.vDrawSystemMetersHeaderQuartzMac(&cContext, CXPRect(10, 10, 40, 200));
  auto vecFill = cContext.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(vecFill.size(), 1u);
  // The box is inset by 2 on the left and right and by 4 at the bottom, while its top stays at 10.
  EXPECT_EQ(vecFill[0]->m_rc, CXPRect(12, 10, 38, 196));
  EXPECT_EQ(vecFill[0]->m_ulRadius, 5u);
  EXPECT_EQ(vecFill[0]->m_cColour, CXPColour(100, 200, 200, 200));
  const CXPDrawOp* pcText = cContext.pcFindDrawText("FOH");
  ASSERT_TRUE(pcText);
  // The text is inset by another 2 on each side of the box, giving 14 to 36.
  EXPECT_EQ(pcText->m_rc, CXPRect(14, 10, 36, 196));
  EXPECT_EQ(pcText->m_lSize, 10);
  EXPECT_EQ(pcText->m_ulAlign, 0x21u);
  EXPECT_EQ(pcText->m_cColour, CXPColour(255, 255, 255, 255));

  m_pcA->m_ulWidth = 50;
  m_pcB->m_ulWidth = 70;
  m_cRack.vAddDevice(m_pcA.get());
  m_cRack.vAddDevice(m_pcB.get());
  cContext.vClear();
  // 30 for the name column, 50 for A and 70 for B.
  EXPECT_EQ(m_cRack.ulDrawSystemMetersQuartzMac(&cContext, CXPRect(100, 5, 400, 300)), 150u);
  // The strips run from left to right: A begins at 100 + 30 = 130 and B at 130 + 50 = 180, both at
  // the rack's top.
  EXPECT_EQ(m_pcA->m_cMetersAt, std::vector<CXPPoint>{CXPPoint(130, 5)});
  EXPECT_EQ(m_pcB->m_cMetersAt, std::vector<CXPPoint>{CXPPoint(180, 5)});
  EXPECT_EQ(m_pcA->m_ulMetersOnly + m_pcB->m_ulMetersOnly, 0u) << "the rack draws whole strips";
  CXPRect rcRunning(100, 5, 400, 300);
  // B's rectangle ends at 180 + 70 = 250 and keeps the full height it was given.
  EXPECT_EQ(m_cRack.rcGetSystemMetersDeviceRect(m_pcB.get(), rcRunning), CXPRect(180, 5, 250, 300));
  rcRunning = CXPRect(100, 5, 400, 300);
  // On the shared line at x 180 the left strip wins, just as the upper front does in the sidebar.
  EXPECT_EQ(m_cRack.pcHitTestSystemMetersDevice(CXPPoint(180, 50), rcRunning), m_pcA.get());
  // The name column includes its right edge, 100 + 30 = 130, where A's strip begins.
  EXPECT_EQ(m_cRack.pcHitTestSystemMetersHeader(CXPPoint(130, 50), CXPRect(100, 5, 400, 300)), &m_cRack);
  // This flag is separate from m_bCollapsed, so a rack can be closed in the monitor and open in
  // the sidebar. Only the name column's 30 remain.
  m_cRack.m_bMetersCollapsed = true;
  rcRunning = CXPRect(100, 5, 400, 300);
  EXPECT_EQ(m_cRack.pcHitTestSystemMetersDevice(CXPPoint(180, 50), rcRunning), nullptr);
  EXPECT_EQ(m_cRack.ulGetSystemMetersWidth(), 30u);
}

TEST_F(Rack, StripsDrawWholeInTheRackAndMetersOnlyDrawsOnlyTheBars) {
  // The fake family's strip: 12 bars, a frame and the name.
  CDevice* pcDevice = pcAdd(FAKE_TYPE_A);
  pcDevice->vSetName("Amp");
  m_cRack.vAddDevice(pcDevice);
  CXPRecordingGraphicsContext cContext;
  EXPECT_EQ(m_cRack.ulDrawSystemMetersQuartzMac(&cContext, CXPRect(0, 20, 300, 160)), 80u);
  auto vecBars = cContext.vecFind(XP_OP_FILL_RECT, true);
  ASSERT_EQ(vecBars.size(), 12u);
  // The strip starts at x 30 and its first bar lies 2 further in. The bar's top at 30 is 10 below
  // the strip's top at 20.
  EXPECT_EQ(vecBars[0]->m_dX, 32);  // after the 30-wide name column
  EXPECT_EQ(vecBars[0]->m_dY, 30);
  EXPECT_EQ(vecBars[0]->m_dHeight, 100);
  EXPECT_EQ(cContext.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true), 1u);
  EXPECT_TRUE(cContext.pcFindDrawText("Amp"));

  CXPRecordingGraphicsContext cMeters;
  // The rectangle has no size, yet all 12 bars are drawn: a strip takes its position from the
  // rectangle and its width from itself. This is the opposite of the name column, which draws
  // nothing then.
  EXPECT_EQ(pcDevice->ulDrawSystemMetersQuartzMac(&cMeters, true, CXPRect(30, 20, 30, 20)), 50u);
  EXPECT_EQ(cMeters.ulCount(XP_OP_FILL_RECT, true), 12u);
  // The frame and the name are left out, but the returned width stays 50, so both ways of drawing
  // share one layout.
  EXPECT_EQ(cMeters.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true), 0u);
  EXPECT_FALSE(cMeters.pcFindDrawText("Amp"));

  // Measuring draws nothing.
  EXPECT_EQ(pcDevice->ulDrawSystemMetersQuartzMac(nullptr, true, CXPRect()), 50u);
  // The measured width equals the 80 returned by the drawing call above, 30 for the name column
  // and 50 for the strip.
  EXPECT_EQ(m_cRack.ulGetSystemMetersWidth(), 80u);
}
