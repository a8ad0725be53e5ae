#pragma once
// The control panel of one Scarn device: every control of its three views
// (Mixer, EQ, DEQ) is created once by the constructor
// (ScarnControlPanel.cpp), in the order the base walks them for drawing and
// hit-testing. View and channel switches only show and hide controls or
// rebind the DEQ controls (ScarnControlPanelPages.cpp); the layout and the
// background layer are ScarnControlPanelLayout.cpp and
// ScarnControlPanelDraw.cpp. Main thread only.
//
// Channels: 0 and 1 are the inputs, 2-3 (or 2-5) the outputs; arrays by
// channel have eight entries, by input or output four, and an entry the unit
// does not have stays null. The base's m_ulActivePage is the view shown
// (SCARN_VIEW_*), which the device reads back.
#include <string>
#include <vector>

#include "Core/Controls/FamilyPanel.h"

class CScarnDevice;
class CScarnPresetControl;
struct SPanelPainter;

// Views, numbered like the device-level parameters (0-2) that show them.
enum : ULONG32 {
  SCARN_VIEW_MIXER = 0,
  SCARN_VIEW_EQ = 1,
  SCARN_VIEW_DEQ = 2,
  SCARN_PANEL_NUM_VIEWS = 3
};

enum : ULONG32 {
  SCARN_PANEL_CHANNELS = 8,
  SCARN_PANEL_INPUTS = 4,
  SCARN_PANEL_OUTPUTS = 4,
  SCARN_PANEL_INPUT_BANDS = 6,
  SCARN_PANEL_OUTPUT_BANDS = 8,
  SCARN_PANEL_DEQ_SETS = 2,  // set 0 shown for an input, set 1 for an output
  SCARN_PANEL_DEQ_BANDS = 2,
  SCARN_PANEL_PRESET_ROWS = 20,
  SCARN_PANEL_NUM_IMAGES = 25
};

// Installs the panel maker into the Scarn device model. Called once at start
// (after the family is registered) and by tests.
void vRegisterScarnControlPanel();

class CScarnControlPanel : public CFamilyPanel<CScarnDevice> {
 public:
  // -------------------------------------------------------------------------
  // Construction and refresh (scpanel)
  // (ScarnControlPanel.cpp, ScarnControlPanelPages.cpp)
  // -------------------------------------------------------------------------
  // A null device is a programming error.
  CScarnControlPanel(CScarnDevice* pcDevice, CCore* pcCore);
  // Deletes the controls; the last panel releases the shared pictures.
  ~CScarnControlPanel() override;

  void vReservedPanelHook() override {}
  // Trelis type 203, Marvik, Sendra, Ferrow, else the maker's own.
  ULONG32 ulGetPanelColour() override;
  // Grey on 208, 219, 223 and 226, near black on 229 and Ferrow, else the
  // panel colour.
  ULONG32 ulGetPanelAltColour() override;

  // --- views and channel ---
  // Records the view; for 0-2 hides the other two views, shows this one and
  // makes its list the drawn one (any other number changes nothing else);
  // then the "DEQ" button shows only while the unit runs at 48 kHz. The
  // caller redraws.
  void vSetView(ULONG32 ulView);
  ULONG32 ulGetActiveView() const { return m_ulActivePage; }
  // In the DEQ view rebinds the DEQ graph and both DEQ control sets to the
  // channel (and gives the graph that channel's two bands); in every view
  // records the channel. A channel the unit does not have is a programming
  // error.
  void vSetActiveChannel(ULONG32 ulChannel);
  void vShowMixerView(bool bShow);
  void vShowEQView(bool bShow);
  void vShowDEQView(bool bShow);

  // --- refreshes ---
  // Every channel's EQ graph and EQ button recompute their curves at their
  // next drawing.
  void vRefreshEQCurves();
  // Every input's compressor curve now, each graph marked for redrawing.
  void vRefreshCompressorCurves();
  // The DEQ graph recomputes its curves at its next drawing.
  void vRefreshDEQCurves();
  // Offers the 48 dB crossover types on every output at every rate, gives
  // the EQ graphs the rate, shows the "DEQ" button only at 48000 Hz and lays
  // the panel out again over its client size.
  void vSetSampleRate(ULONG32 ulSampleRate);
  // Only while the Mixer view shows (the list is hidden elsewhere): the
  // preset list's in-place rename of the selected preset.
  void vRenameCurrentlySelectedPreset();

  // --- CDevicePanelBase ---
  // Takes the unit's sample rate and shows the current view again.
  void vRefreshFromDevice() override;
  // The view the device asks for, with the channel it set first: entering
  // the DEQ view rebinds the DEQ controls to that channel.
  void vShowDevicePage(ULONG32 ulView) override;
  void vStartPresetRename() override { vRenameCurrentlySelectedPreset(); }
  // The graph bits (the device's "all" sets every one).
  enum : ULONG32 { GRAPH_COMPRESSOR = 1, GRAPH_DEQ = 2, GRAPH_EQ = 4 };
  void vRecomputeFamilyGraphs(ULONG32 ulGraphs) override;
  ULONG32 ulAllGraphs() const override { return GRAPH_COMPRESSOR | GRAPH_DEQ | GRAPH_EQ; }

  // --- the shared pictures ---
  // The 25 names in their load order.
  static const char* const* apchSharedImageNames();
  // The picture name of the panel's logo for the device's brand group.
  static const char* pchLogoName(CScarnDevice* pcDevice);
  // The brand colours: the compressor graphs' fill (B), the EQ graphs' plot
  // area and phase curve, the DEQ graph's plot area (by type code).
  ULONG32 ulGetCompressorColour() const;
  ULONG32 ulGetPlotColour() const;
  ULONG32 ulGetPhaseColour() const;
  ULONG32 ulGetDEQPlotColour() const;

  // The controls every view has (the heading).
  CControlList m_cCommonControls;

  CImageControl* m_pcLogoControl = nullptr;
  CButtonControl* m_pcFlashIDButton = nullptr;
  CButtonControl* m_pcLinkingButton = nullptr;
  CButtonControl* m_pcMixerViewButton = nullptr;
  CButtonControl* m_pcEQViewButton = nullptr;
  CButtonControl* m_pcDEQViewButton = nullptr;
  CButtonControl* m_pcChannelButton[SCARN_PANEL_CHANNELS] = {};
  CTextControl* m_pcDeviceNameText = nullptr;
  CTextControl* m_pcChannelNameText[SCARN_PANEL_CHANNELS] = {};
  CTextControl* m_pcCurrentSettingsText = nullptr;
  CTextControl* m_pcGainText[SCARN_PANEL_CHANNELS] = {};
  CFaderControl* m_pcGainFader[SCARN_PANEL_CHANNELS] = {};
  CButtonControl* m_pcMuteButton[SCARN_PANEL_CHANNELS] = {};
  CTextControl* m_pcDelayText[SCARN_PANEL_CHANNELS] = {};
  CMeterControl* m_pcLevelMeter[SCARN_PANEL_CHANNELS] = {};
  CGRMeterControl* m_pcLimiterMeter[SCARN_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcPhaseButton[SCARN_PANEL_CHANNELS] = {};
  CEQButtonControl* m_pcEQButton[SCARN_PANEL_CHANNELS] = {};
  CKnobControl* m_pcMatrixKnob[SCARN_PANEL_INPUTS][SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcMatrixText[SCARN_PANEL_INPUTS][SCARN_PANEL_OUTPUTS] = {};
  CCompGraphControl* m_pcCompGraph[SCARN_PANEL_INPUTS] = {};
  CTextControl* m_pcCompThresholdText[SCARN_PANEL_INPUTS] = {};
  CTextControl* m_pcCompAttackText[SCARN_PANEL_INPUTS] = {};
  CTextControl* m_pcCompReleaseText[SCARN_PANEL_INPUTS] = {};
  CTextControl* m_pcCompRatioText[SCARN_PANEL_INPUTS] = {};
  CTextControl* m_pcCompKneeText[SCARN_PANEL_INPUTS] = {};
  CButtonControl* m_pcLimiterAutoButton[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterThresholdText[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterAttackText[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterReleaseText[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterClipText[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterClipReleaseText[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcInputPEQGainText[SCARN_PANEL_INPUTS][SCARN_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputPEQQText[SCARN_PANEL_INPUTS][SCARN_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputPEQFreqText[SCARN_PANEL_INPUTS][SCARN_PANEL_INPUT_BANDS] = {};
  CButtonControl* m_pcInputPEQBypassButton[SCARN_PANEL_INPUTS][SCARN_PANEL_INPUT_BANDS] = {};
  CEQTypeButtonControl* m_pcInputPEQTypeButton[SCARN_PANEL_INPUTS][SCARN_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcOutputPEQGainText[SCARN_PANEL_OUTPUTS][SCARN_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputPEQQText[SCARN_PANEL_OUTPUTS][SCARN_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputPEQFreqText[SCARN_PANEL_OUTPUTS][SCARN_PANEL_OUTPUT_BANDS] = {};
  CButtonControl* m_pcOutputPEQBypassButton[SCARN_PANEL_OUTPUTS][SCARN_PANEL_OUTPUT_BANDS] = {};
  CEQTypeButtonControl* m_pcOutputPEQTypeButton[SCARN_PANEL_OUTPUTS][SCARN_PANEL_OUTPUT_BANDS] = {};
  CXoverTypeButtonControl* m_pcInputHPFTypeButton[SCARN_PANEL_INPUTS] = {};
  CTextControl* m_pcInputHPFFreqText[SCARN_PANEL_INPUTS] = {};
  CButtonControl* m_pcInputHPFBypassButton[SCARN_PANEL_INPUTS] = {};
  CXoverTypeButtonControl* m_pcOutputHPFTypeButton[SCARN_PANEL_OUTPUTS] = {};
  CXoverTypeButtonControl* m_pcOutputLPFTypeButton[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputHPFFreqText[SCARN_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputLPFFreqText[SCARN_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcOutputLPFBypassButton[SCARN_PANEL_OUTPUTS] = {};
  CPEQControl* m_pcPEQGraph[SCARN_PANEL_CHANNELS] = {};
  CDEQControl* m_pcDEQGraph = nullptr;
  CTextControl* m_pcDEQRangeText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQQText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQFreqText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CButtonControl* m_pcDEQBypassButton[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CEQTypeButtonControl* m_pcDEQTypeButton[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQThresholdText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQAttackText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQReleaseText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQRatioText[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CComboBoxControl* m_pcDEQModeCombo[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CCompGraphControl* m_pcDEQCompGraph[SCARN_PANEL_DEQ_SETS][SCARN_PANEL_DEQ_BANDS] = {};
  CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
  CButtonControl* m_pcOpenLibraryButton = nullptr;
  CButtonControl* m_pcSaveLibraryButton = nullptr;
  CButtonControl* m_pcSavePresetButton = nullptr;
  CButtonControl* m_pcOpenPresetButton = nullptr;
  CButtonControl* m_pcStorePresetButton = nullptr;
  CButtonControl* m_pcRecallPresetButton = nullptr;
  CButtonControl* m_pcDeletePresetButton = nullptr;
  CButtonControl* m_pcRenamePresetButton = nullptr;
  CScarnPresetControl* m_pcPresetList = nullptr;

 private:
  // Appends to m_cControls and to the views of the mask; kAll also to the
  // common list.
  template <class T>
  T* pcAddTo(T* pcControl, ULONG32 ulViews, bool bMeter = false);
  void vCreateHeading();
  void vCreateStrip(ULONG32 ulChannel);
  void vCreateEQ(ULONG32 ulChannel);
  void vCreateDEQ();
  void vCreateTail();
  // Both DEQ sets and the graph bound to the channel's DEQ bands.
  void vBindDEQ(ULONG32 ulChannel);
  // The "DEQ" button's rule: shown only at 48000 Hz.
  void vShowDEQButtonForRate(ULONG32 ulSampleRate);
  // The rate's effect on the controls, without layout.
  void vApplySampleRate(ULONG32 ulSampleRate);

 public:
  // end of the scpanel block



  // -------------------------------------------------------------------------
  // Layout and painting (scdraw)
  // (ScarnControlPanelLayout.cpp, ScarnControlPanelDraw.cpp)
  // -------------------------------------------------------------------------
  // Places every control of the three views for (0, 0, W, H), visible or
  // not, and keeps the size.
  void vOnSize(const CXPRect& rcView) override;
  // Every channel's level meter and every output's limiter meter repaint
  // their scales at their next drawing.
  void vInvalidateAll() override;
  // The type's brand and model text, " - " and the device's name.
  CXPString strGetPanelName() override;
  // The strip width C = (W - 420) / channels; 0 for a panel narrower than
  // its margins.
  static LONG32 lStripWidth(LONG32 W, ULONG32 ulChannels);
  // The logo's width (200 on type 205, the picture's own on Ferrow units,
  // else 100) and top (0 on the maker's own units, else 6; 15 lower on
  // Ferrow units).
  static LONG32 lLogoWidth(ULONG32 ulType, bool bFerrow, LONG32 lImageWidth);
  static LONG32 lLogoTop(bool bOwnBrand, bool bFerrow);
  // The lines of the device's information text that the System Info box
  // draws: each one ended by a line feed (a last line without one is not).
  static std::vector<std::string> vecInfoLines(const std::string& strInfo);
  // The model text under the logo of the maker's own and Sendra's units;
  // "" for the others.
  static const char* pchModelCaption(ULONG32 ulType);

 private:
  bool bSkipsBackground(const CXPRect& rcDirty) override;
  void vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) override;
  std::string strBackgroundKey() override;
  void vBackgroundMixer(const SPanelPainter& p);
  void vBackgroundEQ(const SPanelPainter& p);
  void vBackgroundDEQ(const SPanelPainter& p);
  ULONG32 m_ulLayoutCount = 0;  // moves with every layout pass (a key of the background layer)

 public:
  // end of the scdraw block
};
