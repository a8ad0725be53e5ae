#pragma once
// The global-preset sheet: the preset slot (1 to 30) into which every device
// stores its current settings.
#include <QLineEdit>

#include "VantorQt/QtSheets.h"

class GlobalPresetWindowController : public CQtDialogController {
  Q_OBJECT

 public:
  static constexpr ULONG32 FIRST_INDEX = 1;
  static constexpr ULONG32 LAST_INDEX = 30;

  GlobalPresetWindowController();

  QLineEdit* presetIndexTextField() const { return m_pcField; }

  // Accepts an index from 1 to 30; anything else (empty, not a number, out of
  // range) brings up the warning and the sheet stays open.
  void okayPressed();
  void cancelPressed() { closeModal(0); }
  void windowWillClose() override { closeModal(0); }

  ULONG32 presetIndex() const { return m_ulPresetIndex; }

  // Runs the sheet over the main window: the index, or 0 when cancelled.
  static ULONG32 ulAsk();

 private:
  QLineEdit* m_pcField;
  ULONG32 m_ulPresetIndex = 0;
};
