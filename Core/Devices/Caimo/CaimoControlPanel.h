#pragma once
// The control panel of one wall panel: its name, identify, firmware and
// bitmap buttons, the two display time-outs, the page list and the editors
// of the four page kinds, whose lists are rebuilt from the selected page and
// from what every device of the system offers. The panel keeps no pages:
// every edit goes through the device (bEditSelectedPage, under its mutex),
// which then stores the page on the unit. Construction, pages and editing
// are CaimoControlPanel.cpp; layout and painting CaimoControlPanelLayout.cpp.
// Main thread only.
#include <string>
#include <vector>

#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/XPFont.h"

class CButtonControl;
class CCaimoPageListControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDeviceGainListControl;
class CDeviceMuteListControl;
class CDevicePresetListControl;
class CImageControl;
class CSourceSelectListControl;
class CTextControl;

// Installs the panel maker into the wall panel's model. Called once at start
// (after the family is registered) and by tests.
void vRegisterCaimoControlPanel();

class CCaimoControlPanel : public CCaimoPanelBase {
 public:
  CCaimoControlPanel(CCaimoDevice* pcDevice, CCore* pcCore);
  ~CCaimoControlPanel() override;

  // --- panel slots ---
  void vOnSize(const CXPRect& rcView) override;
  ULONG32 ulGetPanelColour() override { return 0xFF006D85u; }
  ULONG32 ulGetPanelAltColour() override { return 0xFF202020u; }
  CXPString strGetPanelName() override;

  // --- what the device asks ---
  void vShowPage() override;
  void vRenameCurrentPage() override;
  void vRefreshDevicePresetLists();
  void vRefreshGainChangeLists();
  void vRefreshRoutingChangeLists();
  void vRefreshSourceSelectLists() override;
  void vAddCurrentlySelectedPresetToPage() override;
  void vRemoveCurrentlySelectedPresetFromPage() override;
  void vAddCurrentlySelectedGainToPage() override;
  void vRemoveCurrentlySelectedGainFromPage() override;
  void vAddCurrentlySelectedMuteToPage() override;
  void vRemoveCurrentlySelectedMuteFromPage() override;
  void vAddCurrentlySelectedOutputToSourceSelectPage() override;
  void vRemoveCurrentlySelectedOutputToSourceSelectPage() override;
  void vAddSourceSelectPageState() override;
  void vRemoveSourceSelectPageState() override;
  void vAddSourceSelectPageSourceActive() override;
  void vRemoveSourceSelectPageSourceActive() override;

  // Live panels, which share the pictures.
  static LONG32 lGetInstanceCount();
  // One of the shared pictures while a panel lives, else null.
  static CXPImage* pcSharedImage(const char* pchName);

  CCaimoDevice* m_pcDevice;
  CImageControl* m_pcLogo = nullptr;
  CButtonControl* m_pcIdentifyButton = nullptr;
  CTextControl* m_pcNameText = nullptr;
  CButtonControl* m_pcUpgradeFirmwareButton = nullptr;
  CButtonControl* m_pcSetBitmapButton = nullptr;
  CButtonControl* m_pcLockButton = nullptr;
  CButtonControl* m_pcAddPresetRecallButton = nullptr;
  CButtonControl* m_pcAddGainChangeButton = nullptr;
  CButtonControl* m_pcAddRoutingChangeButton = nullptr;
  CButtonControl* m_pcDeletePageItemButton = nullptr;
  CButtonControl* m_pcRenamePageItemButton = nullptr;
  CButtonControl* m_pcAddSourceSelectButton = nullptr;
  CCaimoPageListControl* m_pcPageList = nullptr;
  CDevicePresetListControl* m_pcPagePresetList = nullptr;
  CDevicePresetListControl* m_pcAvailablePresetList = nullptr;
  CButtonControl* m_pcAddPresetButton = nullptr;
  CButtonControl* m_pcRemovePresetButton = nullptr;
  CDeviceGainListControl* m_pcPageGainList = nullptr;
  CDeviceGainListControl* m_pcAvailableGainList = nullptr;
  CButtonControl* m_pcAddGainButton = nullptr;
  CButtonControl* m_pcRemoveGainButton = nullptr;
  CDeviceMuteListControl* m_pcPageMuteList = nullptr;
  CDeviceMuteListControl* m_pcAvailableMuteList = nullptr;
  CButtonControl* m_pcAddMuteButton = nullptr;
  CButtonControl* m_pcRemoveMuteButton = nullptr;
  CTextControl* m_pcMinGainText = nullptr;
  CTextControl* m_pcMaxGainText = nullptr;
  CTextControl* m_pcPageGainText = nullptr;
  CDeviceGainListControl* m_pcPageOutputList = nullptr;
  CDeviceGainListControl* m_pcAvailableOutputList = nullptr;
  CButtonControl* m_pcAddOutputButton = nullptr;
  CButtonControl* m_pcRemoveOutputButton = nullptr;
  CDeviceGainListControl* m_pcActiveSourceList = nullptr;
  CDeviceGainListControl* m_pcAvailableSourceList = nullptr;
  CButtonControl* m_pcAddSourceButton = nullptr;
  CButtonControl* m_pcRemoveSourceButton = nullptr;
  CSourceSelectListControl* m_pcStateList = nullptr;
  CButtonControl* m_pcAddStateButton = nullptr;
  CButtonControl* m_pcRemoveStateButton = nullptr;
  CCheckBoxControl* m_pcDisplayAsPercentageCheck = nullptr;
  CCheckBoxControl* m_pcMinimumValueMutesCheck = nullptr;
  CComboBoxControl* m_pcGainStepCombo = nullptr;
  CTextControl* m_pcScreensaverTimeoutText = nullptr;
  CTextControl* m_pcDisplayOffTimeoutText = nullptr;

 protected:
  void vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) override;
  std::string strBackgroundKey() override;

 private:
  // Each shows or hides one page kind's controls.
  void vShowPresetGroup(bool bShow);
  void vShowGainGroup(bool bShow);
  void vShowRoutingGroup(bool bShow);
  void vShowSourceSelectGroup(bool bShow);
  // A copy of the selected page when it is of class T (taken under the
  // device's mutex, so the other devices are asked without it held).
  template <class T>
  bool bCopySelected(T& cCopy);
  // Changes the selected page of class T through the device; false when it
  // holds none (or the change would not fit).
  template <class T, class F>
  bool bEditSelected(F fnEdit);
  // Appends the offer list's selected entry to the selected page's targets
  // (while the selection names an entry), or erases the target at the page
  // list's selected row (while it names one).
  template <class T, class TTarget, class TList>
  void vAddTarget(TList* pcOffers, std::vector<TTarget> T::*pmTargets);
  template <class T, class TTarget, class TList>
  void vRemoveTarget(TList* pcOnPage, std::vector<TTarget> T::*pmTargets);

  CXPFont m_cFont;
};
