/*
 * Builds the grid of check boxes that link channels in pairs, and turns a box's tag back into its
 * row and column. The linking sheet's closeModal applies changed links before the base class
 * closes it.
 */
#include "VantorQt/LinkMatrix.h"

#include <QGridLayout>
#include <QLabel>

#include "Core/XPTrace.h"

bool SLinkMatrixTags::bDecode(int iTag, ULONG32& ulRow, ULONG32& ulColumn) const {
  const int t = iTag - iBase;
  // Row and column count from 1 inside the tag. With a scale of 10, base + 23 gives row 1, column
  // 2, while base + 20 gives column -1 and is refused.
  const int r = t / iScale - 1, c = t % iScale - 1;
  const int n = static_cast<int>(ulChannels);
  if (t < 0 || r < 0 || c < 0 || r >= n || c >= n) return false;
  ulRow = static_cast<ULONG32>(r);
  ulColumn = static_cast<ULONG32>(c);
  return true;
}

SLinkMatrix sAddLinkMatrix(QGridLayout* pcGrid, const SLinkMatrixTags& sTags,
                           const std::function<QString(ULONG32)>& fnColumn,
                           const std::function<QString(ULONG32)>& fnRow, QObject* pcContext,
                           const std::function<void(QCheckBox*)>& fnClicked) {
  const ULONG32 n = sTags.ulChannels;
  SLinkMatrix s;
  for (ULONG32 k = 0; k < n; ++k) {
    s.cColumnLabels.append(new QLabel(fnColumn(k)));
    s.cRowLabels.append(new QLabel(fnRow(k)));
    pcGrid->addWidget(s.cColumnLabels.back(), 0, static_cast<int>(k) + 1, Qt::AlignCenter);
    pcGrid->addWidget(s.cRowLabels.back(), static_cast<int>(k) + 1, 0);
  }
  // Columns start at the row's own number, so each pair has one box: 4 channels give 4 + 3 + 2 + 1
  // = 10.
  for (ULONG32 r = 0; r < n; ++r)
    for (ULONG32 c = r; c < n; ++c) {
      auto* pc = new QCheckBox;
      pc->setProperty("tag", sTags.iTag(r, c));
      pcGrid->addWidget(pc, static_cast<int>(r) + 1, static_cast<int>(c) + 1, Qt::AlignCenter);
      // clicked, unlike toggled, is not sent when code sets the box.
      QObject::connect(pc, &QCheckBox::clicked, pcContext, [pc, fnClicked] { fnClicked(pc); });
      s.cBoxes.append(pc);
    }
  return s;
}

int iLinkBoxTag(const QCheckBox* pc) { return pc->property("tag").toInt(); }

void vTraceLinkClick(const char* pchSide, ULONG32 ulSource, ULONG32 ulLink, bool bOn) {
  vXPTrace("%s link source=%u\tlink=%u\t%s\n", pchSide, static_cast<unsigned>(ulSource), static_cast<unsigned>(ulLink),
           bOn ? "ON" : "OFF");
}

void CLinkingSheetController::closeModal(ULONG32 ulCode) {
  // A second call stops here, so the links are not applied twice.
  if (bIsClosed()) return;
  if (ulCode != LINKING_SHEET_CANCEL && linkingChanged()) vApplyLinks();
  CQtDialogController::closeModal(ulCode);
}
