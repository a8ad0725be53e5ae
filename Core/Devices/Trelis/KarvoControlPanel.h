#pragma once
// The control panel of one Karvo device: every control of its six pages is
// created once by the constructor (KarvoControlPanel.cpp); page and channel
// switches only show and hide controls or rewrite their references
// (KarvoControlPanelPages.cpp); vOnSize places everything
// (KarvoControlPanelLayout.cpp); drawing is a background layer under the
// visible controls (KarvoControlPanelDraw.cpp). Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "Core/Controls/FamilyPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"

class CKarvoDevice;
class CKarvoPresetControl;

enum : ULONG32 {
  KARVO_VIEW_MAIN = 0,
  KARVO_VIEW_EQ = 1,
  KARVO_VIEW_DEQ = 2,
  KARVO_VIEW_PRESETS = 3,
  KARVO_VIEW_SYSTEM = 4,
  KARVO_VIEW_MONITOR = 5,
  KARVO_NUM_PAGES = 6
};

// Lock-option bits beyond the device's list (bit set = disabled).
enum : ULONG32 {
  KARVO_LOCK_PRESET_STORE = 26,
  KARVO_LOCK_PRESET_RECALL = 27,
  KARVO_LOCK_ROUTING_WIZARD = 28,
  KARVO_LOCK_SAMPLE_RATE_CHANGE = 29,
  KARVO_LOCK_EDIT_AES_CONFIG = 30,
  KARVO_LOCK_OPEN_SAVE_FILES = 31
};

enum : ULONG32 {
  KARVO_PANEL_CHANNELS = 12,
  KARVO_PANEL_INPUTS = 4,
  KARVO_PANEL_OUTPUTS = 8,
  KARVO_PANEL_INPUT_BANDS = 6,
  KARVO_PANEL_OUTPUT_BANDS = 8,
  KARVO_PANEL_PRESET_ROWS = 30,
  KARVO_PANEL_NUM_IMAGES = 28
};

// The lock tests of the tab row and the page switcher.
bool bIsEQPageHidden(CKarvoDevice* pcDevice);
bool bIsDEQPageHidden(CKarvoDevice* pcDevice);
// Whether lock-option bit n is in force: locked, restricted panel, bit set.
bool bKarvoLockBitInForce(CKarvoDevice* pcDevice, ULONG32 ulBit);

// Installs the panel maker into the Karvo device model. Called once at start
// and by tests.
void vRegisterKarvoControlPanel();

class CKarvoControlPanel : public CFamilyPanel<CKarvoDevice> {
 public:
  CKarvoControlPanel(CDevice* pcDevice, CCore* pcCore);
  ~CKarvoControlPanel() override;

  void vReservedPanelHook() override {}
  void vOnSize(const CXPRect& rcView) override;
  void vInvalidateAll() override;
  ULONG32 ulGetPanelColour() override;
  ULONG32 ulGetPanelAltColour() override;
  CXPString strGetPanelName() override;

  // --- what the device asks ---
  // Takes the sample rate and shows the current page again.
  void vRefreshFromDevice() override;
  // The device's record of view and channel is taken in the order the
  // device parameters imply: a new channel first (it re-targets the DEQ
  // controls while page 2 shows), then the page, then on page 2 the channel
  // again (a page switch re-targets them, and the page may have moved the
  // channel off a locked side).
  void vShowDevicePage(ULONG32 ulPage) override;
  void vStartPresetRename() override { vRenameCurrentlySelectedPreset(); }
  void vSetGlobalEQShown(bool bShow) override { vSetShowGlobalEQ(bShow); }
  // KARVO_GRAPH_* bits.
  void vRecomputeFamilyGraphs(ULONG32 ulGraphs) override;
  ULONG32 ulAllGraphs() const override { return KARVO_GRAPH_ALL; }

  // --- page and channel switching ---
  void vSetActivePage(ULONG32 ulPage);
  void vBuildFocusList(ULONG32 ulPage);
  void vSetActiveChannel(ULONG32 ulChannel);
  void vSetMatrixLimitersActive(ULONG32 ulActivePage);
  void vShowMainPage(bool bShow);
  void vShowEQPage(bool bShow);
  void vShowDEQPage(bool bShow);
  void vShowPresetsPage(bool bShow);
  void vShowSystemPage(bool bShow);
  void vShowMonitorPage(bool bShow);
  void vSetShowGlobalEQ(bool bShow);
  void vSetSampleRate(ULONG32 ulSampleRate);
  void vRenameCurrentlySelectedPreset();

  // --- refreshes after settings changed in bulk ---
  void vRefreshCompressorGraphs();
  void vRefreshDEQGraph();
  void vRefreshEQGraphs();

  // Whether the current page shows a meter of the kind (object word),
  // channel and DEQ band: the device asks before it requests meters.
  bool bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulBand) const override;
  // The brand accent colour of the graphs.
  ULONG32 ulGetAccentColour() const;
  // The short model name drawn under the logo; empty when none.
  static const char* pchGetModelName(ULONG32 ulDeviceType);

  // What page 0 shows in the output strips: the device parameter that
  // selects it, KARVO_PARAM_VIEW_ROUTING (8, the matrix) or
  // KARVO_PARAM_VIEW_LIMITERS (9).
  ULONG32 m_ulMatrixLimitersView = KARVO_PARAM_VIEW_ROUTING;

  // Header and tabs.
  CButtonControl* m_pcIdentifyButton = nullptr;
  CButtonControl* m_pcEQPageButton = nullptr;
  CButtonControl* m_pcDEQPageButton = nullptr;
  CButtonControl* m_pcPresetsPageButton = nullptr;
  CButtonControl* m_pcSystemPageButton = nullptr;
  CButtonControl* m_pcMonitorPageButton = nullptr;
  CTextControl* m_pcRoutingModeText = nullptr;
  CTextControl* m_pcPresetNameText = nullptr;
  CButtonControl* m_pcRoutingViewButton = nullptr;
  CButtonControl* m_pcLimitersViewButton = nullptr;
  CButtonControl* m_pcRoutingWizardButton = nullptr;
  CButtonControl* m_pcShowGlobalEQButton = nullptr;

  // Channel strips.
  CTextControl* m_pcLinkedChannelsTexts[KARVO_PANEL_CHANNELS] = {};
  CButtonControl* m_pcChannelSelectButtons[KARVO_PANEL_CHANNELS] = {};
  CTextControl* m_pcGainTexts[KARVO_PANEL_CHANNELS] = {};
  CFaderControl* m_pcGainFaders[KARVO_PANEL_CHANNELS] = {};
  CMeterControl* m_pcMeters[KARVO_PANEL_CHANNELS] = {};
  CMeterControl* m_pcMonitorMeters[KARVO_PANEL_CHANNELS] = {};
  CGRMeterControl* m_pcLimiterGRMeters[KARVO_PANEL_OUTPUTS] = {};
  CGRMeterControl* m_pcMonitorGRMeters[KARVO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcChannelNameTexts[KARVO_PANEL_CHANNELS] = {};
  CButtonControl* m_pcMuteButtons[KARVO_PANEL_CHANNELS] = {};
  CTextControl* m_pcDelayTexts[KARVO_PANEL_CHANNELS] = {};
  CButtonControl* m_pcPhaseButtons[KARVO_PANEL_CHANNELS] = {};
  CCompGraphControl* m_pcCompGraphs[KARVO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompThresholdTexts[KARVO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompAttackTexts[KARVO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompReleaseTexts[KARVO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompRatioTexts[KARVO_PANEL_INPUTS] = {};
  CTextControl* m_pcCompKneeTexts[KARVO_PANEL_INPUTS] = {};
  CKnobControl* m_pcMatrixKnobs[KARVO_PANEL_INPUTS][KARVO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcMatrixTexts[KARVO_PANEL_INPUTS][KARVO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcMatrixButtons[KARVO_PANEL_INPUTS][KARVO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcLimiterAutoButtons[KARVO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterThresholdTexts[KARVO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLimiterParamTexts[KARVO_PANEL_OUTPUTS][4] = {};
  CEQButtonControl* m_pcEQButtons[KARVO_PANEL_CHANNELS] = {};

  // EQ page.
  CPEQControl* m_pcPEQGraphs[KARVO_PANEL_CHANNELS] = {};
  CButtonControl* m_pcInputBypassEQButtons[KARVO_PANEL_INPUTS] = {};
  CButtonControl* m_pcOutputBypassEQButtons[KARVO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcForceFlatButtons[KARVO_PANEL_CHANNELS] = {};
  CEQTypeButtonControl* m_pcInputEQTypeButtons[KARVO_PANEL_INPUTS][KARVO_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputEQGainTexts[KARVO_PANEL_INPUTS][KARVO_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputEQFreqTexts[KARVO_PANEL_INPUTS][KARVO_PANEL_INPUT_BANDS] = {};
  CTextControl* m_pcInputEQQTexts[KARVO_PANEL_INPUTS][KARVO_PANEL_INPUT_BANDS] = {};
  CButtonControl* m_pcInputEQBypassButtons[KARVO_PANEL_INPUTS][KARVO_PANEL_INPUT_BANDS] = {};
  CXoverTypeButtonControl* m_pcInputHPFTypeButtons[KARVO_PANEL_INPUTS] = {};
  CTextControl* m_pcInputHPFFreqTexts[KARVO_PANEL_INPUTS] = {};
  CButtonControl* m_pcInputHPFBypassButtons[KARVO_PANEL_INPUTS] = {};
  CEQTypeButtonControl* m_pcOutputEQTypeButtons[KARVO_PANEL_OUTPUTS][KARVO_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputEQGainTexts[KARVO_PANEL_OUTPUTS][KARVO_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputEQFreqTexts[KARVO_PANEL_OUTPUTS][KARVO_PANEL_OUTPUT_BANDS] = {};
  CTextControl* m_pcOutputEQQTexts[KARVO_PANEL_OUTPUTS][KARVO_PANEL_OUTPUT_BANDS] = {};
  CButtonControl* m_pcOutputEQBypassButtons[KARVO_PANEL_OUTPUTS][KARVO_PANEL_OUTPUT_BANDS] = {};
  CXoverTypeButtonControl* m_pcOutputHPFTypeButtons[KARVO_PANEL_OUTPUTS] = {};
  CXoverTypeButtonControl* m_pcOutputLPFTypeButtons[KARVO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputHPFFreqTexts[KARVO_PANEL_OUTPUTS] = {};
  CTextControl* m_pcOutputLPFFreqTexts[KARVO_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcOutputLPFBypassButtons[KARVO_PANEL_OUTPUTS] = {};

  // DEQ page: set 0 for an input channel, set 1 for an output.
  CDEQControl* m_pcDEQGraph = nullptr;
  CEQTypeButtonControl* m_pcDEQTypeButtons[2][2] = {};
  CTextControl* m_pcDEQMaxEffectTexts[2][2] = {};
  CTextControl* m_pcDEQFreqTexts[2][2] = {};
  CTextControl* m_pcDEQQTexts[2][2] = {};
  CButtonControl* m_pcDEQBypassButtons[2][2] = {};
  CTextControl* m_pcDEQThresholdTexts[2][2] = {};
  CTextControl* m_pcDEQAttackTexts[2][2] = {};
  CTextControl* m_pcDEQReleaseTexts[2][2] = {};
  CTextControl* m_pcDEQRatioTexts[2][2] = {};
  CCompGraphControl* m_pcDEQCompGraphs[2][2] = {};
  CComboBoxControl* m_pcDEQModeCombos[2][2] = {};

  // Logo, name, System and Presets pages.
  CImageControl* m_pcLogoImage = nullptr;
  CTextControl* m_pcDeviceNameText = nullptr;
  CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
  CButtonControl* m_pcSampleRateButton = nullptr;
  CButtonControl* m_pcLockButton = nullptr;
  CButtonControl* m_pcStorePresetButton = nullptr;
  CButtonControl* m_pcRecallPresetButton = nullptr;
  CButtonControl* m_pcDeletePresetButton = nullptr;
  CButtonControl* m_pcRenamePresetButton = nullptr;
  CKarvoPresetControl* m_pcPresetList = nullptr;
  CButtonControl* m_pcSavePresetButton = nullptr;
  CButtonControl* m_pcOpenPresetButton = nullptr;
  CButtonControl* m_pcResetSettingsButton = nullptr;
  CButtonControl* m_pcOpenLibraryButton = nullptr;
  CButtonControl* m_pcSaveLibraryButton = nullptr;
  CComboBoxControl* m_pcAESInputCombos[6] = {};

 private:
  void vCreateHeader();
  void vCreateStrip(ULONG32 c);
  void vCreateEQPage();
  void vCreateDEQPage();
  void vCreateOtherPages();
  CXPImage* pcLogoImage() const;
  bool bLocked(ULONG32 ulBit) const;
  void vSetHeaderRules(bool bShow);
  void vBackgroundMain(CXPGraphicsContext* pc, const CXPRect& rcDirty, bool bMonitor);
  void vBackgroundEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  void vBackgroundDEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  void vBackgroundPresets(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  void vBackgroundSystem(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  bool bSkipsBackground(const CXPRect& rcDirty) override;
  void vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) override;
  std::string strBackgroundKey() override;
  // A right click on a channel strip (main and Monitor pages) or below the
  // EQ graph opens the channel's menu.
  void vOnRightClick(const CXPPoint& pt) override;
  void vShowDeviceChannelMenu(ULONG32 ulChannel, const CXPPoint& pt) override;

  ULONG32 m_ulAccentColour = 0;
  ULONG32 m_ulLayoutCount = 0;  // moves with every layout
};
