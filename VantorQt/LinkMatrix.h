#pragma once
// What the linking sheets share: a triangular matrix of check boxes over a
// working copy of link masks, one mask per channel (bit m of channel k's
// mask set when k and m are of one group), the rule that shows the masks
// in the boxes and the rule that a click applies to them.
//
// A box sits on or above the diagonal (row r, column c >= r, both from 0)
// and carries the tag base + scale x (r + 1) + (c + 1); the boxes are
// listed row-major over the upper triangle.
#include <QCheckBox>
#include <QList>
#include <QString>
#include <functional>

#include "Core/FamilyDialogs.h"
#include "Core/XPTypes.h"
#include "VantorQt/QtSheets.h"

class QGridLayout;
class QLabel;
class QObject;

struct SLinkMatrixTags {
  ULONG32 ulChannels;
  int iBase;
  int iScale;  // above the largest column number: 10 for 4 channels, 100 for 16
  int iTag(ULONG32 r, ULONG32 c) const {
    return iBase + iScale * static_cast<int>(r + 1) + static_cast<int>(c + 1);
  }
  // Row and column (from 0) of a tag; false for a tag outside the matrix.
  bool bDecode(int iTag, ULONG32& ulRow, ULONG32& ulColumn) const;
};

// Index of a box in the row-major list: 0 for (0, 0), N for (1, 1).
inline int iLinkBoxIndex(ULONG32 ulChannels, ULONG32 r, ULONG32 c) {
  return static_cast<int>(ulChannels * r - r * (r - 1) / 2 + (c - r));
}

// Column captions along the top (row 0 of the grid), row captions down the
// left (column 0), a box in every cell on or above the diagonal; each box's
// click calls fnClicked with it.
struct SLinkMatrix {
  QList<QCheckBox*> cBoxes;  // in list order
  QList<QLabel*> cColumnLabels, cRowLabels;
};
SLinkMatrix sAddLinkMatrix(QGridLayout* pcGrid, const SLinkMatrixTags& sTags,
                           const std::function<QString(ULONG32)>& fnColumn,
                           const std::function<QString(ULONG32)>& fnRow, QObject* pcContext,
                           const std::function<void(QCheckBox*)>& fnClicked);

// A box is on exactly when bit c of mask r is set, and enabled exactly when
// mask r has no bit below r (channel r is the lowest of its group: only that
// row edits the group). Boxes of rows or columns from ulVisible on are
// hidden, never shown again.
template <class T>
void vShowLinkMatrix(const QList<QCheckBox*>& cBoxes, ULONG32 ulChannels, const T* pMasks, ULONG32 ulVisible) {
  int i = 0;
  for (ULONG32 r = 0; r < ulChannels; ++r)
    for (ULONG32 c = r; c < ulChannels; ++c, ++i) {
      QCheckBox* pc = cBoxes[i];
      pc->setChecked((static_cast<ULONG32>(pMasks[r]) >> c) & 1u);
      pc->setEnabled((static_cast<ULONG32>(pMasks[r]) & ((1u << r) - 1)) == 0);
      if (r >= ulVisible || c >= ulVisible) pc->setVisible(false);
    }
}

// A click on box (source, link). On: the two groups become one, every
// member taking the union. Off: link leaves its group and keeps only its
// own bit; the others lose its bit (and every bit outside tKeep). A box on
// the diagonal changes nothing.
template <class T>
void vApplyLinkChange(T* pMasks, ULONG32 ulChannels, ULONG32 ulSource, ULONG32 ulLink, bool bOn, T tKeep) {
  if (ulSource == ulLink || ulSource >= ulChannels || ulLink >= ulChannels) return;
  if (bOn) {
    const T tMerged = static_cast<T>(pMasks[ulSource] | pMasks[ulLink]);
    pMasks[ulSource] = tMerged;
    for (ULONG32 k = 0; k < ulChannels; ++k)
      if (static_cast<ULONG32>(tMerged) & (1u << k)) pMasks[k] = tMerged;
    return;
  }
  const T m = static_cast<T>(1u << ulLink);
  const T tClear = static_cast<T>(tKeep ^ m);
  pMasks[ulSource] = static_cast<T>(pMasks[ulSource] & tClear);
  for (ULONG32 k = 0; k < ulChannels; ++k)
    if (pMasks[k] & m) pMasks[k] = k == ulLink ? m : static_cast<T>(pMasks[k] & tClear);
}

// The sender's tag decoded, the click traced ("<side> link source=..") and
// applied; false for a tag outside the matrix (nothing changes).
template <class T>
bool bApplyLinkBox(T* pMasks, const SLinkMatrixTags& sTags, const QCheckBox* pcSender, const char* pchSide, T tKeep);

// The tag a box carries (its "tag" property).
int iLinkBoxTag(const QCheckBox* pc);
void vTraceLinkClick(const char* pchSide, ULONG32 ulSource, ULONG32 ulLink, bool bOn);

template <class T>
bool bApplyLinkBox(T* pMasks, const SLinkMatrixTags& sTags, const QCheckBox* pcSender, const char* pchSide, T tKeep) {
  ULONG32 ulSource = 0, ulLink = 0;
  const bool bOn = pcSender->isChecked();
  if (!sTags.bDecode(iLinkBoxTag(pcSender), ulSource, ulLink)) return false;
  vTraceLinkClick(pchSide, ulSource, ulLink, bOn);
  vApplyLinkChange(pMasks, sTags.ulChannels, ulSource, ulLink, bOn, tKeep);
  return true;
}

// What the linking sheets' controllers share: their three ends and the rule
// that OK, or the window closed, applies changed links, and Cancel nothing.
class CLinkingSheetController : public CQtDialogController {
  Q_OBJECT

 public:
  void okPressed() { closeModal(LINKING_SHEET_OK); }
  void cancelPressed() { closeModal(LINKING_SHEET_CANCEL); }
  void windowWillClose() override { closeModal(LINKING_SHEET_CLOSED); }
  // Applies changed links unless cancelled, then ends the run.
  void closeModal(ULONG32 ulCode);
  // Any working mask differs from the device's.
  virtual bool linkingChanged() = 0;

 protected:
  // Hands the working masks to the device.
  virtual void vApplyLinks() = 0;
};
