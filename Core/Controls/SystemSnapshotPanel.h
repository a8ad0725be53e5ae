#pragma once
// The system snapshot panel: "Store", "Recall", "Delete" and "Store Global
// Preset" bound to core parameters, and the snapshot list. What the buttons
// do and when they are enabled is the system object's.
#include "Core/CorePanels.h"
#include "Core/XPFont.h"

class CButtonControl;
class CSnapshotListControl;

class CSystemSnapshotPanelImpl : public CSystemSnapshotPanel {
 public:
  explicit CSystemSnapshotPanelImpl(CCore* pcCore);
  ~CSystemSnapshotPanelImpl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnSize(const CXPRect& rcView) override;
  CXPString strGetPanelName() override { return "System Snapshot Panel"; }

  CXPFont m_cTitleFont;
  CButtonControl* m_pcStore = nullptr;
  CButtonControl* m_pcDelete = nullptr;
  CButtonControl* m_pcRecall = nullptr;
  CSnapshotListControl* m_pcList = nullptr;
  CButtonControl* m_pcStoreGlobalPreset = nullptr;
};

// The background of the main-view panels: a vertical grey gradient over the
// dirty rectangle, down to just below the client height.
void vDrawMainPanelBackground(CXPGraphicsContext* pcContext, const CXPRect& rcDirty, LONG32 lClientHeight);
// Deletes the panel's controls, first to last.
void vDeletePanelControls(CBaseControlPanel& cPanel);
