#pragma once
// The dialogs a device family's glue runs: routing wizard, firmware load,
// PIN, locking options, locked preset, channel and output linking. The core
// declares them here without any toolkit; the application installs its
// implementation with vSetFamilyDialogs. The base class answers every
// question "cancelled", so the families work (and their tests run) with no
// user interface at all.
//
// Every run operation is synchronous and belongs to the main thread, except
// ulUpdateFirmwareUploadProgress, which the communications thread calls.
// None is called while a device's mutex is held.
#include <string>

#include "Core/Devices/RoutingMode.h"
#include "Core/XPTypes.h"

class CDevice;

// The progress word of an upload that ended without completing.
constexpr ULONG32 FIRMWARE_PROGRESS_FAILED = 0xFFFFFFFF;

// --- routing wizard ---

// The device the wizard sets up, as the family's glue presents it: what the
// wizard needs to lay itself out, the device's routing state (read when the
// wizard opens and again at OK) and the two calls made on OK.
class CRoutingWizardDevice {
 public:
  virtual ~CRoutingWizardDevice() = default;
  // ROUTING_LINKS_4_INPUTS (Karvo, Brumo) or ROUTING_LINKS_8_INPUTS (Corvel).
  virtual ERoutingLinkLayout eGetLinkLayout() = 0;
  // A six-output Karvo model: offers modes 6 and 7 instead of 2 to 5 and hides
  // outputs 7 and 8.
  virtual bool bIsSixOutputDevice() = 0;
  // Free Routing is offered (Karvo, Brumo; not Corvel).
  virtual bool bOffersFreeRouting() = 0;
  // The crossover filter types offered: 12 (Karvo at 48 kHz, Brumo) or 9.
  virtual ULONG32 ulGetNumXoverTypes() = 0;
  // The routing-mode byte of the current settings.
  virtual ULONG32 ulGetRoutingMode() = 0;
  // The current link bytes: 12 (4-input layout) or 16 (8-input layout).
  virtual void vGetLinkBytes(UCHAR* pucLinks) = 0;
  virtual void vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinks, const XoverInfo* pcXoverInfo,
                               bool bApplyXoverSettings, bool bResetSettingsToDefault) = 0;
  // Brings every crossover value into the range of the object it is written
  // to; the wizard calls it before vSetRoutingMode. The fields set no bounds
  // of their own, and a value out of range would leave settings that no
  // save loads again.
  virtual void vLimitXoverInfo(XoverInfo& /*cXoverInfo*/) {}
  virtual void vAutoRenameCurrentMemoryChannelNames() = 0;
};

// --- PIN and locking options ---

// Which family's locking-options sheet the PIN dialog's edit-access button
// opens (and whose mask layout the sheet edits).
enum : ULONG32 {
  LOCK_FAMILY_NONE = 0,  // no sheet (Caimo, Scarn)
  LOCK_FAMILY_KARVO = 1,
  LOCK_FAMILY_BRUMO = 2,
  LOCK_FAMILY_CORVEL = 3,
  LOCK_FAMILY_TARVEX = 4,
};

// The bits of a family's lock-option mask that have a check box.
ULONG32 ulLockOptionsBoxMask(ULONG32 ulLockFamily);

// Answer of the PIN dialog when cancelled or closed.
constexpr ULONG32 PIN_DIALOG_CANCELLED = 0xFFFFFFFF;
// Mode bits of the PIN dialog's answer (the mode half of the lock code).
constexpr ULONG32 PIN_FRONT_PANEL_RECALL = 0x10000;
constexpr ULONG32 PIN_RESTRICTED_CONTROL_PANEL = 0x20000;

struct SPinDialogSetup {
  std::string strPrompt;  // UTF-8
  bool bShowFrontPanelRecall = false;
  bool bShowRestrictedControlPanel = false;  // with the edit-access button
  bool bFrontPanelRecallChecked = false;
  bool bRestrictedControlPanelChecked = false;
  ULONG32 ulLockFamily = LOCK_FAMILY_NONE;
};

// --- locked preset ---

enum : ULONG32 {
  LOCKED_PRESET_MAX_OUTPUTS = 8,
  LOCKED_PRESET_MAX_PEQ_BANDS = 16,
  LOCKED_PRESET_KARVO_PEQ_BANDS = 8,
  LOCKED_PRESET_BRUMO_PEQ_BANDS = 16,
  LOCKED_PRESET_SCARN_PEQ_BANDS = 8,
};
// Lock bits of the processing objects' lock byte.
constexpr UCHAR LOCK_BYTE_WHOLE_OBJECT = 0x80;
constexpr UCHAR LOCK_BYTE_GAIN = 0x01;
constexpr UCHAR LOCK_BYTE_MUTE = 0x02;
constexpr UCHAR LOCK_BYTE_POLARITY = 0x04;

// The lock bytes of one output channel of a settings copy. The gain and delay
// bytes are those of the output's channel (4 + o on Karvo and Brumo, inputs +
// o on Scarn); the glue copies them out of and back into its settings copy.
struct SLockedPresetOutput {
  UCHAR aucPEQLocks[LOCKED_PRESET_MAX_PEQ_BANDS] = {};
  UCHAR ucLimiterLock = 0;
  UCHAR ucHPFLock = 0;
  UCHAR ucLPFLock = 0;
  UCHAR ucGainLock = 0;
  UCHAR ucDelayLock = 0;
};

struct SLockedPresetLocks {
  ULONG32 ulNumOutputs = LOCKED_PRESET_MAX_OUTPUTS;
  ULONG32 ulNumPEQBands = LOCKED_PRESET_KARVO_PEQ_BANDS;
  // Link byte of each output (bit i = linked with output i); a lock applies
  // to the whole group of the selected output.
  UCHAR aucOutputLinks[LOCKED_PRESET_MAX_OUTPUTS] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  SLockedPresetOutput asOutputs[LOCKED_PRESET_MAX_OUTPUTS];
};

// --- channel-linking sheet (Scarn) ---

// Link bytes: 0-3 inputs A-D, 4-7 outputs 1-4; bit m of channel k's byte is
// set when k and m (same side) are of one group.
enum : ULONG32 { LINKING_SHEET_SIDE_CHANNELS = 4, LINKING_SHEET_LINK_BYTES = 8 };
// The sheet's answers.
constexpr ULONG32 LINKING_SHEET_OK = 1;
constexpr ULONG32 LINKING_SHEET_CANCEL = 0;
constexpr ULONG32 LINKING_SHEET_CLOSED = 0xFFFFFFFF;

// The device the linking sheet edits, as the family's glue presents it.
class CLinkingSheetDevice {
 public:
  virtual ~CLinkingSheetDevice() = default;
  // Inputs shown (2 or 4); all four outputs are always shown.
  virtual ULONG32 ulGetNumInputs() = 0;
  virtual void vGetLinks(UCHAR aucLinks[LINKING_SHEET_LINK_BYTES]) = 0;
  // Called by the sheet on OK or close, when the bytes changed.
  virtual void vSetLinks(const UCHAR aucLinks[LINKING_SHEET_LINK_BYTES]) = 0;
};

// --- output-linking sheet (Tarvex) ---

// One 32-bit mask per output (bit m of output k's mask set when k and m are
// of one group; bits 16-31 clear); an output alone holds 1 << k.
enum : ULONG32 { OUTPUT_LINKING_SHEET_OUTPUTS = 16 };

// The device the output-linking sheet edits, as the family's glue presents
// it. The sheet answers LINKING_SHEET_OK, _CANCEL or _CLOSED.
class COutputLinkingSheetDevice {
 public:
  virtual ~COutputLinkingSheetDevice() = default;
  virtual void vGetOutputLinks(ULONG32 aulMasks[OUTPUT_LINKING_SHEET_OUTPUTS]) = 0;
  // Called by the sheet on OK or close, when the masks changed.
  virtual void vSetOutputLinks(const ULONG32 aulMasks[OUTPUT_LINKING_SHEET_OUTPUTS]) = 0;
};

// --- the interface ---

class CFamilyDialogs {
 public:
  virtual ~CFamilyDialogs() = default;

  // 1 after OK, 0 after Cancel. On OK the wizard itself calls the device's
  // vSetRoutingMode (when something changed) and the rename (when asked).
  virtual ULONG32 ulRunRoutingWizard(CRoutingWizardDevice* /*pcDevice*/) { return 0; }

  // 1 when the transfer completed, 0 when cancelled or closed.
  virtual ULONG32 ulRunFirmwareUploadSheet(CDevice* /*pcDevice*/, const std::wstring& /*strPath*/) { return 0; }
  // Any thread. Forwards the progress (hundredths of a percent; 10000 ends the
  // sheet, FIRMWARE_PROGRESS_FAILED ends it as failed) to the firmware sheet
  // that is up: 1 when one took it, else 0.
  virtual ULONG32 ulUpdateFirmwareUploadProgress(ULONG32 /*ulProgress*/) { return 0; }

  // The PIN (bits 0-15) with PIN_FRONT_PANEL_RECALL and
  // PIN_RESTRICTED_CONTROL_PANEL for boxes shown and ticked, or
  // PIN_DIALOG_CANCELLED. The edit-access button reads and replaces the mask.
  virtual ULONG32 ulRunPinDialog(const SPinDialogSetup& /*sSetup*/, ULONG32* /*pulRestrictionFlags*/) {
    return PIN_DIALOG_CANCELLED;
  }

  // The edited mask after OK, the handed-in mask after Cancel.
  virtual ULONG32 ulRunLockingOptions(ULONG32 /*ulLockFamily*/, ULONG32 ulRestrictionFlags) {
    return ulRestrictionFlags;
  }

  // 1 to save: sLocks holds the chosen lock bits and strPassword the
  // password (never empty then); 0 when cancelled or closed, sLocks may then
  // hold changed bits and must not be saved.
  virtual ULONG32 ulRunLockedPresetDialog(SLockedPresetLocks& /*sLocks*/, std::wstring& /*strPassword*/) { return 0; }

  // LINKING_SHEET_OK, _CANCEL or _CLOSED. On OK or close the sheet itself
  // hands changed links to the device's vSetLinks.
  virtual ULONG32 ulRunLinkingSheet(CLinkingSheetDevice* /*pcDevice*/) { return LINKING_SHEET_CANCEL; }
  // The same for the sixteen output masks.
  virtual ULONG32 ulRunOutputLinkingSheet(COutputLinkingSheetDevice* /*pcDevice*/) { return LINKING_SHEET_CANCEL; }
};

// The installed dialogs, or the "cancelled" defaults when none is installed.
// Never null; safe on any thread.
CFamilyDialogs* pcGetFamilyDialogs();
// Installs the application's dialogs (null restores the defaults). The
// caller keeps ownership and uninstalls before destroying them.
void vSetFamilyDialogs(CFamilyDialogs* pcDialogs);
