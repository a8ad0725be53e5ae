#pragma once
// The Karvo panel's preset list: four recall-option boxes per row.
#include "Core/Controls/PresetListControl.h"

class CKarvoPresetControl : public CPresetListControl {
 public:
  CKarvoPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, LONG32 lNumPresets,
                      ULONG32 ulStyle);
  CXPString strGetClassName() override { return "CKarvoPresetControl"; }
};
