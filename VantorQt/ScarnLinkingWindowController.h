#pragma once
// The Scarn channel-linking sheet: two triangular matrices of check boxes,
// inputs A-D and outputs 1-4, over a working copy of the device's eight
// link bytes (0-3 inputs, 4-7 outputs; bit m of channel k's byte set when k
// and m are of one group). Only the row of a group's lowest channel can be
// edited. The sheet applies its own outcome: on OK, or when its window is
// closed, changed bytes go to the device's vSetLinks; Cancel applies
// nothing. One controller per sheet.
#include <QCheckBox>
#include <QLabel>
#include <QList>

#include "Core/FamilyDialogs.h"
#include "VantorQt/LinkMatrix.h"

class ScarnLinkingWindowController : public CLinkingSheetController {
  Q_OBJECT

 public:
  // The device is borrowed; it must be given.
  explicit ScarnLinkingWindowController(CLinkingSheetDevice* pcDevice);

  // The ten boxes of each matrix, row-major over the upper triangle (A_A,
  // A_B, A_C, A_D, B_B, ... D_D; 1_1 ... 4_4). Tags: inputs 400 + 10 (r + 1)
  // + (c + 1), outputs 300 + the same.
  QList<QCheckBox*> inputLinks;
  QList<QCheckBox*> outputLinks;
  // Captions of inputs C and D (column and row); hidden on two inputs.
  QLabel* labelC = nullptr;
  QLabel* labelD = nullptr;
  QLabel* labelInputC = nullptr;
  QLabel* labelInputD = nullptr;

  // The working copy shown in the boxes.
  void updateLinks();
  // The actions of the boxes (the sender's tag and new state decide).
  void inputLinkChanged(QCheckBox* pcSender);
  void outputLinkChanged(QCheckBox* pcSender);
  // One side back to 0x01, 0x02, 0x04, 0x08; the other untouched.
  void resetInputLinksPressed();
  void resetOutputLinksPressed();
  // Any working byte differs from the device's.
  bool linkingChanged() override;

  const UCHAR* pucWorkingLinks() const { return m_aucLinking; }
  // The tag of a box (its "tag" property).
  static int iTag(const QCheckBox* pc);

 private:
  void vApplyLinks() override { m_pcDevice->vSetLinks(m_aucLinking); }
  CLinkingSheetDevice* m_pcDevice;
  UCHAR m_aucLinking[LINKING_SHEET_LINK_BYTES] = {};
};
