/*
 * Supplies the behaviour that controls share: access to their parameter through the core, mouse
 * capture and hover state, vertical drag arithmetic and text cleaning for display. Values are read
 * from the core each time and not kept here. Capture and focus live in the parent panel, which the
 * control updates or asks through its back pointer. Many methods return or collect the rectangles
 * that need repainting.
 */
#include "Core/Controls/BaseControl.h"

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/UndoRedo.h"
#include "Core/XPAssert.h"

CBaseControl::CBaseControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                           ULONG32 ulStyle)
    : m_pcParent(pcParent), m_cParamRef(cParamRef), m_ulStyle(ulStyle), m_rcControl(rcControl) {}

CBaseControl::~CBaseControl() {
  // A panel must never be left pointing at a freed control.
  if (!m_pcParent) return;
  if (m_pcParent->m_pcCaptureControl == this) m_pcParent->m_pcCaptureControl = nullptr;
  if (m_pcParent->m_pcFocusControl == this) m_pcParent->m_pcFocusControl = nullptr;
  if (m_pcParent->m_pcMouseOverControl == this) m_pcParent->m_pcMouseOverControl = nullptr;
}

void CBaseControl::vSetParamRef(const CParamRef& cParamRef) { m_cParamRef = cParamRef; }
CXPRect CBaseControl::rcOnKeyDown(ULONG32, ULONG32) { return CXPRect(); }
CXPString CBaseControl::strGetClassName() { return "CBaseControl"; }
void CBaseControl::vSetRect(const CXPRect& rc) {
  // The stamp moves only on a real change, since each step makes panels build their position index
  // again.
  if (!(m_rcControl == rc)) vNoteGeometryChange();
  m_rcControl = rc;
}
// An override that reaches beyond m_rcControl must also make bUpdateRectIsControlRect answer
// false, or the panel's index would miss the control.
CXPRect CBaseControl::rcGetUpdateRect() { return m_rcControl; }
CXPRect CBaseControl::rcGetValueRect() { return m_rcControl; }

CXPRect CBaseControl::rcOnMouseLeave() {
  m_bMouseOver = false;
  return rcGetUpdateRect();
}

CXPRect CBaseControl::rcOnMouseEnter() {
  m_bMouseOver = true;
  return rcGetUpdateRect();
}

CXPRect CBaseControl::rcOnKillFocus() { return m_rcControl; }
bool CBaseControl::bIsVisible() { return m_bVisible; }
void CBaseControl::vSetVisible(bool bVisible) {
  if (m_bVisible != bVisible) vNoteGeometryChange();
  m_bVisible = bVisible;
}
bool CBaseControl::bIsControlParam(const CParam& cParam) { return cParam.cGetParamRef() == m_cParamRef; }
void CBaseControl::vEditControlData() {}

double CBaseControl::dNumericValue(const CParam& c) {
  // A gain of -600 read as an unsigned word would come out as 4294966696.
  return c.ulGetParamType() == PARAM_GAIN ? static_cast<double>(c.lGetValue()) : static_cast<double>(c.ulGetValue());
}

// Works without a parent panel too, but then the global core must already exist.
CCore* CBaseControl::pcCore() const {
  CCore* pc = m_pcParent ? m_pcParent->pcGetCore() : nullptr;
  if (!pc) pc = gvpCore;
  XP_ASSERT(pc);
  return pc;
}

CParam CBaseControl::cReadValue() const { return pcCore()->cGetParameter(m_cParamRef); }
CParam CBaseControl::cReadParam(const CParamRef& cRef) const { return pcCore()->cGetParameter(cRef); }
bool CBaseControl::bParamEnabled() const { return pcCore()->bParameterEnabled(m_cParamRef); }
bool CBaseControl::bParamHidden() const { return pcCore()->bParameterHidden(m_cParamRef); }

CParamRef CBaseControl::cMuteRef() const {
  return CParamRef(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), m_cParamRef.ulGetObject(), 1,
                   m_cParamRef.ulGetIndex(), m_cParamRef.ulGetSubChannel());
}

bool CBaseControl::bObjectMuted() const {
  // The kind is checked before the read because parameter 1 stands for a mute only on these kinds.
  if (!bIsMuteCapableObject(m_cParamRef.ulGetObject())) return false;
  return cReadParam(cMuteRef()).ulGetValue() == 1;
}

void CBaseControl::vWrite(CParam& cParam, std::vector<CXPRect>& cUpdateRects) {
  pcCore()->vSetParameter(&cParam, cUpdateRects, m_pcParent, true, false, true);
}

void CBaseControl::vPushUndo(const CParam& cValue) {
  // The record holds its own copy of the value, so the caller may change or drop cValue
  // afterwards. Both new objects are handed over and not freed here.
  pcCore()->vAddUndoObject(new CUndoRedoObject(UNDO_REDO_SET_PARAMETERS, new CParam(cValue)));
}

void CBaseControl::vCaptureMouse() {
  if (m_pcParent) m_pcParent->m_pcCaptureControl = this;
}

void CBaseControl::vReleaseMouse() {
  // Capture is cleared whichever control holds it, so only the holder should call this.
  if (m_pcParent) m_pcParent->m_pcCaptureControl = nullptr;
}

bool CBaseControl::bMatchesObjectOf(const CParam& cParam, bool bCompareSubChannel) const {
  const CParamRef& c = cParam.cGetParamRef();
  return c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetChannel() &&
         c.ulGetObject() == m_cParamRef.ulGetObject() &&
         (!bCompareSubChannel || c.ulGetSubChannel() == m_cParamRef.ulGetSubChannel()) &&
         m_cParamRef.ulGetParameter() <= 1;
}

CXPRect CBaseControl::rcLeaveWithUpdateRect() {
  // The flag is cleared before rcGetUpdateRect is called, because an override may size its
  // rectangle by the hover state.
  m_bMouseOver = false;
  CXPRect rc;
  const CXPRect rcUpdate = rcGetUpdateRect();
  bUnionRect(rc, m_rcControl, rcUpdate);
  return rc;
}

// bDragging is the calling control's own flag, passed by reference because this class keeps no
// drag state.
void CBaseControl::vEndDrag(bool& bDragging, std::vector<CXPRect>& cUpdateRects) {
  bDragging = false;
  cUpdateRects.push_back(m_rcControl);
  vReleaseMouse();
}

bool CBaseControl::bHasFocus() const { return m_pcParent && m_pcParent->bIsFocusControl(this); }

namespace {
double dLimit01(double d) { return d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d); }
}  // namespace

// With fraction 0.25 and a press at 200 the span runs from 125 to 225, and dDragFraction at 200
// gives 25 / 100 = 0.25 again. Moving up to 150 gives 0.75.
void CBaseControl::vSetDragSpan(double dFraction, LONG32 lY, LONG32& lTop, LONG32& lBottom) {
  const double d = dLimit01(dFraction);
  lTop = lY - static_cast<LONG32>((1.0 - d) * 100.0);
  lBottom = lY + static_cast<LONG32>(d * 100.0);
}

double CBaseControl::dDragFraction(LONG32 lTop, LONG32 lBottom, LONG32 lY) {
  // An empty span would divide by zero. The actual span is used below because truncation in
  // vSetDragSpan can leave 99 instead of 100.
  if (lBottom == lTop) return 0.0;
  return dLimit01(static_cast<double>(lBottom - lY) / static_cast<double>(lBottom - lTop));
}

std::string strUTF8ForDisplay(const std::string& str) {
  std::string strOut;
  strOut.reserve(str.size());
  const size_t n = str.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(str[i]);
    size_t ulLen = 0;
    ULONG32 ulMin = 0;
    if (c < 0x80) ulLen = 1;
    else if ((c & 0xE0) == 0xC0) { ulLen = 2; ulMin = 0x80; }
    else if ((c & 0xF0) == 0xE0) { ulLen = 3; ulMin = 0x800; }
    else if ((c & 0xF8) == 0xF0) { ulLen = 4; ulMin = 0x10000; }
    // A stray continuation byte has length 0, and a sequence cut off by the end of the string
    // fails the second test.
    bool bValid = ulLen > 0 && i + ulLen <= n;
    // The mask strips the length bits from the lead byte: for three bytes 0x7F >> 3 leaves the low
    // four.
    ULONG32 ulCode = ulLen == 1 ? c : (c & (0x7F >> ulLen));
    for (size_t k = 1; bValid && k < ulLen; ++k) {
      const unsigned char cc = static_cast<unsigned char>(str[i + k]);
      if ((cc & 0xC0) != 0x80) bValid = false;
      // Each continuation byte adds six bits: E2 82 AC goes 2, 130, 8364, which is U+20AC.
      ulCode = (ulCode << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (bValid && ulLen > 1 && (ulCode < ulMin || ulCode > 0x10FFFF || (ulCode >= 0xD800 && ulCode <= 0xDFFF)))
      bValid = false;
    if (bValid) {
      strOut.append(str, i, ulLen);
      i += ulLen;
    } else {
      // Only bytes from 0x80 up get here, so two output bytes are enough: 0xE9 becomes C3 A9.
      strOut += static_cast<char>(0xC0 | (c >> 6));
      strOut += static_cast<char>(0x80 | (c & 0x3F));
      // Only the one byte is skipped, so a valid sequence starting right after a broken lead byte
      // is still found.
      ++i;
    }
  }
  return strOut;
}
