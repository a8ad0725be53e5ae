#pragma once
// The preset list on the Scarn panel's Mixer view: the shared list with the
// family's four recall-flag boxes (mute outputs; inputs, matrix and outputs
// recalled) and its name parameter.
#include "Core/Controls/PresetListControl.h"

// Scarn: the flags on parameter 14 (box j on second channel j), names on 12.
const SPresetListFamily& sScarnPresetListFamily();

class CScarnPresetControl : public CPresetListControl {
 public:
  CScarnPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulNumRows,
                      ULONG32 ulStyle);
  CXPString strGetClassName() override { return "CScarnPresetControl"; }

  // No editor and no rename in progress (the construction's end).
  void vInitEditState();
};
