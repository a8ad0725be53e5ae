/*
 * Asks for a preset number and returns it to the caller in one blocking call. The text is checked
 * only on OK, and the number is stored before the sheet closes with 1.
 */
#include "VantorQt/GlobalPresetWindowController.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GlobalPresetWindowController::GlobalPresetWindowController() {
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Store Global Preset"));
  pcLayout->addWidget(new QLabel(QStringLiteral("Store the settings of every device in preset:")));
  m_pcField = new QLineEdit(QString::number(LAST_INDEX));
  pcLayout->addWidget(m_pcField);

  pcAddButtons(pcLayout, QStringLiteral("OK"), [this] { okayPressed(); }, [this] { cancelPressed(); });

}

void GlobalPresetWindowController::okayPressed() {
  bool bNumber = false;
  const uint uIndex = m_pcField->text().trimmed().toUInt(&bNumber);
  // Empty text, "-1" and "3.5" fail the conversion; "0" and "31" convert but fail the range. " 12
  // " passes, as it was trimmed.
  if (!bNumber || uIndex < FIRST_INDEX || uIndex > LAST_INDEX) {
    CQtSheets::vWarn(QStringLiteral("Preset index must be betweek 1 and 30"));
    return;
  }
  m_ulPresetIndex = uIndex;
  closeModal(1);
}

ULONG32 GlobalPresetWindowController::ulAsk() {
  GlobalPresetWindowController cDialog;
  // 0 can stand for cancelled because valid numbers start at 1.
  return CQtSheets::ulRunSheet(cDialog, ESheetParent::MainWindow) == 1 ? cDialog.presetIndex() : 0;
}
