#pragma once
// The toolbar: fourteen image buttons, each bound to one core parameter, so
// that every action is a write through the system object and every look a
// read of it. The background turns red while the global mute is on.
#include <vector>

#include "Core/CorePanels.h"

class CButtonControl;
class CXPImage;

class CToolbarViewImpl : public CToolbarView {
 public:
  explicit CToolbarViewImpl(CCore* pcCore);
  ~CToolbarViewImpl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnSize(const CXPRect& rcView) override;
  CXPString strGetPanelName() override { return "Toolbar View"; }
  CXPRect rcGetAddDeviceButtonRect() const;

  // The images in the order of their names (kImageNames).
  enum EImage {
    IMG_ONLINE, IMG_OFFLINE, IMG_FILE_OPEN, IMG_FILE_SAVE, IMG_ADD_DEVICE, IMG_DELETE_DEVICE, IMG_ADD_RACK,
    IMG_DELETE_RACK, IMG_UNDO, IMG_REDO, IMG_MUTE_ON, IMG_MUTE_OFF, IMG_SETTINGS, IMG_MONITOR, IMG_LINKING,
    IMG_LINKING_ON, IMG_SNAPSHOT_OFF, IMG_SNAPSHOT_ON, IMG_COUNT
  };
  static const char* const kImageNames[IMG_COUNT];

  CXPImage* m_apcImages[IMG_COUNT] = {};
  CButtonControl* m_pcOnline = nullptr;
  CButtonControl* m_pcPreferences = nullptr;
  CButtonControl* m_pcOpen = nullptr;
  CButtonControl* m_pcSave = nullptr;
  CButtonControl* m_pcAddDevice = nullptr;
  CButtonControl* m_pcDeleteDevice = nullptr;
  CButtonControl* m_pcAddRack = nullptr;
  CButtonControl* m_pcDeleteRack = nullptr;
  CButtonControl* m_pcGlobalMute = nullptr;
  CButtonControl* m_pcUndo = nullptr;
  CButtonControl* m_pcRedo = nullptr;
  CButtonControl* m_pcSysMon = nullptr;
  CButtonControl* m_pcLinking = nullptr;
  CButtonControl* m_pcSnapshots = nullptr;
};
