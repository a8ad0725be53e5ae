// Routing modes, link bytes and the crossover record shared by the routing
// wizard and the device models; the "cancelled" defaults of the family
// dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/Devices/RoutingMode.h"
#include "Core/FamilyDialogs.h"
#include "support/TestSupport.h"

using vantor_test::strHex;

namespace {

// The explicit length keeps zero bytes in the string; built from the pointer alone it would end at
// the first 00.
std::string strBytes(const UCHAR* puc, size_t ul) { return std::string(reinterpret_cast<const char*>(puc), ul); }

TEST(XoverInfo, DefaultsAndWaysPerMode) {
  const XoverInfo c;
  const ULONG32 aulFreqs[] = {1000, 5000, 20000, 400000, 2000000};
  for (ULONG32 i = 0; i < XOVER_MAX_ROWS; ++i) {
    EXPECT_EQ(c.ulFreqs[i], aulFreqs[i]);
    EXPECT_EQ(c.ulXoverTypes[i], 108u);
  }
  for (ULONG32 i = 0; i < XOVER_MAX_WAYS; ++i) {
    EXPECT_EQ(c.ulDelays[i], 0u);
    EXPECT_EQ(c.lGains[i], 0);
    EXPECT_EQ(c.lLimiters[i], 0);
  }
  // Indexed by mode: 3 has four ways, 4 and 7 have two, 5 and 6 have three, and the others give 0.
  // The loop swaps 255 in for index 9, so a number just past the listed modes (8) and a far one
  // (255) are both shown to give 0.
  const ULONG32 aulWays[] = {0, 0, 0, 4, 2, 3, 3, 2, 0, 0};
  for (ULONG32 m = 0; m < 10; ++m) EXPECT_EQ(ulGetXoverWays(m == 9 ? 255 : m), aulWays[m]) << "mode " << m;
}

struct SPatternCase {
  ULONG32 ulMode;
  ERoutingLinkLayout eLayout;
  const char* pchExpected;  // 16 bytes; the start bytes where the mode keeps them
};

// Start bytes that no pattern produces, so "kept" shows.
const char* const START = "07 07 07 0F  33 33 C0 C0 0C 0C 33 33  EE EE EE EE";

// Each link byte is the mask of its group's members, bit 0 being the first channel of that side.
// In mode 3 output 1 holds 11, bits 0 and 4, so it is linked with output 5; in mode 4 the 55 links
// outputs 1, 3, 5 and 7; in mode 5 the 09 links outputs 1 and 4, while 40 and 80 leave outputs 7
// and 8 alone. The step between linked outputs equals the mode's number of ways.
TEST(RoutingLinks, PatternsOfTheModes) {
  const SPatternCase cases[] = {
      // 4-input layout: inputs A-D, outputs 1-8, four unused bytes kept.
      {0, ROUTING_LINKS_4_INPUTS, START},
      {1, ROUTING_LINKS_4_INPUTS, START},
      {2, ROUTING_LINKS_4_INPUTS, "01 02 04 08  01 02 04 08 10 20 40 80  EE EE EE EE"},
      {3, ROUTING_LINKS_4_INPUTS, "03 03 04 08  11 22 44 88 11 22 44 88  EE EE EE EE"},
      {4, ROUTING_LINKS_4_INPUTS, "01 02 04 08  55 AA 55 AA 55 AA 55 AA  EE EE EE EE"},
      {5, ROUTING_LINKS_4_INPUTS, "03 03 04 08  09 12 24 09 12 24 40 80  EE EE EE EE"},
      {6, ROUTING_LINKS_4_INPUTS, "03 03 04 08  09 12 24 09 12 24 40 80  EE EE EE EE"},
      // Outputs 7 and 8 of a six-output model keep their bytes.
      {7, ROUTING_LINKS_4_INPUTS, "03 03 04 08  05 0A 05 0A 10 20 33 33  EE EE EE EE"},
      // 8-input layout: inputs A-H, outputs 1-8.
      {0, ROUTING_LINKS_8_INPUTS, START},
      {1, ROUTING_LINKS_8_INPUTS, START},
      {2, ROUTING_LINKS_8_INPUTS, "01 02 04 08 10 20 40 80  01 02 04 08 10 20 40 80"},
      {3, ROUTING_LINKS_8_INPUTS, "03 03 04 08 10 20 40 80  11 22 44 88 11 22 44 88"},
      {4, ROUTING_LINKS_8_INPUTS, "01 02 04 08 10 20 40 80  55 AA 55 AA 55 AA 55 AA"},
      {5, ROUTING_LINKS_8_INPUTS, "03 03 04 08 10 20 40 80  09 12 24 09 12 24 40 80"},
      {6, ROUTING_LINKS_8_INPUTS, "03 03 04 08 10 20 40 80  09 12 24 09 12 24 40 80"},
      {7, ROUTING_LINKS_8_INPUTS, START},  // not offered
  };
  for (const SPatternCase& t : cases) {
    SCOPED_TRACE("mode " + std::to_string(t.ulMode) + " layout " + std::to_string(t.eLayout));
    UCHAR auc[ROUTING_NUM_LINK_BYTES];
    // Refilled for each case, so a byte that a mode keeps comes from START and not from the case
    // before. START has to supply sizeof auc bytes, or the copy would read past the string.
    std::memcpy(auc, strHex(START).data(), sizeof auc);
    vInitRoutingLinks(t.ulMode, t.eLayout, auc);
    // Both sides go through strToHex, so the double spaces in the tables do not matter and a
    // mismatch prints as readable hex.
    EXPECT_EQ(vantor_test::strToHex(strBytes(auc, sizeof auc)), vantor_test::strToHex(strHex(t.pchExpected)));
  }
}

// The output bytes follow the input bytes directly, so the device bytes are the offset plus eight
// outputs: 4 + 8 = 12 and 8 + 8 = 16.
TEST(RoutingLinks, LayoutsOfTheFamilies) {
  const SRoutingLinkLayout s4 = sGetRoutingLinkLayout(ROUTING_LINKS_4_INPUTS);
  EXPECT_EQ(s4.ulNumInputs, 4u);
  EXPECT_EQ(s4.ulOutputOffset, 4u);
  EXPECT_EQ(s4.ulDeviceBytes, 12u);
  const SRoutingLinkLayout s8 = sGetRoutingLinkLayout(ROUTING_LINKS_8_INPUTS);
  EXPECT_EQ(s8.ulNumInputs, 8u);
  EXPECT_EQ(s8.ulOutputOffset, 8u);
  EXPECT_EQ(s8.ulDeviceBytes, 16u);
}

TEST(RoutingLinks, JoiningAndLeavingGroups) {
  UCHAR auc[4] = {0x01, 0x02, 0x04, 0x08};
  vJoinLinkGroups(auc, 4, 0, 1);  // A_B
  EXPECT_EQ(strBytes(auc, 4), strHex("03 03 04 08"));
  vJoinLinkGroups(auc, 4, 2, 3);  // C_D leaves A and B alone
  EXPECT_EQ(strBytes(auc, 4), strHex("03 03 0C 0C"));
  // The new group is the union of both masks, 03 | 0C = 0F, written to all four members; every
  // member of a group has to hold the same mask.
  vJoinLinkGroups(auc, 4, 0, 2);  // A_C joins both groups whole
  EXPECT_EQ(strBytes(auc, 4), strHex("0F 0F 0F 0F"));
  // Bit 1 is cleared from the remaining members, 0F & ~02 = 0D, and B falls back to its own bit,
  // 02.
  vLeaveLinkGroup(auc, 4, 0, 1);  // B leaves; the others stay together
  EXPECT_EQ(strBytes(auc, 4), strHex("0D 02 0D 0D"));
  vLeaveLinkGroup(auc, 4, 0, 0);  // the diagonal changes nothing
  vJoinLinkGroups(auc, 4, 3, 3);
  vJoinLinkGroups(auc, 4, 0, 9);  // outside the side
  EXPECT_EQ(strBytes(auc, 4), strHex("0D 02 0D 0D"));
  vResetLinkGroups(auc, 4);
  EXPECT_EQ(strBytes(auc, 4), strHex("01 02 04 08"));

  UCHAR aucPair[4] = {0x03, 0x03, 0x04, 0x08};
  vLeaveLinkGroup(aucPair, 4, 0, 1);  // unticking A_B: both alone
  EXPECT_EQ(strBytes(aucPair, 4), strHex("01 02 04 08"));
}

// A channel leads when its own bit is the lowest one set in its mask: 07 is led by 0, 0C by 2. A
// channel linked to nobody leads itself, as 7 does with 80, and index 8 lies outside the byte and
// never leads.
TEST(RoutingLinks, TheLowestMemberLeads) {
  EXPECT_TRUE(bLeadsLinkGroup(0x07, 0));
  EXPECT_FALSE(bLeadsLinkGroup(0x07, 1));
  EXPECT_FALSE(bLeadsLinkGroup(0x07, 2));
  EXPECT_TRUE(bLeadsLinkGroup(0x0C, 2));
  EXPECT_TRUE(bLeadsLinkGroup(0x80, 7));
  EXPECT_FALSE(bLeadsLinkGroup(0x80, 8));
}

TEST(FamilyDialogs, WithoutAnInterfaceEveryQuestionIsCancelled) {
  CFamilyDialogs* pc = pcGetFamilyDialogs();
  ASSERT_NE(pc, nullptr);
  // A recognisable start value, so that a cancelled dialog writing to the mask would show.
  ULONG32 ulMask = 0x1234;
  EXPECT_EQ(pc->ulRunPinDialog(SPinDialogSetup(), &ulMask), PIN_DIALOG_CANCELLED);
  EXPECT_EQ(ulMask, 0x1234u);
  // Cancelling the locking options hands back the mask passed in, so a caller can store the result
  // without asking whether the user cancelled.
  EXPECT_EQ(pc->ulRunLockingOptions(LOCK_FAMILY_KARVO, 0xA5A5A5A5), 0xA5A5A5A5u);
  EXPECT_EQ(pc->ulRunRoutingWizard(nullptr), 0u);
  EXPECT_EQ(pc->ulRunFirmwareUploadSheet(nullptr, L"x"), 0u);
  EXPECT_EQ(pc->ulUpdateFirmwareUploadProgress(5000), 0u);
  SLockedPresetLocks sLocks;
  std::wstring strPassword;
  EXPECT_EQ(pc->ulRunLockedPresetDialog(sLocks, strPassword), 0u);
  EXPECT_TRUE(strPassword.empty());

  // Overrides a single question; the others keep their cancelled answers from the base.
  struct CAnswering : CFamilyDialogs {
    ULONG32 ulRunLockingOptions(ULONG32, ULONG32) override { return 7; }
  } cInstalled;
  vSetFamilyDialogs(&cInstalled);
  EXPECT_EQ(pcGetFamilyDialogs()->ulRunLockingOptions(LOCK_FAMILY_KARVO, 0), 7u);
  // Has to come before cInstalled goes out of scope, or later callers would reach a destroyed
  // object. Null brings the default dialogs back, which return the 0 passed in below instead of 7.
  vSetFamilyDialogs(nullptr);
  EXPECT_EQ(pcGetFamilyDialogs()->ulRunLockingOptions(LOCK_FAMILY_KARVO, 0), 0u);
}

// A cleared bit is a box the layout lacks: DFFFFFFF lacks bit 29, 9FFFFFFF lacks bits 29 and 30,
// and 0001FFFF has only bits 0 to 16.
TEST(FamilyDialogs, BoxMasksOfTheLockLayouts) {
  EXPECT_EQ(ulLockOptionsBoxMask(LOCK_FAMILY_KARVO), 0xFFFFFFFFu);
  EXPECT_EQ(ulLockOptionsBoxMask(LOCK_FAMILY_BRUMO), 0xDFFFFFFFu);
  EXPECT_EQ(ulLockOptionsBoxMask(LOCK_FAMILY_CORVEL), 0x9FFFFFFFu);
  EXPECT_EQ(ulLockOptionsBoxMask(LOCK_FAMILY_TARVEX), 0x0001FFFFu);
  EXPECT_EQ(ulLockOptionsBoxMask(LOCK_FAMILY_NONE), 0u);
}

}  // namespace
