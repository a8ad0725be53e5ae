/*
 * Builds, lays out and paints the system snapshot page, and holds the background and
 * control-deleting helpers that its header declares for use beyond this class. The constructor
 * gives the controls a size but no place; vOnSize then puts them in a chain, each one measured
 * from the edge of one placed before it. The member pointers and m_cControls refer to the same
 * objects, and the destructor frees them through the list alone.
 */
#include "Core/Controls/SystemSnapshotPanel.h"

#include <algorithm>

#include "Core/Controls/SnapshotListControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Core.h"
#include "Core/XPGraphics.h"

void vDrawMainPanelBackground(CXPGraphicsContext* pcContext, const CXPRect& rcDirty, LONG32 lClientHeight) {
  pcContext->vSaveState();
  pcContext->vClipToRect(rcDirty);
  const CXPGradient cGradient({CXPContextColour(0.2, 0.2, 0.2, 1), CXPContextColour(0.35, 0.35, 0.35, 1),
                               CXPContextColour(0.2, 0.2, 0.2, 1)});
  // The gradient spans the client height, not the dirty rectangle, so a partial repaint matches
  // the pixels around it; the clip above keeps it inside the rectangle.
  pcContext->vDrawLinearGradient(cGradient, 0, 0, 0, std::max<LONG32>(lClientHeight, 0) + 2, 0);
  pcContext->vRestoreState();
}

void vDeletePanelControls(CBaseControlPanel& cPanel) {
  while (!cPanel.m_cControls.empty()) {
    CBaseControl* pc = cPanel.m_cControls.front();
    // Taken out of the list before the delete, so the list never holds a pointer to a control
    // being destroyed.
    cPanel.m_cControls.erase(cPanel.m_cControls.begin());
    delete pc;
  }
}

CSystemSnapshotPanelImpl::CSystemSnapshotPanelImpl(CCore* pcCore)
    : CSystemSnapshotPanel(pcCore), m_cTitleFont("Helvetica", CXPColour(255, 255, 255, 255), 8.0f) {
  const ULONG32 ulColour = pcCore ? pcCore->ulGetButtonColour() : 0xFF2B2B2Bu;
  auto pcButton = [&](ULONG32 ulParameter, const char* pchText, ULONG32 ulWidth) {
    auto* pc = new CButtonControl(this, CXPRect(0, 0, ulScale(ulWidth), ulScale(30)),
                                  CParamRef(CORE_DEVICE_ID, 0, 0, ulParameter, 0, 0), nullptr, nullptr, ulColour,
                                  BUTTON_STYLE_NO_UNDO);
    pc->m_strText = pchText;
    // Being in this list is what gets the button deleted with the panel.
    m_cControls.push_back(pc);
    return pc;
  };
  m_pcStore = pcButton(CORE_PARAM_STORE_SNAPSHOT, "Store", 100);
  m_pcDelete = pcButton(CORE_PARAM_DELETE_SNAPSHOT, "Delete", 100);
  m_pcRecall = pcButton(CORE_PARAM_RECALL_SNAPSHOT, "Recall", 100);
  m_pcList = new CSnapshotListControl(this, CXPRect(0, 0, ulScale(300), ulScale(250)),
                                      CParamRef(CORE_DEVICE_ID, 0, 0, 27, 0, 0), 0);
  m_pcList->m_cSelectedColour = CXPColour(pcCore ? pcCore->ulGetListBackgroundColour() : 0xFF2B2B2Bu);
  m_cControls.push_back(m_pcList);
  m_pcStoreGlobalPreset = pcButton(CORE_PARAM_STORE_GLOBAL_PRESET, "Store Global Preset", 200);
  m_pcStoreGlobalPreset->m_ulFontSize = 9;
}

CSystemSnapshotPanelImpl::~CSystemSnapshotPanelImpl() { vDeletePanelControls(*this); }

void CSystemSnapshotPanelImpl::vOnSize(const CXPRect& rcView) {
  auto vMove = [](CBaseControl* pc, LONG32 lLeft, LONG32 lTop) {
    CXPRect rc(lLeft, lTop, lLeft + pc->rcGetRect().lGetWidth(), lTop + pc->rcGetRect().lGetHeight());
    rc.vNormalise();
    pc->vSetRect(rc);
  };
  const LONG32 l20 = static_cast<LONG32>(ulScale(20)), l50 = static_cast<LONG32>(ulScale(50));
  vMove(m_pcStore, l50, l50);
  // The order matters: each button starts 20 units right of the one just placed. At scale 1 Store
  // covers 50 to 150, Recall 170 to 270 and Delete 290 to 390, so the list below spans 50 to 390.
  vMove(m_pcRecall, m_pcStore->rcGetRect().right + l20, l50);
  vMove(m_pcDelete, m_pcRecall->rcGetRect().right + l20, l50);
  CXPRect rcList(l50, m_pcStore->rcGetRect().bottom + static_cast<LONG32>(ulScale(30)), m_pcDelete->rcGetRect().right,
                 static_cast<LONG32>(ulScale(500)));
  rcList.vNormalise();
  m_pcList->vSetRect(rcList);
  vMove(m_pcStoreGlobalPreset, l50, rcList.bottom + l50);
  CBaseControlPanel::vOnSize(rcView);
}

void CSystemSnapshotPanelImpl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  // Painted before the base draws the controls, which it would otherwise cover.
  vDrawMainPanelBackground(pcContext, rcDirty, m_cClientSize.cy);
  m_cTitleFont.vSetFont("Helvetica", CXPColour(255, 255, 255, 255), 14.0f);
  vDrawText(pcContext, CXPRect(ulScale(50), ulScale(20), ulScale(250), ulScale(40)), "Helvetica", 14,
            "System Snapshots", XP_TEXT_LEFT | XP_TEXT_TOP, CXPColour(255, 255, 255, 255));
  CBaseControlPanel::vDrawQuartzMac(pcContext, rcDirty);
}
