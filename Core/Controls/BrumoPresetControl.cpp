#include "Core/Controls/BrumoPresetControl.h"

#include "Core/Core.h"
#include "Core/Devices/Device.h"

namespace {
// Brumo and Corvel: four options on parameter 19, box j on second channel j,
// names on 17. Tarvex: three options on parameter 17, boxes on second
// channels 0, 2 and 3, names on 15.
const SPresetListFamily g_sFourBoxes = {4, 19, {0, 1, 2, 3}, 17};
const SPresetListFamily g_sTarvex = {3, 17, {0, 2, 3, 0}, 15};
}  // namespace

const SPresetListFamily& sBrumoPresetListFamily(ULONG32 ulDeviceFamily) {
  return ulDeviceFamily == PRESET_LIST_FAMILY_TARVEX ? g_sTarvex : g_sFourBoxes;
}

CBrumoPresetControl::CBrumoPresetControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                         LONG32 lNumPresets, ULONG32 ulStyle)
    : CPresetListControl(pcParent, rc, cParamRef, lNumPresets, ulStyle, g_sFourBoxes) {}

const SPresetListFamily& CBrumoPresetControl::sFamily() const {
  if (m_psFamily) return *m_psFamily;
  CDevice* pcDevice = pcCore()->pcFindDevice(m_cParamRef.ulGetDeviceID());
  if (!pcDevice) return g_sFourBoxes;
  m_psFamily = &sBrumoPresetListFamily(pcDevice->ulGetDeviceFamily());
  return *m_psFamily;
}
