// The wall panel's page items with their system-file records, the unit's
// information record and the page record of the wire.
#include "Core/Devices/Caimo/CaimoDeviceHelper.h"

#include <algorithm>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {

// Version words of the system-file records. An item writes two: ITEM_BASE_VERSION ahead of its
// name, then its own class's version ahead of its fields. The gain and source-select loaders list
// the numbers they accept, so raising either of those values needs a matching branch in the
// loader, or the new records are refused.
enum : ULONG32 {
  ITEM_BASE_VERSION = 1,
  PRESET_RECALL_VERSION = 1,
  GAIN_CHANGE_VERSION = 2,
  ROUTING_CHANGE_VERSION = 1,
  SOURCE_SELECT_VERSION = 2,
};

// A count word: negative (top bit set) or zero is an empty list.
ULONG32 ulLoadCount(CXPArchive* pc) {
  LONG32 l = 0;
  *pc >> l;
  // A failed read also gives 0: the caller's loop does not run, and bFailed() tells this from an
  // empty list. 0xFFFFFFFF reads as -1 and gives 0 too. There is no upper bound here, so the loops
  // test the archive after each entry and stop at the first failure.
  return pc->bFailed() || l <= 0 ? 0 : static_cast<ULONG32>(l);
}

// For records that can be loaded in more than one version. A failed read gives 0, which the
// loaders do not list, so it is turned down like an unknown version.
ULONG32 ulLoadVersion(CXPArchive* pc) {
  ULONG32 ul = 0;
  *pc >> ul;
  return pc->bFailed() ? 0 : ul;
}

// The fields of a gain or mute target the records hold: MAC, kind, channel,
// matrix input (the device type code is not stored).
template <class T>
void vStoreTarget(CXPArchive* pc, T& c) {
  c.m_cMACAddress.vXPSerialise(pc);
  *pc << c.m_ulKind << c.m_ulChannel << c.m_ulMatrixInput;
}
template <class T>
bool bLoadTarget(CXPArchive* pc, T& c) {
  // The MAC's vXPSerialise reads or writes by the archive's mode, so this call looks the same as
  // in vStoreTarget. The order of the fields has to mirror that function. m_ulDeviceType keeps its
  // constructor value after a load; the wire form does carry it.
  c.m_cMACAddress.vXPSerialise(pc);
  *pc >> c.m_ulKind >> c.m_ulChannel >> c.m_ulMatrixInput;
  return !pc->bFailed();
}

// The gain word is left out, so a loaded output or source has the gain of a newly made object.
void vStoreSources(CXPArchive* pc, std::vector<CDeviceGainChangeInfo>& c) {
  *pc << static_cast<ULONG32>(c.size());
  for (CDeviceGainChangeInfo& cTarget : c) vStoreTarget(pc, cTarget);
}
bool bLoadSources(CXPArchive* pc, std::vector<CDeviceGainChangeInfo>& c) {
  const ULONG32 ulCount = ulLoadCount(pc);
  for (ULONG32 n = 0; n < ulCount; ++n) {
    CDeviceGainChangeInfo cTarget;
    // A target joins the list only when it was read whole. Those read before it stay in the list,
    // so callers must go by the result and not by the list's size.
    if (!bLoadTarget(pc, cTarget)) return false;
    c.push_back(cTarget);
  }
  return !pc->bFailed();
}

// --- the wire form: a bounded cursor and a growing buffer ---

class CReader {
 public:
  // Keeps the pointer without copying, so the bytes must outlive the reader.
  CReader(const UCHAR* puc, ULONG32 ulLength) : m_puc(puc), m_ulLength(ulLength) {}
  // m_ulAt never passes m_ulLength, so the unsigned difference cannot wrap. A new reading method
  // has to keep it that way.
  bool bHas(ULONG32 ul) const { return m_ulLength - m_ulAt >= ul; }
  ULONG32 ulRemaining() const { return m_ulLength - m_ulAt; }
  ULONG32 ulWord() {
    if (!bHas(4)) {
      // A short read uses up the rest. With 3 bytes left the cursor goes to the end, and this word
      // and the later ones read as 0 instead of being pieced together from a tail.
      m_ulAt = m_ulLength;
      return 0;
    }
    m_ulAt += 4;
    return ulXPGetULONG32(m_puc + m_ulAt - 4);
  }
  LONG32 lWord() { return static_cast<LONG32>(ulWord()); }
  CXPMACAddress cMAC() {
    CXPMACAddress c;
    if (bHas(6)) std::memcpy(c.m_ucAddress, m_puc + m_ulAt, 6);
    m_ulAt = bHas(6) ? m_ulAt + 6 : m_ulLength;
    return c;
  }
  std::string strName() {
    const ULONG32 ul = std::min<ULONG32>(CAIMO_NAME_FIELD_SIZE, ulRemaining());
    const UCHAR* puc = m_puc + m_ulAt;
    const UCHAR* pucEnd = std::find(puc, puc + ul, 0);
    // The whole field is passed over however short the name is: "Gain" fills 4 bytes, yet the
    // cursor moves 60, to the next field. Without a NUL in the field the name is all of it.
    m_ulAt += ul;
    return std::string(reinterpret_cast<const char*>(puc), pucEnd - puc);
  }
  // A signed count of entries of ulEntry bytes, bounded by what is left
  // (then the record was cut inside its entries: bCut()).
  ULONG32 ulCount(ULONG32 ulEntry) {
    const LONG32 l = lWord();
    if (l <= 0) return 0;
    // A count of 5 with 26-byte entries and 60 bytes left gives 60 / 26 = 2: two entries are read
    // and the record is marked as cut. The 8 bytes then left over are part of the third entry, not
    // what follows the list.
    const ULONG32 ulFit = ulRemaining() / ulEntry;
    if (static_cast<ULONG32>(l) > ulFit) m_bCut = true;
    return std::min<ULONG32>(static_cast<ULONG32>(l), ulFit);
  }
  bool bCut() const { return m_bCut; }
  // A 22-byte target entry (gain 0).
  CDeviceGainChangeInfo cTarget() {
    // The word order (type, kind, channel, matrix input) has to match CWriter::vTarget. A gain or
    // state word after the target is read by the caller.
    CDeviceGainChangeInfo c;
    c.m_cMACAddress = cMAC();
    c.m_ulDeviceType = ulWord();
    c.m_ulKind = ulWord();
    c.m_ulChannel = ulWord();
    c.m_ulMatrixInput = ulWord();
    return c;
  }

 private:
  const UCHAR* m_puc;
  ULONG32 m_ulLength;
  // Once set by ulCount() it stays set, so it speaks for every count read so far and not just the
  // last one.
  bool m_bCut = false;
  ULONG32 m_ulAt = 0;
};

// Builds the wire form in the order of the calls, without a size limit of its own;
// strBuildCaimoPageRecord checks the length before it writes the record.
class CWriter {
 public:
  void vWord(ULONG32 ul) {
    UCHAR auc[4];
    vXPPutULONG32(auc, ul);
    m_str.append(reinterpret_cast<const char*>(auc), 4);
  }
  void vMAC(const CXPMACAddress& c) { m_str.append(reinterpret_cast<const char*>(c.m_ucAddress), 6); }
  // At most 59 bytes of the name, a NUL, zeros to 60.
  void vName(const std::string& str) {
    std::string strField = str.substr(0, CAIMO_NAME_FIELD_SIZE - 1);
    strField.resize(CAIMO_NAME_FIELD_SIZE, '\0');
    m_str += strField;
  }
  // A template because gain and routing entries are different types with the same target fields.
  // The 22 bytes written are 6 for the MAC and four words.
  template <class T>
  void vTarget(const T& c) {
    vMAC(c.m_cMACAddress);
    vWord(c.m_ulDeviceType);
    vWord(c.m_ulKind);
    vWord(c.m_ulChannel);
    vWord(c.m_ulMatrixInput);
  }
  std::string m_str;
};

}  // namespace

const char* pchCaimoDefaultPageName(ULONG32 ulKind) {
  switch (ulKind) {
    case CAIMO_PRESET_RECALL_ITEM: return "Preset Recall";
    case CAIMO_GAIN_CHANGE_ITEM: return "Gain Change";
    case CAIMO_ROUTING_CHANGE_ITEM: return "Routing Change";
    case CAIMO_SOURCE_SELECT_ITEM: return "Source Select";
    default: return "";
  }
}

// The caller owns the new item.
CCaimoItemData* pcMakeCaimoItem(ULONG32 ulKind, const std::string& strName) {
  switch (ulKind) {
    case CAIMO_PRESET_RECALL_ITEM: return new CCaimoPresetRecallItemData(strName);
    case CAIMO_GAIN_CHANGE_ITEM: return new CCaimoGainChangeItemData(strName);
    case CAIMO_ROUTING_CHANGE_ITEM: return new CCaimoRoutingChangeItemData(strName);
    case CAIMO_SOURCE_SELECT_ITEM: return new CCaimoSourceSelectItemData(strName);
    default: return nullptr;
  }
}

// --- records ---

void CCaimoItemData::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(ITEM_BASE_VERSION) << m_strName;
  } else if (pcArchive->bIsLoading()) {
    if (!bXPLoadVersion(pcArchive, ITEM_BASE_VERSION)) return;
    // Read into a local first, so a failed read leaves the item's old name in place.
    std::string str;
    *pcArchive >> str;
    if (!pcArchive->bFailed()) m_strName = str;
  } else {
    // An archive that neither stores nor loads is failed here. The derived classes rely on it:
    // after their bFailed() test, whatever is not storing must be loading.
    pcArchive->vSetFailed();
  }
}

void CCaimoPresetRecallItemData::vXPSerialise(CXPArchive* pcArchive) {
  CCaimoItemData::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(PRESET_RECALL_VERSION) << static_cast<ULONG32>(m_cPresets.size());
    for (CDevicePresetRecallInfo& c : m_cPresets) {
      c.m_cMACAddress.vXPSerialise(pcArchive);
      *pcArchive << c.m_ulPresetIndex;
    }
    return;
  }
  if (!bXPLoadVersion(pcArchive, PRESET_RECALL_VERSION)) return;
  const ULONG32 ulCount = ulLoadCount(pcArchive);
  for (ULONG32 n = 0; n < ulCount; ++n) {
    CDevicePresetRecallInfo c;
    c.m_cMACAddress.vXPSerialise(pcArchive);
    *pcArchive >> c.m_ulPresetIndex;
    // Tested before the push, so a half-read preset never joins the list; this also ends the loop
    // when the count promises more than the archive holds.
    if (pcArchive->bFailed()) return;
    m_cPresets.push_back(c);
  }
}

// False for an empty list. CCaimoDevice asks this when the upper limit is set and after a gain was
// added, and then holds the limit at 0.
bool CCaimoGainChangeItemData::bHasMatrixGain() const {
  return std::any_of(m_cGains.begin(), m_cGains.end(), [](const CDeviceGainChangeInfo& c) {
    return c.m_ulKind == WALL_TARGET_MATRIX || c.m_ulKind == WALL_TARGET_NETWORK_MATRIX;
  });
}

void CCaimoGainChangeItemData::vXPSerialise(CXPArchive* pcArchive) {
  CCaimoItemData::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(GAIN_CHANGE_VERSION) << m_lMaxGain << m_lMinGain << m_lGainStep << m_lPageGain
               << m_ulGainOptions << static_cast<ULONG32>(m_cGains.size());
    for (CDeviceGainChangeInfo& c : m_cGains) {
      vStoreTarget(pcArchive, c);
      *pcArchive << c.m_lGain;
    }
    return;
  }
  const ULONG32 ulVersion = ulLoadVersion(pcArchive);
  if (ulVersion != 1 && ulVersion != 2) {
    pcArchive->vSetFailed();
    return;
  }
  // The fields go through locals and are taken over together, so a read that fails among them
  // changes none of the item's limits. The two that version 1 lacks stay 0.
  LONG32 lMax = 0, lMin = 0, lStep = 0, lPage = 0;
  ULONG32 ulOptions = 0;
  *pcArchive >> lMax >> lMin >> lStep;
  if (ulVersion == 2) *pcArchive >> lPage >> ulOptions;
  if (pcArchive->bFailed()) return;
  m_lMaxGain = lMax;
  m_lMinGain = lMin;
  m_lGainStep = lStep;
  m_lPageGain = lPage;
  m_ulGainOptions = ulOptions;
  const ULONG32 ulCount = ulLoadCount(pcArchive);
  for (ULONG32 n = 0; n < ulCount; ++n) {
    CDeviceGainChangeInfo c;
    // The result can be ignored here, as the test after the gain word covers the target as well.
    bLoadTarget(pcArchive, c);
    *pcArchive >> c.m_lGain;
    if (pcArchive->bFailed()) return;
    m_cGains.push_back(c);
  }
}

void CCaimoRoutingChangeItemData::vXPSerialise(CXPArchive* pcArchive) {
  CCaimoItemData::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(ROUTING_CHANGE_VERSION) << static_cast<ULONG32>(m_cMutes.size());
    for (CDeviceRoutingChangeInfo& c : m_cMutes) {
      vStoreTarget(pcArchive, c);
      *pcArchive << c.m_ulState;
    }
    return;
  }
  if (!bXPLoadVersion(pcArchive, ROUTING_CHANGE_VERSION)) return;
  const ULONG32 ulCount = ulLoadCount(pcArchive);
  for (ULONG32 n = 0; n < ulCount; ++n) {
    CDeviceRoutingChangeInfo c;
    bLoadTarget(pcArchive, c);
    *pcArchive >> c.m_ulState;
    if (pcArchive->bFailed()) return;
    m_cMutes.push_back(c);
  }
}

void CCaimoSourceSelectItemData::vXPSerialise(CXPArchive* pcArchive) {
  CCaimoItemData::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(SOURCE_SELECT_VERSION);
    vStoreSources(pcArchive, m_cOutputs);
    *pcArchive << static_cast<ULONG32>(m_cStates.size());
    for (CDeviceSourceSelectStateInfo& c : m_cStates) {
      *pcArchive << c.m_strName;
      vStoreSources(pcArchive, c.m_cSources);
    }
    return;
  }
  // Version 2 holds the outputs, then the states, each with its name and its own source list.
  const ULONG32 ulVersion = ulLoadVersion(pcArchive);
  if (ulVersion == 1) {
    // Only the number of states, which builds nothing.
    ULONG32 ulStates = 0;
    *pcArchive >> ulStates;
    return;
  }
  if (ulVersion != 2) {
    pcArchive->vSetFailed();
    return;
  }
  if (!bLoadSources(pcArchive, m_cOutputs)) return;
  const ULONG32 ulStates = ulLoadCount(pcArchive);
  for (ULONG32 n = 0; n < ulStates; ++n) {
    CDeviceSourceSelectStateInfo c;
    *pcArchive >> c.m_strName;
    // A state is added only with its name and all its sources read; the states before it are kept.
    if (pcArchive->bFailed() || !bLoadSources(pcArchive, c.m_cSources)) return;
    m_cStates.push_back(c);
  }
}

// --- information record ---

CaimoDeviceInfo::CaimoDeviceInfo() {
  // Zeros mean an empty name and, by the lock word, an unlocked unit. The two time-outs need a
  // value because 0 is below CAIMO_TIMEOUT_MIN.
  std::memset(m_aucBytes, 0, sizeof m_aucBytes);
  vSetWord(OFFSET_SCREENSAVER, CAIMO_DEFAULT_TIMEOUT);
  vSetWord(OFFSET_DISPLAY_OFF, CAIMO_DEFAULT_TIMEOUT);
}

// The offset is not checked. It must be at most 104, so that four bytes still lie inside the 108.
ULONG32 CaimoDeviceInfo::ulWord(ULONG32 ulOffset) const { return ulXPGetULONG32(m_aucBytes + ulOffset); }
void CaimoDeviceInfo::vSetWord(ULONG32 ulOffset, ULONG32 ul) { vXPPutULONG32(m_aucBytes + ulOffset, ul); }

std::string CaimoDeviceInfo::strName() const {
  const UCHAR* pucEnd = std::find(m_aucBytes, m_aucBytes + CAIMO_DEVICE_NAME_SIZE, 0);
  return std::string(reinterpret_cast<const char*>(m_aucBytes), pucEnd - m_aucBytes);
}

CXPMACAddress CaimoDeviceInfo::cMAC() const {
  CXPMACAddress c;
  std::memcpy(c.m_ucAddress, m_aucBytes + OFFSET_MAC, 6);
  return c;
}

void CaimoDeviceInfo::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(RECORD_VERSION);
    pcArchive->vWrite(m_aucBytes, CAIMO_DEVICE_NAME_SIZE);
    // Offsets 52 to 88 in steps of 4 make ten words. The MAC lies in the first two of them and
    // goes through as words like the rest; loading puts the same words back at the same offsets.
    for (ULONG32 ulOffset = OFFSET_MAC; ulOffset < OFFSET_RESERVED; ulOffset += 4) *pcArchive << ulWord(ulOffset);
    pcArchive->vWrite(m_aucBytes + OFFSET_RESERVED, static_cast<ULONG32>(CAIMO_DEVICE_INFO_SIZE) - OFFSET_RESERVED);
    return;
  }
  if (!pcArchive->bIsLoading()) {
    pcArchive->vSetFailed();
    return;
  }
  if (!bXPLoadVersion(pcArchive, RECORD_VERSION)) return;
  // Loading fills a copy, so a record that ends early leaves this object as it was. Starting from
  // the present bytes also keeps 50 and 51, which the record does not hold.
  CaimoDeviceInfo c(*this);
  pcArchive->vRead(c.m_aucBytes, CAIMO_DEVICE_NAME_SIZE);
  for (ULONG32 ulOffset = OFFSET_MAC; ulOffset < OFFSET_RESERVED; ulOffset += 4) {
    ULONG32 ul = 0;
    *pcArchive >> ul;
    c.vSetWord(ulOffset, ul);
  }
  pcArchive->vRead(c.m_aucBytes + OFFSET_RESERVED, static_cast<ULONG32>(CAIMO_DEVICE_INFO_SIZE) - OFFSET_RESERVED);
  if (!pcArchive->bFailed()) *this = c;
}

// --- page record ---

namespace {

// Used both to measure and to write a record, so the two cannot disagree. The casts rely on
// ulGetItemType() matching the class. Any change of layout here has to be made in
// pcParseCaimoPageRecord too, including its entry sizes.
void vWriteKindPart(CWriter& w, const CCaimoItemData& cItem) {
  switch (cItem.ulGetItemType()) {
    case CAIMO_PRESET_RECALL_ITEM: {
      const auto& c = static_cast<const CCaimoPresetRecallItemData&>(cItem);
      w.vWord(static_cast<ULONG32>(c.m_cPresets.size()));
      for (const CDevicePresetRecallInfo& cPreset : c.m_cPresets) {
        w.vMAC(cPreset.m_cMACAddress);
        w.vWord(cPreset.m_ulPresetIndex);
      }
      break;
    }
    case CAIMO_GAIN_CHANGE_ITEM: {
      const auto& c = static_cast<const CCaimoGainChangeItemData&>(cItem);
      // The lower limit comes first on the wire, whereas the system-file record starts with the
      // upper one.
      w.vWord(static_cast<ULONG32>(c.m_lMinGain));
      w.vWord(static_cast<ULONG32>(c.m_lMaxGain));
      w.vWord(static_cast<ULONG32>(c.m_lGainStep));
      w.vWord(static_cast<ULONG32>(c.m_cGains.size()));
      for (const CDeviceGainChangeInfo& cGain : c.m_cGains) {
        w.vTarget(cGain);
        w.vWord(static_cast<ULONG32>(cGain.m_lGain));
      }
      w.vWord(static_cast<ULONG32>(c.m_lPageGain));
      w.vWord(c.m_ulGainOptions);
      break;
    }
    case CAIMO_ROUTING_CHANGE_ITEM: {
      const auto& c = static_cast<const CCaimoRoutingChangeItemData&>(cItem);
      w.vWord(static_cast<ULONG32>(c.m_cMutes.size()));
      for (const CDeviceRoutingChangeInfo& cMute : c.m_cMutes) {
        w.vTarget(cMute);
        w.vWord(cMute.m_ulState);
      }
      break;
    }
    case CAIMO_SOURCE_SELECT_ITEM: {
      const auto& c = static_cast<const CCaimoSourceSelectItemData&>(cItem);
      w.vWord(static_cast<ULONG32>(c.m_cOutputs.size()));
      for (const CDeviceGainChangeInfo& cOutput : c.m_cOutputs) w.vTarget(cOutput);
      w.vWord(static_cast<ULONG32>(c.m_cStates.size()));
      for (const CDeviceSourceSelectStateInfo& cState : c.m_cStates) {
        w.vName(cState.m_strName);
        w.vWord(static_cast<ULONG32>(cState.m_cSources.size()));
        for (const CDeviceGainChangeInfo& cSource : cState.m_cSources) w.vTarget(cSource);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

ULONG32 ulCaimoPageRecordLength(const CCaimoItemData& cItem) {
  // Measured by writing the part out. A gain page has 72 + 12 (limits and step) + 4 (count) + 8
  // (page gain and options) = 96 fixed bytes and 26 per target: two targets make 148, and 54 make
  // exactly 1500, the most that fits.
  CWriter w;
  vWriteKindPart(w, cItem);
  return CAIMO_PAGE_RECORD_HEAD + static_cast<ULONG32>(w.m_str.size());
}

std::string strBuildCaimoPageRecord(const CCaimoItemData& cItem, ULONG32 ulIndex) {
  const ULONG32 ulLength = ulCaimoPageRecordLength(cItem);
  if (ulLength > CAIMO_PAGE_RECORD_MAX) return std::string();
  CWriter w;
  w.vWord(ulLength);
  w.vWord(ulIndex);
  w.vWord(cItem.ulGetItemType());
  w.vName(cItem.m_strName);
  vWriteKindPart(w, cItem);
  return w.m_str;
}

CCaimoItemData* pcParseCaimoPageRecord(const UCHAR* puc, ULONG32 ulLength, const CCaimoItemData* pcPrevious) {
  // From here on the three head words and the name field are known to be there.
  if (ulLength < CAIMO_PAGE_RECORD_HEAD) return nullptr;
  CReader r(puc, ulLength);
  r.ulWord();  // length
  r.ulWord();  // index
  const ULONG32 ulKind = r.ulWord();
  const std::string strName = r.strName();
  // Null for an unknown kind, which then reaches the default branch below, so no case works on a
  // null item.
  CCaimoItemData* pcItem = pcMakeCaimoItem(ulKind, strName);
  switch (ulKind) {
    case CAIMO_PRESET_RECALL_ITEM: {
      auto* pc = static_cast<CCaimoPresetRecallItemData*>(pcItem);
      const ULONG32 ulCount = r.ulCount(10);
      for (ULONG32 n = 0; n < ulCount; ++n) {
        CDevicePresetRecallInfo c;
        c.m_cMACAddress = r.cMAC();
        c.m_ulPresetIndex = r.ulWord();
        pc->m_cPresets.push_back(c);
      }
      break;
    }
    case CAIMO_GAIN_CHANGE_ITEM: {
      auto* pc = static_cast<CCaimoGainChangeItemData*>(pcItem);
      // Without all three words the page is returned with the limits and step of its constructor
      // and no targets.
      if (!r.bHas(12)) break;
      pc->m_lMinGain = r.lWord();
      pc->m_lMaxGain = r.lWord();
      pc->m_lGainStep = r.lWord();
      const ULONG32 ulCount = r.ulCount(26);
      for (ULONG32 n = 0; n < ulCount; ++n) {
        CDeviceGainChangeInfo c = r.cTarget();
        c.m_lGain = r.lWord();
        pc->m_cGains.push_back(c);
      }
      // The page gain and options follow the last entry: a record cut inside
      // the entries has none, and the page keeps those it had.
      if (!r.bCut() && r.bHas(8)) {
        pc->m_lPageGain = r.lWord();
        pc->m_ulGainOptions = r.ulWord();
      } else if (const auto* pcOld = dynamic_cast<const CCaimoGainChangeItemData*>(pcPrevious)) {
        // The cast gives null for no previous page or one of another kind; both values then stay
        // 0.
        pc->m_lPageGain = pcOld->m_lPageGain;
        pc->m_ulGainOptions = pcOld->m_ulGainOptions;
      }
      break;
    }
    case CAIMO_ROUTING_CHANGE_ITEM: {
      auto* pc = static_cast<CCaimoRoutingChangeItemData*>(pcItem);
      const ULONG32 ulCount = r.ulCount(26);
      for (ULONG32 n = 0; n < ulCount; ++n) {
        // Read in its own statement because the state word follows the target on the wire, and the
        // order in which call arguments are evaluated is not fixed.
        const CDeviceGainChangeInfo c = r.cTarget();
        pc->m_cMutes.emplace_back(c.m_cMACAddress, c.m_ulDeviceType, c.m_ulKind, c.m_ulChannel, c.m_ulMatrixInput,
                                  r.ulWord());
      }
      break;
    }
    case CAIMO_SOURCE_SELECT_ITEM: {
      auto* pc = static_cast<CCaimoSourceSelectItemData*>(pcItem);
      const ULONG32 ulOutputs = r.ulCount(22);
      for (ULONG32 n = 0; n < ulOutputs; ++n) pc->m_cOutputs.push_back(r.cTarget());
      // 64 bytes is the smallest state, a name field and a source count of 0, so this bounds the
      // number of states from above.
      const ULONG32 ulStates = r.ulCount(CAIMO_NAME_FIELD_SIZE + 4);
      for (ULONG32 n = 0; n < ulStates; ++n) {
        CDeviceSourceSelectStateInfo c(r.strName());
        const ULONG32 ulSources = r.ulCount(22);
        for (ULONG32 k = 0; k < ulSources; ++k) c.m_cSources.push_back(r.cTarget());
        pc->m_cStates.push_back(c);
      }
      break;
    }
    default:
      break;
  }
  // The caller owns the item, which may hold fewer entries than the record announced.
  return pcItem;
}
