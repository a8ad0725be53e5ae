#include "Core/Controls/KarvoPresetControl.h"

namespace {
// Options: parameter 18, box j on second channel j; a rename writes the name
// parameter 16.
const SPresetListFamily g_sKarvoPresets = {4, 18, {0, 1, 2, 3}, 16};
}  // namespace

CKarvoPresetControl::CKarvoPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                         LONG32 lNumPresets, ULONG32 ulStyle)
    : CPresetListControl(pcParent, rc, cParamRef, lNumPresets, ulStyle, g_sKarvoPresets) {}
