// View and channel switching of the Scarn control panel, and the refreshes
// the device asks for after wholesale changes. Every control exists from
// construction; these only show, hide and rebind.
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/ScarnPresetControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPAssert.h"

// --- the view switch ---

void CScarnControlPanel::vSetView(ULONG32 ulView) {
  // Stored before anything else because vSetActiveChannel tests this page to decide whether to
  // bind the DEQ controls, so a caller that switches both must set the view first.
  m_ulActivePage = ulView;
  auto vShow = [this](ULONG32 v, bool b) {
    switch (v) {
      case SCARN_VIEW_MIXER: vShowMixerView(b); break;
      case SCARN_VIEW_EQ: vShowEQView(b); break;
      default: vShowDEQView(b); break;
    }
  };
  // Row ulView lists the two views to hide, so the rows must keep the order of the view constants:
  // the EQ row, the second, holds Mixer and DEQ.
  static const ULONG32 aulHidden[SCARN_PANEL_NUM_VIEWS][SCARN_PANEL_NUM_VIEWS - 1] = {
      {SCARN_VIEW_EQ, SCARN_VIEW_DEQ}, {SCARN_VIEW_MIXER, SCARN_VIEW_DEQ}, {SCARN_VIEW_MIXER, SCARN_VIEW_EQ}};
  // The test guards the table index; a number past the last view shows and hides nothing here.
  if (ulView < SCARN_PANEL_NUM_VIEWS) vShowPageOverOthers(ulView, aulHidden[ulView], vShow);
  // Has to follow the switch: vShowEQView and vShowDEQView both show the "DEQ" button without
  // looking at the rate, and this takes it away again at, say, 96000.
  vShowDEQButtonForRate(m_pcDevice->ulGetUnitSampleRate());
}

void CScarnControlPanel::vShowDEQButtonForRate(ULONG32 ulSampleRate) {
  vShowControl(m_pcDEQViewButton, ulSampleRate == 48000);
}

void CScarnControlPanel::vShowMixerView(bool bShow) {
  vSetPageList(SCARN_VIEW_MIXER, bShow);
  // Two conditions, the view and newer firmware. The background writes the version under this
  // button only while it is visible, so the caption follows from this line.
  vShowControl(m_pcUpgradeFirmwareButton, bShow && m_pcDevice->bFirmwareUpdateAvailable());
}

// Both loops run to the arrays' sizes, not the unit's channel counts, so one call with bShow true
// shows the active channel's controls and also hides those of the other channels and of unused
// slots.
void CScarnControlPanel::vShowEQView(bool bShow) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 a = m_ulActiveChannel;
  for (ULONG32 i = 0; i < SCARN_PANEL_INPUTS; ++i) {
    // Channels number the inputs first, then the outputs. With 2 inputs, active channel 2 is the
    // first output; without i < nIn an input slot 2 would match it as well.
    const bool b = bShow && i < nIn && i == a;
    for (ULONG32 k = 0; k < SCARN_PANEL_INPUT_BANDS; ++k)
      vShowControls(b, m_pcInputPEQTypeButton[i][k], m_pcInputPEQGainText[i][k], m_pcInputPEQQText[i][k],
                    m_pcInputPEQFreqText[i][k], m_pcInputPEQBypassButton[i][k]);
    // The graphs are indexed by channel across inputs and outputs, so an input slot at or above
    // nIn hides a graph that belongs to an output. The output loop must therefore run second, to
    // show that graph again if its channel is active.
    vShowControls(b, m_pcPEQGraph[i], m_pcInputHPFTypeButton[i], m_pcInputHPFFreqText[i], m_pcInputHPFBypassButton[i]);
  }
  for (ULONG32 o = 0; o < SCARN_PANEL_OUTPUTS; ++o) {
    const ULONG32 c = nIn + o;
    const bool b = bShow && c == a;
    for (ULONG32 k = 0; k < SCARN_PANEL_OUTPUT_BANDS; ++k)
      vShowControls(b, m_pcOutputPEQTypeButton[o][k], m_pcOutputPEQGainText[o][k], m_pcOutputPEQQText[o][k],
                    m_pcOutputPEQFreqText[o][k], m_pcOutputPEQBypassButton[o][k]);
    // nIn + o can run past the last channel when the unit has more inputs than the fixed output
    // slots leave room for, so the graph index is checked first.
    if (c < SCARN_PANEL_CHANNELS) vShowControl(m_pcPEQGraph[c], b);
    vShowControls(b, m_pcOutputHPFTypeButton[o], m_pcOutputLPFTypeButton[o], m_pcOutputHPFFreqText[o],
                  m_pcOutputLPFFreqText[o], m_pcOutputLPFBypassButton[o]);
  }
  // The DEQ view uses these buttons and the header controls below too. Hiding this view hides them
  // for both, so the view to be shown must come after those to be hidden.
  for (CButtonControl* pc : m_pcChannelButton) vShowControl(pc, bShow);
  vShowControls(bShow, m_pcMixerViewButton, m_pcEQViewButton, m_pcDEQViewButton, m_pcFlashIDButton,
                m_pcLinkingButton, m_pcLogoControl, m_pcDeviceNameText);
}

void CScarnControlPanel::vShowDEQView(bool bShow) {
  // One comparison picks the set: for an output bInput is false, so s = 0 gives false and s = 1
  // gives true.
  const bool bInput = m_ulActiveChannel < m_pcDevice->ulGetNumInputChannels();
  for (CButtonControl* pc : m_pcChannelButton) vShowControl(pc, bShow);
  for (ULONG32 s = 0; s < SCARN_PANEL_DEQ_SETS; ++s) {
    // Set 0 serves the inputs, set 1 the outputs.
    const bool b = bShow && (s == 0) == bInput;
    for (ULONG32 k = 0; k < SCARN_PANEL_DEQ_BANDS; ++k)
      vShowControls(b, m_pcDEQTypeButton[s][k], m_pcDEQRangeText[s][k], m_pcDEQFreqText[s][k], m_pcDEQQText[s][k],
                    m_pcDEQBypassButton[s][k], m_pcDEQThresholdText[s][k], m_pcDEQAttackText[s][k],
                    m_pcDEQReleaseText[s][k], m_pcDEQRatioText[s][k], m_pcDEQModeCombo[s][k], m_pcDEQCompGraph[s][k]);
  }
  vShowControls(bShow, m_pcDEQGraph, m_pcMixerViewButton, m_pcEQViewButton, m_pcDEQViewButton, m_pcFlashIDButton,
                m_pcLinkingButton, m_pcLogoControl, m_pcDeviceNameText);
}

// --- the active channel ---

void CScarnControlPanel::vSetActiveChannel(ULONG32 ulChannel) {
  XP_ASSERT(ulChannel < m_pcDevice->ulGetNumChannels());
  // Outside the DEQ view the channel is only stored, and the binding waits until vShowDevicePage
  // calls this again. No EQ controls are swapped here: that takes another vShowEQView.
  if (m_ulActivePage == SCARN_VIEW_DEQ) vBindDEQ(ulChannel);
  m_ulActiveChannel = ulChannel;
}

void CScarnControlPanel::vBindDEQ(ULONG32 ulChannel) {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // The old channel's filters go first, or the graph would hold them beside the new channel's.
  m_pcDEQGraph->vRemoveAllFilters();
  m_pcDEQGraph->vSetParamRef(CParamRef(id, ulChannel, CScarnDevice::SCARN_OBJ_DEQ, 5, 0, 0));
  // Both sets are bound to the same channel, the hidden one included, so the binding need not know
  // whether the channel is an input or an output.
  for (ULONG32 s = 0; s < SCARN_PANEL_DEQ_SETS; ++s)
    for (ULONG32 b = 0; b < SCARN_PANEL_DEQ_BANDS; ++b)
      vBindDEQBand({m_pcDEQTypeButton[s][b], m_pcDEQRangeText[s][b], m_pcDEQFreqText[s][b], m_pcDEQQText[s][b],
                    m_pcDEQBypassButton[s][b], m_pcDEQThresholdText[s][b], m_pcDEQAttackText[s][b],
                    m_pcDEQReleaseText[s][b], m_pcDEQRatioText[s][b], m_pcDEQModeCombo[s][b], m_pcDEQCompGraph[s][b]},
                   id, ulChannel, b);
  // A band for which the device returns no filter object is left out of the graph.
  for (ULONG32 b = 0; b < SCARN_PANEL_DEQ_BANDS; ++b)
    if (CDEQObj* pc = m_pcDevice->poGetDEQ(ulChannel, b)) m_pcDEQGraph->vAddFilter(pc);
  m_pcDEQGraph->vInvalidateCurves();
}

// --- what the device asks ---

void CScarnControlPanel::vShowDevicePage(ULONG32 ulView) {
  vSetView(ulView);
  // The device set the channel before it asked for the view: entering the
  // DEQ view binds the DEQ controls to the channel highlighted, so edits
  // reach the channel shown.
  vSetActiveChannel(m_ulActiveChannel);
}

// Showing the current page again after the rate is applied brings visibility, the firmware button
// and the DEQ binding into line with the device's present state.
void CScarnControlPanel::vRefreshFromDevice() {
  vSetSampleRate(m_pcDevice->ulGetUnitSampleRate());
  vShowDevicePage(m_ulActivePage);
}

// ulGraphs is a bit mask, so one call can refresh several kinds of graph.
void CScarnControlPanel::vRecomputeFamilyGraphs(ULONG32 ulGraphs) {
  if (ulGraphs & GRAPH_EQ) vRefreshEQCurves();
  if (ulGraphs & GRAPH_DEQ) vRefreshDEQCurves();
  if (ulGraphs & GRAPH_COMPRESSOR) vRefreshCompressorCurves();
}

void CScarnControlPanel::vRefreshEQCurves() {
  for (ULONG32 c = 0; c < SCARN_PANEL_CHANNELS; ++c) {
    if (m_pcPEQGraph[c]) m_pcPEQGraph[c]->vInvalidateCurves();
    if (m_pcEQButton[c]) m_pcEQButton[c]->vInvalidateCurves();
  }
}

void CScarnControlPanel::vRefreshCompressorCurves() {
  for (CCompGraphControl* pc : m_pcCompGraph) {
    if (!pc) continue;
    // The curve is recalculated before the rectangle is set, so the redraw that follows uses the
    // new points.
    pc->vCalcCurve();
    // Setting the same rectangle marks the whole graph for its next redraw.
    pc->vSetRect(pc->rcGetRect());
  }
}

void CScarnControlPanel::vRefreshDEQCurves() { m_pcDEQGraph->vInvalidateCurves(); }

void CScarnControlPanel::vApplySampleRate(ULONG32 ulSampleRate) {
  for (CPEQControl* pc : m_pcPEQGraph)
    if (pc) pc->m_ulSampleRate = ulSampleRate;
  // Every rate offers the 48 dB crossover types.
  for (ULONG32 o = 0; o < SCARN_PANEL_OUTPUTS; ++o) {
    if (m_pcOutputHPFTypeButton[o]) m_pcOutputHPFTypeButton[o]->vShow48dBTypes(true);
    if (m_pcOutputLPFTypeButton[o]) m_pcOutputLPFTypeButton[o]->vShow48dBTypes(true);
  }
}

void CScarnControlPanel::vSetSampleRate(ULONG32 ulSampleRate) {
  vApplySampleRate(ulSampleRate);
  vShowDEQButtonForRate(ulSampleRate);
  vLayOut();
}

void CScarnControlPanel::vRenameCurrentlySelectedPreset() {
  // The list shows only in the Mixer view: a rename asked for elsewhere would
  // open the editor over a hidden list.
  if (m_ulActivePage == SCARN_VIEW_MIXER) m_pcPresetList->vRenameCurrentlySelectedPreset();
}
