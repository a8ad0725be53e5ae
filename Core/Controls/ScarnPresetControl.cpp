/*
 * Sets up the shared preset list with a fixed table of four option boxes per row, and starts it
 * with no delegate and rename row 0.
 */
#include "Core/Controls/ScarnPresetControl.h"

namespace {
const SPresetListFamily g_sScarn = {4, 14, {0, 1, 2, 3}, 12};
}  // namespace

const SPresetListFamily& sScarnPresetListFamily() { return g_sScarn; }

CScarnPresetControl::CScarnPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                         ULONG32 ulNumRows, ULONG32 ulStyle)
    : CPresetListControl(pcParent, rc, cParamRef, static_cast<LONG32>(ulNumRows), ulStyle, g_sScarn) {
  vInitEditState();
}

void CScarnPresetControl::vInitEditState() {
  vDeleteDelegate();
  m_ulRenamePreset = 0;
}
