#pragma once
// Base of every device family's control panel: what the device asks of its
// panel. A family's panel overrides the questions it answers; the defaults
// do nothing, so a panel without graphs or presets writes none of them.
//
// Threads: bShowsMeter is asked on the communications thread with the
// device's mutex held and reads only the two atomic words below; every other
// call comes on the main thread without the device's mutex.
#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/GraphImage.h"

class CButtonControl;
class CComboBoxControl;
class CCompGraphControl;
class CEQTypeButtonControl;
class CPresetListControl;
class CTextControl;
class CXPImage;

class CDevicePanelBase : public CBaseControlPanel {
 public:
  explicit CDevicePanelBase(CCore* pcCore = nullptr) : CBaseControlPanel(pcCore) {}

  // Posted before a redraw: the panel shows its current page again with
  // what changed on the device (sample rate, locks, channel count).
  virtual void vRefreshFromDevice() {}
  // Whether the current page shows a meter of the kind (the family's object
  // word), channel and band. Must not block.
  virtual bool bShowsMeter(ULONG32 /*ulKind*/, ULONG32 /*ulChannel*/, ULONG32 /*ulBand*/) const { return false; }
  // Shows the page the device asks for, with the device's view and channel.
  virtual void vShowDevicePage(ULONG32 /*ulPage*/) {}
  // Starts the in-place rename of the selected preset.
  virtual void vStartPresetRename() {}
  // The equaliser graphs show the global curve, or the channel's own.
  virtual void vSetGlobalEQShown(bool /*bShow*/) {}
  // Recomputes the graphs of the family's graph bits
  // (vRecomputeFamilyGraphs). Every bit of the family (ulAllGraphs) is a
  // change of the whole model (a recall, a load, a paste): then every
  // equaliser, dynamic-EQ and compressor graph and EQ button among the
  // controls, on every page and view, is marked for recalculation too.
  void vRecomputeGraphs(ULONG32 ulGraphs);
  void vRecomputeAllGraphs() { vRecomputeGraphs(~0u); }
  // Lays the panel out again for its current size (locks hide controls).
  virtual void vLayOut();

  // Posts, for the main thread, the device panel's refresh and then the
  // redraw message (none for code 0); nothing when the device has no such panel or is gone by
  // then.
  // With bAllGraphs the refresh is followed by vRecomputeAllGraphs.
  static void vPostPanelWork(CDevice* pcDevice, ULONG32 ulRedrawCode, bool bAllGraphs = false);
  // The device's panel when it is a device panel, else null.
  static CDevicePanelBase* pcPanelOf(CDevice* pcDevice);

  // A family panel's drawing of a dirty rectangle: nothing for an empty
  // one; else, clipped to it, the background layer and then every visible
  // control (of any page, in creation order) whose update rectangle meets
  // it, touching edges included. Without a core, the background alone.
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  // The background layer: skipped when bSkipsBackground, else copied from
  // the cached layer.
  virtual void vDrawBackgroundQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty);

  // The base's dispatch, then a right click goes to vOnRightClick.
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;

  // Written on the main thread only; atomic because bShowsMeter reads them
  // on the communications thread.
  std::atomic<ULONG32> m_ulActiveChannel{0};
  std::atomic<ULONG32> m_ulActivePage{0};
  // The controls of each page; a control may be on several. A page switch
  // points m_pcActiveControls at one of them.
  std::vector<CControlList> m_cPageControls;
  // The background layer is painted once per look into an off-screen image
  // and copied from there (translucent boxes are slow to paint); tests that
  // inspect the layer's own drawing turn it off.
  bool m_bCacheBackground = true;

 protected:
  // Sets the number of pages; before the first control is added.
  void vSetPageCount(ULONG32 ulPages) { m_cPageControls.assign(ulPages, CControlList()); }
  // Appends to m_cControls, to the pages of the mask (bit n = page n) and,
  // for a meter, to m_cMeterControls.
  template <class T>
  T* pcAdd(T* pcControl, ULONG32 ulPages, bool bMeter = false) {
    m_cControls.push_back(pcControl);
    for (size_t p = 0; p < m_cPageControls.size(); ++p)
      if (ulPages & (1u << p)) m_cPageControls[p].push_back(pcControl);
    if (bMeter) m_cMeterControls.push_back(pcControl);
    return pcControl;
  }
  // The eleven controls of one dynamic-EQ band of a family's DEQ page, in
  // their creation order, bound to band ulBand of channel 0 (object 6; the
  // page rebinds them to its channel) and added to the pages of ulPages.
  struct SDEQBandLook {
    ULONG32 ulPages;
    ULONG32 ulColour;      // fill of the type button and the mode box
    ULONG32 ulTypeStyle;   // the type button's icon set and list
    LONG32 lReference;     // top of the threshold range and of the graph (1/100 dB)
    ULONG32 ulAccent;      // the transfer graph's fill
    CXPImage* pcTextBack;  // background of the value boxes, may be null
    CXPImage* pcBypassOff;
    CXPImage* pcBypassOn;
    // The threshold range and the graph's depth below lReference.
    LONG32 lSpan = 5200;
  };
  struct SDEQBand {
    CEQTypeButtonControl* pcType;
    CTextControl* pcMaxEffect;
    CTextControl* pcFreq;
    CTextControl* pcQ;
    CButtonControl* pcBypass;
    CTextControl* pcThreshold;
    CTextControl* pcAttack;
    CTextControl* pcRelease;
    CTextControl* pcRatio;
    CCompGraphControl* pcGraph;
    CComboBoxControl* pcMode;
  };
  SDEQBand sAddDEQBand(ULONG32 ulDeviceID, ULONG32 ulBand, const SDEQBandLook& s);
  // Where a family keeps its DEQ bands' controls: arrays of at least the
  // band count, one per kind.
  struct SDEQBandArrays {
    CEQTypeButtonControl** ppcType;
    CTextControl** ppcMaxEffect;
    CTextControl** ppcFreq;
    CTextControl** ppcQ;
    CButtonControl** ppcBypass;
    CTextControl** ppcThreshold;
    CTextControl** ppcAttack;
    CTextControl** ppcRelease;
    CTextControl** ppcRatio;
    CCompGraphControl** ppcGraph;
    CComboBoxControl** ppcMode;
  };
  // Bands 0 to ulBands - 1 in turn, each made by sAddDEQBand, into the arrays.
  void vAddDEQBands(ULONG32 ulDeviceID, ULONG32 ulBands, const SDEQBandLook& s, const SDEQBandArrays& a);
  // A button of w x h layout units bound to the device-level parameter,
  // captioned in ulFontSize points, in the colour, with pcOn as its "on"
  // picture (may be null), added to the pages of ulPages.
  CButtonControl* pcAddCaptionButton(ULONG32 ulDeviceID, ULONG32 ulParam, LONG32 w, LONG32 h, const char* pchCaption,
                                     ULONG32 ulFontSize, ULONG32 ulColour, ULONG32 ulPages, CXPImage* pcOn = nullptr);
  // A line of the header's text (300 x 15, no background) bound to the
  // device-level parameter.
  CTextControl* pcAddHeaderLine(ULONG32 ulDeviceID, ULONG32 ulParam, ULONG32 ulPages);
  // A button showing the picture both ways at w x h.
  CButtonControl* pcAddPictureButton(ULONG32 ulDeviceID, ULONG32 ulParam, CXPImage* pcImage, LONG32 w, LONG32 h,
                                     ULONG32 ulColour, ULONG32 ulPages);
  // The preset controls of a family's Presets page, by their device-level
  // parameters; ulReset NO_PARAM for a family without the Reset button.
  static constexpr ULONG32 NO_PARAM = ~0u;
  struct SPresetParams {
    ULONG32 ulStore, ulRecall, ulDelete, ulRename, ulList, ulSaveFile, ulOpenFile, ulReset, ulOpenLibrary,
        ulSaveLibrary;
  };
  struct SPresetControls {
    CButtonControl* pcStore;
    CButtonControl* pcRecall;
    CButtonControl* pcDelete;
    CButtonControl* pcRename;
    CPresetListControl* pcList;
    CButtonControl* pcSaveFile;
    CButtonControl* pcOpenFile;
    CButtonControl* pcReset;  // null without one
    CButtonControl* pcOpenLibrary;
    CButtonControl* pcSaveLibrary;
  };
  // The open and save icons of the file buttons, with their sizes.
  struct SFileIcons {
    CXPImage* pcOpen;
    LONG32 lOpenW, lOpenH;
    CXPImage* pcSave;
    LONG32 lSaveW, lSaveH;
  };
  // In their creation order: Store, Recall, Delete and Rename (60 x 20),
  // the list fnMakeList makes (300 x 250, selection in the colour), the
  // preset file's save and open icons, Reset (200 x 30), the library's open
  // and save icons; all on the pages of ulPages in the colour.
  SPresetControls sAddPresetControls(ULONG32 ulDeviceID, const SPresetParams& s, const SFileIcons& sIcons,
                                     ULONG32 ulColour, ULONG32 ulPages,
                                     const std::function<CPresetListControl*(const CXPRect&, const CParamRef&)>& fnMakeList);
  // Shows or hides every control of the page.
  void vSetPageList(ULONG32 ulPage, bool bShow);
  // The page switch's last steps: the family's page routine fnShow hides
  // the pages of cHidden in their order, then shows ulPage (so a control on
  // several pages ends as ulPage's rules say), and the drawn list becomes
  // ulPage's.
  void vShowPageOverOthers(ULONG32 ulPage, std::span<const ULONG32> cHidden,
                           const std::function<void(ULONG32, bool)>& fnShow);
  // The family's own recomputing of its graph bits, and the bits that make
  // them all.
  virtual void vRecomputeFamilyGraphs(ULONG32 /*ulGraphs*/) {}
  virtual ULONG32 ulAllGraphs() const { return ~0u; }
  // A right click at the point, after the controls had it.
  virtual void vOnRightClick(const CXPPoint& /*pt*/) {}
  // The channel a right click opens the menu of on the family panels'
  // pages, or -1. On a strip page: nCh strips of (width - 12 - gap) / nCh
  // across the client width, 6 in from each side with lGap (8 by default)
  // between the inputs and the outputs, from 70 down to 6 above the bottom; a strip's
  // box is 3 in from each of its sides, edges inside, and a panel narrower
  // than the margins has none. Outputs are numbered from ulFirstOutput. With
  // pcEQGraph (the EQ page): ulActive when the point lies from 6 to 3 short
  // of the width across and from the graph's bottom down to 6 above the
  // panel's bottom.
  LONG32 lRightClickChannel(const CXPPoint& pt, bool bStripPage, const CBaseControl* pcEQGraph, ULONG32 ulInputs,
                            ULONG32 ulChannels, ULONG32 ulFirstOutput, ULONG32 ulActive, LONG32 lGap = 8) const;
  // Deletes every control from the front of m_cControls, taking each out as
  // it goes; the page, meter and focus lists are only emptied.
  void vDeleteControls();

  // The background layer for the dirty rectangle: copied from the cached
  // image, which is painted again when the panel's size or
  // strBackgroundKey changes; painted straight when the cache is off or no
  // image can be made. Beyond the panel's size, the alternate colour alone.
  void vDrawCachedBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty);
  // Paints the layer (fill included) for the dirty rectangle.
  virtual void vPaintBackground(CXPGraphicsContext* /*pc*/, const CXPRect& /*rcDirty*/) {}
  // Everything the layer depends on beyond the panel's size and pictures.
  virtual std::string strBackgroundKey() { return std::string(); }
  // A repaint of exactly a meter's or a graph's rectangle on the page
  // shown: the control draws over its old background.
  virtual bool bSkipsBackground(const CXPRect& /*rcDirty*/) { return false; }
  // What every family's layer key holds: the page, ulView, the channel, the
  // size, ulLayoutCount, the global mute, the lock word and its options,
  // the firmware notice, the upgrade button and the bandwidth preference.
  std::string strCommonBackgroundKey(ULONG32 ulView, ULONG32 ulLayoutCount, ULONG32 ulLockCode, ULONG32 ulFlags,
                                     bool bUpdate, bool bUpgradeShown) const;
  // Fills the rectangle with the panel's alternate colour.
  void vFillAltColour(CXPGraphicsContext* pc, const CXPRect& rc);

  // The indices (into m_cControls, ascending) of the controls a paint of
  // rcDirty tests: every control that can meet it, and no visible control
  // whose update rectangle is its own and lies elsewhere.
  const std::vector<ULONG32>& cControlsToPaint(const CXPRect& rcDirty);

 private:
  // Where the visible controls whose update rectangle is m_rcControl lie: a
  // grid of cells over the client area, each with the controls that meet it;
  // the other controls are tested at every paint. Built again when any
  // control moved or was shown or hidden, or the list or the size changed.
  struct SPaintIndex {
    static constexpr LONG32 GRID = 16;
    bool bBuilt = false;
    ULONG32 ulStamp = 0;
    size_t ulCount = 0;
    CXPSize cSize;
    LONG32 lCellWidth = 1, lCellHeight = 1;
    std::vector<std::vector<ULONG32>> cCells;  // GRID rows of GRID cells
    std::vector<ULONG32> cAlways;              // tested at every paint
    std::vector<ULONG32> cAll;                 // every indexed control and cAlways, ascending
  };
  void vUpdatePaintIndex();

  CGraphImage m_cBackgroundImage;
  std::string m_strBackgroundKey;
  SPaintIndex m_sPaintIndex;
  std::vector<ULONG32> m_cPaintList;
};
