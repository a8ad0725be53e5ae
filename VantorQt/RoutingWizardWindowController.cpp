/*
 * Lets the user choose a device's routing mode, channel links and crossover values on three tabs,
 * and writes them to the device when the dialog closes with result 1. The constructor copies mode
 * and link bytes into members; clicks edit these copies, and updateLinks redraws the link boxes
 * from them, so the bytes decide and the boxes only show. Crossover fields work the other way
 * round: their text is read only at the close, and only if applying them was ticked.
 */
#include "VantorQt/RoutingWizardWindowController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <limits>

#include "Core/XPAssert.h"
#include "Core/XPTrace.h"
#include "VantorQt/FamilyDialogSheet.h"
#include "VantorQt/OnlyIntegerValueFormatter.h"

namespace {

const char* const MODE_TITLES[ROUTING_NUM_MODES] = {
    "Mix Matrix",    "Free Routing",          "1x8 Crossover", "2x4 Crossover",
    "4x2 Crossover", "2x3 Crossover + 2 Aux", "2x3 Crossover", "2x2 Crossover + 2 Aux",
};

const char* const XOVER_TYPE_NAMES[XOVER_NUM_TYPES] = {
    "6dB First Order", "12dB Bessel",     "12dB Butterworth",    "12dB Linkwitz-Riley",
    "18dB Bessel",     "18dB Butterworth", "24dB Bessel",        "24dB Butterworth",
    "24dB Linkwitz-Riley", "48dB Bessel",  "48dB Butterworth",   "48dB Linkwitz-Riley",
};

const char* pchOnOff(bool b) { return b ? "ON" : "OFF"; }

// A field's value times the scale, the fraction cut off toward zero. The
// small allowance keeps a value that the field shows exactly (1.001 ms is
// 1000.9999... in binary) from losing its last unit; values beyond the
// word's range stop at its ends.
double dScaledTruncated(const QLineEdit* pcField, double dScale) {
  const double d = OnlyIntegerValueFormatter::dValue(pcField->text()) * dScale;
  return d >= 0 ? std::floor(d + 1e-6) : std::ceil(d - 1e-6);
}
ULONG32 ulFieldValue(const QLineEdit* pcField, double dScale) {
  const double d = dScaledTruncated(pcField, dScale);
  // Negated so that NaN, which fails every comparison, gives 0 like zero and negative values. The
  // range test that follows must come before the cast, because converting a double the integer
  // type can't hold is undefined.
  if (!(d > 0)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<ULONG32>::max())) return std::numeric_limits<ULONG32>::max();
  return static_cast<ULONG32>(d);
}
LONG32 lFieldValue(const QLineEdit* pcField, double dScale) {
  const double d = dScaledTruncated(pcField, dScale);
  // NaN would slip through both range tests below and reach the cast.
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<LONG32>::min())) return std::numeric_limits<LONG32>::min();
  if (d >= static_cast<double>(std::numeric_limits<LONG32>::max())) return std::numeric_limits<LONG32>::max();
  return static_cast<LONG32>(d);
}

}  // namespace

int iFieldWidthFor(const QLineEdit* pcField, const QString& strText) {
  const QMargins cText = pcField->textMargins(), cContents = pcField->contentsMargins();
  const int iFrame = pcField->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pcField);
  // 2 is the line edit's own margin on each side; the cursor needs a little more.
  return pcField->fontMetrics().horizontalAdvance(strText) + cText.left() + cText.right() + cContents.left() +
         cContents.right() + 2 * iFrame + 2 * 2 + 4;
}


RoutingWizardWindowController::RoutingWizardWindowController(CRoutingWizardDevice* pcDevice, QWidget* pcParent)
    : QDialog(pcParent), m_pcDevice(pcDevice) {
  XP_ASSERT(pcDevice);
  setWindowTitle("Routing Wizard");
  m_eLayout = pcDevice->eGetLinkLayout();
  m_sLayout = sGetRoutingLinkLayout(m_eLayout);
  m_bSixOutputs = pcDevice->bIsSixOutputDevice();
  m_ulRoutingMode = pcDevice->ulGetRoutingMode();
  // A damaged header byte or unit report: start from Mix Matrix.
  if (m_ulRoutingMode >= ROUTING_NUM_MODES) m_ulRoutingMode = ROUTING_MODE_MIX_MATRIX;
  pcDevice->vGetLinkBytes(m_aucLinking);

  tabView = new QTabWidget(this);
  // The order sets the tab positions: CROSSOVER_TAB_INDEX must match the last one, as
  // hideCrossoverTab finds the page by it. The builders use m_sLayout, and the calls at the end
  // need the widgets of all three.
  vBuildRoutingTab();
  vBuildLinkingTab();
  vBuildCrossoverTab();

  QHBoxLayout* pcButtons = pcDialogButtonRow(
      this, "OK", [this] { okPressed(); }, [this] { cancelPressed(); }, &okButton, &cancelButton);
  auto* pcLayout = new QVBoxLayout(this);
  pcLayout->addWidget(tabView);
  pcLayout->addLayout(pcButtons);

  // As when the window has loaded.
  vInitModeButtons();
  updateLinks();
  initXoverTab();
}

// While the Crossover page is out of the tab widget it has no parent that would delete it, so the
// dialog does. showCrossoverTab clears the pointer again.
RoutingWizardWindowController::~RoutingWizardWindowController() { delete m_pcCrossoverTab; }

void RoutingWizardWindowController::vBuildRoutingTab() {
  auto* pcTab = new QWidget;
  auto* pcLayout = new QVBoxLayout(pcTab);
  auto* pcModes = new QGroupBox("Routing Mode", pcTab);
  auto* pcModeLayout = new QVBoxLayout(pcModes);
  // Makes the radio buttons exclusive and gives each the mode number plus MODE_TAG_BASE as its id,
  // which idClicked passes to routingChanged.
  auto* pcGroup = new QButtonGroup(this);
  for (ULONG32 m = 0; m < ROUTING_NUM_MODES; ++m) {
    auto* pcButton = new QRadioButton(MODE_TITLES[m], pcModes);
    pcButton->setProperty("tag", MODE_TAG_BASE + static_cast<int>(m));
    pcGroup->addButton(pcButton, MODE_TAG_BASE + static_cast<int>(m));
    pcModeLayout->addWidget(pcButton);
    routingModeButtons[m] = pcButton;
  }
  connect(pcGroup, &QButtonGroup::idClicked, this, [this](int iTag) { routingChanged(iTag); });
  pcLayout->addWidget(pcModes);
  resetSettingsRoutingTab = new QCheckBox("Reset channel settings to defaults", pcTab);
  autoChannelNaming = new QCheckBox("Name channels after the routing mode", pcTab);
  connect(resetSettingsRoutingTab, &QCheckBox::clicked, this, [this] { resetSettingsChanged(resetSettingsRoutingTab); });
  connect(autoChannelNaming, &QCheckBox::clicked, this, [this] { autoChannelNamingChanged(autoChannelNaming); });
  pcLayout->addWidget(resetSettingsRoutingTab);
  pcLayout->addWidget(autoChannelNaming);
  pcLayout->addStretch();
  tabView->addTab(pcTab, "Routing");
}

void RoutingWizardWindowController::vBuildLinkingTab() {
  auto* pcTab = new QWidget;
  auto* pcLayout = new QHBoxLayout(pcTab);
  for (int iSide = 0; iSide < 2; ++iSide) {
    const bool bOutput = iSide == 1;
    auto* pcBox = new QGroupBox(bOutput ? "Output Links" : "Input Links", pcTab);
    auto* pcGrid = new QGridLayout(pcBox);
    auto& acBoxes = bOutput ? outputLinkBoxes : inputLinkBoxes;
    auto& acRow = bOutput ? labelOutputRow : labelInputRow;
    auto& acColumn = bOutput ? labelOutputColumn : labelInputColumn;
    for (int i = 0; i < 8; ++i) {
      const QString strName = bOutput ? QString::number(i + 1) : QString(QChar('A' + i));
      acRow[i] = new QLabel(strName, pcBox);
      acColumn[i] = new QLabel(strName, pcBox);
      acColumn[i]->setAlignment(Qt::AlignCenter);
      pcGrid->addWidget(acRow[i], i + 1, 0);
      pcGrid->addWidget(acColumn[i], 0, i + 1);
    }
    for (int r = 0; r < 8; ++r) {
      // Only cells on and right of the diagonal get a box, so other loops over acBoxes must start
      // at c = r too. All 36 are made whatever the layout; updateLinks hides those not in use.
      for (int c = r; c < 8; ++c) {
        auto* pcCheck = new QCheckBox(pcBox);
        // Row and column, counted from 1, become two decimal digits that vLinkChanged takes apart:
        // r = 2, c = 5 gives the base plus 36.
        const int iTag = (bOutput ? OUTPUT_TAG_BASE : INPUT_TAG_BASE) + 10 * (r + 1) + (c + 1);
        pcCheck->setProperty("tag", iTag);
        pcCheck->setObjectName(bOutput ? QString("linkCheck%1_%2").arg(r + 1).arg(c + 1)
                                       : QString("linkCheck%1_%2").arg(QChar('A' + r)).arg(QChar('A' + c)));
        // setChecked doesn't send clicked, so updateLinks can redraw the boxes from inside the
        // handler without starting it again.
        connect(pcCheck, &QCheckBox::clicked, this, [this, pcCheck, bOutput] {
          if (bOutput) {
            outputLinkChanged(pcCheck);
          } else {
            inputLinkChanged(pcCheck);
          }
        });
        pcGrid->addWidget(pcCheck, r + 1, c + 1, Qt::AlignCenter);
        acBoxes[r][c] = pcCheck;
        // Lists only inputs the layout has: 4 + 3 + 2 + 1 = 10 boxes for four inputs, 36 for
        // eight.
        if (bOutput || static_cast<ULONG32>(c) < m_sLayout.ulNumInputs) {
          (bOutput ? outputLinks : inputLinks).push_back(pcCheck);
        }
      }
    }
    auto* pcReset = new QPushButton(bOutput ? "Reset Output Links" : "Reset Input Links", pcBox);
    pcGrid->addWidget(pcReset, 10, 0, 1, 9);
    pcGrid->setRowStretch(9, 1);  // rows stay together when E to H are hidden
    if (bOutput) {
      resetOutputLinksButton = pcReset;
      connect(pcReset, &QPushButton::clicked, this, [this] { resetOutputLinksPressed(); });
    } else {
      resetInputLinksButton = pcReset;
      connect(pcReset, &QPushButton::clicked, this, [this] { resetInputLinksPressed(); });
    }
    pcLayout->addWidget(pcBox);
  }
  XP_ASSERT(inputLinks.size() == (m_sLayout.ulNumInputs == 4 ? 10u : 36u));
  XP_ASSERT(outputLinks.size() == 36);
  tabView->addTab(pcTab, "Linking");
}

void RoutingWizardWindowController::vBuildCrossoverTab() {
  auto* pcTab = new QWidget;
  auto* pcLayout = new QVBoxLayout(pcTab);
  auto* pcWays = new QGroupBox("Ways", pcTab);
  auto* pcWayGrid = new QGridLayout(pcWays);

  m_pcDelayFormatter = new OnlyIntegerValueFormatter(this);
  m_pcDelayFormatter->setFractionDigits(0, 3);
  m_pcFreqFormatter = new OnlyIntegerValueFormatter(this);
  m_pcFreqFormatter->setFractionDigits(0, 1);
  m_pcGainFormatter = new OnlyIntegerValueFormatter(this);
  m_pcGainFormatter->setAllowsNegatives(true);
  m_pcGainFormatter->setFractionDigits(1, 1);

  // Once editing ends the field shows the value as it will be read.
  // Each field is wide enough for its widest usual value.
  auto fnField = [this](QWidget* pcParent, OnlyIntegerValueFormatter* pcFormatter, const char* pchWidest) {
    auto* pcField = new QLineEdit(pcParent);
    pcField->setValidator(pcFormatter);
    pcField->setAlignment(Qt::AlignRight);
    pcField->setMinimumWidth(iFieldWidthFor(pcField, QString::fromLatin1(pchWidest)));
    // Captures both pointers by value, because fnField's parameters are gone when the signal
    // comes.
    connect(pcField, &QLineEdit::editingFinished, this, [pcField, pcFormatter] {
      if (!pcField->text().isEmpty()) pcField->setText(pcFormatter->strFormat(OnlyIntegerValueFormatter::dValue(pcField->text())));
    });
    return pcField;
  };

  for (int i = 0; i < static_cast<int>(XOVER_MAX_WAYS); ++i) {
    delayLabel[i] = new QLabel(pcWays);
    delayLabelStatic[i] = new QLabel("Delay", pcWays);
    delayValue[i] = fnField(pcWays, m_pcDelayFormatter, "000.000");
    msLabel[i] = new QLabel("ms", pcWays);
    gainLabelStatic[i] = new QLabel("Gain", pcWays);
    gainValue[i] = fnField(pcWays, m_pcGainFormatter, "-00.0");
    dBGainLabel[i] = new QLabel("dB", pcWays);
    limLabelStatic[i] = new QLabel("Limiter", pcWays);
    limValue[i] = fnField(pcWays, m_pcGainFormatter, "-00.0");
    dBLimLabel[i] = new QLabel("dB", pcWays);
    // The order is the grid's column order. initXoverTab repeats this list, so a widget added here
    // must go there too or it stays visible for unused ways.
    QWidget* apc[] = {delayLabel[i], delayLabelStatic[i], delayValue[i], msLabel[i], gainLabelStatic[i],
                      gainValue[i], dBGainLabel[i], limLabelStatic[i], limValue[i], dBLimLabel[i]};
    for (int k = 0; k < 10; ++k) pcWayGrid->addWidget(apc[k], i, k);
  }
  pcLayout->addWidget(pcWays);

  auto* pcRows = new QGroupBox("Crossover", pcTab);
  auto* pcRowGrid = new QGridLayout(pcRows);
  // Either the full list or its first nine names: a device reporting 10 types still gets nine,
  // ending at "24dB Linkwitz-Riley" without the 48dB ones.
  const ULONG32 ulTypes = m_pcDevice->ulGetNumXoverTypes() >= XOVER_NUM_TYPES ? static_cast<ULONG32>(XOVER_NUM_TYPES) : 9u;
  for (int j = 0; j < static_cast<int>(XOVER_MAX_ROWS); ++j) {
    xoverLabel[j] = new QLabel(pcRows);
    xoverValue[j] = fnField(pcRows, m_pcFreqFormatter, "00000.0");
    hzLabel[j] = new QLabel("Hz", pcRows);
    xoverTypeCombo[j] = new QComboBox(pcRows);
    for (ULONG32 p = 0; p < ulTypes; ++p) xoverTypeCombo[j]->addItem(XOVER_TYPE_NAMES[p]);
    // Adding the first item selected it. Index -1 stands for no chosen type, and getXoverData then
    // keeps the stored one.
    xoverTypeCombo[j]->setCurrentIndex(-1);
    pcRowGrid->addWidget(xoverLabel[j], j, 0);
    pcRowGrid->addWidget(xoverValue[j], j, 1);
    pcRowGrid->addWidget(hzLabel[j], j, 2);
    pcRowGrid->addWidget(xoverTypeCombo[j], j, 3);
  }
  pcLayout->addWidget(pcRows);

  applySettingsXoverTab = new QCheckBox("Apply crossover settings", pcTab);
  resetSettingsXoverTab = new QCheckBox("Reset channel settings to defaults", pcTab);
  connect(applySettingsXoverTab, &QCheckBox::clicked, this, [this] { applyXoverSettings(applySettingsXoverTab); });
  connect(resetSettingsXoverTab, &QCheckBox::clicked, this, [this] { resetSettingsChanged(resetSettingsXoverTab); });
  pcLayout->addWidget(applySettingsXoverTab);
  pcLayout->addWidget(resetSettingsXoverTab);
  pcLayout->addStretch();
  tabView->addTab(pcTab, "Crossover");
}

// Shows the crossover modes that fit the output count and checks the current mode's button. It
// relies on fresh buttons, none checked, since an exclusive group ignores setChecked(false) on its
// checked button. A mode of the other output count leaves all unchecked.
void RoutingWizardWindowController::vInitModeButtons() {
  const ULONG32 m = m_ulRoutingMode;
  routingModeButtons[ROUTING_MODE_MIX_MATRIX]->setChecked(m == ROUTING_MODE_MIX_MATRIX);
  routingModeButtons[ROUTING_MODE_FREE_ROUTING]->setChecked(m == ROUTING_MODE_FREE_ROUTING);
  static const ULONG32 EIGHT_OUTPUT_MODES[] = {ROUTING_MODE_1X8_XOVER, ROUTING_MODE_2X4_XOVER, ROUTING_MODE_4X2_XOVER,
                                               ROUTING_MODE_2X3_XOVER_2AUX};
  static const ULONG32 SIX_OUTPUT_MODES[] = {ROUTING_MODE_2X3_XOVER, ROUTING_MODE_2X2_XOVER_2AUX};
  for (ULONG32 ulMode : EIGHT_OUTPUT_MODES) {
    routingModeButtons[ulMode]->setVisible(!m_bSixOutputs);
    if (!m_bSixOutputs && m == ulMode) routingModeButtons[ulMode]->setChecked(true);
  }
  for (ULONG32 ulMode : SIX_OUTPUT_MODES) {
    routingModeButtons[ulMode]->setVisible(m_bSixOutputs);
    if (m_bSixOutputs && m == ulMode) routingModeButtons[ulMode]->setChecked(true);
  }
}

// Draws both sides from m_aucLinking and must run after each change to it. Bit c of byte r is the
// box in row r, column c: 0x05 in byte 0 ticks the first and third box of the first row.
void RoutingWizardWindowController::updateLinks() {
  for (int iSide = 0; iSide < 2; ++iSide) {
    const bool bOutput = iSide == 1;
    const UCHAR* pucSide = bOutput ? m_aucLinking + m_sLayout.ulOutputOffset : m_aucLinking;
    const ULONG32 ulCount = bOutput ? m_sLayout.ulNumOutputs : m_sLayout.ulNumInputs;
    // Six-output models have no outputs 7 and 8; the 4-input layout no E to H.
    const ULONG32 ulShown = bOutput && m_bSixOutputs ? 6 : ulCount;
    auto& acBoxes = bOutput ? outputLinkBoxes : inputLinkBoxes;
    for (ULONG32 r = 0; r < 8; ++r) {
      for (ULONG32 c = r; c < 8; ++c) {
        QCheckBox* pcBox = acBoxes[r][c];
        // Since r never exceeds c, this also keeps pucSide[r] from being read past the side's
        // channels. Columns hidden by ulShown alone still get their state.
        const bool bInSide = c < ulCount;
        pcBox->setVisible(bInSide && c < ulShown);
        if (!bInSide) continue;
        pcBox->setChecked((pucSide[r] >> c) & 1u);
        // Only the leading channel of a group changes the group.
        pcBox->setEnabled(bLeadsLinkGroup(pucSide[r], r));
      }
    }
    auto& acRow = bOutput ? labelOutputRow : labelInputRow;
    auto& acColumn = bOutput ? labelOutputColumn : labelInputColumn;
    for (ULONG32 i = 0; i < 8; ++i) {
      acRow[i]->setVisible(i < ulShown);
      acColumn[i]->setVisible(i < ulShown);
    }
  }
  routingModeButtons[ROUTING_MODE_FREE_ROUTING]->setVisible(m_pcDevice->bOffersFreeRouting());
}

void RoutingWizardWindowController::routingChanged(int iTag) {
  // A tag outside the range falls back to Mix Matrix, so ulMode can index routingModeButtons.
  const ULONG32 ulMode = iTag > MODE_TAG_BASE && iTag <= MODE_TAG_BASE + 7 ? static_cast<ULONG32>(iTag - MODE_TAG_BASE)
                                                                           : ROUTING_MODE_MIX_MATRIX;
  vXPTrace("Routing %d\n", iTag - MODE_TAG_BASE);
  // Clicking the current mode again keeps the link edits. m_ulRoutingMode is set first because
  // initXoverTab reads it; the link bytes set up here are drawn by updateLinks at the end.
  if (ulMode != m_ulRoutingMode) {
    m_ulRoutingMode = ulMode;
    vInitRoutingLinks(ulMode, m_eLayout, m_aucLinking);
    initXoverTab();
  }
  if (!routingModeButtons[ulMode]->isChecked()) routingModeButtons[ulMode]->setChecked(true);
  updateLinks();
}

// Serves both sides. The tag is split as it was built: 36 above the base gives row 36 / 10 - 1 = 2
// and column 36 % 10 - 1 = 5. One click may alter the bytes of several channels, so the whole tab
// is redrawn.
void RoutingWizardWindowController::vLinkChanged(QCheckBox* pcSender, bool bOutput) {
  const int iTag = pcSender->property("tag").toInt() - (bOutput ? OUTPUT_TAG_BASE : INPUT_TAG_BASE);
  const int iRow = iTag / 10 - 1;
  const int iColumn = iTag % 10 - 1;
  const bool bOn = pcSender->isChecked();
  vXPTrace("%s link source=%d\tlink=%d\t%s\n", bOutput ? "Output" : "Input", iRow, iColumn, pchOnOff(bOn));
  UCHAR* pucSide = bOutput ? m_aucLinking + m_sLayout.ulOutputOffset : m_aucLinking;
  const ULONG32 ulCount = bOutput ? m_sLayout.ulNumOutputs : m_sLayout.ulNumInputs;
  if (iRow >= 0 && iColumn >= 0) {
    if (bOn) {
      vJoinLinkGroups(pucSide, ulCount, static_cast<ULONG32>(iRow), static_cast<ULONG32>(iColumn));
    } else {
      vLeaveLinkGroup(pucSide, ulCount, static_cast<ULONG32>(iRow), static_cast<ULONG32>(iColumn));
    }
  }
  updateLinks();
}

void RoutingWizardWindowController::inputLinkChanged(QCheckBox* pcSender) { vLinkChanged(pcSender, false); }
void RoutingWizardWindowController::outputLinkChanged(QCheckBox* pcSender) { vLinkChanged(pcSender, true); }

void RoutingWizardWindowController::resetInputLinksPressed() {
  vXPTrace("Reset Input Links\n");
  // The output bytes, which start at ulOutputOffset in the same array, are left alone.
  vResetLinkGroups(m_aucLinking, m_sLayout.ulNumInputs);
  updateLinks();
}

void RoutingWizardWindowController::resetOutputLinksPressed() {
  vXPTrace("Reset Output Links\n");
  vResetLinkGroups(m_aucLinking + m_sLayout.ulOutputOffset, m_sLayout.ulNumOutputs);
  updateLinks();
}

void RoutingWizardWindowController::resetSettingsChanged(QCheckBox* pcSender) {
  // Either tab's box can be the sender; updating both below sends no clicked signal, so this
  // handler isn't entered again.
  m_bResetSettingsToDefault = pcSender->checkState() != Qt::Unchecked;
  vXPTrace("Reset Settings %s\n", pchOnOff(m_bResetSettingsToDefault));
  // The boxes of both tabs always agree.
  resetSettingsXoverTab->setChecked(m_bResetSettingsToDefault);
  resetSettingsRoutingTab->setChecked(m_bResetSettingsToDefault);
}

void RoutingWizardWindowController::applyXoverSettings(QCheckBox* pcSender) {
  // Only notes the choice; closeModal reads the fields, so values typed after the tick count too.
  m_bApplyXoverSettings = pcSender->checkState() != Qt::Unchecked;
  vXPTrace("Apply Crossover Settings %s\n", pchOnOff(m_bApplyXoverSettings));
}

void RoutingWizardWindowController::autoChannelNamingChanged(QCheckBox* pcSender) {
  m_bAutoRenameChannels = pcSender->checkState() != Qt::Unchecked;
  vXPTrace("Auto Channel Naming %s\n", pchOnOff(m_bAutoRenameChannels));
}

// Compares with what the device reports now, not at the start. Bytes beyond ulDeviceBytes don't
// count, and the local array is zeroed so that a byte not filled in has a known value.
bool RoutingWizardWindowController::bLinkingChanged() {
  UCHAR aucDevice[ROUTING_NUM_LINK_BYTES] = {};
  m_pcDevice->vGetLinkBytes(aucDevice);
  return std::memcmp(aucDevice, m_aucLinking, m_sLayout.ulDeviceBytes) != 0;
}

// Result 1 writes the choices to the device; other codes go straight to done(), which ends exec()
// with the code and so comes last.
void RoutingWizardWindowController::closeModal(ULONG32 ulResult) {
  m_ulResult = ulResult;
  if (ulResult == 1) {
    // An OK with nothing altered writes nothing here. If the constructor replaced an out-of-range
    // mode by Mix Matrix, the modes differ and the replacement is written.
    if (m_ulRoutingMode != m_pcDevice->ulGetRoutingMode() || bLinkingChanged() || m_bApplyXoverSettings ||
        m_bResetSettingsToDefault) {
      // The fields are read first, then limited by the device, then passed on. Without the flag
      // m_cXoverInfo goes along without a fresh reading, and the flag argument tells the device
      // so.
      if (m_bApplyXoverSettings) {
        getXoverData();
        m_pcDevice->vLimitXoverInfo(m_cXoverInfo);
      }
      m_pcDevice->vSetRoutingMode(m_ulRoutingMode, m_aucLinking, &m_cXoverInfo, m_bApplyXoverSettings,
                                  m_bResetSettingsToDefault);
    }
    // Outside the test above, so this box alone is enough to rename. The call takes no mode, so
    // the new one is set before it.
    if (m_bAutoRenameChannels) m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  }
  done(static_cast<int>(ulResult));
}

// Fits the Crossover tab to the current mode: n ways take n way rows and n + 1 filter rows, so 3
// ways show LF, MF, HF and HPF, LF/MF Xover, MF/HF Xover, LPF. It then refills the fields from
// m_cXoverInfo, replacing text that getXoverData hasn't read.
void RoutingWizardWindowController::initXoverTab() {
  XP_ASSERT(m_ulRoutingMode < ROUTING_NUM_MODES);
  const ULONG32 n = ulGetXoverWays(m_ulRoutingMode);
  static const char* const WAYS_2[] = {"LF", "HF"};
  static const char* const ROWS_2[] = {"HPF", "LF/HF Xover", "LPF"};
  static const char* const WAYS_3[] = {"LF", "MF", "HF"};
  static const char* const ROWS_3[] = {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"};
  static const char* const WAYS_4[] = {"LF", "LMF", "HMF", "HF"};
  static const char* const ROWS_4[] = {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"};
  const char* const* ppchWays = n == 2 ? WAYS_2 : n == 3 ? WAYS_3 : WAYS_4;
  const char* const* ppchRows = n == 2 ? ROWS_2 : n == 3 ? ROWS_3 : ROWS_4;
  if (n > 0) {
    for (ULONG32 i = 0; i < n; ++i) delayLabel[i]->setText(ppchWays[i]);
    for (ULONG32 j = 0; j <= n; ++j) xoverLabel[j]->setText(ppchRows[j]);
  }
  for (ULONG32 i = 0; i < XOVER_MAX_WAYS; ++i) {
    const bool bShow = i < n;
    QWidget* apc[] = {delayLabel[i], delayLabelStatic[i], delayValue[i], msLabel[i], gainLabelStatic[i],
                      gainValue[i], dBGainLabel[i], limLabelStatic[i], limValue[i], dBLimLabel[i]};
    for (QWidget* pc : apc) pc->setVisible(bShow);
  }
  for (ULONG32 j = 0; j < XOVER_MAX_ROWS; ++j) {
    const bool bShow = n > 0 && j <= n;
    QWidget* apc[] = {xoverLabel[j], xoverValue[j], xoverTypeCombo[j], hzLabel[j]};
    for (QWidget* pc : apc) pc->setVisible(bShow);
  }
  if (n == 0) {
    hideCrossoverTab();
  } else {
    showCrossoverTab();
  }
  applySettingsXoverTab->setVisible(n > 0);
  resetSettingsXoverTab->setVisible(n > 0);

  // Gives a dot as decimal point whatever the user's locale.
  const QLocale cC = QLocale::c();
  for (ULONG32 j = 0; j < XOVER_MAX_ROWS; ++j) {
    const ULONG32 ulType = m_cXoverInfo.ulXoverTypes[j];
    // A type is an offset from XOVER_HPF_FIRST: 3 above it selects "12dB Linkwitz-Riley". One
    // beyond the combo's entries, possible with the nine-name list, leaves the selection alone.
    if (ulType >= XOVER_HPF_FIRST && ulType < XOVER_HPF_FIRST + XOVER_NUM_TYPES &&
        static_cast<int>(ulType - XOVER_HPF_FIRST) < xoverTypeCombo[j]->count()) {
      xoverTypeCombo[j]->setCurrentIndex(static_cast<int>(ulType - XOVER_HPF_FIRST));
    }
    xoverValue[j]->setText(QString::number(m_cXoverInfo.ulFreqs[j] / 100));
  }
  for (ULONG32 i = 0; i < XOVER_MAX_WAYS; ++i) {
    // Thousandths of a millisecond and hundredths of a dB: 1500 shows as 1.500, -1250 as -12.5.
    delayValue[i]->setText(cC.toString(m_cXoverInfo.ulDelays[i] / 1000.0, 'f', 3));
    gainValue[i]->setText(cC.toString(m_cXoverInfo.lGains[i] / 100.0, 'f', 1));
    limValue[i]->setText(cC.toString(m_cXoverInfo.lLimiters[i] / 100.0, 'f', 1));
  }
}

// Turns the text back into the stored units: 1.001 ms becomes 1001, 80.5 Hz 8050 and -12.5 dB
// -1250. Reads every row and way, also those hidden in the current mode; a negative frequency or
// delay gives 0.
void RoutingWizardWindowController::getXoverData() {
  for (ULONG32 j = 0; j < XOVER_MAX_ROWS; ++j) {
    const int iPosition = xoverTypeCombo[j]->currentIndex();
    if (iPosition >= 0 && iPosition < static_cast<int>(XOVER_NUM_TYPES)) {
      m_cXoverInfo.ulXoverTypes[j] = XOVER_HPF_FIRST + static_cast<ULONG32>(iPosition);
    }
    m_cXoverInfo.ulFreqs[j] = ulFieldValue(xoverValue[j], 100.0);
  }
  for (ULONG32 i = 0; i < XOVER_MAX_WAYS; ++i) {
    m_cXoverInfo.ulDelays[i] = ulFieldValue(delayValue[i], 1000.0);
    m_cXoverInfo.lGains[i] = lFieldValue(gainValue[i], 100.0);
    m_cXoverInfo.lLimiters[i] = lFieldValue(limValue[i], 100.0);
  }
}

// Removes the page but keeps it with its fields for a later mode. The page is fetched before
// removeTab, after which the index no longer finds it; removeTab leaves the old parent in place,
// and clearing that makes the dialog the owner. Called twice, it would overwrite the pointer,
// hence the flag.
void RoutingWizardWindowController::hideCrossoverTab() {
  if (m_bCrossoverTabHidden) return;
  m_pcCrossoverTab = tabView->widget(CROSSOVER_TAB_INDEX);
  tabView->removeTab(CROSSOVER_TAB_INDEX);
  m_pcCrossoverTab->setParent(nullptr);
  m_bCrossoverTabHidden = true;
}

// Inserting gives the page back to the tab widget, so the pointer is dropped and the destructor
// has nothing to delete.
void RoutingWizardWindowController::showCrossoverTab() {
  if (!m_bCrossoverTabHidden) return;
  tabView->insertTab(CROSSOVER_TAB_INDEX, m_pcCrossoverTab, "Crossover");
  m_pcCrossoverTab = nullptr;
  m_bCrossoverTabHidden = false;
}
