#pragma once
// The Caimo wall panel's data: the four page items with their system-file
// records, the source-select state, the unit's 108-byte information record
// and the page record the items travel in to and from the unit.
//
// Pages name their targets by MAC address (Core/WallPanelTargets.h), so a
// page keeps working whatever device id the processor has.
#include <string>
#include <vector>

#include "Core/WallPanelTargets.h"
#include "Core/XPTypes.h"

class CXPArchive;

enum : ULONG32 {
  DEVICE_FAMILY_CAIMO = 4,
  CAIMO_DEVICE_TYPE = 401,
  CAIMO_MAX_NUM_PAGES = 40,
  CAIMO_DEVICE_INFO_SIZE = 108,
  CAIMO_DEVICE_NAME_SIZE = 50,
  CAIMO_NAME_FIELD_SIZE = 60,      // page and state names on the wire: 59 bytes and a NUL
  CAIMO_PAGE_RECORD_MAX = 1500,    // the unit's page buffer
  CAIMO_PAGE_RECORD_HEAD = 72,     // length, index, kind, name field
  CAIMO_BITMAP_SIZE = 128,         // pixels per side
  CAIMO_BITMAP_BLOCKS = 256,       // 64 pixels each
  CAIMO_BITMAP_BLOCK_PIXELS = 64,
  CAIMO_NO_PAGE = 0xFFFFFFFF,
  CAIMO_TIMEOUT_MIN = 1,
  CAIMO_TIMEOUT_MAX = 120,
  CAIMO_DEFAULT_TIMEOUT = 10,
};

// Item kinds: the kind word of the system-file record and of the page record.
enum : ULONG32 {
  CAIMO_PRESET_RECALL_ITEM = 1,
  CAIMO_GAIN_CHANGE_ITEM = 2,
  CAIMO_ROUTING_CHANGE_ITEM = 3,
  CAIMO_SOURCE_SELECT_ITEM = 4,
};

// m_ulGainOptions of a gain page.
enum : ULONG32 {
  CAIMO_GAIN_DISPLAY_PERCENT = 0x1,
  CAIMO_GAIN_MIN_VALUE_MUTES = 0x2,
};

// Gain limits of a gain page, 1/100 dB.
constexpr LONG32 CAIMO_MAX_GAIN_LIMIT = 1500;
constexpr LONG32 CAIMO_MATRIX_MAX_GAIN_LIMIT = 0;
constexpr LONG32 CAIMO_MIN_GAIN_LIMIT = -3000;

// The name a page of the kind gets when the user adds it ("Preset Recall", ...).
const char* pchCaimoDefaultPageName(ULONG32 ulKind);

// -------------------------------------------------------------------------
// Page items (CaimoDeviceHelper.cpp)
// -------------------------------------------------------------------------

// One state of a source-select page: its name and the sources it switches on.
class CDeviceSourceSelectStateInfo {
 public:
  CDeviceSourceSelectStateInfo() = default;
  explicit CDeviceSourceSelectStateInfo(const std::string& strName) : m_strName(strName) {}
  bool operator==(const CDeviceSourceSelectStateInfo& c) const {
    return m_strName == c.m_strName && m_cSources == c.m_cSources;
  }

  std::string m_strName;
  std::vector<CDeviceGainChangeInfo> m_cSources;
};

class CCaimoItemData {
 public:
  explicit CCaimoItemData(const std::string& strName) : m_strName(strName) {}
  virtual ~CCaimoItemData() = default;
  CCaimoItemData(const CCaimoItemData&) = default;
  CCaimoItemData& operator=(const CCaimoItemData&) = default;

  virtual ULONG32 ulGetItemType() const = 0;
  // The base record, then the item's own. A load that fails leaves the
  // archive failed; the item may then hold part of what was read.
  virtual void vXPSerialise(CXPArchive* pcArchive);
  // A copy of the same kind (the panel edits copies; tests compare them).
  virtual CCaimoItemData* pcClone() const = 0;

  std::string m_strName;
};

class CCaimoPresetRecallItemData : public CCaimoItemData {
 public:
  explicit CCaimoPresetRecallItemData(const std::string& strName) : CCaimoItemData(strName) {}
  ULONG32 ulGetItemType() const override { return CAIMO_PRESET_RECALL_ITEM; }
  void vXPSerialise(CXPArchive* pcArchive) override;
  CCaimoItemData* pcClone() const override { return new CCaimoPresetRecallItemData(*this); }

  std::vector<CDevicePresetRecallInfo> m_cPresets;
};

class CCaimoGainChangeItemData : public CCaimoItemData {
 public:
  explicit CCaimoGainChangeItemData(const std::string& strName) : CCaimoItemData(strName) {}
  ULONG32 ulGetItemType() const override { return CAIMO_GAIN_CHANGE_ITEM; }
  void vXPSerialise(CXPArchive* pcArchive) override;
  CCaimoItemData* pcClone() const override { return new CCaimoGainChangeItemData(*this); }
  // Some target is a crosspoint (local or network matrix): the upper limit
  // is then at most 0 dB.
  bool bHasMatrixGain() const;

  std::vector<CDeviceGainChangeInfo> m_cGains;
  LONG32 m_lMaxGain = 1000;
  LONG32 m_lMinGain = -1000;
  LONG32 m_lGainStep = 50;
  LONG32 m_lPageGain = 0;
  ULONG32 m_ulGainOptions = 0;
};

class CCaimoRoutingChangeItemData : public CCaimoItemData {
 public:
  explicit CCaimoRoutingChangeItemData(const std::string& strName) : CCaimoItemData(strName) {}
  ULONG32 ulGetItemType() const override { return CAIMO_ROUTING_CHANGE_ITEM; }
  void vXPSerialise(CXPArchive* pcArchive) override;
  CCaimoItemData* pcClone() const override { return new CCaimoRoutingChangeItemData(*this); }

  std::vector<CDeviceRoutingChangeInfo> m_cMutes;
};

class CCaimoSourceSelectItemData : public CCaimoItemData {
 public:
  explicit CCaimoSourceSelectItemData(const std::string& strName) : CCaimoItemData(strName) {}
  ULONG32 ulGetItemType() const override { return CAIMO_SOURCE_SELECT_ITEM; }
  // Written as version 2 (outputs and states with their names and sources);
  // a version 1 record holds only the number of states and loads none.
  void vXPSerialise(CXPArchive* pcArchive) override;
  CCaimoItemData* pcClone() const override { return new CCaimoSourceSelectItemData(*this); }

  std::vector<CDeviceGainChangeInfo> m_cOutputs;  // the gain word is not used
  std::vector<CDeviceSourceSelectStateInfo> m_cStates;
};

// A new item of the kind with the name, or null for an unknown kind.
CCaimoItemData* pcMakeCaimoItem(ULONG32 ulKind, const std::string& strName);

// -------------------------------------------------------------------------
// The unit's information record (CaimoDeviceHelper.cpp)
// -------------------------------------------------------------------------

// Kept byte for byte as the unit sends it; the accessors read and write the
// little-endian words in place.
struct CaimoDeviceInfo {
  enum : ULONG32 {
    OFFSET_NAME = 0,
    OFFSET_MAC = 52,
    OFFSET_FIRMWARE = 60,
    OFFSET_LOCK = 76,
    OFFSET_PANEL_FLAGS = 80,
    OFFSET_SCREENSAVER = 84,
    OFFSET_DISPLAY_OFF = 88,
    OFFSET_RESERVED = 92,
    RECORD_VERSION = 1,
  };
  CaimoDeviceInfo();

  ULONG32 ulWord(ULONG32 ulOffset) const;
  void vSetWord(ULONG32 ulOffset, ULONG32 ul);
  // The name field up to its NUL.
  std::string strName() const;
  CXPMACAddress cMAC() const;
  ULONG32 ulFirmwareVersion() const { return ulWord(OFFSET_FIRMWARE); }
  // The lock word: the PIN in the low half (0 unlocked), option bits high.
  // It is stored in the system file as the unit needs it; never shown or traced.
  ULONG32 ulLockWord() const { return ulWord(OFFSET_LOCK); }
  ULONG32 ulPanelFlags() const { return ulWord(OFFSET_PANEL_FLAGS); }
  ULONG32 ulScreensaverTimeout() const { return ulWord(OFFSET_SCREENSAVER); }
  ULONG32 ulDisplayOffTimeout() const { return ulWord(OFFSET_DISPLAY_OFF); }

  // The 110-byte system-file record: version 1, the name field, ten words
  // (offsets 52 to 88), the last 16 bytes; bytes 50 and 51 are not stored.
  void vXPSerialise(CXPArchive* pcArchive);

  UCHAR m_aucBytes[CAIMO_DEVICE_INFO_SIZE];
};

// -------------------------------------------------------------------------
// Page record: the wire form of a page (CaimoDeviceHelper.cpp)
// -------------------------------------------------------------------------

// The record of a page at ulIndex, length word first; empty when it would
// not fit into the unit's 1500-byte buffer.
std::string strBuildCaimoPageRecord(const CCaimoItemData& cItem, ULONG32 ulIndex);
// The size that record has (checked before a target is added).
ULONG32 ulCaimoPageRecordLength(const CCaimoItemData& cItem);
// A new item from a page record (what follows the page index of a 120
// reply, length word first), read only as far as ulLength reaches; null for
// an unknown kind or a record shorter than its name field. An entry cut
// short is dropped; a gain page without its page gain and options after the
// entries takes those of pcPrevious when that is a gain page.
CCaimoItemData* pcParseCaimoPageRecord(const UCHAR* puc, ULONG32 ulLength, const CCaimoItemData* pcPrevious = nullptr);
