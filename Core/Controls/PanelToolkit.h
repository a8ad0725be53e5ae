#pragma once
// What every device family's control panel builds with: the pictures its
// panels share, the placing of controls and the painting of the background
// layer's boxes and captions. Main thread only.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/XPFont.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"
#include "Core/XPRect.h"
#include "Core/XPTypes.h"


// Images loaded by name on the first acquire and kept after the last
// release, until another image loader is installed: the pictures a family's
// panels, or a class of controls, share.
class CSharedIcons {
 public:
  void vAcquire(const std::vector<std::string>& vecNames);
  void vRelease();
  // Null for a name not loaded. Looked up without building a string: panels
  // ask for their pictures by literal name at every construction.
  CXPImage* pcGet(std::string_view strName) const;
  // 0 for a name not loaded.
  LONG32 lGetWidth(std::string_view strName) const;
  LONG32 lGetHeight(std::string_view strName) const;
  LONG32 lGetUseCount() const { return m_lCount; }

 private:
  // A panel asks hundreds of times per construction and per layout: an
  // open-addressed index over the map's names answers with one comparison.
  static size_t ulSlot(std::string_view str, size_t ulMask);
  LONG32 m_lCount = 0;
  ULONG32 m_ulLoaderGeneration = 0;  // of the loader the pictures came from
  std::map<std::string, std::unique_ptr<CXPImage>, std::less<>> m_mapImages;
  std::vector<std::pair<std::string_view, CXPImage*>> m_vecIndex;  // size a power of two, or empty
};

class CButtonControl;
class CEQGraphBase;
class CPEQControl;

// The caption of a button and its font size in points; returns the button.
CButtonControl* pcWithCaption(CButtonControl* pc, const char* pchText, ULONG32 ulFontSize);
// The look of a family's EQ graph: the brand accent under the curves, light
// curves, the panel's alternate colour in the margins.
void vSetGraphLook(CEQGraphBase* pc, ULONG32 ulAccentColour, ULONG32 ulMarginColour);
// Each of the n graphs gets the others, in order, as the curves it shows in
// the global view.
void vLinkGlobalGraphs(CPEQControl* const* apcGraphs, ULONG32 ulCount);

// The controls of one dynamic-EQ band on a family's DEQ page.
struct SDEQBandControls {
  CBaseControl* pcType;
  CBaseControl* pcMaxEffect;
  CBaseControl* pcFreq;
  CBaseControl* pcQ;
  CBaseControl* pcBypass;
  CBaseControl* pcThreshold;
  CBaseControl* pcAttack;
  CBaseControl* pcRelease;
  CBaseControl* pcRatio;
  CBaseControl* pcMode;
  CBaseControl* pcGraph;
};
// Points each at its parameter of the channel's DEQ band (object word 6):
// type 4, maximum effect 1, frequency 2, Q 3, bypass 11, threshold 5,
// attack 7, release 8, ratio 6, mode 10, dynamics graph 0.
void vBindDEQBand(const SDEQBandControls& s, ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulBand);

// Sets the visible flag of each control given (null ones skipped): the page
// rules of the family panels.
inline void vShowControl(CBaseControl* pc, bool bShow) {
  if (pc) pc->vSetVisible(bShow);
}
template <class... T>
void vShowControls(bool bShow, T*... pc) {
  (vShowControl(pc, bShow), ...);
}

namespace PanelLayout {

// The pitch of n equal columns in lSpan: unsigned division, and 0 for a
// panel narrower than its margins rather than a wrapped width.
inline LONG32 lPitch(LONG32 lSpan, ULONG32 n) {
  if (lSpan < 0 || n == 0) return 0;
  return static_cast<LONG32>(static_cast<ULONG32>(lSpan) / n);
}
// A length in layout units scaled for the screen.
inline LONG32 S(LONG32 l) { return static_cast<LONG32>(ulScale(static_cast<ULONG32>(l))); }
// A rectangle of w x h layout units at the origin: a control's first size.
inline CXPRect rcSize(LONG32 w, LONG32 h) {
  return CXPRect(0, 0, static_cast<LONG32>(ulScale(w)), static_cast<LONG32>(ulScale(h)));
}
inline LONG32 lWidth(CBaseControl* pc) { return pc->rcGetRect().lGetWidth(); }
inline LONG32 lHeight(CBaseControl* pc) { return pc->rcGetRect().lGetHeight(); }
// Keeps the control's size, top-left corner at (x, y).
inline void vPlace(CBaseControl* pc, LONG32 x, LONG32 y) {
  if (pc) pc->vSetRect(CXPRect(x, y, x + lWidth(pc), y + lHeight(pc)));
}
// Horizontally centred on c (halves toward zero), top y, given height.
inline void vCentre(CBaseControl* pc, LONG32 c, LONG32 y, LONG32 h) {
  if (!pc) return;
  const LONG32 w = lWidth(pc);
  pc->vSetRect(CXPRect(c - w / 2, y, c + w / 2, y + h));
}
inline void vCentre(CBaseControl* pc, LONG32 c, LONG32 y) {
  if (pc) vCentre(pc, c, y, lHeight(pc));
}
inline void vSet(CBaseControl* pc, LONG32 l, LONG32 t, LONG32 r, LONG32 b) {
  if (pc) pc->vSetRect(CXPRect(l, t, r, b));
}
// The same, with the rectangle normalised first: a panel too small for its
// margins gets swapped edges, never a rejected layout.
inline void vRect(CBaseControl* pc, LONG32 l, LONG32 t, LONG32 r, LONG32 b) {
  if (!pc) return;
  CXPRect rc(l, t, r, b);
  rc.vNormalise();
  pc->vSetRect(rc);
}
// Keeps the control's size, top-left corner at (x, y), normalised.
inline void vAt(CBaseControl* pc, LONG32 x, LONG32 y) {
  if (pc) vRect(pc, x, y, x + lWidth(pc), y + lHeight(pc));
}
// Centred on x (an odd width loses one unit), top y, height h, normalised.
inline void vMid(CBaseControl* pc, LONG32 x, LONG32 y, LONG32 h) {
  if (!pc) return;
  const LONG32 w = lWidth(pc);
  vRect(pc, x - w / 2, y, x + w / 2, y + h);
}
inline void vMid(CBaseControl* pc, LONG32 x, LONG32 y) {
  if (pc) vMid(pc, x, y, lHeight(pc));
}
// The caption above a control: (left, top - h, right, top), or widened.
inline CXPRect rcAbove(CBaseControl* pc, LONG32 h, LONG32 lWiden = 0) {
  const CXPRect& r = pc->rcGetRect();
  return CXPRect(r.left - lWiden, r.top - h, r.right + lWiden, r.top);
}

}  // namespace PanelLayout

// The buttons' fill of the Corvel and Tarvex panels: the Trelis burgundy,
// the Marvik purple, the Sendra grey, else the maker's own.
inline ULONG32 ulMakerPanelColour(bool bTrelis, bool bMarvik, bool bSendra) {
  if (bTrelis) return 0xFF811B50u;
  if (bMarvik) return 0xFF6B006Bu;
  if (bSendra) return 0xFF2B2B2Bu;
  return 0xFF009CBEu;
}
// The lines of a text cut at each line feed; the text after the last line
// feed is a line too only with bKeepUnterminated.
std::vector<std::string> vecTextLines(const std::string& str, bool bKeepUnterminated);
// "vA.B.C.D available" for a firmware version a*10000000 + b*100000 +
// c*1000 + d.
std::string strFirmwareAvailableText(ULONG32 ulVersion);

// The frame of the device name's box: the Grelt blue, the Trelis pink, else
// the maker's own.
inline CXPColour cNameFrameColour(bool bGrelt, bool bTrelis) {
  return bGrelt ? CXPColour(255, 17, 96, 197) : bTrelis ? CXPColour(255, 193, 41, 120) : CXPColour(255, 0, 156, 190);
}

// Edges touching count as meeting: a caption on a dirty rectangle's border
// is repainted.
inline bool bRectsMeet(const CXPRect& rc, const CXPRect& rcDirty) {
  return rc.left <= rcDirty.right && rc.right >= rcDirty.left && rc.bottom >= rcDirty.top && rc.top <= rcDirty.bottom;
}

// The painting of one background layer: each item is tested against the
// dirty rectangle and skipped when it does not meet it.
struct SPanelPainter {
  CXPGraphicsContext* pc;
  CXPRect rcDirty;
  CXPFont& cFont;

  static const CXPColour& cWhite() {
    static const CXPColour c(255, 255, 255, 255);
    return c;
  }
  void vDarkBox(const CXPRect& rc) const {
    if (bRectsMeet(rc, rcDirty)) vFillRoundedRectRGBA(pc, rc, PanelLayout::S(5), 0.1f, 0.1f, 0.1f, 0.5f);
  }
  void vGreyBox(const CXPRect& rc) const {
    if (bRectsMeet(rc, rcDirty)) vFillRoundedRectRGBA(pc, rc, PanelLayout::S(3), 0.5f, 0.5f, 0.5f, 0.5f);
  }
  void vBox(const CXPRect& rc, ULONG32 ulRadius, float r, float g, float b, float a) const {
    if (bRectsMeet(rc, rcDirty)) vFillRoundedRectRGBA(pc, rc, PanelLayout::S(static_cast<LONG32>(ulRadius)), r, g, b, a);
  }
  // A rounded frame of line width 1.
  void vFrame(const CXPRect& rc, const CXPColour& cColour = cWhite()) const {
    if (bRectsMeet(rc, rcDirty)) vStrokeRoundedRectColour(pc, rc, PanelLayout::S(5), 1, cColour);
  }
  // One strip of the all-channels look from x0 to x1: a dark box (an input)
  // or a pale one, framed white, 70 down to 6 above the bottom H, with its
  // label of size 9 at the top.
  void vChannelStrip(LONG32 x0, LONG32 x1, LONG32 H, bool bInput, const std::string& strLabel, ULONG32 ulAlign) const;
  // A group box with its caption centre-bottom, 3 units above the box's
  // bottom (the boxes around the tabs and the channel buttons).
  void vCaptionedBox(const CXPRect& rc, const std::string& strCaption) const {
    vDarkBox(rc);
    vText(CXPRect(rc.left, rc.top, rc.right, rc.bottom - PanelLayout::S(3)), 10, strCaption,
          XP_TEXT_HCENTRE | XP_TEXT_BOTTOM);
  }
  // A caption of size 8 right above a value box whose top is lTop, between
  // lLeft and lRight; with a second line the first goes one line higher.
  void vCaptionAbove(LONG32 lLeft, LONG32 lRight, LONG32 lTop, const char* pchFirst,
                     const char* pchSecond = nullptr) const {
    using PanelLayout::S;
    const LONG32 lLines = pchSecond ? 2 : 1;
    for (LONG32 k = 0; k < lLines; ++k) {
      const LONG32 lLineTop = lTop - S(12) - S(10) * (lLines - 1 - k);
      vText(CXPRect(lLeft, lLineTop, lRight, lLineTop + S(10)), 8, k == 0 ? pchFirst : pchSecond,
            XP_TEXT_HCENTRE | XP_TEXT_VCENTRE);
    }
  }
  // The layer's header, alike on the family panels: the panel's alternate
  // colour ulAltColour over the dirty rectangle, the global-mute frame (6
  // wide, round the whole W x H panel, untested), the dark box of the
  // device name rcNameText (its bottom 2 higher) framed in cNameFrame, and
  // with bUpdate the firmware notice ending in pcWarning at the box's right
  // end (untested, as the notice must show whatever is repainted). Without
  // bNameFrame the name's box is not framed.
  void vHeader(ULONG32 ulAltColour, bool bGlobalMute, LONG32 W, LONG32 H, const CXPRect& rcNameText,
               const CXPColour& cNameFrame, CXPImage* pcWarning, bool bUpdate, bool bNameFrame = true) const;
  // The boxes round the channel buttons of the EQ and DEQ pages: "Inputs"
  // round rcIn0 .. rcInN, "Outputs" round rcOut0 .. rcOutN (each when
  // asked), and a box without caption behind the linked names, from 6 to
  // 12 left of the first input's button, on the outputs' row.
  void vChannelSelectorBoxes(const CXPRect& rcIn0, const CXPRect& rcInN, const CXPRect& rcOut0, const CXPRect& rcOutN,
                             bool bInputs, bool bOutputs) const;
  // The controls captioned in one column of the EQ page: a band's type
  // button, gain, Q and frequency boxes, or a filter's type button and
  // frequency box (no gain, no Q).
  struct SEQColumn {
    CBaseControl* pcType;
    CBaseControl* pcFreq;
    CBaseControl* pcGain;
    CBaseControl* pcQ;
  };
  // The captions of one EQ column's controls: "Type" over the type button
  // (widened by 10, 15 up), "Gain" and "Q" ("BW" with bBandwidth) right
  // above their boxes, "Frequency" ("Freq" with bShortFreq) above its box
  // widened by 10; a column without gain or Q gets neither.
  void vEQColumnCaptions(const SEQColumn& c, bool bBandwidth, bool bShortFreq) const;
  // The EQ page under the graph rcGraph: the dark box below it, the "Bypass
  // All EQ" box left of the channel's button pcBypassAll (grown to hold its
  // caption), and nColumns columns of (W - 12) / nColumns: "HPF" first,
  // "LPF" last when bLastIsLPF, the band number between, with the
  // captions of fnColumn(k)'s controls ("BW" for "Q" with bBandwidth,
  // "Freq" for "Frequency" with bShortFreq).
  // With bBoxHoldsButton the box reaches over the button too.
  void vEQPage(LONG32 W, LONG32 H, const CXPRect& rcGraph, CBaseControl* pcBypassAll, LONG32 nColumns, bool bLastIsLPF,
               bool bBandwidth, bool bShortFreq, const std::function<SEQColumn(LONG32)>& fnColumn,
               bool bBoxHoldsButton = false) const;
  // The Presets page: the list's box (6, 70, 406, H - 6) with its caption
  // and the recall-option headings rotated over the list rcList's last
  // columns (14 apart, the last 5 in from its right), the "Current
  // Settings" and "Preset Library" boxes with captions of lFileCaptionSize.
  void vPresetsPage(LONG32 W, LONG32 H, const CXPRect& rcList, LONG32 lFileCaptionSize,
                    std::initializer_list<const char*> ilHeadings = {"Mute On Recall", "Recall Inputs", "Recall Matrix",
                                                                     "Recall Outputs"}) const;
  // The System page: the information box with the device's text, one line
  // per line feed (a last line without one included); beside a shown
  // upgrade button pcUpgrade the version of the newest firmware file
  // (ulVersion, 0 for none); with bModeBox the input / output mode box and
  // the labels of the pair selectors apcPairs (inputs A&B, C&D, outputs
  // 1&2 to 7&8) the device has.
  void vSystemPage(const std::string& strInfo, CBaseControl* pcUpgrade, ULONG32 ulVersion, bool bModeBox,
                   bool bInputPairs, bool bOutputPairs, const std::vector<CBaseControl*>& apcPairs) const;
  // The width of the text drawn at lSize layout points in the panel's face.
  LONG32 lTextWidth(const std::string& str, LONG32 lSize) const {
    pc->vSaveState();
    pc->vSelectFont(cFont.strGetFace(), PanelLayout::S(lSize) * 1.1);
    const LONG32 l = static_cast<LONG32>(pc->dGetTextWidth(str));
    pc->vRestoreState();
    return l;
  }
  // Text that belongs to a box already tested: drawn without a test of its
  // own.
  void vTextUntested(const CXPRect& rc, LONG32 lSize, const std::string& str, ULONG32 ulAlign,
                     const CXPColour& cColour = cWhite()) const {
    cFont.vSetFont(cFont.strGetFace(), cFont.cGetColour(), static_cast<float>(lSize));
    vDrawText(pc, rc, cFont.strGetFace(), PanelLayout::S(lSize), str, ulAlign, cColour);
  }
  // Text of lSize layout points in the panel's font face.
  void vText(const CXPRect& rc, LONG32 lSize, const std::string& str, ULONG32 ulAlign,
             const CXPColour& cColour = cWhite()) const {
    if (!bRectsMeet(rc, rcDirty)) return;
    cFont.vSetFont(cFont.strGetFace(), cFont.cGetColour(), static_cast<float>(lSize));
    vDrawText(pc, rc, cFont.strGetFace(), PanelLayout::S(lSize), str, ulAlign, cColour);
  }
};
