#pragma once
// The list of stored presets on the Karvo panel's Presets page: one row per
// slot (number and name), the selected row highlighted, four recall-option
// boxes per row. It holds no values: rows, names, selection and options are
// read from the device through the system object at every drawing. A double
// click on the selected row's name renames the preset in place.
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CKarvoPresetControl;

// Ends a rename: hands the text to the list unless the edit was cancelled;
// Tab keeps the platform's default (it only ends the edit).
class KarvoPresetControlDelegate : public CInPlaceEditDelegate {
 public:
  // A null list is a programming error.
  void setParent(CKarvoPresetControl* pcParent);
  CKarvoPresetControl* pcGetParent() const { return m_pcParent; }
  void vEditEnded(const CXPString& strText, ULONG32 ulHow) override;
  bool m_bCancelled = false;

 private:
  CKarvoPresetControl* m_pcParent = nullptr;  // not owned
};

struct KarvoPresetControlDelegateImpl {
  KarvoPresetControlDelegate* wrapped = nullptr;  // owned
};

class CKarvoPresetControl : public CBaseControl {
 public:
  CKarvoPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, LONG32 lNumPresets,
                      ULONG32 ulStyle);
  ~CKarvoPresetControl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPRect rcOnMouseLeave() override;
  bool bIsControlParam(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CKarvoPresetControl"; }

  void vRenameCurrentlySelectedPreset();
  void vSetCurrentlySelectedPresetName(const CXPString& strName);
  void vCreateDelegate();
  void vDeleteDelegate();

  CXPRect rcGetRowRect(ULONG32 ulRow) const;
  // Box j (0 to 3) of a row.
  CXPRect rcGetBoxRect(ULONG32 ulRow, ULONG32 ulBox) const;
  ULONG32 ulGetSelectedRow() const;

  KarvoPresetControlDelegateImpl* m_pcDelegate = nullptr;
  CXPColour m_cTextColour;
  CXPColour m_cFrameColour;
  CXPColour m_cBackgroundColour;
  CXPColour m_cSelectionColour;
  CXPFont m_cFont;
  bool m_bMouseDown = false;
  ULONG32 m_ulNumPresets;
  ULONG32 m_ulRenamePreset = 0;

 private:
  CParam cReadPart(ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulSubChannel) const;
  CParamRef cPartRef(ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulSubChannel) const;
};
