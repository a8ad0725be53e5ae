#pragma once
// The Tarvex output-linking sheet (also the family's routing wizard): one
// triangular 16 x 16 matrix of check boxes, outputs 1-16, over a working
// copy of the device's sixteen 32-bit output link masks. Only the row of a
// group's lowest output can be edited; nothing is hidden. The sheet applies
// its own outcome: on OK, or when its window is closed, changed masks go to
// the device's vSetOutputLinks; Cancel applies nothing. One controller per
// sheet.
#include <QCheckBox>
#include <QList>

#include "Core/FamilyDialogs.h"
#include "VantorQt/LinkMatrix.h"

class TarvexLinkingWindowController : public CLinkingSheetController {
  Q_OBJECT

 public:
  enum : ULONG32 { OUTPUTS = OUTPUT_LINKING_SHEET_OUTPUTS, BOXES = 136 };

  // The device is borrowed; it must be given.
  explicit TarvexLinkingWindowController(COutputLinkingSheetDevice* pcDevice);

  // The 136 boxes, row-major over the upper triangle (linkCheck1_1 ...
  // linkCheck1_16, linkCheck2_2 ... linkCheck16_16, each box's object name);
  // the box of row R and column C (from 1) carries the tag 30000 + 100 R + C.
  QList<QCheckBox*> outputLinks;
  // The box linkCheckR_C (row and column from 1, C >= R), else null.
  QCheckBox* linkCheck(ULONG32 ulRow, ULONG32 ulColumn) const;

  void updateLinks();
  // The action of every box (the sender's tag and new state decide).
  void outputLinkChanged(QCheckBox* pcSender);
  // Every output back to its own bit.
  void resetOutputLinksPressed();
  bool linkingChanged() override;

  const ULONG32* pulWorkingLinks() const { return m_aulLinking; }
  static int iTag(const QCheckBox* pc);

 private:
  void vApplyLinks() override { m_pcDevice->vSetOutputLinks(m_aulLinking); }
  COutputLinkingSheetDevice* m_pcDevice;
  ULONG32 m_aulLinking[OUTPUTS] = {};
};
