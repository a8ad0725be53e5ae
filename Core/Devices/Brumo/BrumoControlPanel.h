#pragma once
// The control panel of one Brumo device: every control of its seven pages is
// created once by the constructor (BrumoControlPanel.cpp), in the order the
// base walks them for drawing and hit-testing. Page and channel switches only
// show and hide controls or rebind the DEQ and GEQ controls
// (BrumoControlPanelPages.cpp); vOnSize places everything
// (BrumoControlPanelLayout.cpp) and the background layer is painted under the
// visible controls (BrumoControlPanelDraw.cpp). Main thread only.
#include <functional>
#include <string>

#include "Core/Controls/FamilyPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPPoint.h"

class CBrumoDevice;
class CBrumoPresetControl;

// Pages (the page lists' index) and the two views of page 0.
enum : ULONG32 {
  BRUMO_VIEW_ROUTING = 0,
  BRUMO_VIEW_EQ = 1,
  BRUMO_VIEW_DEQ = 2,
  BRUMO_VIEW_GEQ = 3,
  BRUMO_VIEW_PRESETS = 4,
  BRUMO_VIEW_SYSTEM = 5,
  BRUMO_VIEW_MONITOR = 6,
  BRUMO_NUM_PAGES = 7,
  BRUMO_VIEW_MATRIX = 9,
  BRUMO_VIEW_LIMITERS = 10
};

enum : ULONG32 {
  BRUMO_PANEL_CHANNELS = 12,
  BRUMO_PANEL_INPUTS = 4,
  BRUMO_PANEL_OUTPUTS = 8,
  BRUMO_PANEL_INPUT_BANDS = 8,
  BRUMO_PANEL_OUTPUT_BANDS = 16,
  BRUMO_PANEL_DEQ_BANDS = 3,
  BRUMO_PANEL_GEQ_BANDS = 28,
  BRUMO_PANEL_PAIRS = 6,
  BRUMO_PANEL_PRESET_ROWS = 30,
  BRUMO_PANEL_NUM_IMAGES = 32
};

// Lock-option bits of ulRestrictionFlags that hide controls (bit set =
// disabled while the device is locked with the restricted-panel mode).
enum : ULONG32 {
  BRUMO_VIEW_LOCK_INPUT_GAINS = 1,
  BRUMO_VIEW_LOCK_INPUT_EQ = 3,
  BRUMO_VIEW_LOCK_INPUT_DEQ = 5,
  BRUMO_VIEW_LOCK_INPUT_DELAY = 7,
  BRUMO_VIEW_LOCK_INPUT_COMP = 9,
  BRUMO_VIEW_LOCK_MATRIX = 11,
  BRUMO_VIEW_LOCK_OUTPUT_GAINS = 13,
  BRUMO_VIEW_LOCK_OUTPUT_EQ = 15,
  BRUMO_VIEW_LOCK_INPUT_GEQ = 17,
  BRUMO_VIEW_LOCK_OUTPUT_DELAY = 19,
  BRUMO_VIEW_LOCK_OUTPUT_LIMITERS = 21,
  BRUMO_VIEW_LOCK_INPUT_PHASE = 22,
  BRUMO_VIEW_LOCK_OUTPUT_PHASE = 23,
  BRUMO_VIEW_LOCK_OUTPUT_MUTES = 25,
  BRUMO_VIEW_LOCK_PRESET_STORE = 26,
  BRUMO_VIEW_LOCK_PRESET_RECALL = 27,
  BRUMO_VIEW_LOCK_ROUTING_WIZARD = 28,
  BRUMO_VIEW_LOCK_AES_CONFIG = 30,
  BRUMO_VIEW_LOCK_FILES = 31
};

// Whether lock-option bit n is in force: the PIN is set, the lock code has
// the restricted-panel mode and the bit is set. Takes the device's mutex.
bool bBrumoRestricted(CBrumoDevice* pcDevice, ULONG32 ulBit);
// The "EQ" tab is hidden only when both EQ view options are in force.
bool bEQPageLocked(CBrumoDevice* pcDevice);

// Installs the panel maker into the Brumo device model. Called once at start
// (after the family is registered) and by tests.
void vRegisterBrumoControlPanel();

class CBrumoControlPanel : public CFamilyPanel<CBrumoDevice> {
 public:
  // A null device is a programming error.
  CBrumoControlPanel(CBrumoDevice* pcDevice, CCore* pcCore);
  ~CBrumoControlPanel() override;

  void vReservedPanelHook() override {}
  ULONG32 ulGetPanelColour() override;
  ULONG32 ulGetPanelAltColour() override;
  CXPString strGetPanelName() override;

  // Layout and painting (BrumoControlPanelLayout.cpp, BrumoControlPanelDraw.cpp)
  // Places every control of the seven pages for (0, 0, W, H); a new size
  // recalculates the compressor curves and marks the PEQ, EQ-button and
  // DEQ curves, the same size does not.
  void vOnSize(const CXPRect& rcView) override;
  // Marks every level and gain-reduction meter for a full repaint.
  void vInvalidateAll() override;
  // The refreshes after settings changed wholesale: the compressor curves
  // at once, the others marked for their next drawing.
  void vRecalcCompressorGraphs();
  void vInvalidateDEQGraph();
  void vInvalidatePEQGraphs();
  void vInvalidateGEQGraph();
  // The EQ graphs show the other channels' curves too; redraws nothing.
  void vShowGlobalEQ(bool bShow);
  // Only while the Presets page shows (the list's editor would open on a
  // hidden control otherwise).
  void vRenameCurrentlySelectedPreset();
  void vStartPresetRename() override { vRenameCurrentlySelectedPreset(); }
  // The graph bits of vRecomputeGraphs (the device's PANEL_GRAPHS_ALL sets
  // every one).
  enum : ULONG32 {
    GRAPH_COMPRESSOR = CBrumoDevice::BRUMO_GRAPH_COMPRESSOR,
    GRAPH_DEQ = CBrumoDevice::BRUMO_GRAPH_DEQ,
    GRAPH_PEQ = CBrumoDevice::BRUMO_GRAPH_PEQ,
    GRAPH_GEQ = CBrumoDevice::BRUMO_GRAPH_GEQ
  };
  void vRecomputeFamilyGraphs(ULONG32 ulGraphs) override;
  ULONG32 ulAllGraphs() const override { return GRAPH_COMPRESSOR | GRAPH_DEQ | GRAPH_PEQ | GRAPH_GEQ; }
  void vSetGlobalEQShown(bool bShow) override { vShowGlobalEQ(bShow); }
  // The strip column width for a panel lWidth wide: 0 when the margins and
  // the gap (20 units) leave no room.
  static LONG32 lColumnWidth(LONG32 lWidth, ULONG32 ulChannels);
  // The model caption under the logo of types 301, 302 and 305; "" for the
  // others.
  static const char* pchModelCaption(ULONG32 ulDeviceType);

 private:
  bool bSkipsBackground(const CXPRect& rcDirty) override;
  void vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) override;
  std::string strBackgroundKey() override;
  void vBackgroundStrips(CXPGraphicsContext* pc, const CXPRect& rcDirty, bool bMonitor);
  void vBackgroundEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  void vBackgroundDEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  void vBackgroundGEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  ULONG32 m_ulLayoutCount = 0;  // moves with every layout pass (a key of the background layer)

 public:



  // --- what the device asks (BrumoControlPanelPages.cpp) ---
  // Takes the unit's sample rate and shows the current page again with the
  // device's view and channel.
  void vRefreshFromDevice() override;
  // The device's record of view and channel is taken in the order its
  // parameters imply: a new channel first (it rebinds the DEQ and GEQ
  // controls while their page shows), then the page, then on pages 2 and 3
  // the channel again (the page may have moved it off a side it cannot
  // show); the channel the panel ends on goes back to the device.
  void vShowDevicePage(ULONG32 ulPage) override;
  // The page shown has the meter: levels and gain reductions on pages 0
  // and 6, the compressor levels on page 0, a DEQ band's meter on page 2 for
  // the active channel. Reads only the base's atomic page and channel.
  bool bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulBand) const override;

  // --- pages, Tab order and channel (BrumoControlPanelPages.cpp) ---
  // Rebuilds the Tab list, lays pages 0 and 6 out again, hides the other
  // six pages and shows this one, and points the drawn list at its page.
  void vSetActivePage(ULONG32 ulPage);
  void vRebuildFocusControls(ULONG32 ulPage);
  // Rebinds the DEQ or GEQ controls while their page shows; a channel the
  // device does not have is a programming error.
  void vSetActiveChannel(ULONG32 ulChannel);
  // BRUMO_VIEW_MATRIX or BRUMO_VIEW_LIMITERS; anything else is a
  // programming error.
  void vSetMatrixLimitersActive(ULONG32 ulView);
  void vShowRoutingPage(bool bShow);
  void vShowEQPage(bool bShow);
  void vShowDEQPage(bool bShow);
  void vShowGEQPage(bool bShow);
  void vShowPresetsPage(bool bShow);
  void vShowSystemPage(bool bShow);
  void vShowMonitorPage(bool bShow);
  // Gives the EQ graphs the rate, offers the 48 dB crossover types only at
  // 48 kHz, lays the panel out again and asks for a redraw.
  void vSetSampleRate(ULONG32 ulSampleRate);

  // The brand accent colour of the compressor graphs.
  ULONG32 ulGetAccentColour() const;
  // The picture name of the device's brand logo.
  static const char* pchLogoName(CBrumoDevice* pcDevice);

  // The view of page 0: BRUMO_VIEW_MATRIX or BRUMO_VIEW_LIMITERS.
  ULONG32 m_ulMatrixLimitersView = BRUMO_VIEW_MATRIX;

  // Header and tab row.
  CImageControl* m_pcLogoImage = nullptr;
  CButtonControl* m_pcIdentifyButton = nullptr;
  CButtonControl* m_pcEQPageButton = nullptr;
  CButtonControl* m_pcGEQPageButton = nullptr;
  CButtonControl* m_pcDEQPageButton = nullptr;
  CButtonControl* m_pcPresetsPageButton = nullptr;
  CButtonControl* m_pcSystemPageButton = nullptr;
  CButtonControl* m_pcMonitorPageButton = nullptr;
  CButtonControl* m_pcRoutingPageButton = nullptr;
  CButtonControl* m_pcLimitersPageButton = nullptr;
  CTextControl* m_pcDeviceNameText = nullptr;
  CTextControl* m_pcRoutingModeText = nullptr;
  CTextControl* m_pcPresetNameText = nullptr;
  CButtonControl* m_pcRoutingWizardButton = nullptr;
  CButtonControl* m_pcShowGlobalEQButton = nullptr;

  // Channel strips (pages 0 and 6).
  CTextControl* m_pcGainText[BRUMO_PANEL_CHANNELS] = {};
  CTextControl* m_pcChannelNameText[BRUMO_PANEL_CHANNELS] = {};
  CFaderControl* m_pcInputGainFader[BRUMO_PANEL_INPUTS] = {};
  CFaderControl* m_pcOutputGainFader[BRUMO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcMuteButton[BRUMO_PANEL_CHANNELS] = {};
  CTextControl* m_pcDelayText[BRUMO_PANEL_CHANNELS] = {};
  CButtonControl* m_pcPhaseButton[BRUMO_PANEL_CHANNELS] = {};
  CEQButtonControl* m_pcEQButton[BRUMO_PANEL_CHANNELS] = {};
  CMeterControl* m_pcMeter[BRUMO_PANEL_CHANNELS] = {};
  CGRMeterControl* m_pcLimiterGRMeter[BRUMO_PANEL_OUTPUTS] = {};
  CMeterControl* m_pcMonitorMeter[BRUMO_PANEL_CHANNELS] = {};
  CGRMeterControl* m_pcMonitorGRMeter[BRUMO_PANEL_OUTPUTS] = {};

  // Input dynamics and matrix (page 0); the matrix by [input][output].
  CCompGraphControl* m_pcCompGraph[BRUMO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompThresholdText[BRUMO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompAttackText[BRUMO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompReleaseText[BRUMO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompRatioText[BRUMO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompKneeText[BRUMO_PANEL_INPUTS] = {};
  CKnobControl* m_pcMatrixGainKnob[BRUMO_PANEL_INPUTS][BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcMatrixGainText[BRUMO_PANEL_INPUTS][BRUMO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcMatrixRouteButton[BRUMO_PANEL_INPUTS][BRUMO_PANEL_OUTPUTS] = {};

  // Output limiters (page 0, limiters view).
  CButtonControl* m_pcLimiterAutoButton[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterThresholdText[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterAttackText[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterReleaseText[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterClipThresholdText[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterClipReleaseText[BRUMO_PANEL_OUTPUTS] = {};

  // Channel selection and titles (pages 1-3).
  CButtonControl* m_pcChannelSelectButton[BRUMO_PANEL_CHANNELS] = {};
  CTextControl* m_pcChannelTitleText[BRUMO_PANEL_CHANNELS] = {};

  // EQ page; bands by [channel][band].
  CPEQControl* m_pcPEQGraph[BRUMO_PANEL_CHANNELS] = {};
  CButtonControl* m_pcResetPEQButton[BRUMO_PANEL_CHANNELS] = {};
  CEQTypeButtonControl* m_pcInputEQTypeButton[BRUMO_PANEL_INPUTS][BRUMO_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputEQGainText[BRUMO_PANEL_INPUTS][BRUMO_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputEQFreqText[BRUMO_PANEL_INPUTS][BRUMO_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputEQQText[BRUMO_PANEL_INPUTS][BRUMO_PANEL_INPUT_BANDS] = {};
  CButtonControl* m_pcInputEQBypassButton[BRUMO_PANEL_INPUTS][BRUMO_PANEL_INPUT_BANDS] = {};
  CXoverTypeButtonControl* m_pcInputHPFTypeButton[BRUMO_PANEL_INPUTS] = {};
  CTextControl* m_pcInputHPFFreqText[BRUMO_PANEL_INPUTS] = {};
  CButtonControl* m_pcInputHPFBypassButton[BRUMO_PANEL_INPUTS] = {};
  CButtonControl* m_pcInputEQAllBypassButton[BRUMO_PANEL_INPUTS] = {};
  CEQTypeButtonControl* m_pcOutputEQTypeButton[BRUMO_PANEL_OUTPUTS][BRUMO_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputEQGainText[BRUMO_PANEL_OUTPUTS][BRUMO_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputEQFreqText[BRUMO_PANEL_OUTPUTS][BRUMO_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputEQQText[BRUMO_PANEL_OUTPUTS][BRUMO_PANEL_OUTPUT_BANDS] = {};
  CButtonControl* m_pcOutputEQBypassButton[BRUMO_PANEL_OUTPUTS][BRUMO_PANEL_OUTPUT_BANDS] = {};
  CXoverTypeButtonControl* m_pcOutputHPFTypeButton[BRUMO_PANEL_OUTPUTS] = {};
  CXoverTypeButtonControl* m_pcOutputLPFTypeButton[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputHPFFreqText[BRUMO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputLPFFreqText[BRUMO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcOutputXoverBypassButton[BRUMO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcOutputEQAllBypassButton[BRUMO_PANEL_OUTPUTS] = {};

  // DEQ page: one set, bound to the active channel.
  CDEQControl* m_pcDEQGraph = nullptr;
  CEQTypeButtonControl* m_pcDEQTypeButton[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQMaxEffectText[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQFreqText[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQQText[BRUMO_PANEL_DEQ_BANDS] = {};
  CButtonControl* m_pcDEQBypassButton[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQThresholdText[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQAttackText[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQReleaseText[BRUMO_PANEL_DEQ_BANDS] = {};
  CTextControl* m_pcDEQRatioText[BRUMO_PANEL_DEQ_BANDS] = {};
  CCompGraphControl* m_pcDEQCompGraph[BRUMO_PANEL_DEQ_BANDS] = {};
  CComboBoxControl* m_pcDEQModeCombo[BRUMO_PANEL_DEQ_BANDS] = {};

  // GEQ page: one set, bound to the active channel.
  CGEQControl* m_pcGEQGraph = nullptr;
  CButtonControl* m_pcGEQBypassButton = nullptr;
  CButtonControl* m_pcGEQFlatButton = nullptr;
  CFaderControl* m_pcGEQFader[BRUMO_PANEL_GEQ_BANDS] = {};

  // Presets and System pages.
  CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
  CButtonControl* m_pcLockButton = nullptr;
  CButtonControl* m_pcPresetStoreButton = nullptr;
  CButtonControl* m_pcPresetRecallButton = nullptr;
  CButtonControl* m_pcPresetDeleteButton = nullptr;
  CButtonControl* m_pcPresetRenameButton = nullptr;
  CBrumoPresetControl* m_pcPresetList = nullptr;
  CButtonControl* m_pcPresetFileSaveButton = nullptr;
  CButtonControl* m_pcPresetFileOpenButton = nullptr;
  CButtonControl* m_pcResetSettingsButton = nullptr;
  CButtonControl* m_pcLibraryOpenButton = nullptr;
  CButtonControl* m_pcLibrarySaveButton = nullptr;
  // Pairs: inputs A&B, C&D, outputs 1&2, 3&4, 5&6, 7&8.
  CComboBoxControl* m_pcAESModeCombo[BRUMO_PANEL_PAIRS] = {};

 protected:
  // Whether lock-option bit n is in force for this panel's device.
  bool bRestricted(ULONG32 ulBit) const { return bBrumoRestricted(m_pcDevice, ulBit); }

 private:
  void vCreateHeader();
  void vCreateStrip(ULONG32 c);
  void vCreateEQ(ULONG32 c);
  void vCreateDEQPage();
  void vCreateGEQPage();
  void vCreateOtherPages();
  CXPImage* pcLogoImage() const;
  // Icon set A (the maker's own and the Wendel, Ferrow, Sendra and Vardel
  // brands) or set B: the type buttons' style words.
  bool bFirstIconSet() const;
  // The page buttons all seven routines set, and the header the EQ, DEQ and
  // GEQ routines set because their page lists leave it out.
  void vSetPageButtons(bool bShow);
  void vSetHeader(bool bShow);
  // The output strips' rules, the same on pages 0 and 6.
  void vSetOutputStrips(bool bShow);
  // The channel buttons and titles of the EQ, DEQ and GEQ pages, moving the
  // active channel off a side that may not be viewed.
  void vSetChannelSelection(bool bShow, ULONG32 ulInputBit, bool bOutputs);
  // A right click on a strip (pages 0 and 6) or below the active channel's
  // EQ graph (page 1) opens that channel's menu.
  void vOnRightClick(const CXPPoint& pt) override;
  void vShowDeviceChannelMenu(ULONG32 ulChannel, const CXPPoint& pt) override;

  ULONG32 m_ulAccentColour = 0;
};
