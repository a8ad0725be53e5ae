// The locked preset sheet: lock bits per output with their fan-out over the
// selected output's link group, and the password, driven through its actions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "Core/FamilyDialogs.h"
#include "VantorQt/LockedPresetWindowController.h"
#include "VantorQt/QtFamilyDialogs.h"

namespace {

// The sheet over a settings copy, with its warnings recorded.
struct SSheet {
  // Only fills the settings. The sheet is not built until c() is first called, so a test can still
  // set links or lock bytes that the sheet should find when it opens.
  explicit SSheet(ULONG32 ulOutputs = 8, ULONG32 ulBands = LOCKED_PRESET_KARVO_PEQ_BANDS) {
    sLocks.ulNumOutputs = ulOutputs;
    sLocks.ulNumPEQBands = ulBands;
  }
  LockedPresetWindowController& c() {
    if (!pc) {
      pc = std::make_unique<LockedPresetWindowController>(&sLocks);
      // Answers yes to each question, so the questioned action goes ahead, and keeps the text for
      // the test to compare.
      pc->vSetQuestion([this](const std::string& str, ULONG32) {
        cWarnings.push_back(str);
        return true;
      });
    }
    return *pc;
  }
  // Uses isHidden instead of isVisible because the sheet itself is not shown in these tests, and
  // children of a window that is not shown all report invisible. A hidden button counts as off
  // even if it is checked.
  std::vector<bool> cChannelsOn() {
    std::vector<bool> cOn;
    for (QPushButton* pcButton : c().channelButtons) cOn.push_back(!pcButton->isHidden() && pcButton->isChecked());
    return cOn;
  }

  // Declared before the controller, which is given its address, so it is destroyed after it.
  SLockedPresetLocks sLocks;
  std::unique_ptr<LockedPresetWindowController> pc;
  std::vector<std::string> cWarnings;
};

TEST(LockedPreset, ALockReachesTheWholeLinkGroupOfTheSelectedOutput) {
  SSheet s;
  // Links are bit masks over the outputs, and each member carries the mask of the whole group:
  // 0x03 is bits 0 and 1.
  s.sLocks.aucOutputLinks[0] = s.sLocks.aucOutputLinks[1] = 0x03;  // outputs 1 and 2
  // The first output is selected from the start, so its partner lights up with it before anything
  // is clicked.
  EXPECT_EQ(s.cChannelsOn(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
  s.c().lockGainButton->click();
  // The click writes straight into the caller's settings, for both outputs of the group, without
  // waiting for a save.
  EXPECT_EQ(s.sLocks.asOutputs[0].ucGainLock, 0x01);
  EXPECT_EQ(s.sLocks.asOutputs[1].ucGainLock, 0x01);
  EXPECT_EQ(s.sLocks.asOutputs[2].ucGainLock, 0x00);
  s.c().channelButtons[1]->click();  // output 2
  EXPECT_EQ(s.c().ulGetCurrentChannelSelection(), 1u);
  EXPECT_TRUE(s.c().lockGainButton->isChecked());

  // An unlinked output locks only itself.
  s.c().channelButtons[4]->click();
  EXPECT_EQ(s.cChannelsOn(), (std::vector<bool>{false, false, false, false, true, false, false, false}));
  EXPECT_FALSE(s.c().lockGainButton->isChecked());
  // Each row pairs a button with the byte and the bit it owns. Gain and Polarity share ucGainLock
  // as 0x01 and 0x04, so the byte has to be masked with the row's bit before it is compared.
  struct SLock {
    const char* pchName;
    QAbstractButton* pcButton;
    std::function<UCHAR(const SLockedPresetOutput&)> fnByte;
    UCHAR ucBit;
  } locks[] = {
      {"Limiter", s.c().lockLimiterButton, [](const SLockedPresetOutput& o) { return o.ucLimiterLock; }, 0x80},
      {"Delay", s.c().lockDelayButton, [](const SLockedPresetOutput& o) { return o.ucDelayLock; }, 0x80},
      {"HPF", s.c().lockHPFButton, [](const SLockedPresetOutput& o) { return o.ucHPFLock; }, 0x80},
      {"LPF", s.c().lockLPFButton, [](const SLockedPresetOutput& o) { return o.ucLPFLock; }, 0x80},
      {"Gain", s.c().lockGainButton, [](const SLockedPresetOutput& o) { return o.ucGainLock; }, 0x01},
      {"Polarity", s.c().lockPhaseButton, [](const SLockedPresetOutput& o) { return o.ucGainLock; }, 0x04},
      {"PEQ3", s.c().peqButtons[2], [](const SLockedPresetOutput& o) { return o.aucPEQLocks[2]; }, 0x80},
  };
  for (const SLock& t : locks) {
    SCOPED_TRACE(t.pchName);
    t.pcButton->click();
    for (ULONG32 o = 0; o < 8; ++o) {
      // Only output index 4 should carry the bit, except in the Gain row, where outputs 0 and 1
      // still hold the 0x01 set earlier in this test. In the Polarity row their 0x01 & 0x04 gives
      // 0.
      EXPECT_EQ(t.fnByte(s.sLocks.asOutputs[o]) & t.ucBit, o == 4 ? t.ucBit : (o < 2 && t.ucBit == 0x01 ? 0x01 : 0))
          << "output " << o;
    }
    // The second click takes the lock off again, so the rows do not build on one another.
    t.pcButton->click();
    EXPECT_EQ(t.fnByte(s.sLocks.asOutputs[4]) & t.ucBit, 0);
  }
  EXPECT_TRUE(s.cWarnings.empty());
}

TEST(LockedPreset, AGainBlockLockedWholeShowsAllItsPartsLocked) {
  SSheet s;
  // Set before the first call of c(), so the sheet meets the byte while it is being built. 0x80
  // locks the whole gain block, and each of its parts must show as locked.
  s.sLocks.asOutputs[0].ucGainLock = 0x80;
  EXPECT_TRUE(s.c().lockGainButton->isChecked());
  EXPECT_TRUE(s.c().lockMuteButton->isChecked());
  EXPECT_TRUE(s.c().lockPhaseButton->isChecked());
  s.c().lockGainButton->click();  // off: clears only 0x01
  // The click clears 0x01, which was not set: 0x80 without 0x01 is still 0x80. The block therefore
  // stays locked, and refreshing the boxes from the byte ticks Gain again.
  EXPECT_EQ(s.sLocks.asOutputs[0].ucGainLock, 0x80);
  s.c().updateCheckBoxes();
  EXPECT_TRUE(s.c().lockGainButton->isChecked());
}

TEST(LockedPreset, LockingMutesWarnsFirst) {
  SSheet s;
  s.c().lockMuteButton->click();
  EXPECT_EQ(s.cWarnings,
            std::vector<std::string>{"Disabling mutes may cause problems if presets are recalled with mutes on"});
  // The recorded question was answered with yes, so the lock went through as bit 0x02 of the gain
  // byte.
  EXPECT_EQ(s.sLocks.asOutputs[0].ucGainLock, 0x02);
  s.c().lockMuteButton->click();  // unlocking asks nothing
  EXPECT_EQ(s.cWarnings.size(), 1u);
  EXPECT_EQ(s.sLocks.asOutputs[0].ucGainLock, 0x00);
}

TEST(LockedPreset, ChannelsAndBandsOfTheFamilies) {
  struct SCase {
    const char* pchName;
    ULONG32 ulOutputs, ulBands;
  } cases[] = {
      {"Karvo", 8, LOCKED_PRESET_KARVO_PEQ_BANDS},
      {"KarvoSixOutputs", 6, LOCKED_PRESET_KARVO_PEQ_BANDS},
      {"Brumo", 8, LOCKED_PRESET_BRUMO_PEQ_BANDS},
      {"ScarnTwoOutputs", 2, LOCKED_PRESET_SCARN_PEQ_BANDS},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchName);
    SSheet s(t.ulOutputs, t.ulBands);
    // Linked across all outputs: a lock never reaches outputs the model lacks.
    for (UCHAR& uc : s.sLocks.aucOutputLinks) uc = 0xFF;
    // There are eight channel buttons and sixteen band buttons whatever the model; the surplus
    // ones are hidden, not left out.
    for (ULONG32 i = 0; i < 8; ++i) EXPECT_EQ(s.c().channelButtons[i]->isHidden(), i >= t.ulOutputs);
    for (ULONG32 k = 0; k < 16; ++k) EXPECT_EQ(s.c().peqButtons[k]->isHidden(), k >= t.ulBands);
    s.c().lockLimiterButton->click();
    // With two outputs, bytes 0 and 1 become 0x80 and bytes 2 to 7 stay 0, although the link mask
    // 0xFF names all eight.
    for (ULONG32 o = 0; o < 8; ++o) EXPECT_EQ(s.sLocks.asOutputs[o].ucLimiterLock, o < t.ulOutputs ? 0x80 : 0);
    s.c().channelButtonPressed(7);  // hidden on smaller models: ignored there
    EXPECT_EQ(s.c().ulGetCurrentChannelSelection(), t.ulOutputs == 8 ? 7u : 0u);
  }
}

TEST(LockedPreset, SavingNeedsAPassword) {
  SSheet s;
  EXPECT_EQ(s.c().passwordTextField->echoMode(), QLineEdit::Password);
  int iFinished = 0;
  // Counts how often the dialog ends, which tells a refused save (still 0) from an accepted one
  // (1).
  QObject::connect(&s.c(), &QDialog::finished, [&] { ++iFinished; });
  s.c().savePressed();
  EXPECT_EQ(s.cWarnings, std::vector<std::string>{"Must enter password to save a locked file"});
  EXPECT_EQ(iFinished, 0) << "the sheet stays up";
  // The bytes C3 A9 are one letter in UTF-8, so seven bytes must come back as six wide characters.
  s.c().passwordTextField->setText(QString::fromUtf8("s3cr\xC3\xA9t"));
  s.c().savePressed();
  EXPECT_EQ(iFinished, 1);
  EXPECT_EQ(s.c().result(), 1u);
  EXPECT_EQ(s.c().strGetPassword(), L"s3cr\u00e9t");
}

TEST(LockedPreset, CancelAndClosingAnswerZeroWithNoPassword) {
  // The first pass uses the Cancel action, the second reject(), which is where Qt sends Escape and
  // the closing of a dialog. Both must drop the password already typed.
  for (int iWay = 0; iWay < 2; ++iWay) {
    SSheet s;
    s.c().passwordTextField->setText("secret");
    if (iWay == 0) {
      s.c().cancelPressed();
    } else {
      s.c().reject();
    }
    EXPECT_EQ(s.c().result(), 0u);
    EXPECT_TRUE(s.c().strGetPassword().empty());
  }

  // Through the family dialogs, in its nested loop.
  CQtFamilyDialogs cDialogs;
  SLockedPresetLocks sLocks;
  // Filled beforehand so the check below proves that the dialog replaced the string.
  std::wstring strPassword = L"left over";
  // Has to be queued before the dialog call, which blocks in its own event loop; the timer fires
  // inside that loop, when the sheet is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* pc = qobject_cast<LockedPresetWindowController*>(QApplication::activeModalWidget());
    ASSERT_NE(pc, nullptr);
    pc->lockHPFButton->click();
    pc->passwordTextField->setText("pw");
    pc->savePressed();
  });
  EXPECT_EQ(cDialogs.ulRunLockedPresetDialog(sLocks, strPassword), 1u);
  EXPECT_EQ(strPassword, L"pw");
  EXPECT_EQ(sLocks.asOutputs[0].ucHPFLock, 0x80);
}

}  // namespace
