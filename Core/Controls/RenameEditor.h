#pragma once
// The in-place rename shared by the link list, the snapshot list and the
// sidebar's rack names: one delegate held through a holder record, replaced
// for each edit, and an editor over the frame holding the whole name
// selected.
#include "Core/Controls/ControlPlatform.h"
#include "Core/XPAssert.h"

class CBaseControlPanel;

template <class THolder, class TParent>
void vCreateRenameDelegate(THolder*& pcHolder, TParent* pcParent) {
  XP_ASSERT(!pcHolder);
  pcHolder = new THolder;
  pcHolder->wrapped = new TTextAfterEditDelegate<TParent>(pcParent);
  XP_ASSERT(pcHolder->wrapped);
}

template <class THolder>
void vDeleteRenameDelegate(THolder*& pcHolder) {
  if (!pcHolder) return;
  XP_ASSERT(pcHolder->wrapped);
  delete pcHolder->wrapped;
  delete pcHolder;
  pcHolder = nullptr;
}

// Replaces the delegate and opens the editor over rcFrame of the panel's view.
template <class THolder, class TParent>
void vOpenRenameEditor(THolder*& pcHolder, TParent* pcParent, CBaseControlPanel* pcPanel, const CXPRect& rcFrame,
                       const CXPString& strName) {
  SInPlaceEdit sEdit;
  sEdit.pcPanel = pcPanel;
  sEdit.rcFrame = rcFrame;
  sEdit.strText = strName;
  vDeleteRenameDelegate(pcHolder);
  vCreateRenameDelegate(pcHolder, pcParent);
  bXPOpenInPlaceEditor(sEdit, pcHolder->wrapped);
}

// A row rectangle grown by one unit on every side: where a list's editor goes.
inline CXPRect rcGrownByOne(const CXPRect& rc) { return CXPRect(rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1); }
