// The Corvel channel menu's items by side, lock options and copy buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Devices/Corvel/CorvelChannelMenu.h"
#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"

namespace vantor_test {
namespace {

std::vector<ULONG32> cTags(const std::vector<SFamilyMenuItem>& c) {
  std::vector<ULONG32> cOut;
  for (const SFamilyMenuItem& s : c) cOut.push_back(s.ulTag);
  return cOut;
}

SDSPMenuAccess sRestricted(std::initializer_list<ULONG32> cBits) { return {true, ulDSPLockBits(cBits)}; }

TEST(CorvelChannelMenuItems, TitlesAndOrderOfAnUnrestrictedDevice) {
  SCorvelMenuState s;
  s.ulCorvelState = CORVEL_COPY_DATA_IP_CH;
  EXPECT_EQ(cCorvelChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Copy Input Channel", 3},
                                                                      {"Paste Input Channel", 6},
                                                                      {"Paste Input Channel EQ Only", 9},
                                                                      {"Paste Input Channel DEQ Only", 10},
                                                                      {"Copy Device", 5}}));
  s.eSide = ECorvelMenuSide::OUTPUT;
  s.ulCorvelState = CORVEL_COPY_DATA_OP_CH;
  EXPECT_EQ(cCorvelChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Load Output Channel Settings", 1},
                                                                      {"Save Output Channel Settings", 2, true},
                                                                      {"Copy Output Channel", 4},
                                                                      {"Paste Output Channel", 7},
                                                                      {"Paste Output Channel EQ + Xover Only", 11},
                                                                      {"Copy Device", 5}}));
  s.ulCorvelState = CORVEL_COPY_DATA_DEVICE;
  EXPECT_EQ(cCorvelChannelMenuItems(s).back(), (SFamilyMenuItem{"Paste Device", 8}));
}

TEST(CorvelChannelMenuItems, SidesOfTheSlots) {
  EXPECT_EQ(eCorvelMenuSide(3, 4), ECorvelMenuSide::INPUT);
  EXPECT_EQ(eCorvelMenuSide(4, 4), ECorvelMenuSide::NONE);  // an input a four-input unit lacks
  EXPECT_EQ(eCorvelMenuSide(7, 8), ECorvelMenuSide::INPUT);
  EXPECT_EQ(eCorvelMenuSide(8, 4), ECorvelMenuSide::OUTPUT);
  EXPECT_EQ(eCorvelMenuSide(15, 4), ECorvelMenuSide::OUTPUT);
  EXPECT_EQ(eCorvelMenuSide(16, 8), ECorvelMenuSide::NONE);
  SCorvelMenuState s;
  s.eSide = ECorvelMenuSide::NONE;
  s.ulCorvelState = CORVEL_COPY_DATA_DEVICE;
  EXPECT_TRUE(cCorvelChannelMenuItems(s).empty());
}

struct SMenuCase {
  const char* pchName;
  ECorvelMenuSide eSide;
  SDSPMenuAccess sAccess;
  ULONG32 ulState;
  std::vector<ULONG32> cExpected;
};

class CorvelChannelMenuByLock : public ::testing::TestWithParam<SMenuCase> {};

TEST_P(CorvelChannelMenuByLock, Items) {
  const SMenuCase& c = GetParam();
  EXPECT_EQ(cTags(cCorvelChannelMenuItems({c.eSide, c.sAccess, c.ulState})), c.cExpected);
}

constexpr ECorvelMenuSide IN = ECorvelMenuSide::INPUT;
constexpr ECorvelMenuSide OUT = ECorvelMenuSide::OUTPUT;

INSTANTIATE_TEST_SUITE_P(
    Cases, CorvelChannelMenuByLock,
    ::testing::Values(
        // Output EQ editing forbidden: no load, save, copy or EQ paste, and no device items.
        SMenuCase{"EditOutputEQ", OUT, sRestricted({14}), CORVEL_COPY_DATA_OP_CH, {}},
        // Output gains forbidden: the EQ paste alone is left.
        SMenuCase{"EditOutputGains", OUT, sRestricted({12}), CORVEL_COPY_DATA_OP_CH, {11}},
        SMenuCase{"OutputMutes", OUT, sRestricted({25}), CORVEL_COPY_DATA_OP_CH, {11}},
        SMenuCase{"OutputPhase", OUT, sRestricted({23}), CORVEL_COPY_DATA_DEVICE, {}},
        // The network matrix: neither device item nor the whole input paste; the input copy stays.
        SMenuCase{"NetworkMatrix", IN, sRestricted({16}), CORVEL_COPY_DATA_IP_CH, {3, 9, 10}},
        SMenuCase{"NetworkMatrixView", IN, sRestricted({17}), CORVEL_COPY_DATA_DEVICE, {3}},
        SMenuCase{"LocalMatrix", OUT, sRestricted({10}), CORVEL_COPY_DATA_DEVICE, {1, 2, 4}},
        // The input EQ is no whole-channel option: only its own paste goes.
        SMenuCase{"InputEQ", IN, sRestricted({3}), CORVEL_COPY_DATA_IP_CH, {3, 6, 10, 5}},
        // The input DEQ takes the whole input with it.
        SMenuCase{"InputDEQ", IN, sRestricted({4}), CORVEL_COPY_DATA_IP_CH, {9}},
        SMenuCase{"InputCompressor", IN, sRestricted({9}), CORVEL_COPY_DATA_IP_CH, {9, 10}},
        SMenuCase{"InputPhase", IN, sRestricted({22}), CORVEL_COPY_DATA_DEVICE, {}},
        // Options without the restricted mode restrict nothing.
        SMenuCase{"NotRestricted", OUT, SDSPMenuAccess{false, 0xFFFFFFFF}, CORVEL_COPY_DATA_DEVICE, {1, 2, 4, 5, 8}},
        // A buffer of the other kind offers no paste.
        SMenuCase{"OutputOnInput", IN, SDSPMenuAccess{}, CORVEL_COPY_DATA_OP_CH, {3, 5}},
        SMenuCase{"InputOnOutput", OUT, SDSPMenuAccess{}, CORVEL_COPY_DATA_IP_CH, {1, 2, 4, 5}},
        SMenuCase{"Empty", IN, SDSPMenuAccess{}, 0, {3, 5}}),
    [](const ::testing::TestParamInfo<SMenuCase>& i) { return std::string(i.param.pchName); });

}  // namespace
}  // namespace vantor_test
