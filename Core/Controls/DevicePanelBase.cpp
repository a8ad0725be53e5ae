/*
 * Creates, shows, paints and refreshes the controls of a device's panel. The sAdd, vAdd and pcAdd
 * helpers allocate controls and register them in m_cControls and in the page lists, so the number
 * of pages has to be set before they run; vDeleteControls frees them and empties the same lists. A
 * paint goes from vDrawQuartzMac to the cached background and then to the controls that
 * cControlsToPaint picks from a grid index, which is rebuilt on demand when geometry, count or
 * size has changed. Changes on the device arrive through vPostPanelWork, which moves to the main
 * thread, refreshes the panel, recomputes graphs if asked and posts the redraw last.
 */
#include "Core/Controls/DevicePanelBase.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PresetListControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/TextControl.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPGraphics.h"

// Sends the unchanged client size down the resize path, so there is one layout routine, vOnSize,
// for both a real resize and a change of what is shown.
void CDevicePanelBase::vLayOut() {
  CXPRect rc(0, 0, m_cClientSize.cx, m_cClientSize.cy);
  rc.vNormalise();
  vOnSize(rc);
}

// The cast gives null both for a device without a panel and for a panel of another class, so
// callers need just one test.
CDevicePanelBase* CDevicePanelBase::pcPanelOf(CDevice* pcDevice) {
  return pcDevice ? dynamic_cast<CDevicePanelBase*>(pcDevice->pcGetControlPanel()) : nullptr;
}

void CDevicePanelBase::vRecomputeGraphs(ULONG32 ulGraphs) {
  vRecomputeFamilyGraphs(ulGraphs);
  // A partial set of bits ends here. If a family's bits were 0x7, a call with 0x3 would stop and
  // one with ~0u would go on, because bits outside the family are masked off first.
  if ((ulGraphs & ulAllGraphs()) != ulAllGraphs()) return;
  // A family's bits reach the graphs of its page or view; the controls
  // reach every one.
  for (CBaseControl* pc : m_cControls) {
    if (auto* pcPEQ = dynamic_cast<CPEQControl*>(pc))
      pcPEQ->vInvalidateCurves();
    else if (auto* pcButton = dynamic_cast<CEQButtonControl*>(pc))
      pcButton->vInvalidateCurves();
    else if (auto* pcDEQ = dynamic_cast<CDEQControl*>(pc))
      pcDEQ->vInvalidateCurves();
    else if (auto* pcGEQ = dynamic_cast<CGEQControl*>(pc))
      pcGEQ->vInvalidateCurves();
    else if (auto* pcComp = dynamic_cast<CCompGraphControl*>(pc)) {
      // The curve is calculated at once here, while the equaliser branches above mark their curves
      // for later.
      pcComp->vCalcCurve();
      // Setting the same rectangle marks the whole graph for its next redraw.
      pcComp->vSetRect(pcComp->rcGetRect());
    }
  }
}

void CDevicePanelBase::vPostPanelWork(CDevice* pcDevice, ULONG32 ulRedrawCode, bool bAllGraphs) {
  if (!pcDevice || !pcDevice->pcGetControlPanel()) return;
  CCore* pcCore = pcDevice->pcGetCore();
  // The closure holds plain pointers and may run long after this call, when the device may be
  // gone.
  pcCore->vPostToMainThread([pcCore, pcDevice, ulRedrawCode, bAllGraphs]() {
    // The core is asked about the pointer before it is dereferenced; this must stay the first step
    // of the closure.
    if (!pcCore->bContainsDevice(pcDevice)) return;
    if (CDevicePanelBase* pcPanel = pcPanelOf(pcDevice)) {
      pcPanel->vRefreshFromDevice();
      if (bAllGraphs) pcPanel->vRecomputeAllGraphs();
    }
    // Posted after the refresh and the recomputing, so the redraw finds the new state. It stands
    // outside the test above, so a panel that is not a CDevicePanelBase still gets its redraw.
    if (ulRedrawCode != 0) pcCore->vPostUIMessage(ulRedrawCode, reinterpret_cast<uintptr_t>(pcDevice->pcGetControlPanel()));
  });
}

void CDevicePanelBase::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                                LONG32 lWheelDelta) {
  CBaseControlPanel::vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
  // Only the press is passed on, so one click cannot call the handler a second time on release.
  if (ulKind == XP_MOUSE_RBUTTONDOWN) vOnRightClick(pt);
}

void CDevicePanelBase::vSetPageList(ULONG32 ulPage, bool bShow) {
  if (ulPage >= m_cPageControls.size()) return;
  for (CBaseControl* pc : m_cPageControls[ulPage]) pc->vSetVisible(bShow);
}

CDevicePanelBase::SDEQBand CDevicePanelBase::sAddDEQBand(ULONG32 ulDeviceID, ULONG32 ulBand, const SDEQBandLook& s) {
  using PanelLayout::rcSize;
  // Parameters differ only in p; device and band are captured by value, and the channel stays 0
  // until the page rebinds the control.
  auto cRef = [ulDeviceID, ulBand](ULONG32 p) { return CParamRef(ulDeviceID, 0, 6, p, ulBand, 0); };
  auto pcText = [&](ULONG32 p, LONG32 lMin, LONG32 lMax) {
    return pcAdd(new CTextControl(this, rcSize(70, 15), cRef(p), lMin, lMax, s.pcTextBack, 0x4A3101), s.ulPages);
  };
  const LONG32 t = s.lReference;
  SDEQBand c{};
  c.pcType = pcAdd(new CEQTypeButtonControl(this, rcSize(30, 30), cRef(4), nullptr, nullptr, s.ulColour, s.ulTypeStyle),
                   s.ulPages);
  c.pcMaxEffect = pcText(1, 600, 1800);
  c.pcFreq = pcText(2, 2000, 2000000);
  c.pcQ = pcText(3, 40, 12800);
  c.pcBypass = pcAdd(new CButtonControl(this, rcSize(15, 15), cRef(11), s.pcBypassOff, s.pcBypassOn, 0, 0), s.ulPages);
  // With lReference 0 and the default lSpan of 5200 the threshold runs from -5200 to 0, that is
  // -52 to 0 dB. The graph below gets the same two limits, so a threshold that can be set also
  // lies on the graph.
  c.pcThreshold = pcText(5, t - s.lSpan, t);
  c.pcAttack = pcText(7, 100, 100000);
  c.pcRelease = pcText(8, 200, 720000);
  c.pcRatio = pcText(6, 1, 16);
  c.pcGraph = pcAdd(new CCompGraphControl(this, rcSize(52, 52), cRef(0), 1, t, t - s.lSpan, CXPColour(0xFFCCCCCCu),
                                          CXPColour(s.ulAccent)),
                    s.ulPages);
  c.pcMode = pcAdd(new CComboBoxControl(this, rcSize(70, 15), cRef(10), s.ulColour, 0), s.ulPages);
  // Each entry carries its own value, a single bit, which is not its position in the list: the
  // fourth entry is 8, not 4.
  c.pcMode->vAddItem("Boost Above", 1);
  c.pcMode->vAddItem("Cut Above", 2);
  c.pcMode->vAddItem("Boost Below", 4);
  c.pcMode->vAddItem("Cut Below", 8);
  return c;
}

CButtonControl* CDevicePanelBase::pcAddCaptionButton(ULONG32 ulDeviceID, ULONG32 ulParam, LONG32 w, LONG32 h,
                                                     const char* pchCaption, ULONG32 ulFontSize, ULONG32 ulColour,
                                                     ULONG32 ulPages, CXPImage* pcOn) {
  // The parameter belongs to the device as a whole, so DEVICE_LEVEL_CHANNEL takes the place of a
  // channel number.
  const CParamRef r(ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, ulParam, 0, 0);
  return pcAdd(pcWithCaption(new CButtonControl(this, PanelLayout::rcSize(w, h), r, nullptr, pcOn, ulColour, 0), pchCaption,
                             ulFontSize),
               ulPages);
}

CTextControl* CDevicePanelBase::pcAddHeaderLine(ULONG32 ulDeviceID, ULONG32 ulParam, ULONG32 ulPages) {
  const CParamRef r(ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, ulParam, 0, 0);
  return pcAdd(new CTextControl(this, PanelLayout::rcSize(300, 15), r, 0, 0, nullptr, 0x440004), ulPages);
}

CButtonControl* CDevicePanelBase::pcAddPictureButton(ULONG32 ulDeviceID, ULONG32 ulParam, CXPImage* pcImage, LONG32 w,
                                                     LONG32 h, ULONG32 ulColour, ULONG32 ulPages) {
  const CParamRef r(ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, ulParam, 0, 0);
  return pcAdd(new CButtonControl(this, PanelLayout::rcSize(w, h), r, pcImage, pcImage, ulColour, 0), ulPages);
}

CDevicePanelBase::SPresetControls CDevicePanelBase::sAddPresetControls(
    ULONG32 ulDeviceID, const SPresetParams& s, const SFileIcons& sIcons, ULONG32 ulColour, ULONG32 ulPages,
    const std::function<CPresetListControl*(const CXPRect&, const CParamRef&)>& fnMakeList) {
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, const char* pch) {
    return pcAddCaptionButton(ulDeviceID, p, w, h, pch, 8, ulColour, ulPages);
  };
  auto pcOpen = [&](ULONG32 p) { return pcAddPictureButton(ulDeviceID, p, sIcons.pcOpen, sIcons.lOpenW, sIcons.lOpenH, ulColour, ulPages); };
  auto pcSave = [&](ULONG32 p) { return pcAddPictureButton(ulDeviceID, p, sIcons.pcSave, sIcons.lSaveW, sIcons.lSaveH, ulColour, ulPages); };
  // Zeroing the struct is what leaves pcReset null when the family has no Reset button.
  SPresetControls c{};
  c.pcStore = pcButton(s.ulStore, 60, 20, "Store");
  c.pcRecall = pcButton(s.ulRecall, 60, 20, "Recall");
  c.pcDelete = pcButton(s.ulDelete, 60, 20, "Delete");
  c.pcRename = pcButton(s.ulRename, 60, 20, "Rename");
  // The factory lets a family supply its own list class. It must return a new heap object, never
  // null: the result is used on the next line, and vDeleteControls later deletes it.
  c.pcList = pcAdd(fnMakeList(PanelLayout::rcSize(300, 250), CParamRef(ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, s.ulList, 0, 0)),
                   ulPages);
  c.pcList->vSetSelectionColour(CXPColour(ulColour));
  c.pcSaveFile = pcSave(s.ulSaveFile);
  c.pcOpenFile = pcOpen(s.ulOpenFile);
  if (s.ulReset != NO_PARAM) c.pcReset = pcButton(s.ulReset, 200, 30, "Reset Current Settings to Default");
  c.pcOpenLibrary = pcOpen(s.ulOpenLibrary);
  c.pcSaveLibrary = pcSave(s.ulSaveLibrary);
  return c;
}

void CDevicePanelBase::vAddDEQBands(ULONG32 ulDeviceID, ULONG32 ulBands, const SDEQBandLook& s,
                                    const SDEQBandArrays& a) {
  // Bands are created whole, one after another, eleven controls each, so band 2's type button lies
  // 22 places after band 0's in m_cControls. No array pointer is tested for null, so all eleven
  // must be supplied.
  for (ULONG32 b = 0; b < ulBands; ++b) {
    const SDEQBand c = sAddDEQBand(ulDeviceID, b, s);
    a.ppcType[b] = c.pcType;
    a.ppcMaxEffect[b] = c.pcMaxEffect;
    a.ppcFreq[b] = c.pcFreq;
    a.ppcQ[b] = c.pcQ;
    a.ppcBypass[b] = c.pcBypass;
    a.ppcThreshold[b] = c.pcThreshold;
    a.ppcAttack[b] = c.pcAttack;
    a.ppcRelease[b] = c.pcRelease;
    a.ppcRatio[b] = c.pcRatio;
    a.ppcGraph[b] = c.pcGraph;
    a.ppcMode[b] = c.pcMode;
  }
}

void CDevicePanelBase::vShowPageOverOthers(ULONG32 ulPage, std::span<const ULONG32> cHidden,
                                           const std::function<void(ULONG32, bool)>& fnShow) {
  for (ULONG32 p : cHidden) fnShow(p, false);
  fnShow(ulPage, true);
  // This points into m_cPageControls itself, so setting the page count again would invalidate it.
  // For a page outside the list the previous active list stays.
  if (ulPage < m_cPageControls.size()) m_pcActiveControls = &m_cPageControls[ulPage];
}

void CDevicePanelBase::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (rcDirty.lGetWidth() == 0 || rcDirty.lGetHeight() == 0) return;
  // Paired with the restore at the end, so the clip set here does not outlast this paint.
  pcContext->vSaveState();
  pcContext->vClipToRect(rcDirty);
  vDrawBackgroundQuartzMac(pcContext, rcDirty);
  if (m_pcCore)
    for (ULONG32 i : cControlsToPaint(rcDirty)) {
      // The indices ascend, so once one is past the end of the list the rest are too.
      if (i >= m_cControls.size()) break;
      CBaseControl* pc = m_cControls[i];
      // Still needed after the index, because its always-tested list also holds hidden controls.
      if (!pc->bIsVisible()) continue;
      const CXPRect rc = pc->rcGetUpdateRect();
      // The grid only narrows the choice to whole cells; this compares the real rectangles. A
      // control starting at x = 100 is drawn for a dirty rectangle ending at 100.
      if (rc.left <= rcDirty.right && rc.right >= rcDirty.left && rc.bottom >= rcDirty.top && rc.top <= rcDirty.bottom)
        pc->vDrawQuartzMac(pcContext, rcDirty);
    }
  pcContext->vRestoreState();
}

void CDevicePanelBase::vUpdatePaintIndex() {
  SPaintIndex& s = m_sPaintIndex;
  // The index is kept as long as stamp, count and size all match; a difference in one of them
  // rebuilds it whole.
  if (s.bBuilt && s.ulStamp == CBaseControl::ulGeometryStamp() && s.ulCount == m_cControls.size() &&
      s.cSize == m_cClientSize)
    return;
  s.bBuilt = true;
  s.ulStamp = CBaseControl::ulGeometryStamp();
  s.ulCount = m_cControls.size();
  s.cSize = m_cClientSize;
  // Rounded up so that 16 cells span the whole width: for 1000 the cell is 1015 / 16 = 63 wide,
  // and 16 x 63 = 1008. The minimum of 1 prevents a division by zero while the panel has no size.
  s.lCellWidth = std::max<LONG32>(1, (m_cClientSize.cx + SPaintIndex::GRID - 1) / SPaintIndex::GRID);
  s.lCellHeight = std::max<LONG32>(1, (m_cClientSize.cy + SPaintIndex::GRID - 1) / SPaintIndex::GRID);
  s.cCells.resize(static_cast<size_t>(SPaintIndex::GRID * SPaintIndex::GRID));
  // The cells are emptied one by one rather than recreated, so their storage is reused by the next
  // build.
  for (std::vector<ULONG32>& c : s.cCells) c.clear();
  s.cAlways.clear();
  s.cAll.clear();
  for (ULONG32 i = 0; i < m_cControls.size(); ++i) {
    CBaseControl* pc = m_cControls[i];
    const CXPRect& rc = pc->m_rcControl;
    // The grid is filled from m_rcControl, so it cannot place a control that repaints a different
    // area or has an inverted rectangle. Such controls are tested at each paint instead, hidden
    // ones included.
    if (!pc->bUpdateRectIsControlRect() || rc.left > rc.right || rc.top > rc.bottom) {
      s.cAlways.push_back(i);
    } else if (pc->bIsVisible()) {
      // Turns a coordinate into a cell number and clamps it to the grid. With cells 63 wide, -20
      // gives 0, 130 gives 2 and 5000 gives 15, so controls outside the client area land in the
      // border cells and are still found.
      const auto c = [&s](LONG32 l, bool bX) {
        const LONG32 lCell = l < 0 ? 0 : l / (bX ? s.lCellWidth : s.lCellHeight);
        return std::min<LONG32>(lCell, SPaintIndex::GRID - 1);
      };
      for (LONG32 y = c(rc.top, false); y <= c(rc.bottom, false); ++y)
        for (LONG32 x = c(rc.left, true); x <= c(rc.right, true); ++x)
          s.cCells[static_cast<size_t>(y * SPaintIndex::GRID + x)].push_back(i);
    } else {
      // Hidden controls enter neither list; showing one makes the index out of date, and the next
      // build takes it in.
      continue;
    }
    s.cAll.push_back(i);
  }
}

// The reference is to a member, either the full list or m_cPaintList, and its contents last only
// until the next call.
const std::vector<ULONG32>& CDevicePanelBase::cControlsToPaint(const CXPRect& rcDirty) {
  vUpdatePaintIndex();
  const SPaintIndex& s = m_sPaintIndex;
  // Must map coordinates exactly as vUpdatePaintIndex does, or a paint would look in cells where
  // the control was not entered.
  const auto c = [&s](LONG32 l, bool bX) {
    const LONG32 lCell = l < 0 ? 0 : l / (bX ? s.lCellWidth : s.lCellHeight);
    return std::min<LONG32>(lCell, SPaintIndex::GRID - 1);
  };
  const LONG32 x0 = c(rcDirty.left, true), x1 = c(rcDirty.right, true);
  const LONG32 y0 = c(rcDirty.top, false), y1 = c(rcDirty.bottom, false);
  // A dirty rectangle reaching all the border cells would collect the whole grid, so the
  // ready-made list is returned without merging or sorting. An inverted rectangle also gets the
  // full list.
  if (rcDirty.left > rcDirty.right || rcDirty.top > rcDirty.bottom ||
      (x0 == 0 && y0 == 0 && x1 == SPaintIndex::GRID - 1 && y1 == SPaintIndex::GRID - 1))
    return s.cAll;
  m_cPaintList = s.cAlways;
  for (LONG32 y = y0; y <= y1; ++y)
    for (LONG32 x = x0; x <= x1; ++x) {
      const std::vector<ULONG32>& cCell = s.cCells[static_cast<size_t>(y * SPaintIndex::GRID + x)];
      m_cPaintList.insert(m_cPaintList.end(), cCell.begin(), cCell.end());
    }
  // Sorting restores creation order, which decides what is painted on top, and brings duplicates
  // together for unique. A control spanning several cells is collected several times: 7, 2, 5, 2
  // becomes 2, 5, 7.
  std::sort(m_cPaintList.begin(), m_cPaintList.end());
  m_cPaintList.erase(std::unique(m_cPaintList.begin(), m_cPaintList.end()), m_cPaintList.end());
  return m_cPaintList;
}

void CDevicePanelBase::vDrawBackgroundQuartzMac(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  if (bSkipsBackground(rcDirty)) return;
  vDrawCachedBackground(pc, rcDirty);
}

std::string CDevicePanelBase::strCommonBackgroundKey(ULONG32 ulView, ULONG32 ulLayoutCount, ULONG32 ulLockCode,
                                                     ULONG32 ulFlags, bool bUpdate, bool bUpgradeShown) const {
  // Without a core both the mute and the bandwidth preference count as off.
  const bool bMute = m_pcCore && m_pcCore->bGetGlobalMute();
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  // Twelve numbers of at most 11 characters and 11 spaces make 143, so the text fits; enlarge the
  // buffer if many fields are added. The spaces keep 1 and 12 distinct from 11 and 2.
  char sz[200];
  std::snprintf(sz, sizeof(sz), "%u %u %u %d %d %u %d %u %u %d %d %d", static_cast<unsigned>(m_ulActivePage.load()),
                static_cast<unsigned>(ulView), static_cast<unsigned>(m_ulActiveChannel.load()),
                static_cast<int>(m_cClientSize.cx), static_cast<int>(m_cClientSize.cy),
                static_cast<unsigned>(ulLayoutCount), bMute ? 1 : 0, static_cast<unsigned>(ulLockCode),
                static_cast<unsigned>(ulFlags), bUpdate ? 1 : 0, bUpgradeShown ? 1 : 0, bBW ? 1 : 0);
  return sz;
}

void CDevicePanelBase::vFillAltColour(CXPGraphicsContext* pc, const CXPRect& rc) {
  const ULONG32 ulAlt = ulGetPanelAltColour();
  // The colour is packed as 0xRRGGBB and a higher byte is ignored: 0x336699 becomes 0.2, 0.4, 0.6,
  // fully opaque.
  pc->vSetFillColour(((ulAlt >> 16) & 0xFF) / 255.0, ((ulAlt >> 8) & 0xFF) / 255.0, (ulAlt & 0xFF) / 255.0, 1.0);
  pc->vFillRect(rc);
}

void CDevicePanelBase::vDrawCachedBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  if (!m_bCacheBackground) {
    vPaintBackground(pc, rcDirty);
    return;
  }
  const CXPRect rcPanel(0, 0, m_cClientSize.cx, m_cClientSize.cy);
  std::string strKey = strBackgroundKey();
  if (!m_cBackgroundImage.bIsBuiltFor(rcPanel) || strKey != m_strBackgroundKey) {
    CXPGraphicsContext* pcImage = m_cBackgroundImage.pcBegin(pc, rcPanel);
    // Cleared before painting and set again only once the image is complete, so the old look's key
    // is not kept when no image could be begun.
    m_strBackgroundKey.clear();
    if (!pcImage) {
      vPaintBackground(pc, rcDirty);
      return;
    }
    // The whole panel is painted, not just the dirty part, because later paints of other areas
    // copy from this image.
    vPaintBackground(pcImage, rcPanel);
    m_strBackgroundKey = std::move(strKey);
  }
  // Filled before the copy, so the image covers the colour again inside the panel and it remains
  // only beyond the right and bottom edges.
  if (rcDirty.right > rcPanel.right || rcDirty.bottom > rcPanel.bottom) vFillAltColour(pc, rcDirty);
  m_cBackgroundImage.vDraw(pc, rcPanel);
}

LONG32 CDevicePanelBase::lRightClickChannel(const CXPPoint& pt, bool bStripPage, const CBaseControl* pcEQGraph,
                                            ULONG32 ulInputs, ULONG32 ulChannels, ULONG32 ulFirstOutput,
                                            ULONG32 ulActive, LONG32 lGap) const {
  const LONG32 W = m_cClientSize.cx;
  const LONG32 H = m_cClientSize.cy;
  const LONG32 s6 = static_cast<LONG32>(ulScale(6)), s3 = static_cast<LONG32>(ulScale(3)),
               sGap = static_cast<LONG32>(ulScale(static_cast<ULONG32>(lGap)));
  // The graph takes precedence: when it is given, the strip arguments are not looked at.
  if (pcEQGraph) {
    const bool bIn = pt.x >= s6 && pt.x <= W - s3 && pt.y >= pcEQGraph->rcGetRect().bottom && pt.y <= H - s6;
    return bIn ? static_cast<LONG32>(ulActive) : -1;
  }
  // Below the margins the unsigned strip width would wrap to a huge one.
  if (!bStripPage || ulChannels == 0 || W < sGap + 2 * s6) return -1;
  if (pt.y < static_cast<LONG32>(ulScale(70)) || pt.y > H - s6) return -1;
  // Whole-number division; the remainder stays unused at the right. At scale 1, with W = 1000, a
  // gap of 8 and 6 channels, S = 980 / 6 = 163 and 2 units are left over.
  const LONG32 S = static_cast<LONG32>(static_cast<ULONG32>(W - sGap - 2 * s6) / ulChannels);
  for (ULONG32 c = 0; c < ulChannels; ++c) {
    // Outputs are shifted right by the gap. Continuing with 2 inputs, channel 1's box runs from
    // 172 to 329 and the first output's from 343 to 500; a click at 335 falls between them and
    // gives -1.
    const LONG32 lShift = c < ulInputs ? 0 : sGap;
    const LONG32 lL = s6 + lShift + S * static_cast<LONG32>(c) + s3;
    const LONG32 lR = s6 + lShift + S * static_cast<LONG32>(c + 1) - s3;
    if (pt.x >= lL && pt.x <= lR) return static_cast<LONG32>(c < ulInputs ? c : ulFirstOutput + (c - ulInputs));
  }
  return -1;
}

void CDevicePanelBase::vDeleteControls() {
  // From the back: erasing the front moved the whole list for every control.
  while (!m_cControls.empty()) {
    CBaseControl* pc = m_cControls.back();
    // Taken out before the delete, so m_cControls never holds a pointer to a control that is being
    // destroyed.
    m_cControls.pop_back();
    delete pc;
  }
  // These lists do not own their controls, which were deleted above, so they are just emptied. The
  // number of pages stays, ready for controls to be added again.
  for (CControlList& c : m_cPageControls) c.clear();
  m_cMeterControls.clear();
  m_cFocusControls.clear();
  // The active list may have been one of the pages; it now points to the main list, which is empty
  // at this moment.
  m_pcActiveControls = &m_cControls;
}
