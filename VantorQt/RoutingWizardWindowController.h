#pragma once
// The routing wizard of the Karvo, Brumo and Corvel families: routing mode,
// input and output link groups, the crossover tab and three options, edited
// on a private copy of the device's routing state. On OK it hands the result
// to the device (vSetRoutingMode when something is to be applied, then the
// rename when asked); Cancel and closing the window change nothing.
//
// The actions are public so that they can be driven without a modal loop.
#include <QDialog>
#include <array>

#include "Core/Devices/RoutingMode.h"
#include "Core/FamilyDialogs.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class OnlyIntegerValueFormatter;

// The width a line edit needs to show strText whole, in its own font and style.
int iFieldWidthFor(const QLineEdit* pcField, const QString& strText);

class RoutingWizardWindowController : public QDialog {
  Q_OBJECT

 public:
  // Tags the actions decode: mode buttons 100 + mode; input box X_Y
  // 400 + 10x + y, output box M_N 300 + 10m + n (A-H and 1-8 count 1-8).
  static constexpr int MODE_TAG_BASE = 100;
  static constexpr int INPUT_TAG_BASE = 400;
  static constexpr int OUTPUT_TAG_BASE = 300;
  static constexpr int CROSSOVER_TAB_INDEX = 2;

  // The device must not be null; it must outlive the controller.
  explicit RoutingWizardWindowController(CRoutingWizardDevice* pcDevice, QWidget* pcParent = nullptr);
  ~RoutingWizardWindowController() override;

  ULONG32 result() const { return m_ulResult; }
  ULONG32 ulGetRoutingMode() const { return m_ulRoutingMode; }
  const UCHAR* pucGetLinking() const { return m_aucLinking; }
  const XoverInfo& cGetXoverInfo() const { return m_cXoverInfo; }
  bool bResetSettingsToDefault() const { return m_bResetSettingsToDefault; }
  bool bApplyXoverSettings() const { return m_bApplyXoverSettings; }
  bool bAutoRenameChannels() const { return m_bAutoRenameChannels; }
  bool bCrossoverTabHidden() const { return m_bCrossoverTabHidden; }

  // --- actions ---
  void routingChanged(int iTag);
  void inputLinkChanged(QCheckBox* pcSender);
  void outputLinkChanged(QCheckBox* pcSender);
  void resetInputLinksPressed();
  void resetOutputLinksPressed();
  void resetSettingsChanged(QCheckBox* pcSender);
  void applyXoverSettings(QCheckBox* pcSender);
  void autoChannelNamingChanged(QCheckBox* pcSender);
  void okPressed() { closeModal(1); }
  void cancelPressed() { closeModal(0); }
  void closeModal(ULONG32 ulResult);

  // --- crossover tab ---
  void initXoverTab();
  void getXoverData();
  void hideCrossoverTab();
  void showCrossoverTab();

  // Closing the window (or Escape) is Cancel.
  void reject() override { cancelPressed(); }

  // --- outlets ---
  std::array<QRadioButton*, ROUTING_NUM_MODES> routingModeButtons{};  // by mode
  QRadioButton* routingModeMatrix() const { return routingModeButtons[ROUTING_MODE_MIX_MATRIX]; }
  QRadioButton* routingModeFreeRouting() const { return routingModeButtons[ROUTING_MODE_FREE_ROUTING]; }
  // Grid boxes by row and column (column not before row; null otherwise).
  std::array<std::array<QCheckBox*, 8>, 8> inputLinkBoxes{};
  std::array<std::array<QCheckBox*, 8>, 8> outputLinkBoxes{};
  // The visible grid boxes row by row: 10 or 36 inputs, 36 outputs.
  std::vector<QCheckBox*> inputLinks;
  std::vector<QCheckBox*> outputLinks;
  // Row and column labels (index 0 = A or 1).
  std::array<QLabel*, 8> labelInputRow{}, labelInputColumn{}, labelOutputRow{}, labelOutputColumn{};
  QPushButton* resetInputLinksButton = nullptr;
  QPushButton* resetOutputLinksButton = nullptr;
  QCheckBox* resetSettingsRoutingTab = nullptr;
  QCheckBox* resetSettingsXoverTab = nullptr;
  QCheckBox* applySettingsXoverTab = nullptr;
  QCheckBox* autoChannelNaming = nullptr;
  QTabWidget* tabView = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

  // Crossover tab: way rows (4) and crossover rows (5).
  std::array<QLabel*, XOVER_MAX_WAYS> delayLabel{}, delayLabelStatic{}, msLabel{}, gainLabelStatic{}, dBGainLabel{},
      limLabelStatic{}, dBLimLabel{};
  std::array<QLineEdit*, XOVER_MAX_WAYS> delayValue{}, gainValue{}, limValue{};
  std::array<QLabel*, XOVER_MAX_ROWS> xoverLabel{}, hzLabel{};
  std::array<QLineEdit*, XOVER_MAX_ROWS> xoverValue{};
  std::array<QComboBox*, XOVER_MAX_ROWS> xoverTypeCombo{};

 private:
  void vBuildRoutingTab();
  void vBuildLinkingTab();
  void vBuildCrossoverTab();
  void vInitModeButtons();
  void updateLinks();
  void vLinkChanged(QCheckBox* pcSender, bool bOutput);
  bool bLinkingChanged();

  CRoutingWizardDevice* m_pcDevice;
  ERoutingLinkLayout m_eLayout;
  SRoutingLinkLayout m_sLayout;
  bool m_bSixOutputs;
  ULONG32 m_ulRoutingMode = 0;
  UCHAR m_aucLinking[ROUTING_NUM_LINK_BYTES] = {};
  XoverInfo m_cXoverInfo;
  bool m_bResetSettingsToDefault = false;
  bool m_bApplyXoverSettings = false;
  bool m_bAutoRenameChannels = false;
  bool m_bCrossoverTabHidden = false;
  QWidget* m_pcCrossoverTab = nullptr;  // owned while taken out of the tab view
  OnlyIntegerValueFormatter* m_pcDelayFormatter = nullptr;
  OnlyIntegerValueFormatter* m_pcFreqFormatter = nullptr;
  OnlyIntegerValueFormatter* m_pcGainFormatter = nullptr;
  ULONG32 m_ulResult = 0;
};
