#pragma once
// The list of stored presets on a device panel's Presets page: one row per
// slot (number and name), the selected row highlighted, the recall-option
// boxes at each row's right end. It holds no values: rows, names, selection
// and options are read from the device through the system object at every
// drawing. A double click on the selected row's name renames the preset in
// place. What differs between families (boxes per row, the options' and the
// name's parameters) is the family's table.
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/GraphImage.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CPresetListControl;

// A family's preset list. The control's own parameter (the list) carries the
// names (element = row, second channel 0), the used flags (second channel 1)
// and the selection (element = number of rows).
struct SPresetListFamily {
  ULONG32 ulBoxes;                 // option boxes per row, at most 4
  ULONG32 ulOptionParameter;       // the recall options' parameter (element = row)
  ULONG32 aulOptionSubChannel[4];  // second channel of box j's option
  ULONG32 ulNameParameter;         // the parameter a rename writes (element = row)
};

// Ends a rename: hands the text to the list unless the edit was cancelled;
// Tab keeps the platform's default (it only ends the edit).
class CPresetListDelegate : public CInPlaceEditDelegate {
 public:
  // A null list is a programming error.
  void setParent(CPresetListControl* pcParent);
  CPresetListControl* pcGetParent() const { return m_pcParent; }
  void vEditEnded(const CXPString& strText, ULONG32 ulHow) override;
  bool m_bCancelled = false;

 private:
  CPresetListControl* m_pcParent = nullptr;  // not owned
};

struct SPresetListDelegateImpl {
  CPresetListDelegate* wrapped = nullptr;  // owned
};

class CPresetListControl : public CBaseControl {
 public:
  CPresetListControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, LONG32 lNumPresets,
                     ULONG32 ulStyle, const SPresetListFamily& sFamily);
  ~CPresetListControl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPRect rcOnMouseLeave() override;
  bool bIsControlParam(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CPresetListControl"; }

  void vRenameCurrentlySelectedPreset();
  void vSetCurrentlySelectedPresetName(const CXPString& strName);
  void vCreateDelegate();
  void vDeleteDelegate();

  CXPRect rcGetRowRect(ULONG32 ulRow) const;
  // Box j of a row; box ulBoxes - 1 ends at the row's right edge.
  CXPRect rcGetBoxRect(ULONG32 ulRow, ULONG32 ulBox) const;
  ULONG32 ulGetSelectedRow() const;

  SPresetListDelegateImpl* m_pcDelegate = nullptr;
  CXPColour m_cTextColour;
  CXPColour m_cFrameColour;
  CXPColour m_cBackgroundColour;
  CXPColour m_cSelectionColour;
  CXPFont m_cFont;
  bool m_bMouseDown = false;
  ULONG32 m_ulNumPresets;
  ULONG32 m_ulRenamePreset = 0;

  // The fill of the selected row (a panel sets its own colour).
  void vSetSelectionColour(const CXPColour& c) { m_cSelectionColour = c; }

 protected:
  // The table this list works by, asked at each use: a list that embeds in
  // several families' panels picks its row by the device it addresses.
  virtual const SPresetListFamily& sFamily() const { return m_sFamily; }

 private:
  CLayerImage m_cLayer;
  const SPresetListFamily m_sFamily;
  CParam cReadPart(ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulSubChannel) const;
  CParamRef cPartRef(ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulSubChannel) const;
};
