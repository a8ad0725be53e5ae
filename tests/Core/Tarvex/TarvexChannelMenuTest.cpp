// The Tarvex channel menu's items by lock options and copy buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Devices/Tarvex/TarvexChannelMenu.h"
#include "Core/Devices/Tarvex/TarvexDeviceCopyData.h"

namespace vantor_test {
namespace {

std::vector<ULONG32> cTags(const std::vector<SFamilyMenuItem>& c) {
  std::vector<ULONG32> cOut;
  for (const SFamilyMenuItem& s : c) cOut.push_back(s.ulTag);
  return cOut;
}

SDSPMenuAccess sRestricted(std::initializer_list<ULONG32> cBits) { return {true, ulDSPLockBits(cBits)}; }

TEST(TarvexChannelMenuItems, TitlesTagsAndOrder) {
  STarvexMenuState s;
  s.ulTarvexState = TARVEX_COPY_DATA_DEVICE;
  EXPECT_EQ(cTarvexChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Load Output Channel Settings", 1},
                                                                      {"Save Output Channel Settings", 2, true},
                                                                      {"Copy Output Channel", 3},
                                                                      {"Copy Device", 4},
                                                                      {"Paste Device", 6}}));
  s.ulTarvexState = TARVEX_COPY_DATA_OP_CH;
  EXPECT_EQ(cTags(cTarvexChannelMenuItems(s)), (std::vector<ULONG32>{1, 2, 3, 5, 7, 4}));
  EXPECT_EQ(cTarvexChannelMenuItems(s)[3].strTitle, "Paste Output Channel");
  EXPECT_EQ(cTarvexChannelMenuItems(s)[4].strTitle, "Paste Output Channel EQ + Xover Only");
  // An input holds the device items only.
  s.bInput = true;
  EXPECT_EQ(cTags(cTarvexChannelMenuItems(s)), (std::vector<ULONG32>{4}));
}

struct SMenuCase {
  const char* pchName;
  SDSPMenuAccess sAccess;
  ULONG32 ulState;
  std::vector<ULONG32> cExpected;
};

class TarvexChannelMenuByLock : public ::testing::TestWithParam<SMenuCase> {};

TEST_P(TarvexChannelMenuByLock, Items) {
  const SMenuCase& c = GetParam();
  STarvexMenuState s;
  s.sAccess = c.sAccess;
  s.ulTarvexState = c.ulState;
  EXPECT_EQ(cTags(cTarvexChannelMenuItems(s)), c.cExpected);
}

constexpr ULONG32 OP = TARVEX_COPY_DATA_OP_CH, DEV = TARVEX_COPY_DATA_DEVICE, EMPTY = 0;

INSTANTIATE_TEST_SUITE_P(
    Cases, TarvexChannelMenuByLock,
    ::testing::Values(
        // Output EQ editing or viewing forbidden: nothing, whatever else.
        SMenuCase{"EditOutputEQ", sRestricted({2}), OP, {}},
        SMenuCase{"ViewOutputEQ", sRestricted({3, 4, 5}), DEV, {}},
        // An option of the outputs' own blocks: the EQ paste alone, and only
        // with an output in the buffer.
        SMenuCase{"OutputMutes", sRestricted({11}), OP, {7}},
        SMenuCase{"OutputMutesNoOutputHeld", sRestricted({12}), DEV, {}},
        SMenuCase{"OutputGains", sRestricted({0}), OP, {7}},
        SMenuCase{"Delay", sRestricted({7}), OP, {7}},
        SMenuCase{"Limiter", sRestricted({8}), OP, {7}},
        SMenuCase{"Phase", sRestricted({10}), EMPTY, {}},
        // The network matrix: editing forbids the device items, viewing too.
        SMenuCase{"EditNetworkMatrix", sRestricted({4}), DEV, {1, 2, 3}},
        SMenuCase{"ViewNetworkMatrix", sRestricted({5}), OP, {1, 2, 3, 5, 7}},
        // Options that touch nothing of the menu, and an unrestricted lock.
        SMenuCase{"OtherOptions", sRestricted({13, 14, 15, 16}), DEV, {1, 2, 3, 4, 6}},
        SMenuCase{"NotRestricted", SDSPMenuAccess{false, 0x1FFFF}, DEV, {1, 2, 3, 4, 6}},
        SMenuCase{"EmptyBuffer", SDSPMenuAccess{}, EMPTY, {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<SMenuCase>& i) { return std::string(i.param.pchName); });

TEST(TarvexChannelMenuItems, RestrictedOnlyWithAPinAndTheRestrictedMode) {
  const ULONG32 ulFlags = ulDSPLockBits({2});
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x20000, ulFlags).bRestricted);        // no PIN
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x10000 | 1234, ulFlags).bRestricted);  // front-panel recall only
  STarvexMenuState s;
  s.sAccess = SDSPMenuAccess::sFromLock(0x20000 | 1234, ulFlags);
  EXPECT_TRUE(cTarvexChannelMenuItems(s).empty());
}

}  // namespace
}  // namespace vantor_test
