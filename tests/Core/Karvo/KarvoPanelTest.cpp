// The Karvo control panel: construction and bindings, layout tables worked
// out by hand for 840 and 1000 units, the page and visibility rules, the
// background drawing, and the rack and system-monitor drawing.
#include <gtest/gtest.h>

#include <string>

#include "KarvoPanelFixture.h"
#include "Core/XPRecordingGraphics.h"

namespace vantor_test {
namespace {

// The connection flag is the link's; tests set it as a connect would.
struct CConnection : CKarvoDevice {
  static void vSet(CKarvoDevice* pc, bool b) {
    // Naming the member through CConnection is what a derived class may do with a protected member
    // of CDevice. The pointer's type still names CDevice, so it applies to a device that is not a
    // CConnection, and no cast is needed.
    std::atomic<bool> CDevice::*pConnected = &CConnection::m_bConnected;
    (pc->*pConnected) = b;
  }
};

// The base fixture supplies m_pcDevice and m_pcPanel, a panel of type 201 with 4 inputs (channels
// 0 to 3) and 8 outputs (channels 4 to 11). The helpers here add panels of other types beside it,
// read rectangles and record one paint.
class KarvoPanelTest : public CKarvoPanelFixture {
 protected:
  // The new device joins the same system, so the fixture's own panel stays alive beside it. Tests
  // that count shared things have to allow for both.
  CKarvoControlPanel* pcAddPanel(ULONG32 ulType) { return pcPanel(pcAdd(ulType)); }
  static CXPRect rc(const CBaseControl* pc) { return pc->rcGetRect(); }
  static ULONG32 ulVisible(const CControlList& c) {
    ULONG32 n = 0;
    for (CBaseControl* pc : c) n += pc->bIsVisible() ? 1 : 0;
    return n;
  }
  // Paints one dirty rectangle into a fresh context and returns the recording by value, so each
  // call holds the operations of its own paint alone. The context is 840 by 700 whatever the
  // panel's size; a test that resizes the panel gives its own dirty rectangle.
  CXPRecordingGraphicsContext cPaint(CKarvoControlPanel* pc, const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext cContext(840, 700);
    pc->vDrawQuartzMac(&cContext, rcDirty);
    return cContext;
  }
  static bool bHasText(const CXPRecordingGraphicsContext& c, const char* pch) { return c.pcFindDrawText(pch) != nullptr; }
  // Boxes are told apart by red and alpha alone; green and blue are not compared, so two kinds of
  // box that agree in those two values would be counted together.
  static ULONG32 ulBoxes(const CXPRecordingGraphicsContext& c, float r, float a) {
    ULONG32 n = 0;
    // The tolerance absorbs the step from float to double: 0.8f is about 0.800000012, which
    // differs from 0.8 by far less than 1e-6, while the colours told apart here are much further
    // from each other.
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
      if (std::abs(pc->m_cColourArg.m_dRed - r) < 1e-6 && std::abs(pc->m_cColourArg.m_dAlpha - a) < 1e-6) ++n;
    return n;
  }
};

// --- construction ---

TEST_F(KarvoPanelTest, ConstructionCountsAndPagesFor12And10Channels) {
  // The first row adds up as 12 + 12 x 11 + 8 x 8 + 4 x 30 + 4 x 36 + 8 x 48 + 45 + 21 = 922. One
  // output less takes away 11 + 8 + 4 x 3 + 48 = 79 controls, so two less give 922 - 158 = 764.
  // The page counts of type 201 add up to 1098, more than 922, because a control can stand in the
  // lists of several pages.
  const struct {
    ULONG32 ulType, ulControls, ulMeters, aulPages[6];
  } as[] = {
      // 12 channels: header 12; strips 11 per channel, 8 more per output, 6 + 3 x 8 per input; EQ 36 per
      // input, 48 per output; DEQ 45; logo, name, System and Presets 21.
      {201, 922, 45, {285, 565, 81, 22, 21, 124}},
      {206, 764, 37, {231, 465, 77, 22, 21, 104}},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CKarvoControlPanel* pc = pcAddPanel(s.ulType);
    EXPECT_EQ(s.ulControls, pc->m_cControls.size());
    EXPECT_EQ(s.ulMeters, pc->m_cMeterControls.size());
    for (ULONG32 p = 0; p < 6; ++p) EXPECT_EQ(s.aulPages[p], pc->m_cPageControls[p].size()) << "page " << p;
    // Page 0, matrix view, channel 0; the list drawn is page 0's.
    EXPECT_EQ(0u, pc->m_ulActivePage.load());
    EXPECT_EQ(KARVO_PARAM_VIEW_ROUTING, pc->m_ulMatrixLimitersView);
    // Compares addresses, not contents: the active list has to be the page's own list and not a
    // copy, or later changes to the page's list would not reach what is drawn.
    EXPECT_EQ(&pc->m_cPageControls[0], pc->pcGetActiveControls());
  }
}

// The first output is channel 4 for this type too, since the inputs stay four. Table entries past
// the sixth output must be null, because the tables are sized for the larger type and code that
// walks them has nothing else to stop at a missing control.
TEST_F(KarvoPanelTest, TenChannelsHaveSixOutputsInEveryTable) {
  CKarvoControlPanel* pc = pcAddPanel(206);
  EXPECT_EQ("D", pc->m_pcChannelSelectButtons[3]->m_strText.strRef());
  EXPECT_EQ("1", pc->m_pcChannelSelectButtons[4]->m_strText.strRef());
  EXPECT_EQ("6", pc->m_pcChannelSelectButtons[9]->m_strText.strRef());
  EXPECT_EQ(nullptr, pc->m_pcChannelSelectButtons[10]);
  EXPECT_NE(nullptr, pc->m_pcMatrixKnobs[3][5]);
  EXPECT_EQ(nullptr, pc->m_pcMatrixKnobs[0][6]);
  EXPECT_NE(nullptr, pc->m_pcLimiterAutoButtons[5]);
  EXPECT_EQ(nullptr, pc->m_pcLimiterAutoButtons[6]);
  EXPECT_EQ(nullptr, pc->m_pcOutputEQGainTexts[6][0]);
  // A graph holds the other graphs of its own side, not itself: 6 outputs - 1 = 5 here, and 4
  // inputs - 1 = 3 for an input.
  EXPECT_EQ(5u, pc->m_pcPEQGraphs[4]->m_cOtherGraphs.size());
}

// Guards the wiring between table positions and parameters. A control bound to its neighbour's
// parameter would look right and still change the wrong channel, so one or more controls of each
// kind are taken at positions where a swapped index shows.
TEST_F(KarvoPanelTest, EveryControlKindIsBoundToItsParameter) {
  CKarvoControlPanel* pc = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 DEV = DEVICE_LEVEL_CHANNEL;
  // After the device come the channel, the object and the parameter. Output n is channel 3 + n, so
  // the knob from C to output 6 sits on channel 9 and names its source as the device and channel
  // 2. Device-level rows carry the channel in a later argument: the select button of output 2 has
  // 5 there. The DEQ rows name channel 0 for both sets, which is the binding before a channel is
  // chosen on the DEQ page.
  const struct {
    const char* pchName;
    CBaseControl* pcControl;
    CParamRef cRef;
  } as[] = {
      {"identify", pc->m_pcIdentifyButton, CParamRef(id, DEV, 0, 11)},
      {"monitor tab", pc->m_pcMonitorPageButton, CParamRef(id, DEV, 0, 5)},
      {"limiters tab", pc->m_pcLimitersViewButton, CParamRef(id, DEV, 0, 9)},
      {"routing mode", pc->m_pcRoutingModeText, CParamRef(id, DEV, 0, 22)},
      {"crosspoint knob C to 6", pc->m_pcMatrixKnobs[2][5], CParamRef(id, 9, 1, 0, id, 2)},
      {"crosspoint text A to 1", pc->m_pcMatrixTexts[0][0], CParamRef(id, 4, 1, 0, id, 0)},
      {"crosspoint mute B to 8", pc->m_pcMatrixButtons[1][7], CParamRef(id, 11, 1, 1, id, 1)},
      {"EQ button of output 4", pc->m_pcEQButtons[7], CParamRef(id, DEV, 0, 1, 1, 7)},
      {"channel select 2", pc->m_pcChannelSelectButtons[5], CParamRef(id, DEV, 5, 6)},
      {"linked text D", pc->m_pcLinkedChannelsTexts[3], CParamRef(id, DEV, 3, 29)},
      {"channel name A", pc->m_pcChannelNameTexts[0], CParamRef(id, DEV, 0, 20)},
      {"gain fader output 8", pc->m_pcGainFaders[11], CParamRef(id, 11, 0, 0)},
      {"meter B", pc->m_pcMeters[1], CParamRef(id, 1, 7, 0)},
      {"monitor GR meter 8", pc->m_pcMonitorGRMeters[7], CParamRef(id, 11, 8, 0)},
      {"compressor graph B", pc->m_pcCompGraphs[1], CParamRef(id, 1, 5, 0)},
      {"knee D", pc->m_pcCompKneeTexts[3], CParamRef(id, 3, 5, 4)},
      {"limiter clip threshold 2", pc->m_pcLimiterParamTexts[1][2], CParamRef(id, 5, 4, 3)},
      {"limiter auto 3", pc->m_pcLimiterAutoButtons[2], CParamRef(id, 6, 4, 5)},
      {"PEQ graph output 3", pc->m_pcPEQGraphs[6], CParamRef(id, 6, 3, 99)},
      {"bypass EQ of output 1", pc->m_pcOutputBypassEQButtons[0], CParamRef(id, DEV, 0, 33, 4)},
      {"force flat C", pc->m_pcForceFlatButtons[2], CParamRef(id, DEV, 0, 34, 2)},
      {"input D HPF frequency", pc->m_pcInputHPFFreqTexts[3], CParamRef(id, 3, 3, 2, 6)},
      {"input B band 6 Q", pc->m_pcInputEQQTexts[1][5], CParamRef(id, 1, 3, 3, 5)},
      {"output 3 LPF bypass", pc->m_pcOutputLPFBypassButtons[2], CParamRef(id, 6, 3, 5, 9)},
      {"output 8 LPF type", pc->m_pcOutputLPFTypeButtons[7], CParamRef(id, 11, 3, 4, 9)},
      {"DEQ graph", pc->m_pcDEQGraph, CParamRef(id, 0, 6, 5)},
      {"DEQ mode set 1 band 0", pc->m_pcDEQModeCombos[1][0], CParamRef(id, 0, 6, 10, 0)},
      {"DEQ ratio set 0 band 1", pc->m_pcDEQRatioTexts[0][1], CParamRef(id, 0, 6, 6, 1)},
      {"device name", pc->m_pcDeviceNameText, CParamRef(id, DEV, 0, 7)},
      {"lock", pc->m_pcLockButton, CParamRef(id, DEV, 0, 31)},
      {"preset list", pc->m_pcPresetList, CParamRef(id, DEV, 0, 17)},
      {"open library", pc->m_pcOpenLibraryButton, CParamRef(id, DEV, 0, 28)},
      {"input source 2", pc->m_pcAESInputCombos[2], CParamRef(id, DEV, 0, 26, 2)},
      {"show global EQ", pc->m_pcShowGlobalEQButton, CParamRef(id, DEV, 0, 32)},
  };
  // The comparison is inside EXPECT_TRUE, so a failure prints no values; the row's name is what
  // tells which control is bound wrongly.
  for (const auto& s : as) EXPECT_TRUE(s.pcControl->cGetParamRef() == s.cRef) << s.pchName;
  // Curves: the graph and the EQ button of a channel hold its filters.
  EXPECT_EQ(7u, pc->m_pcPEQGraphs[0]->ulGetNumRecords());
  // An output's curve has three more filters than an input's, 10 against 7, and its EQ button
  // holds the same number as its graph.
  EXPECT_EQ(10u, pc->m_pcPEQGraphs[4]->ulGetNumRecords());
  EXPECT_EQ(10u, pc->m_pcEQButtons[11]->m_cCurveData.size());
  EXPECT_EQ(3u, pc->m_pcPEQGraphs[2]->m_cOtherGraphs.size());
  // The DEQ graph starts without curves; they are added when a channel is selected while the DEQ
  // page is active.
  EXPECT_EQ(0u, pc->m_pcDEQGraph->ulGetNumRecords());
  // Ranges that depend on the type: the compressor ceiling is 22 dB.
  EXPECT_EQ(2200, pc->m_pcCompThresholdTexts[0]->m_lMax);
  // Thresholds are held in hundredths of a dB, so the range -3000 to 2200 is -30 to 22 dB.
  EXPECT_EQ(-3000, pc->m_pcCompThresholdTexts[0]->m_lMin);
  EXPECT_EQ(0x14A3101u, pc->m_pcCompKneeTexts[0]->ulGetStyle());
  EXPECT_EQ(6u, pc->m_pcMatrixKnobs[0][0]->m_ulLineWidth);
  // The DEQ mode items in their order.
  ASSERT_EQ(4u, pc->m_pcDEQModeCombos[0][0]->m_cItemValues.size());
  // The fourth item has the value 8, not its position 3, so the value and the index of an item
  // must not be used for one another.
  EXPECT_EQ(8, pc->m_pcDEQModeCombos[0][0]->m_cItemValues[3]);
  EXPECT_EQ("Cut Below", pc->m_pcDEQModeCombos[0][0]->m_cItemTexts[3].strRef());
}

TEST_F(KarvoPanelTest, ImagesAreLoadedOnceForAllPanels) {
  // Counts how often one named image was asked for. One name stands for the set; a second load for
  // a second panel would raise it to 2.
  auto ulRequests = [this] {
    ULONG32 n = 0;
    for (const std::string& s : m_cImages.m_vecNamedRequests) n += s == "TinyKnob" ? 1 : 0;
    return n;
  };
  // The count is static and shared by all panels in the process, so starting at 1 relies on
  // earlier tests having given their panels back.
  EXPECT_EQ(1u, CKarvoControlPanel::ulGetImageUseCount());
  CKarvoDevice* pc2 = pcAdd(206);
  EXPECT_EQ(2u, CKarvoControlPanel::ulGetImageUseCount());
  EXPECT_EQ(1u, ulRequests());
  // Taken out of the system without an undo record, the caller frees it.
  m_pcCore->vDeleteDevice(m_pcDevice->ulGetDeviceID(), false);
  // The count is read after the drain that follows, not straight after vDestroy. From here on
  // m_pcPanel still holds the address of a panel that is gone, so the rest of the test does not
  // use it.
  CDevice::vDestroy(m_pcDevice);
  m_cPlatform.ulDrain();
  EXPECT_EQ(1u, CKarvoControlPanel::ulGetImageUseCount());
  EXPECT_NE(nullptr, CKarvoControlPanel::pcGetSharedImage("TinyKnob"));
  m_pcCore->vDeleteDevice(pc2->ulGetDeviceID(), false);
  CDevice::vDestroy(pc2);
  m_cPlatform.ulDrain();
  EXPECT_EQ(0u, CKarvoControlPanel::ulGetImageUseCount());
  // With no panel left the use count is 0, yet the images stay loaded. That is why the device
  // added next raises the count to 1 without a second request.
  EXPECT_NE(nullptr, CKarvoControlPanel::pcGetSharedImage("TinyKnob"));
  // Gives the fixture a living device again, since the one it was set up with has been destroyed
  // above.
  m_pcDevice = pcAdd(201);
  EXPECT_EQ(1u, ulRequests());
  EXPECT_EQ(1u, CKarvoControlPanel::ulGetImageUseCount());
}

TEST_F(KarvoPanelTest, TitleColoursAndTrelisLook) {
  m_pcDevice->vSetName("Stage Left");
  EXPECT_EQ("Karvo KV-4800 - Stage Left", m_pcPanel->strGetPanelName().strRef());
  // Type 236 has no model name, so the title is the device's name alone, without the brand, the
  // model and the dash.
  CKarvoDevice* pcPlain = pcAdd(236);
  pcPlain->vSetName("Fill");
  EXPECT_EQ("Fill", pcPanel(pcPlain)->strGetPanelName().strRef());
  EXPECT_EQ(0xFF009CBEu, m_pcPanel->ulGetPanelColour());
  EXPECT_EQ(0xFF606060u, m_pcPanel->ulGetPanelAltColour());
  CKarvoControlPanel* pcTrelis = pcAddPanel(202);
  EXPECT_EQ(0xFF811B50u, pcTrelis->ulGetPanelColour());
  EXPECT_EQ(0xFF811B50u, pcTrelis->ulGetPanelAltColour());
  // The shared image is fetched once and compared by address, which shows both that the Trelis
  // buttons have the right picture and that they use the shared copy.
  CXPImage* pcOn = CKarvoControlPanel::pcGetSharedImage("TrelisButtonOn");
  for (CButtonControl* pcButton : {pcTrelis->m_pcEQPageButton, pcTrelis->m_pcChannelSelectButtons[3],
                                   pcTrelis->m_pcShowGlobalEQButton, pcTrelis->m_pcForceFlatButtons[0]})
    EXPECT_EQ(pcOn, pcButton->m_pcImageOn);
  // The same four buttons on the fixture's panel must have no image for the lit state: the look
  // goes by the device's type and must not leak between panels that are open together.
  for (CButtonControl* pcButton : {m_pcPanel->m_pcEQPageButton, m_pcPanel->m_pcChannelSelectButtons[3],
                                   m_pcPanel->m_pcShowGlobalEQButton, m_pcPanel->m_pcForceFlatButtons[0]})
    EXPECT_EQ(nullptr, pcButton->m_pcImageOn);
}

TEST_F(KarvoPanelTest, RightClickOpensTheChannelMenuOfTheStripUnderThePoint) {
  std::vector<std::pair<ULONG32, CXPPoint>> cMenus;
  // The hook takes the place of the real menu and notes the channel and the point, so the hit test
  // can be checked without opening a window.
  CKarvoControlPanel::fnChannelMenu() = [&](CKarvoDevice*, ULONG32 ulChannel, const CXPPoint& pt) {
    cMenus.emplace_back(ulChannel, pt);
  };
  // 840 wide, 12 channels: S = 68. Input 3 spans 213 .. 275 inside its
  // borders, output 1 (channel 4) 6 + 8 + 272 + 3 = 289 .. 351; output 8
  // (channel 11) 765 .. 827.
  const struct {
    // The points sit in pairs on both sides of an edge: 8 misses and 9 hits at the left of input
    // A, 827 hits and 828 misses at the right of output 8. For the last two, x = 100 is well
    // inside input B's strip (77 to 139), so it is the height, 69 and 695, that rules them out.
    LONG32 x, y;
    LONG32 lChannel;  // -1: no menu
  } as[] = {{9, 300, 0},     {8, 300, -1},  {213, 300, 3}, {275, 300, 3},  {276, 300, -1},
            {288, 300, -1},  {289, 300, 4}, {351, 300, 4}, {827, 694, 11}, {828, 694, -1},
            {100, 69, -1},   {100, 695, -1}};
  for (const auto& s : as) {
    cMenus.clear();
    std::vector<CXPRect> c;
    // The list is emptied before each click, so exactly one entry means one menu for this click.
    m_pcPanel->vOnMouse(XP_MOUSE_RBUTTONDOWN, CXPPoint(s.x, s.y), 0, c, 0);
    if (s.lChannel < 0) {
      EXPECT_TRUE(cMenus.empty()) << s.x << "," << s.y;
    } else {
      ASSERT_EQ(1u, cMenus.size()) << s.x << "," << s.y;
      EXPECT_EQ(static_cast<ULONG32>(s.lChannel), cMenus[0].first);
    }
  }
  // The EQ page: below the active channel's graph only.
  m_pcPanel->vSetActiveChannel(6);
  // The channel is chosen before the page, and the menu has to use that choice: on the main page x
  // = 400 lies in the strip of channel 5 (357 to 419), but here the answer must be 6.
  m_pcPanel->vSetActivePage(KARVO_VIEW_EQ);
  std::vector<CXPRect> c;
  cMenus.clear();
  // 493 is the last line above the graph's bottom edge at 494, so the first click belongs to the
  // graph and opens nothing, and the second, one line lower, opens the menu.
  m_pcPanel->vOnMouse(XP_MOUSE_RBUTTONDOWN, CXPPoint(400, 493), 0, c, 0);
  EXPECT_TRUE(cMenus.empty());
  m_pcPanel->vOnMouse(XP_MOUSE_RBUTTONDOWN, CXPPoint(400, 494), 0, c, 0);
  ASSERT_EQ(1u, cMenus.size());
  EXPECT_EQ(6u, cMenus[0].first);
}

// --- layout ---

struct SPlace {
  // The name is printed on a failure, as all rows of a table are checked from the same source
  // line.
  const char* pchName;
  CBaseControl* pc;
  CXPRect rc;
};

// Uses EXPECT and not ASSERT, so one run lists each misplaced control; a wrong base value shows up
// as a whole group of rows shifted by the same amount.
void vExpectPlaces(const std::vector<SPlace>& c) {
  for (const SPlace& s : c) EXPECT_EQ(s.rc, s.pc->rcGetRect()) << s.pchName;
}

// The rows cover controls of all pages although page 0 is active: the layout also places controls
// that are not visible now. The strip width is (840 - 20) / 12 = 68 in whole units, where 20 is
// the two margins of 6 and the gap of 8 before the outputs.
TEST_F(KarvoPanelTest, LayoutAt840For12Channels) {
  // Type 201: the maker's own brand (logo at T), 96 kHz (no DEQ tab).
  CKarvoControlPanel* p = m_pcPanel;
  // Tabs stand 55 apart, at 113, 168 and 223; the DEQ tab is left where it was created, and
  // Presets takes its slot at 278. On the EQ page the 828 units between the margins are split into
  // 7 columns of 118 for an input and 10 of 82 for an output, so the middle of LPF type 1 is 6 + 9
  // x 82 + 41 = 785.
  vExpectPlaces({
      {"logo", p->m_pcLogoImage, CXPRect(6, 0, 106, 25)},
      {"name", p->m_pcDeviceNameText, CXPRect(111, 4, 779, 29)},
      {"ID", p->m_pcIdentifyButton, CXPRect(784, 4, 834, 24)},
      {"Routing", p->m_pcRoutingViewButton, CXPRect(113, 31, 163, 51)},
      {"Limiters", p->m_pcLimitersViewButton, CXPRect(168, 31, 218, 51)},
      {"EQ", p->m_pcEQPageButton, CXPRect(223, 31, 273, 51)},
      {"DEQ left out", p->m_pcDEQPageButton, CXPRect(0, 0, 50, 20)},
      {"Presets", p->m_pcPresetsPageButton, CXPRect(278, 31, 328, 51)},
      {"Monitor", p->m_pcMonitorPageButton, CXPRect(388, 31, 438, 51)},
      {"wizard", p->m_pcRoutingWizardButton, CXPRect(732, 31, 832, 46)},
      {"global EQ", p->m_pcShowGlobalEQButton, CXPRect(732, 31, 832, 46)},
      {"preset name", p->m_pcPresetNameText, CXPRect(443, 46, 832, 61)},
      {"routing mode", p->m_pcRoutingModeText, CXPRect(443, 31, 730, 46)},
      {"select A", p->m_pcChannelSelectButtons[0], CXPRect(469, 71, 494, 91)},
      {"select 1", p->m_pcChannelSelectButtons[4], CXPRect(599, 71, 624, 91)},
      {"linked A", p->m_pcLinkedChannelsTexts[0], CXPRect(16, 68, 449, 94)},
      // Input A: strip 6 .. 74, centre 40.
      {"mute A", p->m_pcMuteButtons[0], CXPRect(15, 660, 67, 675)},
      {"name A", p->m_pcChannelNameTexts[0], CXPRect(11, 679, 71, 694)},
      {"gain A", p->m_pcGainTexts[0], CXPRect(14, 641, 66, 656)},
      {"compressor A", p->m_pcCompGraphs[0], CXPRect(14, 100, 66, 152)},
      {"threshold A", p->m_pcCompThresholdTexts[0], CXPRect(14, 180, 66, 195)},
      {"knee A", p->m_pcCompKneeTexts[0], CXPRect(14, 320, 66, 335)},
      {"EQ button A", p->m_pcEQButtons[0], CXPRect(15, 362, 65, 392)},
      {"phase A", p->m_pcPhaseButtons[0], CXPRect(14, 398, 66, 413)},
      {"delay A", p->m_pcDelayTexts[0], CXPRect(11, 428, 71, 443)},
      {"fader A", p->m_pcGainFaders[0], CXPRect(28, 448, 52, 636)},
      {"meter A", p->m_pcMeters[0], CXPRect(9, 517, 21, 616)},
      // Output 1: strip from 278, controls centred on 320.
      {"mute 1", p->m_pcMuteButtons[4], CXPRect(295, 660, 347, 675)},
      {"name 1", p->m_pcChannelNameTexts[4], CXPRect(291, 679, 351, 694)},
      {"gain 1", p->m_pcGainTexts[4], CXPRect(294, 641, 346, 656)},
      {"knob A to 1", p->m_pcMatrixKnobs[0][0], CXPRect(303, 90, 337, 124)},
      {"text A to 1", p->m_pcMatrixTexts[0][0], CXPRect(294, 134, 346, 149)},
      {"route A to 1", p->m_pcMatrixButtons[0][0], CXPRect(305, 90, 335, 120)},
      {"knob D to 1", p->m_pcMatrixKnobs[3][0], CXPRect(303, 288, 337, 322)},
      {"auto 1", p->m_pcLimiterAutoButtons[0], CXPRect(300, 110, 340, 125)},
      {"limiter threshold 1", p->m_pcLimiterThresholdTexts[0], CXPRect(294, 155, 346, 170)},
      {"clip threshold 1", p->m_pcLimiterParamTexts[0][2], CXPRect(294, 275, 346, 290)},
      {"clip release 1", p->m_pcLimiterParamTexts[0][3], CXPRect(294, 315, 346, 330)},
      {"EQ button 1", p->m_pcEQButtons[4], CXPRect(295, 362, 345, 392)},
      {"phase 1", p->m_pcPhaseButtons[4], CXPRect(294, 397, 346, 412)},
      {"delay 1", p->m_pcDelayTexts[4], CXPRect(290, 428, 350, 443)},
      {"fader 1", p->m_pcGainFaders[4], CXPRect(308, 448, 332, 636)},
      {"GR meter 1", p->m_pcLimiterGRMeters[0], CXPRect(289, 463, 301, 497)},
      // EQ page: input columns 118 wide, output columns 82.
      {"PEQ graph", p->m_pcPEQGraphs[0], CXPRect(6, 110, 834, 494)},
      {"bypass EQ A", p->m_pcInputBypassEQButtons[0], CXPRect(813, 498, 828, 513)},
      {"force flat A", p->m_pcForceFlatButtons[0], CXPRect(12, 498, 62, 513)},
      {"HPF type A", p->m_pcInputHPFTypeButtons[0], CXPRect(35, 570, 95, 630)},
      {"HPF frequency A", p->m_pcInputHPFFreqTexts[0], CXPRect(21, 645, 109, 660)},
      {"HPF bypass A", p->m_pcInputHPFBypassButtons[0], CXPRect(58, 665, 72, 680)},
      {"band 1 type A", p->m_pcInputEQTypeButtons[0][0], CXPRect(168, 540, 198, 570)},
      {"band 1 gain A", p->m_pcInputEQGainTexts[0][0], CXPRect(139, 585, 227, 600)},
      {"band 1 Q A", p->m_pcInputEQQTexts[0][0], CXPRect(139, 615, 227, 630)},
      {"band 1 bypass A", p->m_pcInputEQBypassButtons[0][0], CXPRect(176, 665, 190, 680)},
      {"LPF type 1", p->m_pcOutputLPFTypeButtons[0], CXPRect(755, 570, 815, 630)},
      {"LPF frequency 1", p->m_pcOutputLPFFreqTexts[0], CXPRect(759, 645, 811, 660)},
      {"LPF bypass 1", p->m_pcOutputLPFBypassButtons[0], CXPRect(778, 665, 792, 680)},
      // DEQ page: D = 410.
      {"DEQ graph", p->m_pcDEQGraph, CXPRect(6, 110, 834, 494)},
      {"DEQ type band 1", p->m_pcDEQTypeButtons[0][0], CXPRect(351, 545, 381, 575)},
      {"DEQ max effect band 1", p->m_pcDEQMaxEffectTexts[1][0], CXPRect(336, 585, 396, 600)},
      {"DEQ bypass band 1", p->m_pcDEQBypassButtons[0][0], CXPRect(359, 660, 373, 675)},
      {"DEQ threshold band 2", p->m_pcDEQThresholdTexts[0][1], CXPRect(496, 585, 556, 600)},
      {"DEQ mode band 2", p->m_pcDEQModeCombos[1][1], CXPRect(566, 555, 656, 570)},
      {"DEQ graph band 2", p->m_pcDEQCompGraphs[0][1], CXPRect(566, 585, 656, 675)},
      // System and Presets pages.
      {"lock", p->m_pcLockButton, CXPRect(16, 215, 136, 230)},
      {"sample rate", p->m_pcSampleRateButton, CXPRect(16, 240, 136, 255)},
      {"firmware", p->m_pcUpgradeFirmwareButton, CXPRect(16, 265, 136, 280)},
      {"source 0", p->m_pcAESInputCombos[0], CXPRect(106, 360, 206, 375)},
      {"source 5", p->m_pcAESInputCombos[5], CXPRect(106, 510, 206, 525)},
      {"store", p->m_pcStorePresetButton, CXPRect(12, 100, 72, 120)},
      {"recall", p->m_pcRecallPresetButton, CXPRect(92, 100, 152, 120)},
      {"rename", p->m_pcRenamePresetButton, CXPRect(172, 100, 232, 120)},
      {"delete", p->m_pcDeletePresetButton, CXPRect(252, 100, 312, 120)},
      {"list", p->m_pcPresetList, CXPRect(12, 240, 312, 680)},
      {"save preset", p->m_pcSavePresetButton, CXPRect(418, 100, 450, 132)},
      {"reset", p->m_pcResetSettingsButton, CXPRect(522, 100, 722, 130)},
      {"open library", p->m_pcOpenLibraryButton, CXPRect(470, 186, 502, 218)},
  });
  // The Monitor page moves the faders up and the EQ buttons to 140; page 3
  // keeps the Monitor places.
  p->vSetActivePage(KARVO_VIEW_MONITOR);
  // The same controls get new places by page alone, without a resize: the top of fader A goes from
  // 448 to 281 while its bottom stays at 636.
  vExpectPlaces({{"fader A", p->m_pcGainFaders[0], CXPRect(28, 281, 52, 636)},
                 {"EQ button A", p->m_pcEQButtons[0], CXPRect(15, 140, 65, 170)},
                 {"limiter threshold 1", p->m_pcLimiterThresholdTexts[0], CXPRect(294, 110, 346, 125)},
                 {"monitor meter A", p->m_pcMonitorMeters[0], CXPRect(10, 406, 25, 616)},
                 {"monitor GR 1", p->m_pcMonitorGRMeters[0], CXPRect(290, 301, 305, 371)}});
  p->vSetActivePage(KARVO_VIEW_PRESETS);
  // Forces a new layout while Presets is active. Without it the rectangles left over from the
  // Monitor page would pass simply because nothing had touched them.
  p->vOnSize(CXPRect(0, 0, 840, 700));
  EXPECT_EQ(CXPRect(28, 281, 52, 636), rc(p->m_pcGainFaders[0]));
}

TEST_F(KarvoPanelTest, LayoutAt1000ForTenChannelsAt48k) {
  // Type 206: Trelis group (logo 6 below T), six outputs, 48 kHz (DEQ tab).
  CKarvoControlPanel* p = pcAddPanel(206);
  // With ten strips the width is (1000 - 20) / 10 = 98, so gain 1 is centred on 6 + 8 + 4 x 98 +
  // 49 = 455. The select buttons end at the right margin: 819 + 5 x 30 + 25 = 994. The DEQ page's
  // middle is (1000 - 20) / 2 = 490, against 410 at 840.
  p->vOnSize(CXPRect(0, 0, 1000, 700));
  vExpectPlaces({
      {"logo", p->m_pcLogoImage, CXPRect(6, 6, 106, 31)},
      {"name", p->m_pcDeviceNameText, CXPRect(111, 4, 939, 29)},
      {"DEQ", p->m_pcDEQPageButton, CXPRect(278, 31, 328, 51)},
      {"Presets", p->m_pcPresetsPageButton, CXPRect(333, 31, 383, 51)},
      // 10 strips of 98; channel selection 60 further right than with 12.
      {"select A", p->m_pcChannelSelectButtons[0], CXPRect(689, 71, 714, 91)},
      {"select 1", p->m_pcChannelSelectButtons[4], CXPRect(819, 71, 844, 91)},
      {"fader A", p->m_pcGainFaders[0], CXPRect(43, 448, 67, 636)},
      {"gain 1", p->m_pcGainTexts[4], CXPRect(429, 641, 481, 656)},
      {"PEQ graph", p->m_pcPEQGraphs[9], CXPRect(6, 110, 994, 494)},
      {"DEQ threshold band 2", p->m_pcDEQThresholdTexts[1][1], CXPRect(576, 585, 636, 600)},
  });
}

TEST_F(KarvoPanelTest, TabRowClosesUpForLockedAndMissingTabs) {
  // Restricted, View Output Limiters disabled: "EQ" follows "Routing".
  vRestrict(m_pcDevice, {KARVO_LOCK_VIEW_OUTPUT_LIMITERS});
  // The tab row is worked out in the layout, so a change of the lock has to be followed by one
  // before the places are read.
  m_pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
  EXPECT_EQ(CXPRect(168, 31, 218, 51), rc(m_pcPanel->m_pcEQPageButton));
  // Both EQ sides disabled but unlocked: the tab stays.
  {
    // The device's info is guarded by m_cMutex. The block ends before vOnSize so that the lock is
    // not held while the panel works.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_sDeviceInfo.ulLockCode = 0;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = (1u << 3) | (1u << 15);
  }
  m_pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
  // With lock code 0 the flags have no effect, so the Limiters tab takes its slot again and EQ is
  // back at 223 instead of 168.
  EXPECT_EQ(CXPRect(223, 31, 273, 51), rc(m_pcPanel->m_pcEQPageButton));
  // Types 204, 210 and 211: a logo 200 wide and tabs from 6.
  CKarvoControlPanel* pcWide = pcAddPanel(210);
  // The wide logo reaches down to 56, past the top of the tab row at 31, and the first tab starts
  // at the left margin instead of 113.
  EXPECT_EQ(CXPRect(6, 6, 206, 56), rc(pcWide->m_pcLogoImage));
  EXPECT_EQ(6, rc(pcWide->m_pcRoutingViewButton).left);
  // A Ferrow device: the logo at its own size, 21 below T.
  CKarvoControlPanel* pcFerrow = pcAddPanel(221);
  EXPECT_EQ(CXPRect(6, 21, 186, 61), rc(pcFerrow->m_pcLogoImage));
}

// Widths below 20 make (width - 20) negative: at 19 it is -1, which unsigned arithmetic would turn
// into a huge strip width. It has to be held at 0 before it is divided among the channels.
TEST_F(KarvoPanelTest, NarrowPanelGetsZeroWidthStrips) {
  for (LONG32 lWidth : {0, 10, 19}) {
    m_pcPanel->vOnSize(CXPRect(0, 0, lWidth, 700));
    // Every strip at the left margin, none wrapped far to the right.
    EXPECT_EQ(9, rc(m_pcPanel->m_pcMeters[3]).left) << lWidth;
    // With strips of width 0 all the inputs' meters fall on 6 + 3 = 9 and all the outputs' on 6 +
    // 8 + 3 = 17, so the last channel of each side has the same left edge as its first.
    EXPECT_EQ(17, rc(m_pcPanel->m_pcMeters[11]).left) << lWidth;
    EXPECT_EQ(17, rc(m_pcPanel->m_pcLimiterGRMeters[7]).left) << lWidth;
  }
  // Drawing at such a width must still give back each graphics state it saved, which a depth of 0
  // at the end shows; an early return between save and restore would leave it higher.
  CXPRecordingGraphicsContext c = cPaint(m_pcPanel, CXPRect(0, 0, 19, 700));
  EXPECT_EQ(0u, c.ulGetStateDepth());
}

// --- page and visibility rules ---

TEST_F(KarvoPanelTest, MainPageShowsCrosspointsByRoutingModeAndLimitersByView) {
  CKarvoControlPanel* p = m_pcPanel;
  // The view decides first: in the limiters view neither kind of crosspoint control shows,
  // whatever the mode. In the routing view mode 0 gives knobs and texts, mode 3 gives buttons. The
  // clip columns need 48 kHz on top of the limiters view, as the last two rows show.
  const struct {
    UCHAR ucMode;
    ULONG32 ulView, ulRate;
    bool bKnob, bButton, bLimiter, bClip;
  } as[] = {
      {0, KARVO_PARAM_VIEW_ROUTING, 96000, true, false, false, false},
      {3, KARVO_PARAM_VIEW_ROUTING, 96000, false, true, false, false},
      {0, KARVO_PARAM_VIEW_LIMITERS, 96000, false, false, true, false},
      {0, KARVO_PARAM_VIEW_LIMITERS, 48000, false, false, true, true},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(testing::Message() << int(s.ucMode) << " " << s.ulView << " " << s.ulRate);
    // The mode and the rate are written straight into the device. The page change below then runs
    // the visibility rules against them, so it has to come last.
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = s.ucMode;
    m_pcDevice->m_sDeviceInfo.ulSampleRate = s.ulRate;
    p->vSetMatrixLimitersActive(s.ulView);
    p->vSetActivePage(KARVO_VIEW_MAIN);
    EXPECT_EQ(s.bKnob, p->m_pcMatrixKnobs[3][7]->bIsVisible());
    EXPECT_EQ(s.bKnob, p->m_pcMatrixTexts[0][2]->bIsVisible());
    EXPECT_EQ(s.bButton, p->m_pcMatrixButtons[1][4]->bIsVisible());
    EXPECT_EQ(s.bLimiter, p->m_pcLimiterAutoButtons[2]->bIsVisible());
    EXPECT_EQ(s.bLimiter, p->m_pcLimiterParamTexts[2][1]->bIsVisible());
    EXPECT_EQ(s.bClip, p->m_pcLimiterParamTexts[2][3]->bIsVisible());
    EXPECT_TRUE(p->m_pcMeters[5]->bIsVisible());
    EXPECT_FALSE(p->m_pcMonitorMeters[5]->bIsVisible());
    EXPECT_FALSE(p->m_pcPEQGraphs[0]->bIsVisible());
  }
  // The Tab order follows the view: limiter thresholds in place of the crosspoints.
  ASSERT_FALSE(p->m_cFocusControls.empty());
  EXPECT_EQ(p->m_pcCompThresholdTexts[0], p->m_cFocusControls[0]);
  // Index 4 follows directly after the four compressor thresholds, one for each input.
  EXPECT_EQ(p->m_pcLimiterThresholdTexts[0], p->m_cFocusControls[4]);
  // The sum is one entry for each of 4 inputs, one for each of 8 outputs, and two further groups
  // with one for each of the 12 channels: 36 in all.
  EXPECT_EQ(4u + 8u + 12u + 12u, p->m_cFocusControls.size());
}

TEST_F(KarvoPanelTest, SampleRateRules) {
  CKarvoControlPanel* p = m_pcPanel;
  // The rate is set in two places: the visibility rules read the device's info, and vSetSampleRate
  // passes it on to the graphs and type buttons. Setting one of them alone would leave the panel
  // half changed.
  m_pcDevice->m_sDeviceInfo.ulSampleRate = 96000;
  p->vSetSampleRate(96000);
  // Each page change runs the visibility rules again, and none of them may bring the DEQ tab back
  // at 96 kHz.
  for (ULONG32 ulPage = 0; ulPage < 6; ++ulPage) {
    p->vSetActivePage(ulPage);
    EXPECT_FALSE(p->m_pcDEQPageButton->bIsVisible()) << ulPage;
  }
  EXPECT_FALSE(p->m_pcOutputLPFTypeButtons[3]->m_b48dBTypesShown);
  EXPECT_EQ(96000u, p->m_pcPEQGraphs[7]->m_ulSampleRate);
  m_pcDevice->m_sDeviceInfo.ulSampleRate = 48000;
  p->vSetSampleRate(48000);
  // No page change comes between the switch to 48 kHz and this check, so vSetSampleRate has to
  // show the tab itself.
  EXPECT_TRUE(p->m_pcDEQPageButton->bIsVisible());
  EXPECT_TRUE(p->m_pcOutputHPFTypeButtons[0]->m_b48dBTypesShown);
  // The rate switch posts a redraw of the panel.
  bool bPosted = false;
  // The message carries the panel's address as its first value; a redraw posted for another panel
  // does not count.
  for (const auto& s : m_cPlatform.cMessages())
    bPosted |= s.ulCode == CORE_MSG_REDRAW_DEVICE_PANEL && s.ulData1 == reinterpret_cast<uintptr_t>(p);
  EXPECT_TRUE(bPosted);
}

TEST_F(KarvoPanelTest, ViewLockedInputEQMovesTheSelectionToTheFirstOutput) {
  CKarvoControlPanel* p = m_pcPanel;
  p->vSetActiveChannel(2);
  p->vSetActivePage(KARVO_VIEW_EQ);
  // Settles the starting point: the Tab order begins with the selected input's HPF frequency. If
  // it did not, the check of the order after the move would mean nothing.
  ASSERT_EQ(p->m_pcInputHPFFreqTexts[2], p->m_cFocusControls[0]);
  vRestrict(m_pcDevice, {KARVO_LOCK_VIEW_INPUT_EQ});
  p->vSetActivePage(KARVO_VIEW_EQ);
  // Input 2 may no longer be viewed, so the selection goes to channel 4, the first output. Its
  // button keeps the caption \"1\", and its graph and band texts show in place of the input's.
  EXPECT_EQ(4u, p->m_ulActiveChannel.load());
  for (ULONG32 c = 0; c < 4; ++c) EXPECT_FALSE(p->m_pcChannelSelectButtons[c]->bIsVisible());
  EXPECT_TRUE(p->m_pcChannelSelectButtons[4]->bIsVisible());
  EXPECT_EQ("1", p->m_pcChannelSelectButtons[4]->m_strText.strRef());
  EXPECT_TRUE(p->m_pcPEQGraphs[4]->bIsVisible());
  EXPECT_FALSE(p->m_pcPEQGraphs[2]->bIsVisible());
  EXPECT_TRUE(p->m_pcOutputEQGainTexts[0][7]->bIsVisible());
  // The Tab order is built before the move: still channel 2's texts.
  EXPECT_EQ(p->m_pcInputHPFFreqTexts[2], p->m_cFocusControls[0]);
  // Outputs locked instead, an output selected: back to channel 0.
  vRestrict(m_pcDevice, {KARVO_LOCK_VIEW_OUTPUT_EQ});
  // Channel 7 is an output and so on the locked side now. The fallback is the first channel of the
  // side that can still be viewed, here input 0.
  p->vSetActiveChannel(7);
  p->vSetActivePage(KARVO_VIEW_EQ);
  EXPECT_EQ(0u, p->m_ulActiveChannel.load());
  EXPECT_TRUE(p->m_pcPEQGraphs[0]->bIsVisible());
}

// With both sides locked there is no channel to fall back to. The rules must cope with that and
// hide all twelve select buttons instead of looking for a viewable channel.
TEST_F(KarvoPanelTest, BothEQSidesLockedHideTheEQTabAndButtons) {
  CKarvoControlPanel* p = m_pcPanel;
  vRestrict(m_pcDevice, {KARVO_LOCK_VIEW_INPUT_EQ, KARVO_LOCK_VIEW_OUTPUT_EQ});
  p->vSetActivePage(KARVO_VIEW_MAIN);
  EXPECT_FALSE(p->m_pcEQPageButton->bIsVisible());
  for (ULONG32 c = 0; c < 12; ++c) EXPECT_FALSE(p->m_pcEQButtons[c]->bIsVisible()) << c;
  p->vSetActivePage(KARVO_VIEW_MONITOR);
  EXPECT_FALSE(p->m_pcEQButtons[6]->bIsVisible());
  // Sets the page directly although its tab is hidden, since code can still do so, and checks that
  // no channel can be picked there.
  p->vSetActivePage(KARVO_VIEW_EQ);
  for (ULONG32 c = 0; c < 12; ++c) EXPECT_FALSE(p->m_pcChannelSelectButtons[c]->bIsVisible()) << c;
}

TEST_F(KarvoPanelTest, LockOptionsHideTheirControlsOnlyWhileRestricted) {
  CKarvoControlPanel* p = m_pcPanel;
  const std::initializer_list<ULONG32> cBits = {KARVO_LOCK_VIEW_MATRIX, KARVO_LOCK_VIEW_INPUT_GAINS,
                                                KARVO_LOCK_VIEW_OUTPUT_MUTES, KARVO_LOCK_ROUTING_WIZARD,
                                                KARVO_LOCK_PRESET_STORE, KARVO_LOCK_OPEN_SAVE_FILES};
  // The panel is not told of the new flags; vSetActivePage below reads them and applies them. The
  // same goes for each later change of the lock in this test.
  vRestrict(m_pcDevice, cBits);
  p->vSetActivePage(KARVO_VIEW_MAIN);
  EXPECT_FALSE(p->m_pcMatrixKnobs[0][0]->bIsVisible());
  // Channel 1 is an input and channel 5 an output. The pair shows that the option for one side's
  // gains leaves the other side's faders alone.
  EXPECT_FALSE(p->m_pcGainFaders[1]->bIsVisible());
  EXPECT_TRUE(p->m_pcGainFaders[5]->bIsVisible());
  EXPECT_FALSE(p->m_pcMuteButtons[5]->bIsVisible());
  // Channel 2 is an input, and its mute button is hidden as well under this set of options. The
  // test does not single out which of them does it, so keep that in mind when the set is changed.
  EXPECT_TRUE(p->m_pcMuteButtons[2]->bIsVisible() == false);
  EXPECT_FALSE(p->m_pcRoutingWizardButton->bIsVisible());
  p->vSetActivePage(KARVO_VIEW_PRESETS);
  EXPECT_FALSE(p->m_pcStorePresetButton->bIsVisible());
  EXPECT_TRUE(p->m_pcRecallPresetButton->bIsVisible());
  EXPECT_FALSE(p->m_pcOpenLibraryButton->bIsVisible());
  EXPECT_TRUE(p->m_pcPresetList->bIsVisible());
  // The same flags without the restricted-panel bit change nothing.
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    // The restriction is part of the lock code. Writing a plain code over it leaves the option
    // flags as they are but takes away their effect.
    m_pcDevice->m_sDeviceInfo.ulLockCode = 1234;
  }
  p->vSetActivePage(KARVO_VIEW_MAIN);
  EXPECT_TRUE(p->m_pcMatrixKnobs[0][0]->bIsVisible());
  EXPECT_TRUE(p->m_pcGainFaders[1]->bIsVisible());
  EXPECT_TRUE(p->m_pcRoutingWizardButton->bIsVisible());
}

TEST_F(KarvoPanelTest, SystemPageByTypeAndLockCaption) {
  // The sources shown depend on the type, as a run from the first: two for 202, all six for 201,
  // none for 213. The sample rate button shows for 201 alone of the three.
  const struct {
    ULONG32 ulType;
    bool abSources[6];
    bool bSampleRate;
  } as[] = {{202, {true, true, false, false, false, false}, false},
            {201, {true, true, true, true, true, true}, true},
            {213, {false, false, false, false, false, false}, false}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CKarvoControlPanel* p = pcAddPanel(s.ulType);
    p->vSetActivePage(KARVO_VIEW_SYSTEM);
    for (ULONG32 k = 0; k < 6; ++k) EXPECT_EQ(s.abSources[k], p->m_pcAESInputCombos[k]->bIsVisible()) << k;
    EXPECT_EQ(s.bSampleRate, p->m_pcSampleRateButton->bIsVisible());
    EXPECT_FALSE(p->m_pcUpgradeFirmwareButton->bIsVisible());
    EXPECT_TRUE(p->m_pcLockButton->bIsVisible());
  }
  EXPECT_EQ("Lock Device", m_pcPanel->m_pcLockButton->m_strText.strRef());
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    // A lock code of 4321 counts as locked, so the button has to offer the opposite action. It is
    // the caption that changes; the button stays the same control.
    m_pcDevice->m_sDeviceInfo.ulLockCode = 4321;
  }
  m_pcPanel->vSetActivePage(KARVO_VIEW_MONITOR);  // any page runs the System page's rules
  EXPECT_EQ("Unlock Device", m_pcPanel->m_pcLockButton->m_strText.strRef());
}

TEST_F(KarvoPanelTest, DEQControlsFollowTheChannelOnlyOnTheDEQPage) {
  CKarvoControlPanel* p = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  p->vSetActivePage(KARVO_VIEW_EQ);
  // Away from the DEQ page a new channel leaves the DEQ controls bound to channel 0 and the DEQ
  // graph without curves, which the next two checks confirm.
  p->vSetActiveChannel(7);
  EXPECT_TRUE(p->m_pcDEQThresholdTexts[1][0]->cGetParamRef() == CParamRef(id, 0, 6, 5, 0));
  EXPECT_EQ(0u, p->m_pcDEQGraph->ulGetNumRecords());
  p->vSetActivePage(KARVO_VIEW_DEQ);
  // Passes the channel that is already selected, now that the DEQ page is active.
  // vSetActiveChannel has to do its work for an unchanged channel too; an early return there could
  // leave the DEQ controls on channel 0.
  p->vSetActiveChannel(p->m_ulActiveChannel);
  EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, 7, 6, 5));
  EXPECT_TRUE(p->m_pcDEQThresholdTexts[1][0]->cGetParamRef() == CParamRef(id, 7, 6, 5, 0));
  EXPECT_TRUE(p->m_pcDEQModeCombos[0][1]->cGetParamRef() == CParamRef(id, 7, 6, 10, 1));
  EXPECT_TRUE(p->m_pcDEQCompGraphs[1][1]->cGetParamRef() == CParamRef(id, 7, 6, 0, 1));
  // One curve for each of the two bands.
  EXPECT_EQ(2u, p->m_pcDEQGraph->ulGetNumRecords());
  EXPECT_TRUE(p->m_pcDEQRatioTexts[1][1]->bIsVisible());
  // Set 0 serves the inputs and set 1 the outputs. Channel 7 is an output, so only set 1 shows
  // although both sets are bound to it.
  EXPECT_FALSE(p->m_pcDEQRatioTexts[0][1]->bIsVisible());
  EXPECT_TRUE(p->m_pcLinkedChannelsTexts[7]->bIsVisible());
  EXPECT_FALSE(p->m_pcLinkedChannelsTexts[0]->bIsVisible());
  // Again for the same channel: still two curves, not four.
  p->vSetActiveChannel(7);
  // The old curves must be taken out before the new ones go in, or each selection would add two
  // more.
  EXPECT_EQ(2u, p->m_pcDEQGraph->ulGetNumRecords());
}

TEST_F(KarvoPanelTest, ShowGlobalEQAndMeterQuestions) {
  CKarvoControlPanel* p = m_pcPanel;
  p->vSetShowGlobalEQ(true);
  EXPECT_TRUE(p->m_pcPEQGraphs[0]->m_bShowOtherGraphs);
  EXPECT_TRUE(p->m_pcPEQGraphs[11]->m_bShowOtherGraphs);
  // The question is object, channel and index, and the answer depends on the active page: level
  // and compressor meters show on page 0, the DEQ meter does not.
  EXPECT_TRUE(p->bShowsMeter(KARVO_OBJ_LEVEL_METER, 3, 0));
  EXPECT_TRUE(p->bShowsMeter(KARVO_OBJ_COMPRESSOR_METER, 3, 0));
  EXPECT_FALSE(p->bShowsMeter(KARVO_OBJ_DEQ_METER, 0, 0));
  p->vSetActivePage(KARVO_VIEW_DEQ);
  p->vSetActiveChannel(5);
  // On the DEQ page one channel's meters show at a time, so the same question for channel 4 is
  // answered with no while channel 5 is selected.
  EXPECT_TRUE(p->bShowsMeter(KARVO_OBJ_DEQ_METER, 5, 1));
  EXPECT_FALSE(p->bShowsMeter(KARVO_OBJ_DEQ_METER, 4, 1));
  EXPECT_FALSE(p->bShowsMeter(KARVO_OBJ_LEVEL_METER, 5, 0));
  // Meters marked for a full paint.
  p->m_pcMonitorGRMeters[3]->m_bFullRedraw = false;
  p->vInvalidateAll();
  EXPECT_TRUE(p->m_pcMonitorGRMeters[3]->m_bFullRedraw);
}

TEST_F(KarvoPanelTest, RenameRequestOnlyOnThePresetsPage) {
  // The panel is still on page 0, so the request has to return without opening anything.
  m_pcPanel->vRenameCurrentlySelectedPreset();
  EXPECT_TRUE(m_cControlPlatform.m_cOpened.empty());
}

// --- drawing ---

TEST_F(KarvoPanelTest, ZeroSizedDirtyRectangleDrawsNothing) {
  // Width 0 and height 0 are tried apart, as a test of one of them alone would let the other
  // through. Nothing at all may be recorded, not even a background fill.
  EXPECT_TRUE(cPaint(m_pcPanel, CXPRect(10, 10, 10, 300)).vecGetOps().empty());
  EXPECT_TRUE(cPaint(m_pcPanel, CXPRect(10, 10, 300, 10)).vecGetOps().empty());
}

TEST_F(KarvoPanelTest, MeterAndGraphRectanglesSkipTheBackground) {
  CKarvoControlPanel* p = m_pcPanel;
  // The dirty rectangle is exactly the meter's own, as it is when a single meter is refreshed. A
  // meter covers its whole rectangle, so painting the background under it would be wasted work.
  const CXPRect rcMeter = rc(p->m_pcMeters[5]);
  CXPRecordingGraphicsContext c = cPaint(p, rcMeter);
  // No panel fill and no strip box, but the meter itself.
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_RECT, true))
    EXPECT_FALSE(pc->m_dX == rcMeter.left && pc->m_dWidth == rcMeter.lGetWidth() && pc->m_dHeight == rcMeter.lGetHeight());
  EXPECT_EQ(0u, ulBoxes(c, 0.8f, 0.5f));
  EXPECT_FALSE(c.vecGetOps().empty());
  // One unit more and the background is drawn under it.
  CXPRecordingGraphicsContext cGrown = cPaint(p, CXPRect(rcMeter.left, rcMeter.top, rcMeter.right + 1, rcMeter.bottom));
  // One box and not twelve: the background is drawn for the strip the dirty rectangle touches, and
  // the other strips are left out.
  EXPECT_EQ(1u, ulBoxes(cGrown, 0.8f, 0.5f));
  // The compressor graph on the main page; the DEQ graph on its page.
  EXPECT_EQ(0u, cPaint(p, rc(p->m_pcCompGraphs[2])).ulCount(XP_OP_FILL_ROUNDED_RECT_RGBA, true));
  p->vSetActivePage(KARVO_VIEW_DEQ);
  EXPECT_EQ(0u, cPaint(p, rc(p->m_pcDEQGraph)).ulCount(XP_OP_FILL_ROUNDED_RECT_RGBA, true));
  // The counterpart to the zeros above: a full paint of this page does fill rounded boxes, so
  // their absence for the graph's rectangle comes from the skipping.
  EXPECT_LT(0u, cPaint(p, CXPRect(0, 0, 840, 700)).ulCount(XP_OP_FILL_ROUNDED_RECT_RGBA, true));
}

TEST_F(KarvoPanelTest, CachedBackgroundIsPaintedOncePerLook) {
  CKarvoControlPanel* p = m_pcPanel;
  p->m_bCacheBackground = true;
  // Graphs keep images of their own: only the panel-sized one counts.
  auto ulPanelSized = [](const CXPRecordingGraphicsContext& c, XPDrawOpKind e) {
    // The two kinds of operation keep their size in different fields: creating a layer in the two
    // integer values, drawing one in the width and height.
    ULONG32 n = 0;
    for (const CXPDrawOp* pc : c.vecFind(e, true))
      n += (e == XP_OP_CREATE_OFFSCREEN ? pc->m_ulValue == 840 && pc->m_ulValue2 == 700
                                        : pc->m_dWidth == 840 && pc->m_dHeight == 700)
               ? 1
               : 0;
    return n;
  };
  // Returns how many panel-sized layers this paint created, 1 for a rebuild and 0 for reuse, and
  // checks on the way that the layer was drawn once in either case.
  auto ulBuilt = [&](const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c = cPaint(p, rcDirty);
    EXPECT_EQ(1u, ulPanelSized(c, XP_OP_DRAW_OFFSCREEN));
    return ulPanelSized(c, XP_OP_CREATE_OFFSCREEN);
  };
  EXPECT_EQ(1u, ulBuilt(CXPRect(0, 0, 840, 700)));
  EXPECT_EQ(0u, ulBuilt(CXPRect(100, 100, 200, 200)));
  // Each change of what the layer shows paints it again: mute, page, layout, lock.
  m_pcCore->m_bGlobalMute = true;
  EXPECT_EQ(1u, ulBuilt(CXPRect(0, 0, 840, 700)));
  p->vSetActivePage(KARVO_VIEW_PRESETS);
  EXPECT_EQ(1u, ulBuilt(CXPRect(0, 0, 840, 700)));
  // The size is the same as before, yet the layer is painted again: running the layout is what
  // makes it stale, not a difference in size.
  p->vOnSize(CXPRect(0, 0, 840, 700));
  EXPECT_EQ(1u, ulBuilt(CXPRect(0, 0, 840, 700)));
  // No page change or layout follows this one. The paint itself has to notice that the lock
  // differs from the one the layer was made with.
  vRestrict(m_pcDevice, {KARVO_LOCK_OPEN_SAVE_FILES});
  EXPECT_EQ(1u, ulBuilt(CXPRect(0, 0, 840, 700)));
  EXPECT_EQ(0u, ulBuilt(CXPRect(0, 0, 840, 700)));
  // A meter's rectangle still skips the layer altogether.
  p->vSetActivePage(KARVO_VIEW_MAIN);
  // The page has just changed, so the layer is stale here, and still it must be neither rebuilt
  // nor drawn for a meter's rectangle.
  CXPRecordingGraphicsContext c = cPaint(p, rc(p->m_pcMeters[0]));
  EXPECT_EQ(0u, ulPanelSized(c, XP_OP_DRAW_OFFSCREEN));
  m_pcCore->m_bGlobalMute = false;
}

TEST_F(KarvoPanelTest, GlobalMuteDrawsTheRedFrameOnEveryPage) {
  m_pcCore->m_bGlobalMute = true;
  for (ULONG32 ulPage = 0; ulPage < 6; ++ulPage) {
    m_pcPanel->vSetActivePage(ulPage);
    CXPRecordingGraphicsContext c = cPaint(m_pcPanel, CXPRect(0, 0, 840, 700));
    // The frame is inset by 2 on each side, giving 840 - 4 = 836 by 700 - 4 = 696.
    bool bFrame = false;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_STROKE_RECT, true))
      bFrame |= pc->m_dX == 2 && pc->m_dY == 2 && pc->m_dWidth == 836 && pc->m_dHeight == 696 && pc->m_dLineWidth == 6 &&
                pc->m_cStroke == CXPContextColour(1, 0, 0, 1);
    EXPECT_TRUE(bFrame) << ulPage;
  }
  m_pcCore->m_bGlobalMute = false;
  // With the mute off no rectangle is stroked at all, which shows that the frame belongs to the
  // mute and not to the page.
  EXPECT_EQ(0u, cPaint(m_pcPanel, CXPRect(0, 0, 840, 700)).ulCount(XP_OP_STROKE_RECT, true));
}

TEST_F(KarvoPanelTest, BackgroundCaptionsByTypeAndLock) {
  // Amplifier outputs are lettered on the main page, numbered on Monitor.
  CKarvoControlPanel* pcAmp = pcAddPanel(206);
  // Output 6 is the sixth letter, F. The checks come in pairs, one caption present and the other
  // absent, so that drawing both would fail.
  CXPRecordingGraphicsContext cMain = cPaint(pcAmp, CXPRect(0, 0, 840, 700));
  EXPECT_TRUE(bHasText(cMain, "F"));
  EXPECT_FALSE(bHasText(cMain, "6"));
  pcAmp->vSetActivePage(KARVO_VIEW_MONITOR);
  CXPRecordingGraphicsContext cMonitor = cPaint(pcAmp, CXPRect(0, 0, 840, 700));
  EXPECT_TRUE(bHasText(cMonitor, "6"));
  EXPECT_FALSE(bHasText(cMonitor, "F"));
  // The input/output mode section by type.
  CKarvoControlPanel* pc202 = pcAddPanel(202);
  pc202->vSetActivePage(KARVO_VIEW_SYSTEM);
  CXPRecordingGraphicsContext cSystem = cPaint(pc202, CXPRect(0, 0, 840, 700));
  // Matches the sources of type 202: just the first two can be chosen, so the captions stop at the
  // inputs.
  EXPECT_TRUE(bHasText(cSystem, "Inputs C&D"));
  EXPECT_FALSE(bHasText(cSystem, "Outputs 1&2"));
  CKarvoControlPanel* pc213 = pcAddPanel(213);
  pc213->vSetActivePage(KARVO_VIEW_SYSTEM);
  EXPECT_FALSE(bHasText(cPaint(pc213, CXPRect(0, 0, 840, 700)), "Input / Output Mode"));
  // View Matrix: the matrix area and row letters only while restricted.
  EXPECT_EQ(8u, ulBoxes(cPaint(m_pcPanel, CXPRect(0, 0, 840, 700)), 0.1f, 0.3f));
  vRestrict(m_pcDevice, {KARVO_LOCK_VIEW_MATRIX});
  m_pcPanel->vSetActivePage(KARVO_VIEW_MAIN);
  // Before the restriction there were eight of these boxes, one for each output strip; now there
  // must be none.
  EXPECT_EQ(0u, ulBoxes(cPaint(m_pcPanel, CXPRect(0, 0, 840, 700)), 0.1f, 0.3f));
  // The model name under the logo, and none for a type without one.
  EXPECT_TRUE(bHasText(cPaint(m_pcPanel, CXPRect(0, 0, 840, 700)), "KV-4800"));
  EXPECT_EQ(std::string(), CKarvoControlPanel::pchGetModelName(236));
}

TEST_F(KarvoPanelTest, EQPageLowerBoxReachesFurtherForAnOutput) {
  CKarvoControlPanel* p = m_pcPanel;
  // Finds the box by its top, 494, where the graph ends, and its left margin of 6, then returns
  // its bottom. If no such box is drawn the result is -1, which fails both checks.
  auto lDarkBottom = [&](ULONG32 ulChannel) {
    p->vSetActiveChannel(ulChannel);
    p->vSetActivePage(KARVO_VIEW_EQ);
    CXPRecordingGraphicsContext c = cPaint(p, CXPRect(0, 0, 840, 700));
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
      if (pc->m_rc.top == 494 && pc->m_rc.left == 6) return pc->m_rc.bottom;
    return -1;
  };
  EXPECT_EQ(694, lDarkBottom(1));
  EXPECT_EQ(700, lDarkBottom(8));
}

TEST_F(KarvoPanelTest, BandTypesTheStripDoesNotOfferDrawWithNoItemSelected) {
  CKarvoControlPanel* p = m_pcPanel;
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    CKarvoProcObjs& c = m_pcDevice->m_cCurrentProcObjs;
    // Gives the four bands of input B the types 9, 10, 11 and 12, which its buttons do not offer.
    // Such values can be in a device's state, so the buttons must cope when they find no matching
    // item.
    for (ULONG32 b = 0; b < 4; ++b) c.m_cInputPEQ[1][b].m_ulType = 9 + b;
    c.m_cInputDEQ[1][0].m_ulType = 12;
  }
  // Selecting the channel makes the controls that hold these types the visible ones; otherwise the
  // paints below would pass without drawing them.
  p->vSetActiveChannel(1);
  for (ULONG32 ulPage : {KARVO_VIEW_EQ, KARVO_VIEW_DEQ}) {
    p->vSetActivePage(ulPage);
    const CXPRecordingGraphicsContext c = cPaint(p, CXPRect(0, 0, 840, 700));
    EXPECT_GT(c.ulCount(XP_OP_DRAW_IMAGE, true), 0u) << ulPage;
  }
  // The band's list still opens and shows the strip.
  p->vSetActivePage(KARVO_VIEW_EQ);
  CEQTypeButtonControl* pcButton = p->m_pcInputEQTypeButtons[1][0];
  ASSERT_NE(pcButton, nullptr);
  ASSERT_TRUE(pcButton->bIsVisible());
  // A null item is the expected state here, so code that draws or opens the list has to test for
  // it first.
  EXPECT_EQ(pcButton->pcGetSelectedItem(), nullptr);
  const CXPRect r = rc(pcButton);
  const CXPPoint pt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  std::vector<CXPRect> cRects;
  // The click goes through the panel, as a real one would, and needs both press and release at the
  // same point. The list must still be open after the release.
  p->vOnMouse(XP_MOUSE_LBUTTONDOWN, pt, 0, cRects, 0);
  p->vOnMouse(XP_MOUSE_LBUTTONUP, pt, 0, cRects, 0);
  EXPECT_TRUE(pcButton->m_bListOpen);
  CXPRecordingGraphicsContext g;
  pcButton->vDrawQuartzMac(&g, r);
  EXPECT_NE(g.pcFindDrawText("Bypass filter to change type"), nullptr);
}

// --- rack and system monitor ---

TEST_F(KarvoPanelTest, StripWidthsAndMeterRectangles) {
  CKarvoDevice* pc10 = pcAdd(206);
  // A null context makes the call a mere measurement. The widths differ by 24 for two channels,
  // which is 12 for each, and 58 are left for the rest of the strip: 58 + 12 x 12 = 202 and 58 +
  // 10 x 12 = 178.
  EXPECT_EQ(202u, m_pcDevice->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect()));
  EXPECT_EQ(178u, pc10->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect()));
  EXPECT_EQ(40u, m_pcDevice->ulDrawRackDeviceQuartzMac(nullptr, nullptr));
  CXPRect rcStrip(10, 20, 212, 160);
  EXPECT_EQ(CXPRect(30, 30, 178, 130), m_pcDevice->rcGetSystemMetersRect(rcStrip));
  // The bars end 30 above the strip's bottom: 160 - 30 = 130 in the first case, and 60 - 30 = 30
  // here, which is just the top, so the height is 0. In the next case 25 - 30 = -5 is held at 30,
  // so the rectangle does not turn upside down.
  EXPECT_EQ(CXPRect(30, 30, 178, 30), m_pcDevice->rcGetSystemMetersRect(CXPRect(10, 20, 212, 60)));
  EXPECT_EQ(CXPRect(30, 30, 178, 30), m_pcDevice->rcGetSystemMetersRect(CXPRect(10, 20, 212, 25)));
  // The bars drawn cover exactly that rectangle.
  CXPRecordingGraphicsContext c;
  EXPECT_EQ(CXPRect(30, 30, 178, 130), m_pcDevice->rcDrawSystemMetersOnlyQuartzMac(&c, rcStrip));
}

TEST_F(KarvoPanelTest, OfflineStripAndFrontPanel) {
  m_pcDevice->vSetName("Sub Rack");
  CXPRecordingGraphicsContext c;
  // An empty rectangle is enough: the strip is drawn and its width returned as in the measuring
  // call.
  EXPECT_EQ(202u, m_pcDevice->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(0, 0, 0, 0)));
  bool bRed = false, bGreen = false;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true)) {
    // Frame colour and line width are tested together on one operation, since the strip also
    // strokes other rounded rectangles.
    bRed |= pc->m_cColour == CXPColour(255, 160, 0, 0) && pc->m_ulLineWidth == 4;
    bGreen |= pc->m_cColour == CXPColour(255, 0, 160, 0);
  }
  EXPECT_TRUE(bRed);
  EXPECT_FALSE(bGreen);
  EXPECT_TRUE(bHasText(c, "Sub Rack"));
  EXPECT_TRUE(bHasText(c, "-40"));
  // Every bar dark: no lit gradient, every lamp grey.
  EXPECT_EQ(0u, c.ulCount(XP_OP_LINEAR_GRADIENT, true));
  CXPRecordingGraphicsContext cRack;
  CXPRect rcRack(0, 0, 300, 40);
  EXPECT_EQ(40u, m_pcDevice->ulDrawRackDeviceQuartzMac(&cRack, &rcRack));
  const auto cLamps = cRack.vecFind(XP_OP_RADIAL_GRADIENT, true);
  // The rack view has a single lamp, and the first stop of its gradient tells its colour: red
  // while offline.
  ASSERT_EQ(1u, cLamps.size());
  EXPECT_EQ(CXPContextColour(1, 0, 0, 1), cLamps[0]->m_cGradient.vecGetStops()[0].m_cColour);
  EXPECT_TRUE(bHasText(cRack, "Sub Rack"));
  EXPECT_TRUE(bHasText(cRack, "KV-4800"));
  // Connected: green frame and lamp.
  CConnection::vSet(m_pcDevice, true);
  CXPRecordingGraphicsContext cOnline;
  m_pcDevice->ulDrawSystemMetersQuartzMac(&cOnline, false, CXPRect());
  bool bGreenNow = false;
  for (const CXPDrawOp* pc : cOnline.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true))
    bGreenNow |= pc->m_cColour == CXPColour(255, 0, 160, 0);
  EXPECT_TRUE(bGreenNow);
  // Put back before the fixture is taken down, because the device was never really linked.
  CConnection::vSet(m_pcDevice, false);
}

TEST_F(KarvoPanelTest, MeterBarLampsAndLevels) {
  // One bar 8 wide from t = 10 to b = 110: the bar proper 18 .. 102 (84).
  struct SCase {
    const char* pchName;
    bool bClip, bMute;
    float fLevel, fTop, fBottom;
    double dUnlit;          // height of the grey part from the top
    bool bSignal, bTopRed;  // bottom lamp green, top lamp red
  };
  // The grey part is the distance from the top of the scale, held to 0 .. 84: -20 on a scale of 40
  // dB gives 84 x 20 / 40 = 42, and -60 and -200 both end at 84. Without the clip flag -0.5 would
  // leave 84 x 0.5 / 40 = 1.05 grey; the flag makes it 0. The top lamp is red for clipping and for
  // a mute alike.
  const SCase as[] = {
      {"-20 of 0..-40", false, false, -20.0f, 0.0f, -40.0f, 42.0, true, false},
      {"clip lights the whole bar", true, false, -0.5f, 0.0f, -40.0f, 0.0, true, true},
      {"muted input at -60", false, true, -60.0f, 0.0f, -40.0f, 84.0, false, true},
      {"output limited to its top", false, false, -6.0f, -6.0f, -46.0f, 0.0, true, false},
      {"offline output at -200", false, false, -200.0f, 0.0f, -40.0f, 84.0, false, false},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    CXPRecordingGraphicsContext c;
    EXPECT_EQ(CXPRect(0, 10, 8, 110),
              m_pcDevice->rcDrawMeterQuartzMac(&c, CXPRect(0, 10, 8, 110), s.bClip, s.bMute, s.fLevel, s.fTop, s.fBottom));
    const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
    // The order of the fills is part of the check: the grey part, the bottom lamp, the top lamp.
    // The two tests below rely on the same three fills for each bar.
    ASSERT_EQ(3u, cFills.size());
    EXPECT_DOUBLE_EQ(s.dUnlit, cFills[0]->m_dHeight);
    EXPECT_EQ(s.bSignal, cFills[1]->m_cFill == CXPContextColour(0.0, 0.9, 0.0, 1.0));
    EXPECT_EQ(s.bTopRed, cFills[2]->m_cFill == CXPContextColour(1.0, 0.0, 0.0, 1.0));
    // The lit part is a gradient and is left out when nothing is lit, instead of being drawn with
    // a height of 0.
    EXPECT_EQ(s.dUnlit < 84.0 ? 1u : 0u, c.ulCount(XP_OP_LINEAR_GRADIENT, true));
  }
}

TEST_F(KarvoPanelTest, MutedInputStaysDarkWhileSignalArrives) {
  CConnection::vSet(m_pcDevice, true);
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    // Levels are in hundredths of a dB, so this is -3 dB, a strong signal that would light most of
    // the bar if the mute flag set on the next line did not keep it dark.
    m_pcDevice->m_cCurrentProcObjs.m_cLevelMeter[0].m_lLevel = -300;
    m_pcDevice->m_cCurrentProcObjs.m_cGain[0].m_ucFlags |= 0x01;
    m_pcDevice->m_cCurrentProcObjs.m_cLevelMeter[1].m_lLevel = -50;
  }
  CXPRecordingGraphicsContext c;
  m_pcDevice->rcDrawSystemMetersOnlyQuartzMac(&c, CXPRect(0, 0, 202, 140));
  const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
  ASSERT_GE(cFills.size(), 6u);
  // Input A: empty bar (84 high), red top lamp; input B at -0.5: full and red.
  EXPECT_DOUBLE_EQ(84.0, cFills[0]->m_dHeight);
  EXPECT_EQ(CXPContextColour(1.0, 0.0, 0.0, 1.0), cFills[2]->m_cFill);
  // Input B starts at fill 3, after the three of input A. At -0.5 dB the scale alone would leave
  // 1.05 grey, so a height of exactly 0 shows that the level is treated as clipping.
  EXPECT_DOUBLE_EQ(0.0, cFills[3]->m_dHeight);
  EXPECT_EQ(CXPContextColour(1.0, 0.0, 0.0, 1.0), cFills[5]->m_cFill);
  CConnection::vSet(m_pcDevice, false);
}

TEST_F(KarvoPanelTest, OutputBarIsLimitedToTheTopOfItsScale) {
  CConnection::vSet(m_pcDevice, true);
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    // Meter maximum -6 dB: the threshold 6 dB under the ceiling; level -3 dB.
    m_pcDevice->m_cCurrentProcObjs.m_cLimiter[0].m_lThreshold = m_pcDevice->lGetLimiterThresholdCeiling() - 600;
    // -3 dB is above this output's maximum of -6 dB and is limited to it, so the bar is full,
    // without the red lamp. The next level, -26 dB, belongs to output 2, whose top is 0 dB.
    m_pcDevice->m_cCurrentProcObjs.m_cLevelMeter[4].m_lLevel = -300;
    m_pcDevice->m_cCurrentProcObjs.m_cLevelMeter[5].m_lLevel = -2600;
  }
  CXPRecordingGraphicsContext c;
  m_pcDevice->rcDrawSystemMetersOnlyQuartzMac(&c, CXPRect(0, 0, 202, 140));
  const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
  // Three fills for each bar put channel 4 at index 12 and channel 5 at 15, so at least 18 are
  // needed before they may be read.
  ASSERT_GE(cFills.size(), 18u);
  // Output 1 full (its top lamp dark: no limiting); output 2 at 26 dB under
  // its top of 0 dB (the default threshold is the ceiling).
  EXPECT_DOUBLE_EQ(0.0, cFills[12]->m_dHeight);
  EXPECT_EQ(CXPContextColour(0.2, 0.2, 0.2, 1.0), cFills[14]->m_cFill);
  // 26 dB down on a scale of 40 dB over 84 units leaves 54.6 units grey.
  EXPECT_DOUBLE_EQ(84.0 * 26.0 / 40.0, cFills[15]->m_dHeight);
  CConnection::vSet(m_pcDevice, false);
}

TEST_F(KarvoPanelTest, MissingLogoDrawsNoLogoAndNeverDivides) {
  CKarvoDevice* pcTrelis = pcAdd(202);
  // The pointer is set but the image is empty, so a test for null would not catch it. Fitting the
  // logo into the rack divides by its size, which must be looked at first.
  pcTrelis->m_piLogoImage = new CXPImage();
  CXPRecordingGraphicsContext c;
  CXPRect rcRack(0, 0, 300, 40);
  // The view is still drawn and reports its usual height; the logo alone is left out.
  EXPECT_EQ(40u, pcTrelis->ulDrawRackDeviceQuartzMac(&c, &rcRack));
  EXPECT_EQ(0u, c.ulCount(XP_OP_DRAW_IMAGE));
}

}  // namespace
}  // namespace vantor_test
