/*
 * Stores and loads rectangles and points as versioned records, and computes the union and
 * intersection of two rectangles. Loading goes through locals, so the members change only once the
 * archive reports no failure. The union and intersection functions copy both operands before the
 * first write to the destination, and the reference overloads forward to the pointer ones.
 */
#include "Core/XPRect.h"

#include <utility>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 XPRECT_VERSION = 1;
const ULONG32 XPPOINT_VERSION = 1;
}  // namespace

void CXPRect::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPRECT_VERSION << left << right << top << bottom;
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  // A refused version returns here with all four edges unchanged.
  if (!bXPLoadVersion(pcArchive, XPRECT_VERSION)) return;
  LONG32 lLeft = 0, lRight = 0, lTop = 0, lBottom = 0;
  *pcArchive >> lLeft >> lRight >> lTop >> lBottom;
  // A cut-short record leaves the rectangle as it was.
  if (pcArchive->bFailed()) return;
  left = lLeft;
  right = lRight;
  top = lTop;
  bottom = lBottom;
}

void CXPPoint::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPPOINT_VERSION << x << y;
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  if (!bXPLoadVersion(pcArchive, XPPOINT_VERSION)) return;
  LONG32 lX = 0, lY = 0;
  *pcArchive >> lX >> lY;
  if (pcArchive->bFailed()) return;
  x = lX;
  y = lY;
}

bool bUnionRect(CXPRect* prcDest, const CXPRect* prcFirst, const CXPRect* prcSecond) {
  XP_ASSERT(prcDest && prcFirst && prcSecond);
  // Copy the operands first so a destination that aliases either is safe.
  const CXPRect rcFirst = *prcFirst;
  const CXPRect rcSecond = *prcSecond;
  *prcDest = rcFirst;
  // An empty operand is left out instead of merged, because its position would stretch the result:
  // an all-zero first with a second of 5, 5, 10, 10 gives 5, 5, 10, 10, not 0, 0, 10, 10. When
  // both are empty the second is copied and the result is false.
  if (rcFirst.bIsEmpty()) {
    *prcDest = rcSecond;
    return !rcSecond.bIsEmpty();
  }
  if (rcSecond.bIsEmpty()) return true;
  prcDest->left = rcFirst.left < rcSecond.left ? rcFirst.left : rcSecond.left;
  prcDest->top = rcFirst.top < rcSecond.top ? rcFirst.top : rcSecond.top;
  prcDest->right = rcFirst.right > rcSecond.right ? rcFirst.right : rcSecond.right;
  prcDest->bottom = rcFirst.bottom > rcSecond.bottom ? rcFirst.bottom : rcSecond.bottom;
  return true;
}

bool bUnionRect(CXPRect& rcDest, const CXPRect& rcFirst, const CXPRect& rcSecond) {
  return bUnionRect(&rcDest, &rcFirst, &rcSecond);
}

bool bIntersectRect(CXPRect* prcDest, const CXPRect* prcFirst, const CXPRect* prcSecond) {
  XP_ASSERT(prcDest && prcFirst && prcSecond);
  const CXPRect rcA = *prcFirst;
  const CXPRect rcB = *prcSecond;
  // Equality counts as meeting: with overlapping y ranges, x ranges 0 to 10 and 10 to 20 give left
  // 10, right 10 and true, so a true result can still be empty by bIsEmpty.
  if (rcA.right >= rcB.left && rcB.right >= rcA.left && rcA.bottom >= rcB.top && rcB.bottom >= rcA.top) {
    prcDest->left = rcA.left > rcB.left ? rcA.left : rcB.left;
    prcDest->top = rcA.top > rcB.top ? rcA.top : rcB.top;
    prcDest->right = rcA.right < rcB.right ? rcA.right : rcB.right;
    prcDest->bottom = rcA.bottom < rcB.bottom ? rcA.bottom : rcB.bottom;
    return true;
  }
  prcDest->vSetEmpty();
  return false;
}

bool bIntersectRect(CXPRect& rcDest, const CXPRect& rcFirst, const CXPRect& rcSecond) {
  return bIntersectRect(&rcDest, &rcFirst, &rcSecond);
}
