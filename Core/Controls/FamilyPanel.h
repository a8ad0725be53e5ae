#pragma once
// What every processor family's control panel holds the same way, over the
// device panel base: its device, the panel font, the pictures all panels of
// the family share (loaded with the first panel, freed with the last) and
// the right-click channel menu's hook. TDevice tells the families apart: each
// has its own pictures and hook. Main thread only.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/XPAssert.h"
#include "Core/XPFont.h"
#include "Core/XPPoint.h"

// The controls the families' panels hold.
class CButtonControl;
class CCompGraphControl;
class CComboBoxControl;
class CDEQControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGEQControl;
class CGRMeterControl;
class CImageControl;
class CKnobControl;
class CMeterControl;
class CPEQControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

template <class TDevice>
class CFamilyPanel : public CDevicePanelBase {
 public:
  using FnChannelMenu = std::function<void(TDevice*, ULONG32, const CXPPoint&)>;

  ~CFamilyPanel() override { cImages().vRelease(); }

  // The family's pictures and the number of panels holding them.
  static ULONG32 ulGetImageUseCount() { return static_cast<ULONG32>(cImages().lGetUseCount()); }
  // Null, or 0, for a picture not loaded.
  static CXPImage* pcGetSharedImage(const char* pchName) { return cImages().pcGet(pchName); }
  static LONG32 lGetSharedImageWidth(const char* pchName) { return cImages().lGetWidth(pchName); }
  static LONG32 lGetSharedImageHeight(const char* pchName) { return cImages().lGetHeight(pchName); }
  // Where a right-click on a channel goes when set (device, channel, point);
  // otherwise to the device's own channel menu.
  static FnChannelMenu& fnChannelMenu() {
    static FnChannelMenu fn;
    return fn;
  }

  TDevice* m_pcDevice;
  CXPFont m_cFont;

 protected:
  // A null device is a programming error. The panel starts on page 0 and
  // channel 0 at 840 x 700 with ulPages pages, the 8-point white font, and
  // holds the family's pictures until it goes.
  CFamilyPanel(TDevice* pcDevice, CCore* pcCore, ULONG32 ulPages, std::span<const char* const> cImageNames)
      : CDevicePanelBase(pcCore), m_pcDevice(pcDevice) {
    vSetPageCount(ulPages);
    XP_ASSERT(pcDevice && "pcDevice");
    m_ulActiveChannel = 0;
    m_ulActivePage = 0;
    const CXPSize cSize(PanelLayout::S(840), PanelLayout::S(700));
    m_cClientSize = m_cViewSize = m_cReservedSize1 = m_cReservedSize2 = cSize;
    m_cFont.vSetFont("Helvetica", CXPColour(0xFFFFFFFFu), 8.0f);
    cImages().vAcquire(std::vector<std::string>(cImageNames.begin(), cImageNames.end()));
  }

  static CXPImage* pcImg(const char* pchName) { return pcGetSharedImage(pchName); }
  static LONG32 lW(const char* pchName) { return lGetSharedImageWidth(pchName); }
  static LONG32 lH(const char* pchName) { return lGetSharedImageHeight(pchName); }

  // The Presets page's controls (CDevicePanelBase::sAddPresetControls) with
  // the family's file icons and its list class TList of ulRows rows.
  template <class TList>
  SPresetControls sAddPresetControls(const SPresetParams& s, ULONG32 ulRows, ULONG32 ulColour, ULONG32 ulPages) {
    const SFileIcons sIcons{pcImg("FileOpenIcon"), lW("FileOpenIcon"), lH("FileOpenIcon"),
                            pcImg("FileSaveIcon"), lW("FileSaveIcon"), lH("FileSaveIcon")};
    return CDevicePanelBase::sAddPresetControls(
        m_pcDevice->ulGetDeviceID(), s, sIcons, ulColour, ulPages,
        [this, ulRows](const CXPRect& rc, const CParamRef& r) -> CPresetListControl* { return new TList(this, rc, r, ulRows, 0); });
  }

  // The hook's menu when set, else the device's (vShowDeviceChannelMenu).
  void vOpenChannelMenu(ULONG32 ulChannel, const CXPPoint& pt) {
    if (fnChannelMenu()) fnChannelMenu()(m_pcDevice, ulChannel, pt);
    else vShowDeviceChannelMenu(ulChannel, pt);
  }
  virtual void vShowDeviceChannelMenu(ULONG32 /*ulChannel*/, const CXPPoint& /*pt*/) {}

 private:
  static CSharedIcons& cImages() {
    static CSharedIcons c;
    return c;
  }
};
