#pragma once
// The model of one Caimo wall panel (type 401): the unit's information
// record, two display time-outs and the PIN lock in it, up to 40 pages of
// items that act on other devices of the system, and the 128 x 128 bitmap
// uploaded to it. Not a processor: no channels, presets or meters, and it
// queues with the base rule (behind the head).
//
// Threads: the frame handler (slot 7) runs on the communications thread with
// m_cMutex held and only changes the model and posts; the parameters and the
// lock run on the main thread and take m_cMutex around each model change and
// queueing, never across a dialog or a panel call.
//
// The class is written by concern, one block per owner and its source files;
// each block declares only what its files define.
#include <functional>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/Caimo/CaimoDeviceHelper.h"
#include "Core/Devices/Device.h"

class CCaimoDevice;
class CXPImage;

// Registers type 401 with the device factory. Called once at the
// application's start and by the tests.
void vRegisterCaimoFamily();

// What the model asks of its control panel. The panel's page editing moves
// the selected entry of one of its lists into the selected page or out of
// it, taking the device's mutex around its own model change; the model calls
// these on the main thread without the mutex held.
class CCaimoPanelBase : public CDevicePanelBase {
 public:
  explicit CCaimoPanelBase(CCore* pcCore = nullptr) : CDevicePanelBase(pcCore) {}

  // Shows the selected page (its kind's controls and lists, the lock caption).
  virtual void vShowPage() {}
  // Starts the in-place rename of the selected page's row.
  virtual void vRenameCurrentPage() {}
  virtual void vAddCurrentlySelectedPresetToPage() {}
  virtual void vRemoveCurrentlySelectedPresetFromPage() {}
  virtual void vAddCurrentlySelectedGainToPage() {}
  virtual void vRemoveCurrentlySelectedGainFromPage() {}
  virtual void vAddCurrentlySelectedMuteToPage() {}
  virtual void vRemoveCurrentlySelectedMuteFromPage() {}
  virtual void vAddCurrentlySelectedOutputToSourceSelectPage() {}
  virtual void vRemoveCurrentlySelectedOutputToSourceSelectPage() {}
  virtual void vAddSourceSelectPageSourceActive() {}
  virtual void vRemoveSourceSelectPageSourceActive() {}
  virtual void vRefreshSourceSelectLists() {}
  virtual void vAddSourceSelectPageState() {}
  virtual void vRemoveSourceSelectPageState() {}
};

class CCaimoDevice : public CDevice {
 public:
  // -------------------------------------------------------------------------
  // Model, record, lock, synchronisation (owner: caimo; CaimoDevice.cpp)
  // -------------------------------------------------------------------------
  // What the control panel's and the platform glue's code plug in. Until they
  // are set, devices have no panel and the glue's calls do nothing.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CCaimoPanelBase*(CCaimoDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: firmware upload progress in 1/100 % (10000 done,
    // FIRMWARE_PROGRESS_FAILED ended).
    std::function<void(CCaimoDevice*, ULONG32)> fnFirmwareProgress;
    // Main thread, posted: bitmap upload progress in percent (100 done).
    std::function<void(CCaimoDevice*, ULONG32)> fnBitmapProgress;
    // Main thread: parameter 27, choose a picture and upload it
    // (vStartBitmapUpload).
    std::function<void(CCaimoDevice*)> fnUploadBitmap;
  };
  static SHooks& sHooks();

  CCaimoDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
               const CXPMACAddress& cMACAddress);
  ~CCaimoDevice() override;

  // --- device slots ---
  void vXPSerialise(CXPArchive* pcArchive) override;
  CBaseControlPanel* pcGetControlPanel() override { return m_pcControlPanel; }
  bool bIsLocked() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
  ULONG32 ulGetDeviceFamily() override { return DEVICE_FAMILY_CAIMO; }
  void vSynchroniseSettings(ULONG32 ulMode) override;

  // --- model ---
  // Pages occupy slots 0 .. n-1 without gaps. m_cMutex held once online.
  ULONG32 ulGetNumPageItems() const;
  CCaimoItemData* pcGetPage(ULONG32 ulIndex) const {
    return ulIndex < CAIMO_MAX_NUM_PAGES ? m_pcPageItems[ulIndex] : nullptr;
  }
  // The selected page, or null (none, or not of that class).
  CCaimoItemData* pcSelectedPage() const { return pcGetPage(m_ulSelectedPage); }
  template <class T>
  T* pcSelectedPageAs() const {
    return dynamic_cast<T*>(pcSelectedPage());
  }
  // Main thread, no mutex held: the lock word's PIN half is set.
  bool bIsLockedLocked() const { return (m_cInfo.ulLockWord() & 0xFFFF) != 0; }
  // The newest wall-panel firmware file of the system's firmware folder.
  ULONG32 ulNewestFirmwareVersion() const;
  std::wstring strNewestFirmwarePath() const;

  // Main thread, no mutex held: lock with the PIN in the low half; unlock
  // keeps the option bits.
  void vLockDevice(ULONG32 ulLockWord);
  void vUnlockDevice();

  // Class-wide: live wall panels and the warning icon they share (loaded by
  // the first, freed with the last).
  static ULONG32 ulGetInstanceCount() { return s_ulInstanceCount; }
  static CXPImage* pcWarningIcon() { return s_piWarningIcon; }

  CaimoDeviceInfo m_cInfo;
  ULONG32 m_cCalInfo[3] = {0, 0, 0};
  CCaimoPanelBase* m_pcControlPanel = nullptr;  // owned
  CCaimoItemData* m_pcPageItems[CAIMO_MAX_NUM_PAGES] = {};  // owned
  ULONG32 m_ulSelectedPage = 0;
  ULONG32 m_ulSelectedState = 0;
  CXPImage* m_piLogoImage = nullptr;    // owned
  CXPImage* m_piBitmapImage = nullptr;  // owned; null until the first upload
  ULONG32 m_ulBitmapBlock = 0;
  // Where the page reply of each unit slot goes (the last status reply's
  // order), CAIMO_NO_PAGE for a slot it did not ask for or whose reply came.
  ULONG32 m_aulPageForUnitSlot[CAIMO_MAX_NUM_PAGES];
  ULONG32 m_ulUnitPages = 0;  // pages the last status reply counted
  // The edit sequence (CDevice) when each page request, the status request
  // and the information request were queued: a write noted after it is
  // newer than the reply.
  ULONG32 m_aulPageRequestSequence[CAIMO_MAX_NUM_PAGES] = {};
  ULONG32 m_ulStatusRequestSequence = 0;
  ULONG32 m_ulInfoRequestSequence = 0;
  // Bitmap replies owed: to every block send learned so far, and of them to
  // the block under way (a reply names no block; see vHandleBitmapReply).
  ULONG32 m_ulBitmapRepliesOwed = 0;
  ULONG32 m_ulBitmapBlockRepliesOwed = 0;
  CCommsClock::time_point m_tBitmapReply;  // when the last of them came

  // What the unit is told to write, for the newest-write rule: each kind of
  // write is one object of the base's edit record (device level).
  enum EWrite : ULONG32 { WRITE_NAME = 1, WRITE_TIMEOUTS, WRITE_LOCK, WRITE_PAGE };
  // m_cMutex held: true when a write of that kind (of page slot ulSlot) is
  // queued or in flight, or was noted after ulSequence.
  bool bWrittenSince(EWrite eWrite, ULONG32 ulSlot, ULONG32 ulSequence) const;
  // m_cMutex held: notes a model write the unit will be sent.
  void vNoteWrite(EWrite eWrite, ULONG32 ulSlot = 0);

  // -------------------------------------------------------------------------
  // Messages and page transfer (owner: caimo; CaimoDeviceComms.cpp)
  // -------------------------------------------------------------------------
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulPayloadLength, const UCHAR* pucPayload) override;
  // m_cMutex held: queues the page store (114) of one page (into pcBatch
  // when given); nothing for a slot without a page or one whose record
  // would not fit.
  void vSendPageUpdateMessage(ULONG32 ulPageIndex, std::vector<CCommsMessage*>* pcBatch = nullptr);
  // m_cMutex held: queues bitmap block ulBlock of m_piBitmapImage.
  void vSendBitmapBlock(ULONG32 ulBlock);
  // Main thread, no mutex held: takes the 128 x 128 image (owned from now)
  // and sends block 0; false, sending nothing and freeing it, for another size.
  bool bStartBitmapUpload(CXPImage* piImage);
  // A device-level request (reply expected unless bExpectReply is false),
  // 50 ms unless ulTimeoutMs says otherwise; the caller owns it.
  static CCommsMessage* pcRequest(ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength, bool bKeep = false,
                                  bool bExpectReply = true, ULONG32 ulTimeoutMs = 50, LONG32 lSubIndex = 0);
  // m_cMutex held: queues pcRequest's message (a write noted, vNoteWrite).
  void vQueue(ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength, bool bKeep = false,
              bool bExpectReply = true, ULONG32 ulTimeoutMs = 50, LONG32 lSubIndex = 0);
  // m_cMutex held: queues messages that must reach the unit in their order
  // (a page clear before the store that refills the slot) behind the head,
  // as one message would go, one after the other; the page writes noted.
  void vAddCommsBatch(const std::vector<CCommsMessage*>& cBatch);

  // -------------------------------------------------------------------------
  // Parameters (owner: caimo; CaimoDeviceParams.cpp)
  // -------------------------------------------------------------------------
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  bool bParameterEnabled(CParamRef cParamRef) override;
  void vOpenControlPanel() override;
  // A device-level reference of this device.
  CParamRef cRef(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSubChannel = 0) const {
    return CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, ulSubChannel);
  }
  // Takes m_cMutex: applies fnEdit to a copy of the selected page and keeps
  // the copy only when its page record still fits the unit's 1500 bytes
  // (54 gain or mute targets at most). False, changing nothing, without a
  // selected page or when it would not fit. The panel's page editing adds
  // and removes targets through here; the caller then stores the page.
  bool bEditSelectedPage(const std::function<void(CCaimoItemData&)>& fnEdit);

  // -------------------------------------------------------------------------
  // Rack drawing and information (owner: caimo; CaimoDeviceDrawing.cpp)
  // -------------------------------------------------------------------------
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* prcRect) override;
  // "IP Address", "MAC Address" and "Firmware Version" lines, each ending
  // with a line feed.
  std::string strGetDeviceInfoText();
  // The lamp's colour index: 0 not connected, 1 connected, 2 connected with
  // newer firmware available.
  ULONG32 ulStatusColourIndex();
  // The rack logo's resource name and the model's display name.
  static const char* pchLogoName();
  static const char* pchModelName();

 private:
  // m_cMutex held.
  void vDeletePage(ULONG32 ulIndex);
  void vClearPages();
  // Moves the pages down over empty slots, in order.
  void vCompactPages();
  // Main thread: the panel redraw the parameter handling sends.
  void vRedrawPanel();
  void vPostRedrawPanel();
  void vRunLockDialogue();
  bool bAskPin(const char* pchPrompt, ULONG32 ulFlags, ULONG32& ulAnswer);
  void vAddPage(ULONG32 ulKind);
  void vDeleteSelectedPage();
  void vStoreSelectedPage();
  void vPanelCall(void (CCaimoPanelBase::*pmOperation)());
  void vRename(const std::string& strName);
  void vSetTimeout(ULONG32 ulOffset, ULONG32 ulSeconds);
  void vSetGainLimit(bool bUpper, LONG32 lValue);
  // Posts fn(this, ulValue) for the main thread, where it runs only while
  // the device is still in the system.
  void vPostToLiveDevice(const std::function<void(CCaimoDevice*, ULONG32)>& fn, ULONG32 ulValue);
  // The base's firmware upload: 512-byte blocks, every request 50 ms on
  // every link but the start (1000 ms).
  SDSPFirmwareLayout sFirmwareLayout() override;
  std::function<void(ULONG32)> fnFirmwareProgress() override;
  void vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePageStatus(ULONG32 ulLength, const UCHAR* puc);
  void vHandlePageData(ULONG32 ulLength, const UCHAR* puc);
  void vHandleBitmapReply();
  // Posts vShowPage for the main thread (the device may have left by then).
  void vPostShowPage();

  static ULONG32 s_ulInstanceCount;
  static CXPImage* s_piWarningIcon;
};
