#pragma once
// What the processor families' devices do alike but for their own types,
// over CDSPDevice: the hooks the panel and glue code plug in, the control
// panel and logo a device owns, the count of live devices with the warning
// icon they share, the panel posts, and the system-file record, snapshot
// block and small slots over the family's records.
//
// TDevice is the family's device class (it derives from this one). It
// gives the base what only it knows:
//   TDSPFamilyModel<...> sFamilyModel();  the parts of its model (m_cMutex
//                                         held while they are used)
//   static SDSPFamilyLayout sFamilyLayout(ULONG32 ulType);  versions, slots
//                                         and what a load does, by type
// The member functions are defined in DSPFamilyDeviceImpl.h, which the
// family's model source includes once to instantiate the base for its class.
#include <functional>
#include <span>
#include <string>

#include "Core/Devices/DSPModelRecord.h"
#include "Core/Devices/Device.h"
#include "Core/FirmwareImage.h"

class CCore;
class CDevicePanelBase;
class CXPImage;

// The model parts the family base reads and writes: the system-file record's
// parts, and the Bypass All EQ state a recalled snapshot clears (empty for
// a family without it).
template <class TObjs, class TInfo, class THeader, class TPresets = TObjs*>
struct TDSPFamilyModel {
  TDSPModelRecord<TObjs, TPresets, TInfo, THeader> sRecord;
  std::span<bool> cBypassAllEQ;
  std::span<ULONG32> cBypassAllEQBands;
};

struct SDSPFamilyLayout {
  LONG32 lRecordVersion = 1;    // of the system-file record
  LONG32 lSnapshotVersion = 1;  // of the snapshot block
  bool bSnapshotClosingZero = true;
  // The page a loaded device's panel shows; -1 keeps the panel's own.
  LONG32 lPageAfterLoad = 0;
  // The current-preset byte of a recalled snapshot (no current preset).
  UCHAR ucNoCurrentPreset = 0;
  // The firmware slot of the family's newest image (FIRMWARE_NUM_SLOTS or
  // more: none is offered).
  ULONG32 ulFirmwareSlot = 0;
  // A locked preset loaded as stored wipes the password field it read.
  bool bWipeUnreadLockedField = false;
};

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets = TObjs*>
class TDSPFamilyDevice : public CDSPDevice {
 public:
  using TModel = TDSPFamilyModel<TObjs, TInfo, THeader, TPresets>;

  // What the control panel's and the platform glue's code plug in. Until they
  // are set, devices have no panel and the glue's reports go nowhere.
  struct SHooks {
    // A new control panel for the device (owned by the device), or null.
    std::function<CDevicePanelBase*(TDevice*, CCore*)> fnMakePanel;
    // Main thread, posted: firmware upload progress in 1/100 % (10000 done).
    std::function<void(TDevice*, ULONG32)> fnFirmwareProgress;
    // Main thread, posted: a warning for the user (no question is asked
    // under the device mutex or from the communications thread).
    std::function<void(const std::string&)> fnWarning;
    // Main thread, posted: a library load of this device moved on (percent).
    std::function<void(TDevice*, ULONG32)> fnLibraryProgress;
  };
  static SHooks& sHooks() {
    static SHooks s;
    return s;
  }

  TDSPFamilyDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                   const CXPMACAddress& cMACAddress);
  ~TDSPFamilyDevice() override = default;

  // --- device slots ---
  // The base record, then the family's model; a sound load binds the device
  // to the MAC address it was saved with and shows the layout's page.
  void vXPSerialise(CXPArchive* pcArchive) override;
  CDeviceSnapshotData* pcCreateSnapshotData() override;
  // Read over copies: a damaged block leaves the settings as they are. A
  // sound one becomes the current settings, is queued, clears Bypass All EQ
  // and the current preset.
  void vRecallSnapshot(CDeviceSnapshotData* pcData) override;
  CBaseControlPanel* pcGetControlPanel() override;
  // The link goes offline; a panel in its own window is redrawn.
  void vGoOffline() override;
  ULONG32 ulGetFirmwareVersion() override;
  bool bFirmwareUpdateAvailable() override;
  // The unit's sample rate, read under m_cMutex (replies write it).
  ULONG32 ulGetUnitSampleRate();

  // --- preset files (main thread), over the family's strReadPresetFile and
  // vCommitLoadedPreset: read whole into scratch and checked first, so a
  // file that fails changes nothing and the user is told why ---
  // A preset, or with bLocked a locked preset with its locks (no password
  // asked).
  bool bLoadPresetFileAsStored(const std::wstring& strPath, bool bLocked);
  // A locked preset opened with its password (the password sheet): a right
  // password loads it without its locks.
  bool bLoadLockedPresetWithPassword(const std::wstring& strPath);

  // --- panel work, posted to the main thread when a panel exists ---
  bool bPanelOpen() const;
  void vPostPanelRefresh();
  void vPostPanelRedrawAll();

  // Class-wide: live devices of the family and the warning icon they share
  // (loaded by whoever draws it first, freed with the last device).
  static ULONG32 ulGetInstanceCount() { return s_ulInstanceCount; }
  static CXPImage*& pcWarningIcon() { return s_pcWarningIcon; }

  CDevicePanelBase* m_pcControlPanel = nullptr;  // owned; the family's panel
  CXPImage* m_piLogoImage = nullptr;             // owned

 protected:
  std::function<void(ULONG32)> fnFirmwareProgress() override;
  // The end of the family's constructor: the device counted, the panel made
  // by the hook and its first refresh posted.
  void vFamilyConstructed(CCore* pcCore);
  // m_cMutex held: sHeader and cObjs (without their locks with bClearLocks)
  // become the current settings and are queued as preset 0, noted as a
  // whole-model write; Bypass All EQ and the current preset are cleared. A recalled snapshot and a loaded
  // preset file end here.
  void vMakeCurrent(const THeader& sHeader, const TObjs& cObjs, bool bClearLocks);
  // The start of the family's destructor, while its model still stands:
  // the logo and the panel go, and with the last device the shared icon.
  void vFamilyDestroying();

  inline static ULONG32 s_ulInstanceCount = 0;
  inline static CXPImage* s_pcWarningIcon = nullptr;

 private:
  TDevice& cSelf() { return static_cast<TDevice&>(*this); }
};
