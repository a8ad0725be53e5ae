// The wall panel's control panel: where its controls go for a size and the
// layer under them (background, global-mute frame, name backdrop, firmware
// notice, the captions of each page kind and the device information).
#include <mutex>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CaimoPageListControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/SourceSelectListControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/XPImage.h"

using PanelLayout::lHeight;
using PanelLayout::lWidth;
using PanelLayout::S;
using PanelLayout::vRect;

namespace {

constexpr ULONG32 LEFT_TOP = XP_TEXT_LEFT | XP_TEXT_TOP;
constexpr ULONG32 LEFT_MIDDLE = XP_TEXT_LEFT | XP_TEXT_VCENTRE;
constexpr ULONG32 RIGHT_MIDDLE = XP_TEXT_RIGHT | XP_TEXT_VCENTRE;

// Integer halving, so an odd width rounds down: left 10 and width 25 give 22.
LONG32 lCentre(CBaseControl* pc) { return pc->rcGetRect().left + pc->rcGetRect().lGetWidth() / 2; }
// Hands on a reference into the control, so a rectangle held across a move of that same control
// shows the new place. Where the old values must stay put, the callers below take a copy.
const CXPRect& rcOf(CBaseControl* pc) { return pc->rcGetRect(); }

// The add and remove buttons under a list, 5 either side of its centre.
void vPlaceAddRemove(CBaseControl* pcList, CBaseControl* pcAdd, CBaseControl* pcRemove) {
  // The list must already have its place, as the centre and the bottom are read from it. Both
  // buttons get the add button's height, so the row stays even. With the centre at 300, widths of
  // 40 and S(5) as 5, add spans 255 to 295 and remove 305 to 345.
  const LONG32 c = lCentre(pcList), y = rcOf(pcList).bottom + S(5);
  vRect(pcAdd, c - S(5) - lWidth(pcAdd), y, c - S(5), y + lHeight(pcAdd));
  vRect(pcRemove, c + S(5), y, c + S(5) + lWidth(pcRemove), y + lHeight(pcAdd));
}

// Two buttons right of a list, 5 above and 5 below its middle.
void vPlaceBeside(CBaseControl* pcList, CBaseControl* pcUpper, CBaseControl* pcLower) {
  // Like vPlaceAddRemove this reads the list's present place, so the list goes first. A list from
  // 150 with a height of 100 has its middle at 200: the upper button ends at 195 and the lower
  // starts at 205, both as high as the upper one.
  const CXPRect& rc = rcOf(pcList);
  const LONG32 mid = rc.top + rc.lGetHeight() / 2, x = rc.right + S(5);
  vRect(pcUpper, x, mid - S(5) - lHeight(pcUpper), x + lWidth(pcUpper), mid - S(5));
  vRect(pcLower, x, mid + S(5), x + lWidth(pcLower), mid + S(5) + lHeight(pcUpper));
}

}  // namespace

// Places the controls of every page kind, whichever is selected, since a later page switch need
// not lay out again. The order matters: most rectangles start from the edge of one placed just
// before. The device's mutex must not be held here, because bFirmwareUpdateAvailable locks it and
// a std::mutex cannot be locked twice by one thread.
void CCaimoControlPanel::vOnSize(const CXPRect& rcView) {
  const LONG32 W = rcView.right, H = rcView.bottom;
  CXPImage* pcLogoImage = pcSharedImage("CaimoLogoSmall");
  const LONG32 lLogoW = pcLogoImage ? pcLogoImage->GetWidth() : 0;
  const LONG32 lLogoH = pcLogoImage ? pcLogoImage->GetHeight() : 0;
  // The factor that brings the picture to a width of 100: one of 200 by 80 gives 0.5 and a height
  // of 40. Without a picture the factor is 0, which avoids dividing by zero and leaves a logo box
  // of no height.
  const float fAspect = lLogoW > 0 ? 100.0f / static_cast<float>(lLogoW) : 0.0f;
  vRect(m_pcLogo, S(6), S(6), S(106), S(6) + static_cast<LONG32>(static_cast<float>(lLogoH) * fAspect));
  const CXPRect& rcLogo = rcOf(m_pcLogo);
  // The 11 is the margin of 6 plus a gap of 5 before the identify button, whose width is taken off
  // as well.
  vRect(m_pcNameText, rcLogo.right + S(5), S(6), W - S(11) - lWidth(m_pcIdentifyButton), S(6) + lHeight(m_pcNameText));
  vRect(m_pcIdentifyButton, W - S(6) - lWidth(m_pcIdentifyButton), S(6), W - S(6), S(26));
  m_pcUpgradeFirmwareButton->vSetVisible(m_pcDevice->bFirmwareUpdateAvailable());
  vRect(m_pcUpgradeFirmwareButton, W - S(6) - lWidth(m_pcUpgradeFirmwareButton), S(67), W - S(6), S(87));
  // The bitmap button above and the lock button below take both side edges from the upgrade
  // button, which is therefore placed even while it is hidden.
  const CXPRect rcUp = rcOf(m_pcUpgradeFirmwareButton);
  vRect(m_pcSetBitmapButton, rcUp.left, rcUp.top - S(5) - lHeight(m_pcSetBitmapButton), rcUp.right, rcUp.top - S(5));
  vRect(m_pcLockButton, rcUp.left, rcUp.bottom + S(5), rcUp.right, rcUp.bottom + S(5) + lHeight(m_pcLockButton));

  // The page buttons in a row; the hidden source-select button keeps its place.
  CBaseControl* apcRow[] = {m_pcAddGainChangeButton, m_pcAddRoutingChangeButton, m_pcAddSourceSelectButton,
                            m_pcDeletePageItemButton, m_pcRenamePageItemButton};
  vRect(m_pcAddPresetRecallButton, rcLogo.left, S(67), rcLogo.left + lWidth(m_pcAddPresetRecallButton), S(87));
  CBaseControl* pcBefore = m_pcAddPresetRecallButton;
  // Each button starts 5 right of the one before and shares its top, so a change of one width
  // shifts all that follow. A first button from 6 to 86 puts the next at 91.
  for (CBaseControl* pc : apcRow) {
    const CXPRect& rc = rcOf(pcBefore);
    vRect(pc, rc.right + S(5), rc.top, rc.right + S(5) + lWidth(pc), rc.top + lHeight(pc));
    pcBefore = pc;
  }

  vRect(m_pcPageList, rcLogo.left + S(5), S(110), rcLogo.left + S(5) + lWidth(m_pcPageList),
        S(110) + lHeight(m_pcPageList));
  // A copy of the page list's place, the anchor for the time-out boxes below it and for the whole
  // right column.
  const CXPRect P = rcOf(m_pcPageList);
  vRect(m_pcScreensaverTimeoutText, P.left, P.bottom + S(5), P.left + S(50), P.bottom + S(20));
  const LONG32 lOff = rcOf(m_pcScreensaverTimeoutText).bottom + S(5);
  vRect(m_pcDisplayOffTimeoutText, P.left, lOff, P.left + S(50), lOff + S(15));

  const LONG32 x0 = P.right + S(5), x1 = W - S(6);
  // A list across the right column from its top, at its own height.
  auto vColumn = [&](CBaseControl* pc, LONG32 lTop) { vRect(pc, x0, lTop, x1, lTop + lHeight(pc)); };

  vColumn(m_pcPagePresetList, S(130));
  vPlaceAddRemove(m_pcPagePresetList, m_pcAddPresetButton, m_pcRemovePresetButton);
  vColumn(m_pcAvailablePresetList, rcOf(m_pcRemovePresetButton).bottom + S(5));

  // This list starts lower than the other kinds' lists to leave room for its settings. Unscaled,
  // the value boxes take 140 to 155, the two checks 165 to 180 and 190 to 205, and the caption
  // strip the 14 above 230.
  vColumn(m_pcPageGainList, S(230));
  auto vBox = [&](CBaseControl* pc, LONG32 lLeft, LONG32 lTop) { vRect(pc, lLeft, lTop, lLeft + S(50), lTop + S(15)); };
  // The boxes chain to the right from the list's left edge, so the list is placed first. Of the 70
  // before this box and the next, 60 hold the caption that vPaintBackground draws to the left.
  vBox(m_pcMinGainText, rcOf(m_pcPageGainList).left + S(70), S(140));
  vBox(m_pcMaxGainText, rcOf(m_pcMinGainText).right + S(70), S(140));
  vBox(m_pcGainStepCombo, rcOf(m_pcMaxGainText).right + S(70), S(140));
  vBox(m_pcPageGainText, rcOf(m_pcGainStepCombo).right + S(90), S(140));
  const LONG32 lCheckLeft = rcOf(m_pcPageGainList).left + S(15);
  vRect(m_pcDisplayAsPercentageCheck, lCheckLeft, rcOf(m_pcMinGainText).bottom + S(10), lCheckLeft + S(200),
        rcOf(m_pcMinGainText).bottom + S(25));
  vRect(m_pcMinimumValueMutesCheck, lCheckLeft, rcOf(m_pcDisplayAsPercentageCheck).bottom + S(10),
        lCheckLeft + S(200), rcOf(m_pcDisplayAsPercentageCheck).bottom + S(25));
  vPlaceAddRemove(m_pcPageGainList, m_pcAddGainButton, m_pcRemoveGainButton);
  vColumn(m_pcAvailableGainList, rcOf(m_pcRemoveGainButton).bottom + S(5));

  vColumn(m_pcPageMuteList, S(150));
  vPlaceAddRemove(m_pcPageMuteList, m_pcAddMuteButton, m_pcRemoveMuteButton);
  vColumn(m_pcAvailableMuteList, rcOf(m_pcRemoveMuteButton).bottom + S(5));

  // Two output lists either side of a lane holding "<<" above ">>".
  const LONG32 Cw = (W - S(6) - P.right - S(15) - lWidth(m_pcAddOutputButton)) / 2;
  // Cw is half of what the column leaves after the button lane and a gap of 5 on each side of it.
  // For a column from 200 to 600 and a button 30 wide, Cw is (400 - 10 - 30) / 2 = 180: lists at
  // 200 to 380 and 420 to 600, buttons at 385 to 415.
  vRect(m_pcPageOutputList, x0, S(150), x0 + Cw, S(150) + lHeight(m_pcPageOutputList));
  const LONG32 lOutH = lHeight(m_pcPageOutputList);
  vRect(m_pcAvailableOutputList, x1 - Cw, S(150), x1, S(150) + lOutH);
  const CXPRect rcOut = rcOf(m_pcPageOutputList);
  vPlaceBeside(m_pcPageOutputList, m_pcAddOutputButton, m_pcRemoveOutputButton);
  // As high as the output lists, whatever its own height.
  vRect(m_pcStateList, x0, rcOut.bottom + S(30), x0 + lWidth(m_pcStateList), rcOut.bottom + S(30) + lOutH);
  const CXPRect rcStates = rcOf(m_pcStateList);
  vPlaceBeside(m_pcStateList, m_pcAddStateButton, m_pcRemoveStateButton);
  vColumn(m_pcActiveSourceList, rcStates.bottom + S(20));
  vPlaceAddRemove(m_pcActiveSourceList, m_pcAddSourceButton, m_pcRemoveSourceButton);
  // The last list has no height of its own: it takes what is left down to the bottom margin.
  vRect(m_pcAvailableSourceList, x0, rcOf(m_pcRemoveSourceButton).bottom + S(5), x1, H - S(6));

  // Comes after the placing, so that whatever it shows already has its new rectangle.
  vShowPage();
  CCaimoPanelBase::vOnSize(rcView);
}

std::string CCaimoControlPanel::strBackgroundKey() {
  ULONG32 ulKind = 0;
  {
    // Held just for reading the kind, which stays 0 when no page is selected. It must be released
    // before bFirmwareUpdateAvailable below, which locks the same mutex.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    if (const CCaimoItemData* pc = m_pcDevice->pcSelectedPage()) ulKind = pc->ulGetItemType();
  }
  const bool bNotice = m_pcDevice->bIsConnected() && m_pcDevice->bFirmwareUpdateAvailable();
  // The information text and the boxes' places change without a page switch.
  std::string str = strCommonBackgroundKey(ulKind, 0, 0, 0, bNotice, m_pcUpgradeFirmwareButton->bIsVisible()) + " " +
                    m_pcDevice->strGetDeviceInfoText();
  // Three rectangles stand for the layout: the name box for the header, the page list for the
  // time-out boxes and information text under it, and the source list because it reaches the right
  // and bottom margins and so moves with the view's size.
  for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcNameText), static_cast<CBaseControl*>(m_pcPageList),
                           static_cast<CBaseControl*>(m_pcAvailableSourceList)}) {
    const CXPRect& rc = rcOf(pc);
    str += " " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
  }
  return str;
}

void CCaimoControlPanel::vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  if (rcDirty.lGetWidth() == 0 || rcDirty.lGetHeight() == 0) return;
  const SPanelPainter p{pc, rcDirty, m_cFont};
  const bool bNotice = m_pcDevice->bIsConnected() && m_pcDevice->bFirmwareUpdateAvailable();
  // The name's backdrop has no frame of its own: a clear one.
  p.vHeader(ulGetPanelAltColour(), m_pcCore && m_pcCore->bGetGlobalMute(), m_cClientSize.cx, m_cClientSize.cy,
            rcOf(m_pcNameText), CXPColour(0, 0, 0, 0), pcSharedImage("WarningIcon"), bNotice);

  // A caption over the 14 units above a list, drawn while the list shows.
  auto vStrip = [&](CBaseControl* pcList, const char* pch, ULONG32 ulAlign = LEFT_MIDDLE) {
    // Visibility picks the captions: no page kind is asked for here, so a caption comes and goes
    // with its list.
    if (pcList->bIsVisible()) p.vText(PanelLayout::rcAbove(pcList, S(14)), 11, pch, ulAlign);
  };
  auto vTitle = [&](CBaseControl* pcList, LONG32 w, const char* pch) {
    // Only the left edge comes from the list. The height is fixed at 110 to 135, so titles stand
    // level although the lists start at different tops.
    const LONG32 l = rcOf(pcList).left;
    if (pcList->bIsVisible()) p.vText(CXPRect(l, S(110), l + S(w), S(135)), 14, pch, LEFT_TOP);
  };
  // A value box's caption, then its dark backdrop.
  auto vBoxed = [&](CBaseControl* pcBox, const CXPRect& rcCaption, const char* pch) {
    if (!pcBox->bIsVisible()) return;
    p.vText(rcCaption, 11, pch, LEFT_MIDDLE);
    p.vBox(rcOf(pcBox), 2, 0.1f, 0.1f, 0.1f, 0.5f);
  };

  vTitle(m_pcPagePresetList, 150, "Recall Presets");
  for (CBaseControl* pcBox : {static_cast<CBaseControl*>(m_pcScreensaverTimeoutText),
                              static_cast<CBaseControl*>(m_pcDisplayOffTimeoutText)}) {
    const CXPRect& rc = rcOf(pcBox);
    vBoxed(pcBox, CXPRect(rc.right, rc.top, rc.right + S(300), rc.bottom),
           pcBox == m_pcScreensaverTimeoutText ? "Screensaver Timeout (seconds)" : "Display Off Timeout (seconds)");
  }
  // One row per line-feed-ended line of the information text.
  const CXPRect& rcOff = rcOf(m_pcDisplayOffTimeoutText);
  const LONG32 lInfoLeft = rcOf(m_pcPageList).left;
  // Tests the whole block once, 60 high or four rows of 15, and so skips fetching the text when
  // the dirty area lies elsewhere. The rows inside are then drawn without a test of their own.
  if (bRectsMeet(CXPRect(lInfoLeft, rcOff.bottom + S(10), lInfoLeft + S(300), rcOff.bottom + S(70)), rcDirty)) {
    const std::string strInfo = m_pcDevice->strGetDeviceInfoText();
    LONG32 y = rcOff.bottom + S(10);
    // Text after the last line feed is not drawn: "A\nB\nC" gives the rows A and B, 15 apart.
    for (size_t i = 0, j; (j = strInfo.find('\n', i)) != std::string::npos; i = j + 1, y += S(15))
      p.vTextUntested(CXPRect(lInfoLeft, y, lInfoLeft + S(300), y + S(15)), 10, strInfo.substr(i, j - i), LEFT_MIDDLE);
  }
  vStrip(m_pcAvailablePresetList, "Presets Available");

  vTitle(m_pcPageGainList, 150, "Gain Change");
  vStrip(m_pcPageGainList, "Gains Changed");
  vStrip(m_pcAvailableGainList, "Gains Available");
  if (m_pcAvailableGainList->bIsVisible()) {
    for (CBaseControl* pcBox : {static_cast<CBaseControl*>(m_pcMinGainText), static_cast<CBaseControl*>(m_pcMaxGainText)}) {
      const CXPRect& rc = rcOf(pcBox);
      // These captions start 60 left of their box, unlike the time-out captions, which stand to
      // the right.
      vBoxed(pcBox, CXPRect(rc.left - S(60), rc.top, rc.right, rc.bottom),
             pcBox == m_pcMinGainText ? "Min Gain" : "Max Gain");
    }
  }

  vTitle(m_pcPageMuteList, 250, "Routing Change & Mutes");
  vStrip(m_pcPageMuteList, "Mutes Changed");
  // Shares the strip with the caption before it: one is aligned left, the other right.
  vStrip(m_pcPageMuteList, "Mute State", RIGHT_MIDDLE);
  vStrip(m_pcAvailableMuteList, "Mutes Available");
}
