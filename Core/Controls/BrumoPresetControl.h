#pragma once
// The preset list of the Brumo panel, which the Corvel and Tarvex panels
// embed too: the family of the device its parameter addresses picks the
// row of the table (boxes per row, the options' and the name's parameters).
#include "Core/Controls/PresetListControl.h"

// Device families (ulGetDeviceFamily) whose panels embed this list.
enum : ULONG32 { PRESET_LIST_FAMILY_BRUMO = 2, PRESET_LIST_FAMILY_CORVEL = 5, PRESET_LIST_FAMILY_TARVEX = 6 };

// The table's row for a family; a family not in the table gets the Brumo row.
const SPresetListFamily& sBrumoPresetListFamily(ULONG32 ulDeviceFamily);

class CBrumoPresetControl : public CPresetListControl {
 public:
  CBrumoPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, LONG32 lNumPresets,
                      ULONG32 ulStyle);
  CXPString strGetClassName() override { return "CBrumoPresetControl"; }

 protected:
  // The panel that embeds the list is built before its device joins the
  // system, so the device is looked up at first use and its row kept.
  const SPresetListFamily& sFamily() const override;

 private:
  mutable const SPresetListFamily* m_psFamily = nullptr;
};
