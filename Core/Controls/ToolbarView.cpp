/*
 * Builds a set of image buttons, lays them out on resize and paints a gradient behind them. The
 * constructor creates the images, then the buttons at the origin with sizes taken from those
 * images; vOnSize moves them and works from the sizes they already have, so the layout exists only
 * after a first resize. Drawing reads the global mute from the core to pick the background, then
 * hands over to CBaseControlPanel. The buttons are given pointers to images owned here, which
 * fixes the order of teardown.
 */
#include "Core/Controls/ToolbarView.h"

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Core.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

// EImage indexes both this table and m_apcImages, so a name added or moved here needs the same
// change in the enum.
const char* const CToolbarViewImpl::kImageNames[IMG_COUNT] = {
    "Online",           "Offline",       "FileOpenIcon",       "FileSaveIcon",        "AddDeviceIcon",
    "DeleteDeviceIcon", "AddRackButton", "DeleteRackButton",   "UndoIcon",            "RedoIcon",
    "GlobalMuteButtonOn", "GlobalMuteButtonOff", "AppSettingsIcon", "MonitorPanelIcon", "LinkingPanelIcon",
    "LinkingPanelIconOn", "SnapshotIconOff", "SnapshotIconOn"};

CToolbarViewImpl::CToolbarViewImpl(CCore* pcCore) : CToolbarView(pcCore) {
  for (int i = 0; i < IMG_COUNT; ++i) m_apcImages[i] = new CXPImage(kImageNames[i]);
  // Makes one button and adds it to m_cControls, the list the destructor empties. The rectangle
  // comes from the off image alone, scaled; a null tip leaves the tooltip unset.
  auto pcButton = [this](ULONG32 ulParameter, EImage eOff, EImage eOn, const char* pchTip) {
    CXPImage* pcOff = m_apcImages[eOff];
    CXPRect rc(0, 0, static_cast<LONG32>(ulScale(static_cast<ULONG32>(pcOff->GetWidth()))),
               static_cast<LONG32>(ulScale(static_cast<ULONG32>(pcOff->GetHeight()))));
    auto* pc = new CButtonControl(this, rc, CParamRef(CORE_DEVICE_ID, 0, 0, ulParameter, 0, 0), pcOff,
                                  m_apcImages[eOn], 0x80000080u, BUTTON_STYLE_NO_UNDO);
    if (pchTip) pc->vSetToolTip(pchTip);
    m_cControls.push_back(pc);
    return pc;
  };
  m_pcOnline = pcButton(CORE_PARAM_ONLINE, IMG_OFFLINE, IMG_ONLINE, nullptr);
  m_pcPreferences = pcButton(CORE_PARAM_SHOW_PREFERENCES, IMG_SETTINGS, IMG_SETTINGS, "Application Preferences");
  m_pcOpen = pcButton(CORE_PARAM_FILE_OPEN, IMG_FILE_OPEN, IMG_FILE_OPEN, "Open File");
  m_pcSave = pcButton(CORE_PARAM_FILE_SAVE, IMG_FILE_SAVE, IMG_FILE_SAVE, "Save File");
  m_pcAddDevice = pcButton(CORE_PARAM_DEVICE_MENU, IMG_ADD_DEVICE, IMG_ADD_DEVICE, "Add Device");
  m_pcDeleteDevice = pcButton(CORE_PARAM_DELETE_DEVICE, IMG_DELETE_DEVICE, IMG_DELETE_DEVICE, "Delete Device");
  m_pcAddRack = pcButton(CORE_PARAM_ADD_RACK, IMG_ADD_RACK, IMG_ADD_RACK, "Add Rack");
  m_pcDeleteRack = pcButton(CORE_PARAM_DELETE_RACK, IMG_DELETE_RACK, IMG_DELETE_RACK, "Delete Rack");
  m_pcGlobalMute = pcButton(CORE_PARAM_GLOBAL_MUTE, IMG_MUTE_OFF, IMG_MUTE_ON, nullptr);
  m_pcUndo = pcButton(CORE_PARAM_UNDO, IMG_UNDO, IMG_UNDO, "Undo");
  m_pcRedo = pcButton(CORE_PARAM_REDO, IMG_REDO, IMG_REDO, "Redo");
  m_pcSysMon = pcButton(CORE_PARAM_SHOW_SYSMON_PANEL, IMG_MONITOR, IMG_MONITOR, "Show System Monitor");
  m_pcLinking = pcButton(CORE_PARAM_SHOW_LINKING_PANEL, IMG_LINKING, IMG_LINKING_ON, "Show Link Manager");
  m_pcSnapshots =
      pcButton(CORE_PARAM_SHOW_SNAPSHOT_PANEL, IMG_SNAPSHOT_OFF, IMG_SNAPSHOT_ON, "Show System Snapshot Manager");
}

CToolbarViewImpl::~CToolbarViewImpl() {
  // Buttons go before the images they were given. Taking a pointer off the list before its delete
  // means the list never holds a dead control.
  while (!m_cControls.empty()) {
    CBaseControl* pc = m_cControls.front();
    m_cControls.erase(m_cControls.begin());
    delete pc;
  }
  for (CXPImage*& pc : m_apcImages) {
    delete pc;
    pc = nullptr;
  }
}

CXPRect CToolbarViewImpl::rcGetAddDeviceButtonRect() const { return m_pcAddDevice->rcGetRect(); }

void CToolbarViewImpl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  pcContext->vSaveState();
  // Without a core the bar is drawn as unmuted: grey 32 at the edges and 72 in the middle. Muted,
  // dOther is 0, so only red remains, 128 and 175.
  const bool bMuted = m_pcCore && m_pcCore->bGetGlobalMute();
  const double dEdge = bMuted ? 128 / 255.0 : 32 / 255.0;
  const double dMid = bMuted ? 175 / 255.0 : 72 / 255.0;
  const double dOther = bMuted ? 0.0 : 1.0;  // green and blue follow red unless muted
  const CXPGradient cGradient({CXPContextColour(dEdge, dEdge * dOther, dEdge * dOther, 1),
                               CXPContextColour(dMid, dMid * dOther, dMid * dOther, 1),
                               CXPContextColour(dEdge, dEdge * dOther, dEdge * dOther, 1)});
  pcContext->vClipToRect(rcDirty);
  pcContext->vDrawLinearGradient(cGradient, 0, 0, 0, m_cClientSize.cy, 0);
  // The base draws after the gradient, which would otherwise cover what it paints.
  CBaseControlPanel::vDrawQuartzMac(pcContext, rcDirty);
  pcContext->vRestoreState();
}

void CToolbarViewImpl::vOnSize(const CXPRect& rcView) {
  const LONG32 lCentre = (rcView.bottom - rcView.top) / 2;
  // Centres a button vertically at the given left edge: with lCentre 20 and a height of 24 it
  // spans 8 to 32. Width and height are copied before vSetRect replaces the rectangle.
  auto vPlace = [lCentre](CButtonControl* pc, LONG32 lLeft) {
    const CXPRect& rcOld = pc->rcGetRect();
    const LONG32 lW = rcOld.lGetWidth(), lH = rcOld.lGetHeight();
    CXPRect rc(lLeft, lCentre - lH / 2, lLeft + lW, lCentre + lH / 2);
    rc.vNormalise();
    pc->vSetRect(rc);
  };
  // Listed from left to right, since a button starts at the right edge of the one before plus its
  // own gap. With gaps unscaled and buttons 24 wide, the first spans 20 to 44 and the second
  // starts at 48.
  const struct {
    CButtonControl* pc;
    ULONG32 ulGap;
  } aRow[] = {{m_pcPreferences, 20}, {m_pcSave, 4},   {m_pcOpen, 4},       {m_pcUndo, 20},
              {m_pcRedo, 4},         {m_pcAddDevice, 20}, {m_pcDeleteDevice, 4}, {m_pcAddRack, 20},
              {m_pcDeleteRack, 4},   {m_pcSysMon, 40}, {m_pcLinking, 4},    {m_pcSnapshots, 4}};
  LONG32 lX = 0;
  for (const auto& s : aRow) {
    vPlace(s.pc, lX + static_cast<LONG32>(ulScale(s.ulGap)));
    lX = s.pc->rcGetRect().right;
  }
  const LONG32 lGap = static_cast<LONG32>(ulScale(20));
  const LONG32 lWidth = rcView.right - rcView.left;
  // Centred in the view unless that comes closer than lGap to the row; then it sits lGap to the
  // right of the row.
  LONG32 lOnline = lWidth / 2 - m_pcOnline->rcGetRect().lGetWidth() / 2;
  if (lOnline - lGap < m_pcSnapshots->rcGetRect().right) lOnline = m_pcSnapshots->rcGetRect().right + lGap;
  vPlace(m_pcOnline, lOnline);
  // Leaves one button width free at the right edge: width 1000 and a button of 30 give 940 to 970.
  // In a narrow view it is pushed right of the online button, past the edge if need be, rather
  // than overlapping it.
  LONG32 lMute = lWidth - 2 * m_pcGlobalMute->rcGetRect().lGetWidth();
  if (lMute - lGap < m_pcOnline->rcGetRect().right) lMute = m_pcOnline->rcGetRect().right + lGap;
  vPlace(m_pcGlobalMute, lMute);
  CBaseControlPanel::vOnSize(rcView);
}
