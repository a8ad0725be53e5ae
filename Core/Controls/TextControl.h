#pragma once
// The value box of the device panels: one parameter shown as text with its
// unit, typed in place, dragged like a fader, stepped with the arrow keys
// and the wheel. Values are converted to text by the parameter's type and
// the preferences (delay units, Q as bandwidth); typed text is converted
// back with its unit suffixes. Numbers are written and read in the C
// locale whatever the user's locale.
#include <memory>
#include <string>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/GraphImage.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CXPImage;
class CTextControl;

constexpr ULONG32 TEXT_STYLE_DRAG = 0x1;
constexpr ULONG32 TEXT_STYLE_NO_EDIT = 0x4;
constexpr ULONG32 TEXT_STYLE_GAIN_ONE_DECIMAL = 0x100;
constexpr ULONG32 TEXT_STYLE_GAIN_TWO_DIGITS = 0x200;
constexpr ULONG32 TEXT_STYLE_GAIN_INTEGER = 0x400;
constexpr ULONG32 TEXT_STYLE_UNITS = 0x1000;
constexpr ULONG32 TEXT_STYLE_FRAME = 0x10000;
constexpr ULONG32 TEXT_STYLE_FILL = 0x20000;
constexpr ULONG32 TEXT_STYLE_ALIGN_LEFT = 0x40000;
constexpr ULONG32 TEXT_STYLE_ALIGN_RIGHT = 0x100000;
constexpr ULONG32 TEXT_STYLE_ALIGN_TOP = 0x200000;
constexpr ULONG32 TEXT_STYLE_ALIGN_BOTTOM = 0x800000;
constexpr ULONG32 TEXT_STYLE_WHOLE_DB = 0x1000000;
constexpr ULONG32 TEXT_STYLE_K_NOTATION = 0x2000000;

// The characters a value box of the type keeps while the user types (each
// set starts with a blank; the letters are the unit suffixes understood);
// empty for a type that is not filtered.
std::string strTextControlAllowedChars(ULONG32 ulParamType);

// Hands an edited text to its box: applied unless cancelled, then, after
// Tab or Shift-Tab, the focus moves on.
class CTextControlDelegate : public CInPlaceEditDelegate {
 public:
  void vSetParent(CTextControl* pcParent);
  // Clears the cancel and tab flags before an edit.
  void vReset() { m_bCancelled = m_bTab = false; }
  void vEditEnded(const CXPString& strText, ULONG32 ulHow) override;
  bool m_bCancelled = false;
  bool m_bTab = false;

 private:
  CTextControl* m_pcParent = nullptr;  // not owned
};

struct TextControlDelegateImpl {
  std::unique_ptr<CTextControlDelegate> wrapped;
};

class CTextControl : public CBaseControl {
 public:
  CTextControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, LONG32 lMin, LONG32 lMax,
               CXPImage* pcBackground, ULONG32 ulStyle);
  ~CTextControl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  // The box under the text (its fill and frame by the style, no background
  // picture), as the control draws it; a panel whose background layer holds
  // it draws it there and sets m_bBoxInLayer.
  void vDrawBox(CXPGraphicsContext* pcContext) const;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  // Up and Down step the value (Shift from the platform); answers nothing:
  // the change reports its own rectangles.
  CXPRect rcOnKeyDown(ULONG32 ulKey, ULONG32 ulFlags) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPRect rcOnMouseLeave() override;
  bool bIsControlParam(const CParam& cParam) override;
  // Opens the in-place editor over the box.
  void vEditControlData() override;

  // The text shown for the current value (UTF-8).
  std::string strGetValueText();
  // Converts an edited text and sets the parameter; called when an edit
  // ends without cancel.
  void vSetTextAfterEdit(const CXPString& strText);
  // After an edit left with Tab: the panel moves the focus and edits on.
  void vTabToNextControl();
  void vTabToNextControl(bool bBackward);
  ULONG32 ulGetParamType();
  void vStepValue(bool bUp, bool bShift);

  bool bIsMuted();
  bool bHasMute() const { return bIsMuteCapableObject(m_cParamRef.ulGetObject()); }
  bool bIsDisabled() { return !bParamEnabled(); }
  bool bIsHidden() { return bParamHidden(); }
  // Positions in the step tables (see the .cpp).
  static ULONG32 ulFindFrequencyStep(ULONG32 ulValue);
  static ULONG32 ulFindQStep(ULONG32 ulValue);
  static const ULONG32* pulFrequencySteps();  // 299 entries
  static const ULONG32* pulQSteps();          // 109 entries

  TextControlDelegateImpl* m_textControlDelegateImpl = nullptr;
  CXPColour m_cTextColour;
  CXPColour m_cFrameColour;
  CXPColour m_cFillColour;
  CXPFont m_cFont;
  CXPImage* m_pcBackground;
  bool m_bBoxInLayer = false;  // the panel's background layer has the box: not drawn here
  LONG32 m_lMax;
  LONG32 m_lMin;
  LONG32 m_lDragTop = 0;
  LONG32 m_lDragBottom = 0;
  bool m_bDragging = false;
  bool m_bUndoRecorded = false;
  CXPPoint m_ptMouseDown;
  bool m_bEditStarted = false;

 private:
  CLayerImage m_cTextLayer;
  void vCreateDelegate();
  void vDeleteDelegate();
  bool bIsPhaseQ();
  bool bDragAllowed();
  void vWriteValue(const CParam& cOld, double dValue, std::vector<CXPRect>& cUpdateRects);
  void vDragTo(LONG32 lY, std::vector<CXPRect>& cUpdateRects);
  void vStepValueInto(bool bUp, bool bShift, std::vector<CXPRect>& cUpdateRects);
  CParam cValueFromText(const CParam& cCurrent, const std::string& strText, bool& bSet);
};
