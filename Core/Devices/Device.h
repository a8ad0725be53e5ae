#pragma once
// Base of every device model: what all units have in common, the 56 virtual
// operations through which the system object, the panels and the link reach a
// family, and the per-device acknowledged UDP link to the unit.
#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Core/ObjectProperties.h"
#include "Core/CommsSettings.h"
#include "Core/Parameter.h"
#include "Core/XPFileReplace.h"
#include "Core/XPColour.h"
#include "Core/XPRect.h"
#include "Core/XPMACAddress.h"
#include "Core/XPTypes.h"

class CCore;
class CDevice;
class CCommsMessage;
class CXPArchive;
class CXPGraphicsContext;
class CXPColour;
class CXPImage;
class CBaseControlPanel;
class CDeviceSnapshotData;
class CFirmwareUpgrade;
class CFilterObj;
class CInputChannel;
class COutputChannel;
class CDevicePresetRecallInfo;
class CDeviceGainChangeInfo;
class CDeviceRoutingChangeInfo;
struct SDSPDeviceInfo;
struct SDSPCalInfo;
struct SDSPPresetHeader;
struct SDSPChannelTable;

// Drawing context handed to the drawing slots (the drawing interface's context).
typedef CXPGraphicsContext* XPGraphicsContextRef;

// The system monitor's meter bar of the families whose bars light in whole
// units (Brumo, Corvel, Scarn): CDSPDevice::rcDrawDSPMeterBar with the
// unlit part truncated to whole units. bTopLamp lights the bar fully and its
// top lamp red; bMute lights the top lamp only.
CXPRect rcDrawMeterBarQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcBar, bool bTopLamp, bool bMute, float fLevel,
                                float fTop, float fBottom);

// Completion handlers of the link and of discovery: traces a failed completion
// ("<handler> received ECANCELED", "<handler> received ECONNRESET<pchResetNote>",
// "<handler> error, <message>") and returns true when there was one.
bool bTraceCommsError(const boost::system::error_code& cError, const char* pchHandler,
                      const char* pchResetNote = "");

enum : ULONG32 {
  DEVICE_READ_BUFFER_SIZE = 4096,
  DEVICE_BASE_RECORD_VERSION = 1,
};

struct LoadLibraryInfo {
  ULONG32 ulExpectedReplies = 0;
  ULONG32 ulReceivedReplies = 0;
};

struct GetSetPresetInfo {
  bool bBusy = false;
  ULONG32 ulExpectedSections = 0;
  ULONG32 ulReceivedSections = 0;
};


// A device taken offline whose last network completions have still to run.
// It is freed once, on the main thread: by the task the communications thread
// posts when nothing is pending any more, or by the system object's last sweep
// when it is destroyed, whichever comes first.
class CDyingDevice {
 public:
  explicit CDyingDevice(CDevice* pcDevice) : m_pcDevice(pcDevice) {}
  ~CDyingDevice();
  CDyingDevice(const CDyingDevice&) = delete;
  CDyingDevice& operator=(const CDyingDevice&) = delete;
  // Main thread: deletes the device unless that was done already.
  void vFree();
  CDevice* pcGetDevice() const { return m_pcDevice.load(); }

 private:
  std::atomic<CDevice*> m_pcDevice;
};

class CDevice : public CObjectProperties {
  friend class CCore;
  friend class CDyingDevice;

 public:
  CDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
          const CXPMACAddress& cMACAddress);
  ~CDevice() override = 0;
  CDevice(const CDevice&) = delete;
  CDevice& operator=(const CDevice&) = delete;

  // Frees a device that may still have network completions queued: takes its
  // link offline and, once every completion started for it has run, deletes
  // it on the main thread (a family's destructor frees its panel and images,
  // which belong to that thread). A device with nothing pending is deleted at
  // once. Use this instead of delete for any device that may have been online.
  // Main thread.
  static void vDestroy(CDevice* pcDevice);

  // --- virtual operations in slot order (slots 0 and 1 are CObjectProperties, 2 and 3 the destructor) ---
  virtual void vXPSerialise(CXPArchive* pcArchive);                                        // 4
  virtual CDeviceSnapshotData* pcCreateSnapshotData() { return nullptr; }                  // 5
  virtual void vRecallSnapshot(CDeviceSnapshotData*) {}                                    // 6
  // 7: one device-level frame from the unit. Runs with m_cMutex held and never
  // calls the system object's routing (see the locking rule below).
  virtual void vHandleDeviceMessage(ULONG32 /*ulMessageID*/, ULONG32 /*ulPayloadLength*/, const UCHAR* /*pucPayload*/) {}
  virtual bool bReservedQuery1() { return false; }                                         // 8
  virtual bool bReservedQuery2() { return false; }                                         // 9
  virtual ULONG32 ulGetNumChannels() { return 0; }                                         // 10
  virtual ULONG32 ulGetNumInputChannels() { return 0; }                                    // 11
  virtual ULONG32 ulGetNumOutputChannels() { return 0; }                                   // 12
  virtual CBaseControlPanel* pcGetControlPanel() { return nullptr; }                       // 13
  virtual void vOpenControlPanel() {}                                                      // 14
  // 15-17: a family without drawing code yet draws nothing.
  virtual ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef, CXPRect*) { return 0; }  // 15
  // 16: the strip in the system monitor, 140 units high, its top-left corner
  // at the left and top of rcStrip (its right and bottom are not used). With
  // bMetersOnly only the meter bars are drawn. Without a context nothing is
  // drawn: the system monitor and the racks measure a strip that way. Returns
  // the strip's width. A family whose width changes for another reason than
  // the device type (which bumps the count itself) bumps sm_ulStripWidthChanges:
  // the system monitor keeps the widths it laid out until that count moves.
  virtual ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef, bool /*bMetersOnly*/, const CXPRect& /*rcStrip*/) {
    return 0;
  }
  virtual CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef, const CXPRect&) { return CXPRect(); }  // 17
  // 18: the system object does not hold m_cMutex here; the device takes it
  // around its own model change and queuing.
  virtual void vSetParameter(CParam* pcParam, bool bSend, bool bKeep);
  virtual CParam cGetParameter(CParamRef cParamRef);                                       // 19
  virtual bool bParameterEnabled(CParamRef) { return false; }                              // 20
  virtual bool bParameterHidden(CParamRef) { return false; }                               // 21
  void vGoOnline(boost::asio::io_context* pcIOService, ULONG32 ulSyncMode);               // 22 (never overridden)
  virtual void vGoOffline();                                                               // 23
  virtual bool bIsLocked() { return false; }                                               // 24
  // 25 (main thread): reads the image before taking m_cMutex, then asks the
  // unit to take it; an image that cannot be read or is empty sends nothing
  // and ends the sheet as failed.
  virtual void vStartFirmwareUpgrade(const std::wstring& strPath);
  virtual ULONG32 ulGetFirmwareVersion() { return 0; }                                     // 26
  virtual bool bFirmwareUpdateAvailable() { return false; }                                // 27
  std::string strGetFirmwareUpdateText();                                                  // 28 (never overridden)
  virtual void vReservedHook() {}                                                          // 29
  virtual void vEndRoutingWizard() {}                                                      // 30
  virtual ULONG32 ulGetDeviceFamily() { return 0; }                                        // 31
  virtual std::string strGetChannelName(ULONG32 /*ulChannel*/) { return std::string(); }   // 32
  virtual ULONG32 ulGetLinkFlags(CParamRef) { return 1; }                                  // 33
  virtual CXPRect rcGetSystemMetersRect(const CXPRect& rcStrip);                           // 34
  virtual void vCopySettingsFromDevice(CDevice* /*pcSource*/, ULONG32 /*ulFlags*/) {}      // 35
  virtual void vCopyChannelSettingsFromDevice(CDevice* /*pcSource*/, ULONG32 /*ulSourceChannel*/,
                                              ULONG32 /*ulChannel*/, ULONG32 /*ulFlags*/) {}  // 36
  virtual std::string strGetPresetItemText(ULONG32 /*ulPreset*/) { return std::string(); }  // 37
  virtual void vGetPresetItems(std::vector<CDevicePresetRecallInfo>& /*cItems*/) {}       // 38
  virtual std::string strGetGainItemText(ULONG32, ULONG32, ULONG32) { return std::string(); }  // 39
  virtual void vGetGainItems(std::vector<CDeviceGainChangeInfo>& /*cItems*/, ULONG32 /*ulSelector*/) {}  // 40
  virtual std::string strGetMuteItemText(ULONG32, ULONG32, ULONG32) { return std::string(); }  // 41
  virtual void vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& /*cItems*/) {}        // 42
  virtual void vStorePreset(ULONG32 /*ulPreset*/) {}                                       // 43
  virtual void vStoreSelectedPreset() {}                                                   // 44
  virtual void vDeleteSelectedPreset() {}                                                  // 45
  virtual void vToggleSampleRate() {}                                                      // 46
  virtual void vResetCurrentSettings() {}                                                  // 47
  virtual void vShowRoutingWizard() {}                                                     // 48
  virtual void vForceGEQFlat() {}                                                          // 49
  virtual void vResetPEQ() {}                                                              // 50
  // 51: queue a message; ownership passes to the device. Caller holds m_cMutex.
  // An override that queues ends with vWakeIdleLink(), as the base does.
  virtual void vAddCommsMessage(CCommsMessage* pcMessage);
  virtual void vHandleChannelMenuSelection(ULONG32 /*ulCommand*/, ULONG32 /*ulChannel*/) {}  // 52
  // 53: one channel frame from the unit (the caller frees it); true when it
  // counts as a sign of life. Runs with m_cMutex held, never calls the routing.
  virtual bool bHandleChannelMessage(CCommsMessage* /*pcMessage*/) { return false; }
  // 54: run by vGoOnline with m_cMutex held; queues messages, asks nothing.
  virtual void vSynchroniseSettings(ULONG32 /*ulMode*/) {}
  virtual void vSetPresetModified(bool) {}                                                 // 55

  // Not a slot: applies, on the main thread, values its unit reported, as the
  // system object hands them over (coalesced, in arrival order, one run per
  // flags word the family posted them with). The base writes each through the
  // routing without the send flag or the link groups; a family with state to set around a
  // report overrides it.
  virtual void vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags);
  // Not a slot: channel frames from the unit address channels 0 to this
  // count - 1; others are dropped. A family whose channel numbers have gaps
  // (outputs at fixed numbers above its inputs) answers its full range.
  virtual ULONG32 ulGetChannelSlotCount() { return ulGetNumChannels(); }

  // --- the newest write wins (non-virtual; caller holds m_cMutex) ---
  // Every write of the model is numbered in one edit sequence: an edit when
  // its message is first sent, a whole write of a part of the model when a
  // message that carries it is queued (ulModelPartsOf) or when the family
  // notes one its messages do not carry. What the unit reports is as old as
  // the sequence when its request went out, or when it was decoded, and is
  // not taken for what was written after that or is still on its way.
  //
  // The parts of the current model a whole write or a unit's whole record
  // covers: the settings (every object), the current header (names, links,
  // routing mode) and the sample rate.
  enum : ULONG32 { MODEL_SETTINGS = 1, MODEL_HEADER = 2, MODEL_SAMPLE_RATE = 4, MODEL_ALL = 7 };
  // The parts a message writes whole, by its id: the current settings'
  // sections (SET_PRESET_DATA of preset 0), the current header
  // (SET_PRESET_HEADER of preset 0, SET_CHANNEL_NAMES), a recall, a link
  // change (SET_ROUTING_MODE: linked channels take their group's settings)
  // and the sample rate.
  static ULONG32 ulModelPartsOf(const CCommsMessage& cMessage);
  // True when an edit of the parameter's object, or a whole write of the
  // settings, is queued or in flight: a value the unit reports for it
  // meanwhile is older than what the model holds, and the write will set
  // the unit to the model.
  bool bEditPendingFor(const CParamRef& cRef) const;
  // Removes the values bEditPendingFor answers true for.
  void vDropValuesWithEditsPending(std::vector<CParam>& cParams) const;
  // Edits written so far (a value reported now is older than any edit
  // written after).
  ULONG32 ulGetEditSequence() const { return m_ulEditSequence; }
  // A value reported when the edit sequence was ulSequence is older than
  // the model when an edit of its object or a whole write of the settings is
  // on its way or was written since (NO_EDIT_SEQUENCE: only the first test).
  static constexpr ULONG32 NO_EDIT_SEQUENCE = 0xFFFFFFFF;
  bool bEditSupersedes(const CParamRef& cRef, ULONG32 ulSequence) const;
  // The model changed the object of cRef without sending (the unit does the
  // same itself), so a value reported before now is older than the model,
  // as after a written edit.
  void vNoteLocalEdit(const CParamRef& cRef);
  // Those parts of the model were written whole without a message that
  // carries them being queued (the unit makes the change itself, or the
  // messages follow later): everything of them reported before now is
  // older than the model. Queuing a message of ulModelPartsOf notes it.
  void vNoteLocalModelWrite(ULONG32 ulParts = MODEL_ALL);
  // In a frame handler, before a whole record the unit sent (the current
  // header, the sample rate of its device information) is written into
  // the model: false when that part was written after the frame's request
  // went out, or a write of it is still on its way; the model keeps it.
  bool bUnitMayWrite(ULONG32 ulPart) const;
  // tUnit into tModel when bUnitMayWrite(ulPart); answers whether it did.
  template <class T>
  bool bTakeUnitRecord(T& tModel, const T& tUnit, ULONG32 ulPart) {
    if (!bUnitMayWrite(ulPart)) {
      vTraceRecordKept(ulPart);
      return false;
    }
    tModel = tUnit;
    return true;
  }
  // A device-information record the unit sent, read whole into sInfo by
  // fnRead: the sample rate stays the model's unless bUnitMayWrite allows it.
  template <class TInfo, class Read>
  void vReadUnitInfo(TInfo& sInfo, Read fnRead) {
    const ULONG32 ulModelRate = sInfo.ulSampleRate;
    fnRead();
    const ULONG32 ulUnitRate = sInfo.ulSampleRate;
    sInfo.ulSampleRate = ulModelRate;
    bTakeUnitRecord(sInfo.ulSampleRate, ulUnitRate, MODEL_SAMPLE_RATE);
  }
  // A frame handler: drops the values with writes on their way and posts the
  // rest, as old as the frame (vPostReportedParameters). Outside a frame
  // handler (a wall panel's values) they are as old as now.
  void vPostReportedValues(std::vector<CParam> cParams, ULONG32 ulFlags);
  // Takes m_cMutex; must not be called with it held.
  void vSetIPAddress(const std::string& strIPAddress);
  void vSetExternalLink(void* pvExternalLink) { m_pvExternalLink = pvExternalLink; }
  // Queues SET_GLOBAL_MUTE; caller holds m_cMutex.
  void vSetGlobalMute(ULONG32 ulMute);
  // Radial lamp: 0 red, 1 green, 2 yellow, anything else black.
  void vDrawStatusLEDQuartzMac(XPGraphicsContextRef pcContext, ULONG32 ulColourIndex, const CXPRect& rcRect);

  // --- the rack item every family's front is drawn with (DSPDeviceDrawing.cpp; main thread) ---
  // How a rack item looks for one brand group: the background's gradient
  // (outer, middle, outer) and its frame, or neither; the logo's size: half
  // the item high, half its picture, its picture scaled, or its picture at
  // its natural pixel size (shrunk to fit a front too low for it), or its
  // picture in the top-left corner with the model text beside it and the
  // name under it; the model text's colour; a gradient clipped one unit
  // narrower than the item.
  enum class ERackLogo { HALF_HEIGHT, HALF_IMAGE, IMAGE, NATURAL, CORNER };
  struct SDSPRackLook {
    bool bBackground;
    double adOuter[3], adMiddle[3];
    ERackLogo eLogo;
    CXPColour cModel;
    bool bNarrowClip;
  };

  void vClearMessageQueue();
  // Removes and frees every queued message the new one repeats (traced);
  // caller holds m_cMutex.
  void vRemoveRepeatsOf(const CCommsMessage* pcMessage);
  // Where a message goes "behind the head": position 1, or after the last
  // queued (kept) message to the same object parameter, so that two writes
  // to one target reach the unit in the order they were made.
  size_t ulBehindHeadPosition(const CCommsMessage* pcMessage) const;

  // The datagram parser of the link, callable without a socket (tests, fuzzing).
  // Caller holds m_cMutex.
  void vParseDatagram(const UCHAR* pucData, size_t ulLength);
  // The link's write step without a socket (tests): the message in flight
  // is written again (a resend), or else the head of the queue goes into
  // flight and is written. Caller holds m_cMutex.
  void vWriteOffline();

  // --- accessors (main thread unless noted) ---
  CCore* pcGetCore() const { return m_pcCore; }
  const std::string& strGetName() const { return m_strName; }
  void vSetName(const std::string& str) { m_strName = str; }
  const std::string& strGetIPAddress() const { return m_strIPAddress; }
  const CXPMACAddress& cGetMACAddress() const { return m_cMACAddress; }
  // Set only through here: the system object's index of devices by MAC
  // address rebuilds when sm_ulMACChanges moves.
  void vSetMACAddress(const CXPMACAddress& c) {
    m_cMACAddress = c;
    ++sm_ulMACChanges;
  }
  static inline std::atomic<ULONG32> sm_ulMACChanges{0};
  static inline std::atomic<ULONG32> sm_ulStripWidthChanges{0};
  bool bIsConnected() const { return m_bConnected.load(); }  // either thread
  ULONG32 ulGetDeviceType() const { return m_ulDeviceType; }
  ULONG32 ulGetDeviceID() const { return m_ulDeviceID; }
  void vSetDeviceID(ULONG32 ul) { m_ulDeviceID = ul; }
  bool bFirmwareUpgradeActive() const { return m_bFirmwareUpgradeActive.load(); }
  void vSetFirmwareUpgradeActive(bool b) { m_bFirmwareUpgradeActive = b; }
  CFirmwareUpgrade* pcGetFirmwareUpgrade() { return m_pcFirmwareUpgrade; }
  // Ends an upload that will not complete (refused, failed or cancelled):
  // clears the upgrade flag, so keepalives and silence detection resume,
  // closes the image and drops the firmware messages still queued. The
  // Locked form is for a caller holding m_cMutex; the other takes it.
  void vAbandonFirmwareUpgrade();
  void vAbandonFirmwareUpgradeLocked();
  // m_cMutex held: the link went down under a running upload, whose sheet
  // must end (the base tells the sheet, if any, the upload failed).
  virtual void vFirmwareUpgradeCutOff();
  std::wstring m_strFirmwareFilePath;  // the image last started
  std::mutex& cGetMutex() { return m_cMutex; }
  // Caller holds m_cMutex.
  size_t ulGetQueueLength() const { return m_cCommsMessages.size(); }
  const CCommsMessage* pcGetQueuedMessage(size_t ulIndex) const { return m_cCommsMessages[ulIndex]; }
  const CCommsMessage* pcGetCurrentMessage() const { return m_pcCurrentMessage; }
  ULONG32 ulGetRetryCount() const { return m_ulRetryCount; }
  const GetSetPresetInfo& sGetPresetTransfer() const { return m_sGetSetPresetInfo; }

 protected:
  // The whole rack item (the height is always 40): background and frame by
  // the look, the logo at the left, the name and model text right of it,
  // the status lamp and update sign. The caller loads the pictures; a logo
  // without pixels is not drawn and never divided by.
  ULONG32 ulDrawDSPRackItem(XPGraphicsContextRef pc, const CXPRect& rcItem, const SDSPRackLook& sLook, CXPImage* pcLogo,
                            const std::string& strModel, CXPImage* pcWarning);
  // The rack item's device name (rcName) and, in the same height 2 units
  // below and 1 right, the model text.
  void vDrawRackNames(XPGraphicsContextRef pc, const CXPRect& rcName, const std::string& strModel,
                      const CXPColour& cModelColour);
  // The rack item's status lamp in its bottom-right corner (red offline,
  // green online, yellow with an update) and pcWarning left of a yellow one.
  void vDrawRackStatus(XPGraphicsContextRef pc, const CXPRect& rcItem, CXPImage* pcWarning);
  // The name the unit reported: the name is the main thread's, so a reply on
  // the communications thread hands it over (and redraws the rack there).
  void vTakeUnitName(const std::string& strName);


  // --- link (device link): all called with m_cMutex held ---
  void vConnect();
  void vDisconnect();
  void vSendNextMessage();
  void vStartSendTimer(std::chrono::microseconds cPeriod);
  void vStartReceive();
  void vStartWrite(const CCommsMessage* pcMessage);
  void vSignOfLife();
  // Counts a write of the message (and the reply it owes).
  void vCountSend(CCommsMessage* pcMessage);
  // The edit sequence a frame from the unit is as old as: a reply to the
  // message in flight, as that message's first send; a frame with the
  // header of a request while more replies are owed for that header than the
  // message in flight was sent may answer an older send (the first send of
  // one resent, however late), so it is as old as the oldest send still
  // owed; anything else, as now. It takes one owed reply off the count.
  ULONG32 ulFrameSequence(const CCommsMessage* pcFrame);
  // Notes the whole writes a message being queued carries (ulModelPartsOf).
  void vNoteQueuedWrite(CCommsMessage* pcMessage);
  // True while a message writing one of those parts whole is queued or in flight.
  bool bModelWritePending(ULONG32 ulParts) const;
  void vTraceRecordKept(ULONG32 ulPart) const;
  // A reply owed longer than this after its last send is lost: the link
  // would have given up on it.
  std::chrono::microseconds cReplyLifetime() const;
  // An idle link sleeps until its keepalive or disconnect check is due; a
  // message queued meanwhile brings the send tick forward to the next idle
  // tick, when a link ticking every idle period would have taken it.
  std::chrono::microseconds cIdleWait();
  void vWakeIdleLink();
  const CCommsSettings& cSettings() const;
  // Completion wrappers count the operations started for this device so that
  // vDestroy can wait for the last one.
  template <class F>
  auto cTrack(F cHandler);

  // Each completion carries the socket generation or timer sequence it was
  // started under, so one that was already queued when its socket was
  // replaced or its timer re-armed does nothing.
  // A connect completion also carries its connect's number: only the latest
  // connect brings the link up, so two connects in flight (going online again
  // before the first completed) start one link.
  void vConnectHandler(ULONG32 ulGeneration, ULONG32 ulConnect, const boost::system::error_code& cError);
  void vOnConnectTimeout(ULONG32 ulSequence, const boost::system::error_code& cError);
  void vOnTimeout(ULONG32 ulSequence, const boost::system::error_code& cError);
  void vWriteHandler(ULONG32 ulGeneration, const boost::system::error_code& cError);
  void vReadHandler(ULONG32 ulGeneration, const boost::system::error_code& cError, size_t ulBytes);
  // The offline steps of vGoOffline without the post.
  void vFreeLink();

 public:
  // LOCKING RULE (binding for every family):
  // 1. m_cMutex (not recursive) guards this device's link state, queue and
  //    settings model, and is held only for the steps that read or change them.
  // 2. No code holds a device's mutex while it takes another device's mutex,
  //    calls the system object's routing (CCore::vSetParameter,
  //    CCore::cGetParameter, CCore::vUpdatePanelsForParameter), asks the user
  //    or sends a core message synchronously. The system object does not hold
  //    a device's mutex when it routes a write into the device; the device
  //    takes its own around its own steps.
  // 3. Slots 7 and 53 run with the mutex held (communications thread; main
  //    thread for wall-panel item events) and never call the routing: what a
  //    unit reports that must pass through the system object is decoded there
  //    and posted to the main thread, which applies it with
  //    CCore::vSetParameter without the send flag.
  // 4. The system object's own mutexes nest: comms, then discovery, then a
  //    device's.
  std::mutex m_cMutex;

 protected:
  CCore* m_pcCore;
  std::string m_strName;
  std::string m_strIPAddress;  // written under m_cMutex on the main thread
  CXPMACAddress m_cMACAddress;
  std::atomic<bool> m_bConnected{false};
  ULONG32 m_ulDeviceType;
  ULONG32 m_ulDeviceID;
  std::vector<CInputChannel*> m_cInputChannels;
  std::vector<COutputChannel*> m_cOutputChannels;
  CFirmwareUpgrade* m_pcFirmwareUpgrade = nullptr;  // the firmware reader, owned
  std::atomic<bool> m_bFirmwareUpgradeActive{false};

  // --- the firmware upload (DeviceFirmware.cpp) ---
  struct SDSPFirmwareLayout {
    ULONG32 ulBlockSize = 512;
    ULONG32 ulStartTimeoutMs = 1000;          // of the start request
    ULONG32 ulStartExternalTimeoutMs = 8000;  // of the start request on an external link
    ULONG32 ulExternalTimeoutMs = 500;        // of a block and the end on an external link
  };
  virtual SDSPFirmwareLayout sFirmwareLayout() { return SDSPFirmwareLayout(); }
  // A reply of the exchange (100-103), m_cMutex held: the next block, the
  // end, the reboot (108, no reply), or an error that ends the upload.
  void vHandleFirmwareReply(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  // m_cMutex held: ends the upload as failed and tells the sheet.
  void vFailFirmwareUpgrade();
  // Where the family's sheet takes the progress (1/100 %, 10000 done,
  // FIRMWARE_PROGRESS_FAILED): run later on the main thread, so it must not
  // reach into the device, which may be gone by then. None: no sheet.
  virtual std::function<void(ULONG32)> fnFirmwareProgress() { return {}; }
  void vPostFirmwareProgress(ULONG32 ulProgress);

  // A request's time-out: ulExternalMs on an external link, else the
  // family's internal one.
  ULONG32 ulTimeout(ULONG32 ulExternalMs) const {
    return m_pvExternalLink ? ulExternalMs : m_ulInternalTimeoutMs;
  }
  // Queues a request (sub-index 0 at device level, -1 on a channel) with
  // its time-out and keep flag; caller holds m_cMutex.
  void vQueueRequest(LONG32 lChannel, ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength,
                     ULONG32 ulTimeoutMs, bool bKeep, bool bExpectReply = true);
  // The family's time-out of a request on an internal link.
  ULONG32 m_ulInternalTimeoutMs = 50;

  LoadLibraryInfo m_sLoadLibraryInfo;
  GetSetPresetInfo m_sGetSetPresetInfo;

  // --- link state, guarded by m_cMutex ---
  boost::asio::ip::udp::socket* m_pcSocket = nullptr;
  boost::asio::steady_timer* m_pcSendTimer = nullptr;
  boost::asio::steady_timer* m_pcSecondTimer = nullptr;
  boost::asio::io_context* m_pcIOService = nullptr;
  // Not zeroed: a receive writes the bytes it hands on, and a frame is read
  // only from bytes copied in before it (m_ulFrameOffset).
  UCHAR m_cReadBuffer[DEVICE_READ_BUFFER_SIZE];
  UCHAR m_cFrameBuffer[DEVICE_READ_BUFFER_SIZE];
  ULONG32 m_ulFrameOffset = 0;
  CCommsClock::time_point m_tLastACK;
  CCommsClock::time_point m_tLastCheck;
  ULONG32 m_ulRetryCount = 0;
  ULONG32 m_bExpectingReply = 0;
  CCommsMessage* m_pcCurrentMessage = nullptr;
  // While a frame is handled (slots 7 and 53): the sends of the message in
  // flight it took out of flight as its answer, 0 when it answered none.
  ULONG32 m_ulRepliedSends = 0;
  // Replies still owed for requests and edits written, per header (channel,
  // sub-index, id): a resend makes the unit answer twice, and the answer to
  // an older send must not pass for the answer to a newer one.
  struct SRepliesOwed {
    ULONG32 ulCount = 0;
    ULONG32 ulOldestSequence = 0;  // of the oldest send still owed
  };
  std::map<std::tuple<LONG32, LONG32, ULONG32>, SRepliesOwed> m_cRepliesOwed;
  // Edits written, and the number of the last one per object (channel,
  // object, index, sub-channel).
  ULONG32 m_ulEditSequence = 0;
  // The sequence of the last whole write of each part (bit n of MODEL_*).
  std::array<ULONG32, 3> m_aulModelWriteSequence = {};
  // While a frame is handled, the sequence it is as old as (ulFrameSequence).
  ULONG32 m_ulFrameSequence = NO_EDIT_SEQUENCE;
  std::map<std::array<ULONG32, 4>, ULONG32> m_cLastEditOf;
  std::vector<CCommsMessage*> m_cCommsMessages;
  std::vector<CCommsMessage*> m_cDeferredMessages;
  void* m_pvExternalLink = nullptr;
  bool m_bWritePending = false;
  ULONG32 m_ulSocketGeneration = 0;
  ULONG32 m_ulTimerSequence = 0;
  ULONG32 m_ulConnectSequence = 0;
  // The timer sequence of an idle sleep (a wake applies only while it is
  // the latest arm) and the one a wake superseded (its cancel is not traced).
  ULONG32 m_ulIdleSleepSequence = 0;
  ULONG32 m_ulWokenSequence = 0;
  CCommsClock::time_point m_tIdleWake;
  // Completions started and not yet run; touched only on the communications
  // thread and by vDestroy.
  std::atomic<ULONG32> m_ulPendingOps{0};
};

// Base of every family class; adds only the type-code group tests.
class CDSPDevice : public CDevice {
 public:
  CDSPDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
             const CXPMACAddress& cMACAddress);
  ~CDSPDevice() override = 0;

  bool bIsOrvaneDevice() const;
  bool bIsTrelisDevice() const;
  bool bIsAmplifierDevice() const;
  bool bIsMarvikDevice() const;
  bool bIsSendraDevice() const;
  bool bIsVardelDevice() const;
  bool bIsTamselDevice() const;
  bool bIsGreltDevice() const;
  bool bIsFerrowDevice() const;
  bool bIsWendelDevice() const;

  // 51 by m_eQueueRule; caller holds m_cMutex.
  void vAddCommsMessage(CCommsMessage* pcMessage) override;
  // The family's message setting one section of a preset's settings (0 the
  // current settings), or its header block; owned by the caller; null for a
  // section the family does not have.
  virtual CCommsMessage* pcGetPresetSetMessage(ULONG32 /*ulPreset*/, ULONG32 /*ulSection*/) { return nullptr; }
  // m_cMutex held: those sections of the preset queued, in that order.
  void vQueuePresetSections(ULONG32 ulPreset, std::initializer_list<ULONG32> cSections);

 protected:
  // BEHIND_HEAD is the base's rule. With AT_END_EXCEPT_DURING_TRANSFER a new
  // message goes to the end, but while a preset transfer runs
  // (m_sGetSetPresetInfo.bBusy) right behind the head, so that an edit is
  // not stuck behind the whole transfer; the transfer's own follow-up
  // requests keep their order at the end. The repeat rule applies to both.
  enum class EQueueRule { BEHIND_HEAD, AT_END_EXCEPT_DURING_TRANSFER };
  EQueueRule m_eQueueRule = EQueueRule::BEHIND_HEAD;
  // A follow-up request of a preset transfer, queued at the end while it
  // runs (device-level GET_PRESET_DATA unless the family says otherwise).
  virtual bool bIsTransferRequest(const CCommsMessage* pcMessage) const;
  // Queues SET_DEVICE_NAME {50, the name's first 49 characters, NUL}, its
  // keep flag clear; caller holds m_cMutex.
  void vQueueDeviceNameMessage(ULONG32 ulTimeoutMs);

  // --- what the four-input families' commands do alike ---
  // Queues SET_CHANNEL_NAMES (the names and the routing mode), then
  // SET_ROUTING_MODE (the link masks), from the header; m_cMutex held.
  void vQueueChannelNamesAndLinks(const SDSPPresetHeader& sHeader, ULONG32 ulTimeoutMs);
  // The same over a family's own channel table (its names and masks).
  void vQueueChannelNamesAndLinks(const SDSPChannelTable& sTable, UCHAR ucRoutingMode, ULONG32 ulTimeoutMs);
  // Names slot ulSlot (63 characters at most) and queues its
  // SET_PRESET_NAME, kept, since names of other slots must not replace it in
  // the queue. True when the slot is the current preset, whose shown name
  // the caller then refreshes. m_cMutex held.
  bool bRenamePresetSlot(SDSPPresetHeader& sSlot, ULONG32 ulSlot, UCHAR ucCurrentPreset, const std::string& strName,
                         ULONG32 ulTimeoutMs);
  // The same over a slot's 64-byte name field.
  bool bRenamePresetSlot(UCHAR* pucSlotName, ULONG32 ulSlot, UCHAR ucCurrentPreset, const std::string& strName,
                         ULONG32 ulTimeoutMs);
  // After a recall: mutes outputs ulFirst .. ulFirst + ulCount - 1 in the
  // model through the routing (no message; links applied) with bApplying
  // set around it, so that no preset is marked modified. No mutex held.
  void vMuteOutputsInModel(ULONG32 ulFirst, ULONG32 ulCount, bool& bApplying);
  // Bypass All EQ of channel c over its link group cGroup (c among them),
  // no mutex held. Switched on (the opposite of c's entry of pbOn), every
  // PEQ band neither locked whole nor bypass-locked that reads not bypassed
  // (through the routing) is bypassed and its bit set in the channel's
  // pulBands entry; switched off, the bands of that entry that are not
  // locked are un-bypassed, so a band bypassed before stays so. Only c's
  // band messages are queued, kept, at once; the group follows in the
  // model. Every change is shown through the routing. The arrays are
  // indexed by channel; fnBand (called with m_cMutex held) gives a band's
  // filter, fnBandCount a channel's number of PEQ bands.
  struct SDSPBypassAllEQ {
    bool* pbOn = nullptr;
    ULONG32* pulBands = nullptr;
    ULONG32 ulFilterObject = 3;
    std::function<ULONG32(ULONG32)> fnBandCount;
    std::function<CFilterObj*(ULONG32, ULONG32)> fnBand;
  };
  void vToggleDSPBypassAllEQ(ULONG32 ulChannel, const std::vector<ULONG32>& cGroup, const SDSPBypassAllEQ& s);
  // The end of a channel edit, no mutex held: an edit that counts (no mute,
  // no meter) marks the recalled preset modified unless bApplying is set
  // (read under m_cMutex: values from the unit or a recall); the edit's own
  // message, when there is one, is queued with the keep flag as asked when
  // it carries the send flag and the system is online, else freed.
  void vEndChannelEdit(CCommsMessage* pcMessage, bool bCounts, const bool& bApplying, bool bSend, bool bKeep);
  // An output's automatic limiter attack: 0 with its high-pass filter (filter
  // index ulHPFIndex) bypassed, else the filter's frequency, read through
  // cGetParameter; written as limiter parameter 6 through the system object
  // (links applied, keep clear). No mutex held.
  ULONG32 ulDSPAttackFrequency(ULONG32 ulOutput, ULONG32 ulHPFIndex);
  void vSetDSPAttackFrequency(ULONG32 ulOutput, ULONG32 ulFrequency, bool bSend);
  // Has the panels show a device-level parameter again (read through
  // cGetParameter). No mutex held.
  void vUpdatePanelsForDeviceParameter(ULONG32 ulParameter);
  // Posts what a new device name redraws: the panel's title, the rack and
  // the system monitor's strip.
  void vPostDeviceRenamed(CBaseControlPanel* pcPanel);
  // The panel commands of the device-level parameters (main thread, no
  // mutex held; nothing without a device panel): the page shown with the
  // channel (one below ulChannels, else the panel's own stays); a
  // synchronous redraw of the whole panel; a question with OK and Cancel.
  void vShowDSPPanelPage(ULONG32 ulPage, ULONG32 ulChannel, ULONG32 ulChannels);
  void vRedrawPanelAllNow();
  // After a change of the whole model (a snapshot recall, a link copy):
  // posts the panel's refresh, the recalculation of every graph on every
  // page and view (CDevicePanelBase::vRecomputeAllGraphs) and a redraw of
  // the whole panel.
  void vPostPanelRecalculateAll();
  bool bAskUser(const std::string& strQuestion);
  // The global-EQ button: toggles bShown (under m_cMutex) and has the
  // panel's graphs follow; nothing without a panel.
  void vToggleGlobalEQ(bool& bShown);
  // After the firmware sheet: only a finished upload (1) gives the unit
  // the version of the family's newest image (firmware slot ulSlot) in
  // ulFirmwareVersion (under m_cMutex), so the update is no longer
  // offered; a panel on ulSystemPage shows it again.
  void vFirmwareSheetClosed(ULONG32 ulResult, ULONG32 ulSlot, ULONG32& ulFirmwareVersion, ULONG32 ulSystemPage,
                            ULONG32 ulChannels);
  // m_cMutex held: bit ulBit (0-7; another names none, but the byte is
  // still sent) of the input set-up byte set or cleared, then
  // SET_AES_SETUP; option ulOption (0-3) of the four option bytes takes
  // the value's low byte, then SET_DEVICE_OPTIONS (another option: nothing).
  void vQueueInputSetupBit(UCHAR& ucSetup, ULONG32 ulBit, bool bOn);
  void vQueueDeviceOption(UCHAR* pucOptions, ULONG32 ulOption, ULONG32 ulValue);

 public:
  // --- the lock (main thread; each takes m_cMutex around its own steps) ---
  // 24: the PIN is set.
  bool bIsLocked() override;
  // Lock option bit ulBit (of the restriction flags) is in force: the PIN
  // is set, the lock has the restricted-control-panel mode and the bit is
  // set. What the panels' page rules hide by.
  bool bLockOptionInForce(ULONG32 ulBit);
  // 14: a device locked without the restricted-control-panel mode asks for
  // the PIN before its panel opens.
  void vOpenControlPanel() override;
  // The lock button: a locked device asks for the PIN and unlocks; an
  // unlocked one (not in a link group) asks for a new PIN, not 0000, with the
  // lock options and then for it again, and locks.
  void vRunLockFlow();
  // Queues the lock code and the lock options and keeps them.
  void vLockDevice(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags);
  // Queues the lock code without the PIN (the mode bits stay) and keeps it.
  void vUnlockDevice();

 protected:
  // What the PIN sheet of a family offers.
  struct SDSPLockLayout {
    ULONG32 ulLockFamily = 0;          // LOCK_FAMILY_* of the options sheet
    bool bOffersFrontPanelRecall = false;
    const char* pchClassName = "CDSPDevice";  // of the lock's trace line
  };
  virtual SDSPLockLayout sLockLayout() { return SDSPLockLayout(); }
  // Where the family keeps the lock code and the lock options; m_cMutex held.
  // A family without a lock keeps none (never locked).
  virtual void vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) { ulLockCode = ulRestrictionFlags = 0; }
  virtual void vSetLock(ULONG32 /*ulLockCode*/, ULONG32 /*ulRestrictionFlags*/) {}
  // Main thread, with a panel: what the panel does when the lock changed
  // (before the base posts its redraw).
  virtual void vPanelLockChanged() {}
  // A warning for the user (main thread, no mutex held).
  void vWarn(const std::string& strText);
  // "Save Failed - " and why a device file could not be replaced.
  static std::string strSaveFailed(EXPFileFailure e);
  // Replaces a device file with a memory archive's image (which starts with
  // the archive's own version word); warns with the reason on failure. An
  // empty image (one that could not be made) writes nothing and warns.
  bool bWriteFileImage(const std::wstring& strPath, const std::string& strImage);
  // Asks for the PIN (the sheet gets the lock options ulFlags); true when
  // the answer has ulCode's PIN, a wrong one is warned of.
  bool bAskPin(const char* pchPrompt, ULONG32 ulCode, ULONG32 ulFlags);

  // --- what the four-input processor families read alike (m_cMutex held) ---
  // A wall-panel item event (135) from the system object (main thread; never
  // from the unit's own link): recalls, channel and crosspoint gains and
  // mutes, and source selections of the entries that name this device.
  // What a family's crosspoints are: with bNetworkMatrix (Corvel) an entry
  // of kind 12 names the network matrix (object 12) and a source selection
  // sets both matrices by the kind of its on-states; ulMatrixInputs inputs
  // per output (0: the input count). Without bLocalMatrix (a family fed
  // only by its network matrix) a source selection sets the network matrix
  // alone.
  struct SDSPItemLayout {
    bool bNetworkMatrix = false;
    ULONG32 ulMatrixInputs = 0;
    bool bLocalMatrix = true;
  };
  void vHandleItemEvent(ULONG32 ulLength, const UCHAR* puc, const SDSPItemLayout& sLayout);
  void vHandleItemEvent(ULONG32 ulLength, const UCHAR* puc) { vHandleItemEvent(ulLength, puc, SDSPItemLayout{}); }
  // The unit's gain or mute report (CONTROL_PANEL_GET_GAINS or _MUTES): it
  // names the unit by type and MAC address and counts only on this device's
  // own link; channels the type does not have are not written.
  void vHandleGainsOrMutes(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  // The unit's device information (104: type, 84, the record), m_cMutex
  // held: stores it, hands the name to the main thread, traces the firmware
  // version as "Got <pchFamily> device info", sends the system's global mute
  // when the unit's differs, and posts the rack, system-monitor and panel
  // refreshes. False, changing nothing, for a frame of another shape.
  bool bTakeDeviceInfo(SDSPDeviceInfo& sInfo, ULONG32 ulLength, const UCHAR* puc, const char* pchFamily);
  // What follows a device information taken into the family's own record:
  // the name handed over, the trace, the global mute and the refreshes.
  // Without bRedrawPanel the panel's refresh is posted alone, with no
  // redraw message after it.
  void vDeviceInfoTaken(const std::string& strName, ULONG32 ulFirmwareVersion, ULONG32 ulGlobalMute,
                        const char* pchFamily, bool bRedrawPanel = true);
  // The unit's calibration (128 record, 129 result: posted for the main
  // thread), AES set-up (130, the low byte) and lock code (131, traced
  // without the PIN) into the records; true for a 130 or 131 taken, which
  // the family's panel shows. Frames cut short change nothing.
  bool bTakeSystemReply(SDSPDeviceInfo& sInfo, SDSPCalInfo& sCal, ULONG32 ulMessageID, ULONG32 ulLength,
                        const UCHAR* puc);
  // The same into a family's own fields: the set-up byte, the lock code and
  // a calibration record of ulCalSize bytes read by fnReadCal.
  struct SDSPSystemFields {
    UCHAR* pucSetup;
    ULONG32* pulLockCode;
    ULONG32 ulCalSize;
    std::function<void(const UCHAR*)> fnReadCal;
  };
  bool bTakeSystemReply(const SDSPSystemFields& s, ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  // A recall of slot ulSlot (from 0) that a wall panel made.
  virtual void vApplyPresetRecall(ULONG32 /*ulSlot*/) {}
  // Hands values the unit or a wall panel reported to the main thread, which
  // writes them through the routing without the send flag (the base: by
  // vPostReportedValues with no flags).
  virtual void vPostUnitValues(std::vector<CParam> cParams);
  // Main thread: writes reported values through the routing without the send
  // flag and without the link groups (each model follows its own unit). With bReport, bApplying is held true around them (values from the
  // unit never mark a preset modified); with bCrosspointsKeepMode, bWizard is
  // held true around each crosspoint (the routing mode stays). Each flag is
  // given back as it was found: a report can arrive inside the routing
  // wizard's modal loop or a recall. The flags change under m_cMutex.
  void vApplyReportedWithFlags(std::vector<CParam>& cParams, bool bReport, bool bCrosspointsKeepMode,
                               bool& bApplying, bool& bWizard);
  // The flags word a family posts a channel report's values with
  // (vPostReportedValues), and the same application by that word.
  enum : ULONG32 { REPORTED_CHANNEL_REPORT = 1, REPORTED_CROSSPOINTS_KEEP_MODE = 2 };
  void vApplyReportedWithFlags(std::vector<CParam>& cParams, ULONG32 ulFlags, bool& bApplying, bool& bWizard) {
    vApplyReportedWithFlags(cParams, (ulFlags & REPORTED_CHANNEL_REPORT) != 0,
                            (ulFlags & REPORTED_CROSSPOINTS_KEEP_MODE) != 0, bApplying, bWizard);
  }
  // Runs fnApply with m_cMutex held on the main thread (at once when called
  // there): changes of the current settings that a panel's graphs read
  // through their pointers. Called with m_cMutex held.
  void vApplyOnMainThread(std::function<void()> fnApply);
  // Caller holds m_cMutex: clears the busy flag of a preset transfer once no
  // request of it (device-level 119, 120) is queued or in flight; a reply
  // the unit got wrong asks for nothing more, so its count never completes.
  void vEndPresetTransferIfDone();
  // The system monitor is the main view's panel and shows this device.
  bool bSystemMonitorShown() const;
  // --- the settings sequences of going online (m_cMutex held) ---
  // What the family queues: its name message and a settings block (preset
  // 0 the current settings, n a saved slot) in its own section order.
  virtual void vSendDeviceName() {}
  virtual void vSendPreset(ULONG32 /*ulPreset*/) {}
  struct SDSPSyncLayout {
    const UCHAR* pucUsed = nullptr;  // used flags of the saved slots
    ULONG32 ulSavedSlots = 0;
    ULONG32 ulSettingsSentExternalTimeoutMs = 250;
    ULONG32 ulPresetStatusExternalTimeoutMs = 200;
    // What a pull asks of the current settings between the current header
    // and the preset table; unset, each channel's report.
    std::function<void()> fnPullCurrentSettings;
    // GET_DEVICE_INFO goes first in a push too (before the current
    // settings), and no name is sent.
    bool bDeviceInfoFirst = false;
    // What a push sends of saved slot n (1-based); unset, vSendPreset(n).
    std::function<void(ULONG32)> fnPushSlot;
  };
  // Push (ulMode 1): the name, the current settings, GET_DEVICE_INFO,
  // CURRENT_SETTINGS_SENT, then each used saved slot in slot order. With
  // bPushRefused (locked settings the unit's firmware cannot hold) the
  // warning goes to fnWarning, else the system's message box, on the main
  // thread, and the device pulls at once. Pull: GET_DEVICE_INFO,
  // GET_PRESET_INFO of the current header, each channel's report (or the
  // layout's fnPullCurrentSettings), GET_PRESET_STATUS. A new session starts with no transfer running.
  void vSynchroniseDSP(ULONG32 ulMode, bool bPushRefused, const SDSPSyncLayout& s,
                       std::function<void(const std::string&)> fnWarning);
  // GET_DEVICE_INFO of each channel (its whole-channel report).
  void vQueueChannelReports();
  // The device-level frames the processor families answer alike (m_cMutex
  // held; a family's own switch passes on what it does not take): the
  // firmware exchange, meters, the unit's word on a slot (114-117), and the
  // preset headers and sections of a pull, each followed by the end of the
  // transfer once nothing of it is left. False, doing nothing, for another
  // frame. The handlers are the family's; a family without one ignores
  // those frames.
  bool bHandleSharedDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc);
  virtual void vHandleMeters(ULONG32 /*ulLength*/, const UCHAR* /*puc*/) {}
  virtual void vHandlePresetEvent(ULONG32 /*ulMessageID*/, ULONG32 /*ulLength*/, const UCHAR* /*puc*/) {}
  virtual void vHandlePresetInfo(ULONG32 /*ulLength*/, const UCHAR* /*puc*/) {}
  virtual void vHandlePresetData(ULONG32 /*ulLength*/, const UCHAR* /*puc*/) {}
  // The unit's preset table (118: ulSlots, then a used flag per slot) into
  // pucUsed, each flag as vTakeUsedBytes takes it; asks GET_PRESET_INFO of
  // each used slot among the first ulAskedSlots (keep flag) and, with
  // bStartTransfer, starts the transfer when it asked any. False, changing
  // nothing, for a table of another count or cut short.
  bool bTakePresetTable(UCHAR* pucUsed, ULONG32 ulSlots, ULONG32 ulLength, const UCHAR* puc, ULONG32 ulExternalTimeoutMs,
                        ULONG32 ulAskedSlots = 0xFFFFFFFF, bool bStartTransfer = true);
  // The unit's word on one slot: 114 STORE_PRESET (slot, recall flags, name
  // length, name), 115 RECALL_PRESET and 116 CLEAR_PRESET (slot), 117
  // SET_PRESET_NAME (slot, name length, name). False, traced as the
  // family's, for a slot of ulSlots or more or a frame short of its words;
  // the name is what its length word declares, cut to the frame and to
  // ulNameMax bytes.
  struct SDSPPresetEvent {
    ULONG32 ulSlot = 0;
    ULONG32 ulRecallFlags = 0;
    const UCHAR* pucName = nullptr;
    ULONG32 ulNameLength = 0;
  };
  static bool bReadPresetEvent(const char* pchFamily, ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc,
                               ULONG32 ulSlots, ULONG32 ulNameMax, SDSPPresetEvent& s);
  // GET_PRESET_DATA of a slot's sections, in the order given (keep flag).
  void vQueueSectionRequests(ULONG32 ulSlot, std::initializer_list<ULONG32> cSections, ULONG32 ulExternalTimeoutMs);
  // Hands a meter frame's levels to the main thread, coalesced with the
  // device's frame not yet taken (CCore::vPostMeterLevels); bSysMon: the
  // system monitor shows the device's strip, which is updated too.
  void vPostMeterList(std::vector<CParam> cLevels, bool bSysMon);
  // Main thread, no mutex held: writes each value through the routing
  // without the send flag, links applied, pcPanel named as the caller.
  void vWriteWithoutSend(std::vector<CParam>& cParams, CBaseControlPanel* pcPanel);

  // --- preset slots of the four-input processor families (m_cMutex held) ---
  // STORE_PRESET and CLEAR_PRESET name their slot only in the payload, so
  // requests for different slots look alike to the repeat rule: both are
  // queued kept, and every store and delete reaches the unit.
  void vQueueStorePreset(ULONG32 ulSlot, const SDSPPresetHeader& sSlot, const SDSPPresetHeader& sCurrent);
  // A family's own store payload (its slot index first).
  void vQueueStorePreset(const UCHAR* pucPayload, ULONG32 ulLength, ULONG32 ulInternalTimeoutMs);
  void vQueueClearPreset(ULONG32 ulSlot, ULONG32 ulInternalTimeoutMs = 100);
  // Used bytes a file or the unit supplies, each as 0 or 1: any byte but 0
  // marks the slot used, so every test of a slot (== 1) agrees.
  static void vTakeUsedBytes(UCHAR* pucUsed, const UCHAR* pucSupplied, ULONG32 ulSlots);
  // A library's load into the model and the unit: the file's 100 used
  // bytes replace pucUsed (vTakeUsedBytes); fnCommit(n) stores the file's
  // record n of slots 0-29; each of those the file marks used is sent
  // (vSendPreset(n + 1)) and counted for the progress at ulRepliesPerSlot
  // replies, each other cleared on the unit (kept: the clears of different
  // slots look alike to the repeat rule).
  // A family with other slot counts gives them: ulSlots used bytes,
  // records of slots 0 .. ulSaved - 1.
  void vCommitDSPLibrary(UCHAR* pucUsed, const UCHAR* pucFileUsed, ULONG32 ulRepliesPerSlot,
                         const std::function<void(ULONG32)>& fnCommit, ULONG32 ulSlots = 100,
                         ULONG32 ulSaved = 30);

 public:
  // --- the rack item and the system-monitor strip of the four-input
  // processor families (DSPDeviceDrawing.cpp; main thread) ---
  // One meter bar 8 units wide from rcBar's left (its right is not used):
  // the peak lamp on top, the signal lamp at the bottom, the bar between,
  // unlit from the top by the share of fTop - fLevel in fTop - fBottom. With
  // bWholeUnits the unlit height is truncated to whole units and an empty
  // unlit part is not filled. Returns the bar's rectangle; without a context
  // it only measures.
  static CXPRect rcDrawDSPMeterBar(XPGraphicsContextRef pc, const CXPRect& rcBar, bool bPeak, bool bMuted, float fLevel,
                                   float fTop, float fBottom, bool bWholeUnits);
 protected:
  // What a strip's bar shows of one channel, each value read under m_cMutex
  // on its own: the level (dB; -200 when not connected), the mute bit, and
  // for an output its limiter's gain-reduction meter (1/100 dB) and the top
  // of its scale (dB).
  struct SDSPStripChannel {
    float fLevel = -200.0f;
    bool bMuted = false;
    LONG32 lLimiterMeter = 0;
    float fCeiling = 0.0f;
  };
  // Meter ulMeter of the strip: inputs 0 .. nIn - 1, then the outputs.
  virtual SDSPStripChannel sReadStripChannel(ULONG32 /*ulMeter*/) { return SDSPStripChannel(); }
  // Slot 16 over the family's slot 17: the bars, then unless bMetersOnly
  // the scale, the name and the status frames. Returns the strip's width.
  ULONG32 ulDrawDSPSystemStrip(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip);
  // Slot 17 from sReadStripChannel: one bar per channel, inputs on 0..-40 dB
  // (a muted or unconnected input shows -60), outputs on the 40 dB under
  // their ceiling (peak lamp while limiting more than 0.5 dB). Returns the
  // union of the bars. The outputs follow the inputs one bar width further
  // right unless bOutputGap is false (a family without inputs).
  CXPRect rcDrawDSPStripMeters(XPGraphicsContextRef pc, const CXPRect& rcStrip, bool bWholeUnits,
                               bool bOutputGap = true);
  // Slot 34: the rectangle those bars cover in the strip.
  CXPRect rcDSPStripMetersRect(const CXPRect& rcStrip);
 public:
  // --- the library-load progress (DSPDeviceLoadProgress.cpp) ---
  // The shell's progress sheet is shown for one device's load at a time and
  // ends (result 0) when that device disconnects, the system goes offline,
  // or the count of replies has not moved for DSP_LOAD_PROGRESS_STALL_MS.
  // Percent of the expected replies received (100 with none expected).
  ULONG32 ulGetLoadProgressPercent();
  // Main thread, no mutex held: runs the sheet for this device's load until
  // it ends; replies counted before it shows are shown at once.
  void vRunLoadProgressSheet();
  // Any thread: a sheet is shown (for any device).
  static bool bIsLoadProgressSheetShown();
  // Any thread: hands the percentage to the sheet when it is pcDevice's;
  // false when no such sheet is shown.
  static bool bSetLoadProgress(const CDevice* pcDevice, ULONG32 ulPercent);
  // The clock of the stall rule (the tests drive it); the steady clock
  // unless set.
  static std::function<CCommsClock::time_point()>& fnLoadProgressClock();

 protected:
  // m_cMutex held: a load queued ulExpected settings-section replies.
  void vStartLoadProgress(ULONG32 ulExpected);
  // Communications thread, m_cMutex held: one reply of the load counted;
  // the sheet moves when it is this device's.
  void vCountLoadReply();
  // A SET_PRESET_DATA reply (126: preset, section) of a load: counted as
  // above and traced with the percentage, which it answers; -1 when no load
  // expects it, it is one too many or it is cut short.
  LONG32 lCountLoadReply(ULONG32 ulLength, const UCHAR* puc);
};

enum : ULONG32 { DSP_LOAD_PROGRESS_STALL_MS = 5000 };

// Bits of a processor's lock code.
constexpr ULONG32 DSP_LOCK_PIN_MASK = 0xFFFF;
constexpr ULONG32 DSP_LOCK_FRONT_PANEL_RECALL = 0x10000;
constexpr ULONG32 DSP_LOCK_RESTRICTED_PANEL = 0x20000;
