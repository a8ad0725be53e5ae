// The Brumo channel menu: its items by lock options and copy buffers, and
// copy and paste through the Brumo and Karvo buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Devices/Brumo/BrumoChannelMenu.h"
#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"

namespace vantor_test {
namespace {

std::vector<ULONG32> cTags(const std::vector<SFamilyMenuItem>& c) {
  std::vector<ULONG32> cOut;
  for (const SFamilyMenuItem& s : c) cOut.push_back(s.ulTag);
  return cOut;
}

SDSPMenuAccess sRestricted(std::initializer_list<ULONG32> cBits) { return {true, ulDSPLockBits(cBits)}; }

TEST(BrumoChannelMenuItems, TheListsOfAnUnrestrictedDevice) {
  SBrumoMenuState s;
  s.bInput = true;
  s.ulKarvoState = KARVO_COPY_DATA_IP_CH;
  EXPECT_EQ(cBrumoChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Copy Input Channel", 3},
                                                                     {"Paste Input Channel", 6},
                                                                     {"Paste Input Channel EQ Only", 9},
                                                                     {"Paste Input Channel DEQ Only", 10},
                                                                     {"Paste Input Channel GEQ Only", 12},
                                                                     {"Copy Device", 5}}));
  s.bInput = false;
  s.ulKarvoState = DEVICE_COPY_DATA_EMPTY;
  EXPECT_EQ(cBrumoChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Load Output Channel Settings", 1},
                                                                     {"Save Output Channel Settings", 2, true},
                                                                     {"Copy Output Channel", 4},
                                                                     {"Copy Device", 5}}));
  s.ulBrumoState = BRUMO_COPY_DATA_OP_CH;
  EXPECT_EQ(cBrumoChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Load Output Channel Settings", 1},
                                                                     {"Save Output Channel Settings", 2, true},
                                                                     {"Copy Output Channel", 4},
                                                                     {"Paste Output Channel", 7},
                                                                     {"Paste Output Channel EQ + Xover Only", 11},
                                                                     {"Copy Device", 5}}));
  s.ulBrumoState = BRUMO_COPY_DATA_DEVICE;
  EXPECT_EQ(cBrumoChannelMenuItems(s).back(), (SFamilyMenuItem{"Paste Device", 8}));
}

struct SMenuCase {
  const char* pchName;
  bool bInput;
  SDSPMenuAccess sAccess;
  ULONG32 ulBrumoState;
  ULONG32 ulKarvoState;
  std::vector<ULONG32> cExpected;
};

class BrumoChannelMenuRestricted : public ::testing::TestWithParam<SMenuCase> {};

TEST_P(BrumoChannelMenuRestricted, Items) {
  const SMenuCase& c = GetParam();
  SBrumoMenuState s;
  s.bInput = c.bInput;
  s.sAccess = c.sAccess;
  s.ulBrumoState = c.ulBrumoState;
  s.ulKarvoState = c.ulKarvoState;
  EXPECT_EQ(cTags(cBrumoChannelMenuItems(s)), c.cExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrumoChannelMenuRestricted,
    ::testing::Values(
        // Viewing the output EQ forbidden: no output item and no device item.
        SMenuCase{"ViewOutputEQ", false, sRestricted({15}), BRUMO_COPY_DATA_OP_CH, 0, {}},
        // Editing the output gains forbidden: only the EQ paste is left.
        SMenuCase{"EditOutputGains", false, sRestricted({12}), BRUMO_COPY_DATA_OP_CH, 0, {11}},
        // The Karvo output-DEQ options do not touch a Brumo output.
        SMenuCase{"KarvoOutputDEQBits", false, sRestricted({16, 17}), 0, KARVO_COPY_DATA_DEVICE, {1, 2, 4, 5, 8}},
        // Input DEQ editing forbidden: no copy, no whole paste, no DEQ or GEQ.
        SMenuCase{"EditInputDEQ", true, sRestricted({4}), BRUMO_COPY_DATA_IP_CH, 0, {9}},
        // The matrix forbidden: the channel items stay, the device items go.
        SMenuCase{"Matrix", true, sRestricted({11}), BRUMO_COPY_DATA_IP_CH, 0, {3, 9, 10, 12}},
        // The input EQ is not among the device's options: only its own paste goes.
        SMenuCase{"InputEQ", true, sRestricted({2}), 0, KARVO_COPY_DATA_IP_CH, {3, 6, 10, 12, 5}},
        // Options without the restricted mode restrict nothing.
        SMenuCase{"NotRestricted", true, SDSPMenuAccess{false, 0xFFFFFFFF}, BRUMO_COPY_DATA_DEVICE, 0, {3, 5, 8}},
        // An output in a buffer offers nothing on an input.
        SMenuCase{"OutputOnInput", true, SDSPMenuAccess{}, BRUMO_COPY_DATA_OP_CH, 0, {3, 5}}),
    [](const ::testing::TestParamInfo<SMenuCase>& i) { return std::string(i.param.pchName); });

TEST(BrumoChannelMenuItems, OnlyALockedRestrictedDeviceIsRestricted) {
  const ULONG32 ulAll = 0xFFFFFFFF;
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x20000, ulAll).bRestricted);          // no PIN
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x10000 | 1234, ulAll).bRestricted);   // front-panel recall only
  EXPECT_TRUE(SDSPMenuAccess::sFromLock(0x20000 | 1234, ulAll).bRestricted);
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x20000 | 1234, ulAll).bAllows(1u << 10));
}

}  // namespace
}  // namespace vantor_test
