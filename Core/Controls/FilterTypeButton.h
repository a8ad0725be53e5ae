#pragma once
// What the two filter-type buttons share: a button body with the pop-up
// (the crossover list or the EQ-type strip) that opens on a click, follows
// the pointer while open, chooses a type with a second press and records an
// undo object for every choice; and the icons shared by all instances of a
// class, loaded with the first and freed with the last.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/XPImage.h"

class CFilterTypeButton : public CButtonControl {
 public:
  using CButtonControl::CButtonControl;

  // Control rectangle joined with the open pop-up, grown by 1.
  CXPRect rcGetUpdateRect() override;
  bool bUpdateRectIsControlRect() const override { return false; }
  CXPRect rcOnKillFocus() override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  // Opens or closes the pop-up.
  void vOnButtonClicked(std::vector<CXPRect>& cUpdateRects) override;

  virtual CXPRect rcGetListRect() = 0;
  bool bIsDisabled() { return !bParamEnabled(); }
  bool bIsHidden() { return bParamHidden(); }

  bool m_bListOpen = false;
  LONG32 m_lHoverItem = -1;

 protected:
  virtual ULONG32 ulGetNumItems() const = 0;
  virtual CXPRect& rcItem(ULONG32 i) = 0;
  virtual LONG32 lItemType(ULONG32 i) const = 0;
  // Lays the items out in the opened pop-up (L, T, B of its rectangle).
  virtual void vLayoutItems(const CXPRect& rcList) = 0;
  // Whether the pop-up follows the pointer and takes a choice now.
  virtual bool bTakesChoice() { return true; }

  // A pop-up w wide centred over the button from lTop above it to 7 above
  // it, kept inside the panel's visible width.
  CXPRect rcPopup(LONG32 lWidth, LONG32 lTopAbove) const;
  // The rounded balloon with its pointer down to the button.
  void vDrawBalloon(CXPGraphicsContext* pcContext);

 private:
  void vChoose(std::vector<CXPRect>& cUpdateRects);
  void vClose(std::vector<CXPRect>& cUpdateRects);
};
