#pragma once
// The control panel of one Tarvex device: sixteen outputs fed through a 16 x
// 16 network matrix, shown one of seven views at a time. Every control is
// created once by the constructor (TarvexControlPanel.cpp) in the order the
// base walks them for drawing and hit-testing; view and channel switches only
// show and hide (TarvexControlPanelPages.cpp); vOnSize places everything
// (TarvexControlPanelLayout.cpp) and the background layer is painted under
// the visible controls (TarvexControlPanelDraw.cpp). Main thread only.
#include <functional>
#include <string>

#include "Core/Controls/FamilyPanel.h"
#include "Core/XPPoint.h"

class CTarvexDevice;
class CBrumoPresetControl;
struct SPanelPainter;

// Views, numbered like the device-level parameters (0-6) that select them.
enum : ULONG32 {
  TARVEX_VIEW_OUTPUTS_1_8 = 0,
  TARVEX_VIEW_OUTPUTS_9_16 = 1,
  TARVEX_VIEW_EQ = 2,
  TARVEX_VIEW_MATRIX = 3,
  TARVEX_VIEW_PRESETS = 4,
  TARVEX_VIEW_SYSTEM = 5,
  TARVEX_VIEW_ALL_OUTPUTS = 6,
  TARVEX_PANEL_NUM_VIEWS = 7
};

enum : ULONG32 {
  TARVEX_PANEL_OUTPUTS = 16,
  TARVEX_PANEL_NET_INPUTS = 16,
  TARVEX_PANEL_BANDS = 16,
  TARVEX_PANEL_LIMITER_BOXES = 5,
  TARVEX_PANEL_GPIO = 4,
  TARVEX_PANEL_PRESET_ROWS = 30
};

// Lock-option bits of ulRestrictionFlags that hide controls while the
// device is locked with the restricted-panel mode.
enum : ULONG32 {
  TARVEX_VIEW_LOCK_OUTPUT_GAINS = 1,
  TARVEX_VIEW_LOCK_OUTPUT_EQ = 3,
  TARVEX_VIEW_LOCK_NETWORK_MATRIX = 5,
  TARVEX_VIEW_LOCK_OUTPUT_DELAY = 7,
  TARVEX_VIEW_LOCK_OUTPUT_LIMITERS = 9,
  TARVEX_VIEW_LOCK_OUTPUT_PHASE = 10,
  TARVEX_VIEW_LOCK_OUTPUT_MUTES = 12,
  TARVEX_VIEW_LOCK_PRESET_STORE = 13,
  TARVEX_VIEW_LOCK_PRESET_RECALL = 14,
  TARVEX_VIEW_LOCK_ROUTING = 15,
  TARVEX_VIEW_LOCK_FILES = 16
};

// Installs the panel maker into the Tarvex device model, so a new device
// builds its panel and vOpenControlPanel opens it. Called once at start
// (after the family is registered) and by tests.
void vRegisterTarvexControlPanel();

class CTarvexControlPanel : public CFamilyPanel<CTarvexDevice> {
 public:
  // A null device is a programming error.
  CTarvexControlPanel(CTarvexDevice* pcDevice, CCore* pcCore);
  ~CTarvexControlPanel() override;

  void vReservedPanelHook() override {}
  // The button colour: Trelis, Marvik, Sendra, else the maker's own.
  ULONG32 ulGetPanelColour() override;
  // Type 502's dark grey, else the panel colour.
  ULONG32 ulGetPanelAltColour() override;
  // Type 502: its model prefix and the name; other types the name alone.
  CXPString strGetPanelName() override;

  // --- what the device calls (TarvexControlPanelPages.cpp) ---
  // Builds the Tab order, keeps the view, and for views 0-6 lays views 0, 1
  // and 6 out again, hides the six others and shows this one, and points the
  // drawn list at its page. Above 6 only the view and an empty Tab order.
  // The caller redraws.
  void vSetView(ULONG32 ulView);
  ULONG32 ulGetView() const { return m_ulActivePage; }
  // The output of the EQ view; the Tab order follows. Shows nothing.
  void vSetActiveChannel(ULONG32 ulChannel);
  void vBuildFocusList(ULONG32 ulView);
  void vShowOutputs1To8View(bool bShow);
  void vShowOutputs9To16View(bool bShow);
  void vShowEQView(bool bShow);
  void vShowMatrixView(bool bShow);
  void vShowPresetsView(bool bShow);
  void vShowSystemView(bool bShow);
  void vShowAllOutputsView(bool bShow);
  // Every output's graph and EQ button compute their curves again when next
  // drawn.
  void vRefreshEQCurves();
  // The graphs draw the other outputs' curves too; redraws nothing.
  void vSetShowGlobalEQ(bool bShow);
  // The graphs' rate, the 48 dB crossover types, a new layout and one
  // redraw of the panel (1025).
  void vSetSampleRate(LONG32 lSampleRate);
  // Only while the Presets view shows; ignored on another view.
  void vRenameCurrentlySelectedPreset();

  // --- CDevicePanelBase ---
  // The unit's sample rate, then the current view again (locks, links).
  void vRefreshFromDevice() override;
  void vShowDevicePage(ULONG32 ulPage) override { vSetView(ulPage); }
  void vStartPresetRename() override { vRenameCurrentlySelectedPreset(); }
  void vSetGlobalEQShown(bool bShow) override { vSetShowGlobalEQ(bShow); }
  void vRecomputeFamilyGraphs(ULONG32 /*ulGraphs*/) override { vRefreshEQCurves(); }
  // Output meters (kind 7) and gain-reduction meters (kind 8) of the view's
  // eight outputs on views 0 and 1. Reads only the base's atomic page.
  bool bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulBand) const override;

  // --- layout and painting (TarvexControlPanelLayout.cpp, TarvexControlPanelDraw.cpp) ---
  // Places every control of the seven views for (0, 0, W, H).
  void vOnSize(const CXPRect& rcView) override;
  // Marks every output meter and gain-reduction meter for a full repaint.
  void vInvalidateAll() override;
  // The model's name drawn under the logo: type 502's, "" for the others.
  static const char* pchModelCaption(ULONG32 ulDeviceType);

  // --- the shared pictures (TarvexControlPanel.cpp) ---
  static const char* const* apchSharedImageNames();
  static ULONG32 ulGetNumSharedImages();
  // The picture name of the panel's logo by brand group: Trelis, Marvik,
  // Sendra, Grelt, type 216, else the maker's own.
  static const char* pchLogoName(CTarvexDevice* pcDevice);
  // Lock-option bit n is in force for this panel's device.
  bool bRestricted(ULONG32 ulBit) const;

  // Header and tab row.
  CImageControl* m_pcLogo = nullptr;
  CButtonControl* m_pcIdentifyButton = nullptr;
  CButtonControl* m_pcEQViewButton = nullptr;
  CButtonControl* m_pcMatrixViewButton = nullptr;
  CButtonControl* m_pcPresetsViewButton = nullptr;
  CButtonControl* m_pcSystemViewButton = nullptr;
  CButtonControl* m_pcOutputs1To8ViewButton = nullptr;
  CButtonControl* m_pcOutputs9To16ViewButton = nullptr;
  CButtonControl* m_pcChannelButton[TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcNameText = nullptr;

  // Output strips, by output.
  CTextControl* m_pcGainText[TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcChannelNameText[TARVEX_PANEL_OUTPUTS] = {};
  CFaderControl* m_pcGainFader[TARVEX_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcMuteButton[TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcDelayText[TARVEX_PANEL_OUTPUTS] = {};
  CMeterControl* m_pcOutputMeter[TARVEX_PANEL_OUTPUTS] = {};
  CGRMeterControl* m_pcGainReductionMeter[TARVEX_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcPhaseButton[TARVEX_PANEL_OUTPUTS] = {};
  CEQButtonControl* m_pcEQButton[TARVEX_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcLimiterAutoButton[TARVEX_PANEL_OUTPUTS] = {};
  // Threshold, attack, release, clip threshold, clip release.
  CTextControl* m_pcLimiterText[TARVEX_PANEL_LIMITER_BOXES][TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcRoutingModeText = nullptr;
  CTextControl* m_pcPresetNameText = nullptr;
  CTextControl* m_pcLinkedChannelsText[TARVEX_PANEL_OUTPUTS] = {};

  // EQ view, by [output][band].
  CTextControl* m_pcBandGainText[TARVEX_PANEL_OUTPUTS][TARVEX_PANEL_BANDS] = {};
  CTextControl* m_pcBandQText[TARVEX_PANEL_OUTPUTS][TARVEX_PANEL_BANDS] = {};
  CTextControl* m_pcBandFreqText[TARVEX_PANEL_OUTPUTS][TARVEX_PANEL_BANDS] = {};
  CButtonControl* m_pcBandBypassButton[TARVEX_PANEL_OUTPUTS][TARVEX_PANEL_BANDS] = {};
  CEQTypeButtonControl* m_pcBandTypeButton[TARVEX_PANEL_OUTPUTS][TARVEX_PANEL_BANDS] = {};
  CButtonControl* m_pcBypassAllEQButton[TARVEX_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcForceFlatButton[TARVEX_PANEL_OUTPUTS] = {};
  CXoverTypeButtonControl* m_pcHPFTypeButton[TARVEX_PANEL_OUTPUTS] = {};
  CXoverTypeButtonControl* m_pcLPFTypeButton[TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcHPFFreqText[TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcLPFFreqText[TARVEX_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcLPFBypassButton[TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcEQGainText[TARVEX_PANEL_OUTPUTS] = {};
  CPEQControl* m_pcPEQGraph[TARVEX_PANEL_OUTPUTS] = {};
  CButtonControl* m_pcShowGlobalEQButton = nullptr;

  // Matrix view, by [network input][output]; input gains by network input.
  CKnobControl* m_pcCrosspointKnob[TARVEX_PANEL_NET_INPUTS][TARVEX_PANEL_OUTPUTS] = {};
  CTextControl* m_pcCrosspointText[TARVEX_PANEL_NET_INPUTS][TARVEX_PANEL_OUTPUTS] = {};
  CKnobControl* m_pcInputGainKnob[TARVEX_PANEL_NET_INPUTS] = {};
  CTextControl* m_pcInputGainText[TARVEX_PANEL_NET_INPUTS] = {};

  // System and Presets views.
  CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
  CButtonControl* m_pcLockButton = nullptr;
  CButtonControl* m_pcLinkingButton = nullptr;
  CButtonControl* m_pcLoadLibraryButton = nullptr;
  CButtonControl* m_pcSaveLibraryButton = nullptr;
  CButtonControl* m_pcStoreButton = nullptr;
  CButtonControl* m_pcRecallButton = nullptr;
  CButtonControl* m_pcDeleteButton = nullptr;
  CButtonControl* m_pcRenameButton = nullptr;
  CButtonControl* m_pcSavePresetFileButton = nullptr;
  CButtonControl* m_pcLoadPresetFileButton = nullptr;
  CButtonControl* m_pcResetButton = nullptr;
  CComboBoxControl* m_pcGPIOCombo[TARVEX_PANEL_GPIO] = {};
  CBrumoPresetControl* m_pcPresetList = nullptr;

 private:
  bool bSkipsBackground(const CXPRect& rcDirty) override;
  void vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) override;
  std::string strBackgroundKey() override;
  // A right click on a strip (views 0 and 1) or below the EQ graph (view 2).
  void vOnRightClick(const CXPPoint& pt) override;
  // The device's menu has no point: it opens where the pointer is.
  void vShowDeviceChannelMenu(ULONG32 ulOutput, const CXPPoint& pt) override;
  void vBackgroundStrips(const SPanelPainter& p, ULONG32 ulFirst);
  void vBackgroundEQ(const SPanelPainter& p);
  void vBackgroundMatrix(const SPanelPainter& p);
  void vBackgroundPresets(const SPanelPainter& p);
  void vBackgroundSystem(const SPanelPainter& p);
  void vBackgroundAllOutputs(const SPanelPainter& p);

  void vCreateHeader();
  void vCreateStrip(ULONG32 n);
  void vCreateEQ(ULONG32 c);
  void vCreateMatrix();
  void vCreateSystemAndPresets();
  // The strip rules of views 0, 1 (bAll false) and 6 (bAll true).
  void vSetStrips(ULONG32 ulFirst, ULONG32 ulCount, bool bShow, bool bAll);
  // The "EQ" and "Matrix" tabs by their locks; the output tabs by the
  // limiter option when bOutputsByLimiters, else by bShow alone.
  void vSetTabs(bool bShow, bool bOutputsByLimiters);
  // The header the EQ and Matrix views set, their routines not walking it.
  void vSetHeader(bool bShow);
  // The graphs' rate and the crossover types, without layout or redraw.
  void vApplySampleRate(LONG32 lSampleRate);
  ULONG32 m_ulLayoutCount = 0;  // moves with every layout pass (a key of the background layer)
};
