// The simulated Scarn unit's device-level answers where Scarn's records
// differ from the four-input ones, driven without a network: an 84-byte
// information and 168-byte headers, slots 1-25 writable, channel names
// without a routing byte, a 0-based current-preset mark with 255 for none.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "support/SimulatedScarnUnit.h"

namespace vantor_test {
namespace {

// Puts a simulated unit through its requests in process, with no connection. Each test hands a
// message id and a payload to the unit's engine through cAnswer, then checks the returned messages
// or the unit's model. Payloads are strWord words followed by raw bytes, and strHeader gives the
// bytes of a header to send or compare. SetUp makes a new unit for each test, so stored slots and
// names do not carry over.
class SimulatedScarnUnitTest : public testing::Test {
 protected:
  void SetUp() override {
    m_pcUnit = std::make_unique<CSimulatedScarnUnit>("127.0.0.2", 0, CSimulatedUnit::NO_DISCOVERY, 203,
                                                     std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
  }
  std::vector<std::string> cAnswer(ULONG32 ulID, const std::string& strPayload) {
    return cLayerAnswers(m_pcUnit->engine(), *m_pcUnit, -1, -1, ulID, strPayload);
  }
  static std::string strHeader(const ScarnDeviceMemoryInfo& h) {
    std::string str(SCARN_MEMORY_INFO_SIZE, '\0');
    h.vWrite(reinterpret_cast<UCHAR*>(&str[0]));
    return str;
  }

  std::unique_ptr<CSimulatedScarnUnit> m_pcUnit;
};

// Reads the word at a byte offset with no check of the length, so the size is asserted before it
// is used.
ULONG32 ulAt(const std::string& s, size_t ul) { return ulXPGetULONG32(reinterpret_cast<const UCHAR*>(&s[ul])); }

TEST_F(SimulatedScarnUnitTest, RecordsGoAtScarnsSizes) {
  std::string strInfo;
  {
    std::lock_guard<std::mutex> cLock(m_pcUnit->engine().cMutex());
    strInfo = m_pcUnit->strDeviceInfoPayload();
  }
  // Two words come before the record, 203 as given in SetUp and the record's length, so 8 + 84 =
  // 92 bytes.
  ASSERT_EQ(strInfo.size(), 8u + 84);
  EXPECT_EQ(ulAt(strInfo, 0), 203u);
  EXPECT_EQ(ulAt(strInfo, 4), 84u);
  const std::vector<std::string> c = cAnswer(GET_PRESET_INFO, strWord(3));
  ASSERT_EQ(c.size(), 1u);
  const std::string str = c[0].substr(COMMS_HEADER_LENGTH);
  ASSERT_EQ(str.size(), 8u + 168);
  EXPECT_EQ(ulAt(str, 4), 168u);
  EXPECT_EQ(str.substr(8), strHeader(m_pcUnit->sModel().sPresetHeader[2]));  // slot 3 is the third
}

TEST_F(SimulatedScarnUnitTest, HeadersAreTakenForTheCurrentSettingsAndSlotsUpTo25) {
  ScarnDeviceMemoryInfo h;
  h.vSetDefaultLinks();
  h.vSetName("Sent");
  // Word 0 writes the current settings and 25 the last writable slot, held at index 24. 26 and 30
  // must leave indices 25 and 29 with their default names.
  for (ULONG32 p : {0u, 25u, 26u, 30u}) cAnswer(SET_PRESET_HEADER, strWord(p) + strWord(168) + strHeader(h));
  const SScarnUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.sCurrentHeader.strGetName(), "Sent");
  EXPECT_EQ(m.sPresetHeader[24].strGetName(), "Sent");
  EXPECT_EQ(m.sPresetHeader[25].strGetName(), "Preset 26");
  EXPECT_EQ(m.sPresetHeader[29].strGetName(), "Preset 30");
}

TEST_F(SimulatedScarnUnitTest, ChannelNamesHaveNoRoutingByteAndLinksAreEightBytes) {
  std::string strNames(96, '\0');
  // Names stand 12 bytes apart with nothing between them, so channel 5 starts at byte 60 of the
  // 96.
  strNames.replace(12 * 5, 4, "Fill");
  cAnswer(SET_CHANNEL_NAMES, strWord(96) + strNames);
  cAnswer(SET_ROUTING_MODE, std::string("\x03\x03\x04\x08\x05\x02\x05\x08", 8));
  const SScarnUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.sCurrentHeader.strGetChannelName(5), "Fill");
  const UCHAR aucLinks[8] = {0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08};
  EXPECT_TRUE(std::equal(aucLinks, aucLinks + 8, m.sCurrentHeader.ucLinks));
  // One byte short of the names changes nothing.
  cAnswer(SET_CHANNEL_NAMES, strWord(96) + std::string(95, 'x'));
  // The length word still says 96, so the bytes really received must be counted. Had they been
  // taken, channel 5 would read x's.
  EXPECT_EQ(m_pcUnit->sModel().sCurrentHeader.strGetChannelName(5), "Fill");
}

TEST_F(SimulatedScarnUnitTest, ClearingTheCurrentSlotLeavesNoCurrentPreset) {
  // The mark is 0-based: slot 3 stored is mark 3.
  cAnswer(STORE_PRESET, strWord(3) + strWord(148) + std::string(148, '\0'));
  ASSERT_EQ(m_pcUnit->sModel().sInfo.ucCurrentPreset, 3);
  cAnswer(SET_PRESET_NAME, strWord(3) + strWord(60) + std::string(60, 'n'));
  // Of the 60 characters sent, 43 are kept. Slot words are 0-based here: 3 names index 3, whereas
  // SET_PRESET_HEADER's 25 reaches index 24.
  EXPECT_EQ(m_pcUnit->sModel().sPresetHeader[3].strGetName(), std::string(43, 'n'));
  cAnswer(CLEAR_PRESET, strWord(4));  // another slot: the mark stays
  EXPECT_EQ(m_pcUnit->sModel().sInfo.ucCurrentPreset, 3);
  cAnswer(CLEAR_PRESET, strWord(3));
  const SScarnUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.sInfo.ucCurrentPreset, SCARN_NO_CURRENT_PRESET);
  EXPECT_EQ(m.ucUsed[3], 0);
  // Clearing also puts back the default name, which counts from 1: index 3 is "Preset 4".
  EXPECT_EQ(m.sPresetHeader[3].strGetName(), "Preset 4");
}

}  // namespace
}  // namespace vantor_test
