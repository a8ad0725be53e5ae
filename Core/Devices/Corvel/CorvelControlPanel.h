#pragma once
// The control panel of one Corvel device: every control of its nine pages is
// created once by the constructor (CorvelControlPanel.cpp), in the order the
// base walks them for drawing and hit-testing. Page and channel switches only
// show and hide controls or rebind the DEQ controls
// (CorvelControlPanelPages.cpp); vOnSize places everything
// (CorvelControlPanelLayout.cpp) and the background layer is painted under
// the visible controls (CorvelControlPanelDraw.cpp). Main thread only.
//
// Channel slots: 0-7 are inputs, 8-15 outputs on every type; a four-input
// unit has controls for input slots 4-7 too, never shown.
#include <functional>
#include <string>

#include "Core/Controls/FamilyPanel.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/XPPoint.h"

class CCorvelDevice;
class CBrumoPresetControl;
struct SPanelPainter;

// Pages, numbered like the device-level parameters (0-8) that show them.
enum : ULONG32 {
  CORVEL_VIEW_INPUTS = 0,
  CORVEL_VIEW_OUTPUTS = 1,
  CORVEL_VIEW_EQ = 2,
  CORVEL_VIEW_DEQ = 3,
  CORVEL_VIEW_MATRIX = 4,
  CORVEL_VIEW_NETWORK_MATRIX = 5,
  CORVEL_VIEW_PRESETS = 6,
  CORVEL_VIEW_SYSTEM = 7,
  CORVEL_VIEW_ALL_CHANNELS = 8,
  CORVEL_PANEL_NUM_PAGES = 9
};

enum : ULONG32 {
  CORVEL_PANEL_SLOTS = 16,
  CORVEL_PANEL_INPUTS = 8,
  CORVEL_PANEL_OUTPUTS = 8,
  CORVEL_PANEL_INPUT_BANDS = 8,
  CORVEL_PANEL_OUTPUT_BANDS = 16,
  CORVEL_PANEL_DEQ_BANDS = 2,
  CORVEL_PANEL_GPIO = 4,
  CORVEL_PANEL_PRESET_ROWS = 30,
  CORVEL_PANEL_NUM_IMAGES = 32
};

// Lock-option bits of ulRestrictionFlags that hide controls (bit set =
// hidden while the device is locked with the restricted-panel mode).
enum : ULONG32 {
  CORVEL_VIEW_LOCK_INPUT_GAINS = 1,
  CORVEL_VIEW_LOCK_INPUT_EQ = 3,
  CORVEL_VIEW_LOCK_INPUT_DEQ = 5,
  CORVEL_VIEW_LOCK_INPUT_DELAY = 7,
  CORVEL_VIEW_LOCK_INPUT_COMP = 9,
  CORVEL_VIEW_LOCK_LOCAL_MATRIX = 11,
  CORVEL_VIEW_LOCK_OUTPUT_GAINS = 13,
  CORVEL_VIEW_LOCK_OUTPUT_EQ = 15,
  CORVEL_VIEW_LOCK_NETWORK_MATRIX = 17,
  CORVEL_VIEW_LOCK_OUTPUT_DELAY = 19,
  CORVEL_VIEW_LOCK_OUTPUT_LIMITERS = 21,
  CORVEL_VIEW_LOCK_INPUT_PHASE = 22,
  CORVEL_VIEW_LOCK_OUTPUT_PHASE = 23,
  CORVEL_VIEW_LOCK_OUTPUT_MUTES = 25,
  CORVEL_VIEW_LOCK_PRESET_STORE = 26,
  CORVEL_VIEW_LOCK_PRESET_RECALL = 27,
  CORVEL_VIEW_LOCK_ROUTING_WIZARD = 28,
  CORVEL_VIEW_LOCK_FILES = 31
};

// Whether lock-option bit n is in force: the PIN is set, the lock code has
// the restricted-panel mode and the bit is set. Takes the device's mutex.
bool bCorvelRestricted(CCorvelDevice* pcDevice, ULONG32 ulBit);
// Both EQ view options in force: the "EQ" tab is hidden.
bool bIsEQPageLocked(CCorvelDevice* pcDevice);

// Installs the panel maker into the Corvel device model. Called once at
// start (after the family is registered) and by tests.
void vRegisterCorvelControlPanel();

class CCorvelControlPanel : public CFamilyPanel<CCorvelDevice> {
 public:
  // A null device is a programming error.
  CCorvelControlPanel(CCorvelDevice* pcDevice, CCore* pcCore);
  ~CCorvelControlPanel() override;

  void vReservedPanelHook() override {}
  // The button colour: Trelis, Marvik, Sendra, else the maker's own.
  ULONG32 ulGetPanelColour() override;
  // Type 501's dark grey, else the panel colour.
  ULONG32 ulGetPanelAltColour() override;
  // Type 501: its model prefix and the name; the others the name alone.
  CXPString strGetPanelName() override;

  // --- what the device calls (CorvelControlPanelPages.cpp) ---
  // Rebuilds the Tab list, lays pages 0, 1 and 8 out again, hides the other
  // eight pages and shows this one, and points the drawn list at its page.
  // The caller redraws.
  void vSetActivePage(ULONG32 ulPage);
  void vBuildFocusControls(ULONG32 ulPage);
  // Selects the slot of the EQ and DEQ pages; on the DEQ page rebinds the
  // DEQ controls to it. Neither redraws nor shows or hides.
  void vSetActiveChannel(ULONG32 ulSlot);
  void vShowInputsPage(bool bShow);
  void vShowOutputsPage(bool bShow);
  void vShowEQPage(bool bShow);
  void vShowDEQPage(bool bShow);
  void vShowMatrixPage(bool bShow);
  void vShowNetworkMatrixPage(bool bShow);
  void vShowPresetsPage(bool bShow);
  void vShowSystemPage(bool bShow);
  void vShowAllChannelsPage(bool bShow);
  // The EQ graphs draw the other channels' curves too; redraws nothing.
  void vSetShowGlobalEQ(bool bShow);
  // Gives the 16 EQ graphs the rate, offers the 48 dB crossover types on
  // every output, lays the panel out again and posts one redraw (1025).
  void vSetSampleRate(ULONG32 ulSampleRate);
  // The refreshes after settings changed wholesale: the compressor curves
  // at once, the EQ and DEQ curves marked for their next drawing.
  void vRecalcCompGraphs();
  void vInvalidateDEQGraph();
  void vInvalidateEQGraphs();
  // Only while the Presets page shows; ignored on another page.
  void vRenameCurrentlySelectedPreset();

  // --- CDevicePanelBase ---
  // Takes the unit's sample rate and shows the current page again.
  void vRefreshFromDevice() override;
  // The page the device asks for, with the slot it set (rebinding the DEQ
  // controls on the DEQ page).
  void vShowDevicePage(ULONG32 ulPage) override;
  void vStartPresetRename() override { vRenameCurrentlySelectedPreset(); }
  void vSetGlobalEQShown(bool bShow) override { vSetShowGlobalEQ(bShow); }
  // The graph bits (the device's "all" sets every one).
  enum : ULONG32 { GRAPH_COMPRESSOR = 1, GRAPH_DEQ = 2, GRAPH_PEQ = 4 };
  void vRecomputeFamilyGraphs(ULONG32 ulGraphs) override;
  ULONG32 ulAllGraphs() const override { return GRAPH_COMPRESSOR | GRAPH_DEQ | GRAPH_PEQ; }
  // Levels on pages 0 and 1, compressor graphs on page 0, limiter meters on
  // page 1, the DEQ page's meters for the active input. Reads only the
  // base's atomic page and channel.
  bool bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulBand) const override;



  // Layout and painting (CorvelControlPanelLayout.cpp, CorvelControlPanelDraw.cpp)
  // Places every control of the nine pages for (0, 0, W, H).
  void vOnSize(const CXPRect& rcView) override;
  // Marks the level and limiter meters of the slots the unit has for a
  // full repaint.
  void vInvalidateAll() override;
  // The model's name drawn under the logo: type 501's, "" for the others.
  static const char* pchModelCaption(ULONG32 ulDeviceType);

 private:
  bool bSkipsBackground(const CXPRect& rcDirty) override;
  void vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) override;
  std::string strBackgroundKey() override;
  // A right click on a strip (pages 0 and 1) or below the EQ graph (page 2).
  void vOnRightClick(const CXPPoint& pt) override;
  void vShowDeviceChannelMenu(ULONG32 ulSlot, const CXPPoint& pt) override;
  void vBackgroundInputs(const SPanelPainter& p);
  void vBackgroundOutputs(const SPanelPainter& p);
  void vBackgroundEQ(const SPanelPainter& p);
  void vBackgroundDEQ(const SPanelPainter& p);
  void vBackgroundMatrix(const SPanelPainter& p, bool bNetwork);
  void vBackgroundAllChannels(const SPanelPainter& p);
  // White on the Trelis units, else the maker's own.
  CXPColour cStripFrameColour() const;
  ULONG32 m_ulLayoutCount = 0;  // moves with every layout pass (a key of the background layer)

 public:



  // --- the shared pictures (CorvelControlPanel.cpp) ---
  // The 32 names in their load order.
  static const char* const* apchSharedImageNames();
  // The picture name of the panel's logo: Trelis on Trelis units, else the
  // maker's own.
  static const char* pchLogoName(CCorvelDevice* pcDevice);
  // The brand colour pair: the graphs' plot area and the EQ phase curve.
  ULONG32 ulGetFirstColour() const;
  ULONG32 ulGetSecondColour() const;

  // Header and tab row.
  CImageControl* m_pcLogoControl = nullptr;
  CButtonControl* m_pcFlashIDButton = nullptr;
  CButtonControl* m_pcEQPageButton = nullptr;
  CButtonControl* m_pcMatrixPageButton = nullptr;
  CButtonControl* m_pcNetworkPageButton = nullptr;
  CButtonControl* m_pcDEQPageButton = nullptr;
  CButtonControl* m_pcPresetsPageButton = nullptr;
  CButtonControl* m_pcSystemPageButton = nullptr;
  CButtonControl* m_pcInputsPageButton = nullptr;
  CButtonControl* m_pcOutputsPageButton = nullptr;
  CButtonControl* m_pcChannelButton[CORVEL_PANEL_SLOTS] = {};
  CTextControl* m_pcDeviceNameText = nullptr;

  // Channel strips, by slot (limiter meters and limiters by output).
  CTextControl* m_pcGainText[CORVEL_PANEL_SLOTS] = {};
  CTextControl* m_pcChannelNameText[CORVEL_PANEL_SLOTS] = {};
  CFaderControl* m_pcGainFader[CORVEL_PANEL_SLOTS] = {};
  CButtonControl* m_pcMuteButton[CORVEL_PANEL_SLOTS] = {};
  CTextControl* m_pcDelayText[CORVEL_PANEL_SLOTS] = {};
  CMeterControl* m_pcLevelMeter[CORVEL_PANEL_SLOTS] = {};
  CGRMeterControl* m_pcLimiterMeter[CORVEL_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcPhaseButton[CORVEL_PANEL_SLOTS] = {};
  CEQButtonControl* m_pcEQButton[CORVEL_PANEL_SLOTS] = {};
  CCompGraphControl* m_pcCompGraph[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcCompThresholdText[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcCompAttackText[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcCompReleaseText[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcCompRatioText[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcCompKneeText[CORVEL_PANEL_INPUTS] = {};
  CButtonControl* m_pcLimiterAutoButton[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterThresholdText[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterAttackText[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterReleaseText[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterClipText[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterClipReleaseText[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcRoutingModeText = nullptr;
  CTextControl* m_pcCurrentSettingsText = nullptr;
  CTextControl* m_pcLinkedNamesText[CORVEL_PANEL_SLOTS] = {};

  // EQ page: inputs by [slot][band], outputs by [output][band].
  CTextControl* m_pcInputPEQGainText[CORVEL_PANEL_INPUTS][CORVEL_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputPEQQText[CORVEL_PANEL_INPUTS][CORVEL_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputPEQFreqText[CORVEL_PANEL_INPUTS][CORVEL_PANEL_INPUT_BANDS] = {};
  CButtonControl* m_pcInputPEQBypassButton[CORVEL_PANEL_INPUTS][CORVEL_PANEL_INPUT_BANDS] = {};
  CEQTypeButtonControl* m_pcInputPEQTypeButton[CORVEL_PANEL_INPUTS][CORVEL_PANEL_INPUT_BANDS] = {};
  CButtonControl* m_pcInputBypassAllButton[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcOutputPEQGainText[CORVEL_PANEL_OUTPUTS][CORVEL_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputPEQQText[CORVEL_PANEL_OUTPUTS][CORVEL_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputPEQFreqText[CORVEL_PANEL_OUTPUTS][CORVEL_PANEL_OUTPUT_BANDS] = {};
  CButtonControl* m_pcOutputPEQBypassButton[CORVEL_PANEL_OUTPUTS][CORVEL_PANEL_OUTPUT_BANDS] = {};
  CEQTypeButtonControl* m_pcOutputPEQTypeButton[CORVEL_PANEL_OUTPUTS][CORVEL_PANEL_OUTPUT_BANDS] = {};
  CButtonControl* m_pcOutputBypassAllButton[CORVEL_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcResetPEQButton[CORVEL_PANEL_SLOTS] = {};
  CXoverTypeButtonControl* m_pcInputHPFTypeButton[CORVEL_PANEL_INPUTS] = {};
  CTextControl* m_pcInputHPFFreqText[CORVEL_PANEL_INPUTS] = {};
  CButtonControl* m_pcInputHPFBypassButton[CORVEL_PANEL_INPUTS] = {};
  CXoverTypeButtonControl* m_pcOutputHPFTypeButton[CORVEL_PANEL_OUTPUTS] = {};
  CXoverTypeButtonControl* m_pcOutputLPFTypeButton[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputHPFFreqText[CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputLPFFreqText[CORVEL_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcOutputLPFBypassButton[CORVEL_PANEL_OUTPUTS] = {};
  CPEQControl* m_pcPEQGraph[CORVEL_PANEL_SLOTS] = {};
  CButtonControl* m_pcShowGlobalEQButton = nullptr;

  // Matrices by [input][output]; the local one only has the unit's inputs.
  CKnobControl* m_pcMatrixKnob[CORVEL_PANEL_INPUTS][CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcMatrixText[CORVEL_PANEL_INPUTS][CORVEL_PANEL_OUTPUTS] = {};
  CKnobControl* m_pcNetworkMatrixKnob[CORVEL_PANEL_INPUTS][CORVEL_PANEL_OUTPUTS] = {};
  CTextControl* m_pcNetworkMatrixText[CORVEL_PANEL_INPUTS][CORVEL_PANEL_OUTPUTS] = {};

  // DEQ page: one set, bound to the active slot.
  CDEQControl* m_pcDEQGraph = nullptr;
  CTextControl* m_pcDEQRangeText[CORVEL_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQQText[CORVEL_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQFreqText[CORVEL_PANEL_DEQ_BANDS] = {};
  CButtonControl* m_pcDEQBypassButton[CORVEL_PANEL_DEQ_BANDS] = {};
  CEQTypeButtonControl* m_pcDEQTypeButton[CORVEL_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQThresholdText[CORVEL_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQAttackText[CORVEL_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQReleaseText[CORVEL_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQRatioText[CORVEL_PANEL_DEQ_BANDS] = {};
  CComboBoxControl* m_pcDEQModeCombo[CORVEL_PANEL_DEQ_BANDS] = {};
  CCompGraphControl* m_pcDEQCompGraph[CORVEL_PANEL_DEQ_BANDS] = {};

  // Presets and System pages.
  CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
  CButtonControl* m_pcLockButton = nullptr;
  CButtonControl* m_pcRoutingWizardButton = nullptr;
  CButtonControl* m_pcOpenLibraryButton = nullptr;
  CButtonControl* m_pcSaveLibraryButton = nullptr;
  CButtonControl* m_pcStorePresetButton = nullptr;
  CButtonControl* m_pcRecallPresetButton = nullptr;
  CButtonControl* m_pcDeletePresetButton = nullptr;
  CButtonControl* m_pcRenamePresetButton = nullptr;
  CButtonControl* m_pcSavePresetButton = nullptr;
  CButtonControl* m_pcOpenPresetButton = nullptr;
  CButtonControl* m_pcResetSettingsButton = nullptr;
  CComboBoxControl* m_pcGPIOCombo[CORVEL_PANEL_GPIO] = {};
  CBrumoPresetControl* m_pcPresetList = nullptr;

 protected:
  // Whether lock-option bit n is in force for this panel's device.
  bool bRestricted(ULONG32 ulBit) const { return bCorvelRestricted(m_pcDevice, ulBit); }

 private:
  void vCreateHeader();
  void vCreateStrip(ULONG32 s);
  void vCreateEQ(ULONG32 s);
  void vCreateDEQPage();
  void vCreateMatrices();
  void vCreateSystemAndPresets();
  // The tabs of every page (tab rule): EQ, DEQ, Matrix and Network by their
  // locks and the type; Outputs hidden by the limiter option when asked.
  void vSetTabs(bool bShow, bool bOutputsByLimiters);
  // The header the EQ and DEQ pages set, their lists leaving it out.
  void vSetHeader(bool bShow);
  // The strip rules of the Inputs page, and of the all-channels page.
  void vSetInputStrips(bool bShow, bool bAllChannels);
  void vSetOutputStrips(bool bShow, bool bAllChannels);
  bool bHasNetworkMatrixPage() const;
  // The graphs' rate and the crossover types, without layout or redraw.
  void vApplySampleRate(ULONG32 ulSampleRate);
};
