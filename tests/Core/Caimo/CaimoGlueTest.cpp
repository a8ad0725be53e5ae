// The wall panel's bitmap choice and upload progress, and the firmware
// progress, through the scripted shell and dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaimoPanelFixture.h"
#include "Core/CommsMessage.h"
#include "support/DeviceFrames.h"

namespace vantor_test {
namespace {

constexpr ULONG32 P_BITMAP = 27;
const char* const kWarning = "Bitmap file must be a 128x128px BMP file";

// m_bConnected cannot be named from outside the device classes. Naming it through a derived class
// is allowed, and the resulting pointer has the type of a CDevice member, so it can be applied to
// a plain CCaimoDevice that is not a CGlueAccess.
struct CGlueAccess : CCaimoDevice {
  static void vSetConnected(CCaimoDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CGlueAccess::m_bConnected;
    (pc->*p) = b;
  }
};

class CaimoGlueTest : public CCaimoPanelFixture {
 protected:
  void SetUp() override {
    CCaimoPanelFixture::SetUp();
    m_cImages.vAddFile(L"/pictures/small.bmp", cMakeSolidPixels(64, 64, 0xFF102030));
    m_cImages.vAddFile(L"/pictures/wide.bmp", cMakeSolidPixels(128, 64, 0xFF102030));
    m_cImages.vAddFile(L"/pictures/logo.bmp", cMakeSolidPixels(128, 128, 0xFF102030));
    // Notes and queued messages left by the setup are dropped, so that each test counts just what
    // it causes.
    m_cPlatform.vClearNotes();
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  size_t ulBlocksQueued() {
    size_t n = 0;
    for (ULONG32 ul : cQueuedIDs(*m_pcDevice)) n += ul == SEND_BITMAP_BLOCK;
    return n;
  }
};

TEST_F(CaimoGlueTest, AFileThatIsNotA128By128PictureGetsTheWarningAndSendsNothing) {
  // The small picture fails on both sides, the wide one on its height alone, which a check of the
  // width would let through, and the missing one was not given to the loader.
  for (const wchar_t* pwch : {L"/pictures/small.bmp", L"/pictures/wide.bmp", L"/pictures/missing.bmp"}) {
    // The trace tells the cases apart by path length: 19, 18 and 21.
    SCOPED_TRACE(std::wstring(pwch).size());
    m_cPlatform.vClearNotes();
    m_cShell.wstrOpen = pwch;
    // The result tells whether a file was chosen, not whether it was usable: true here despite the
    // warning, false below when the dialog is cancelled.
    EXPECT_TRUE(CaimoGlue::vUploadBitmap(m_pcDevice));
    EXPECT_EQ(std::vector<std::string>{kWarning}, m_cPlatform.cMessageBoxTexts());
    EXPECT_EQ(0u, ulBlocksQueued());
    EXPECT_EQ(nullptr, m_pcDevice->m_piBitmapImage);
  }
  EXPECT_EQ(std::vector<std::string>{"bmp"}, m_cShell.cOpenTypes.back());
  // Cancelled: nothing at all.
  m_cShell.wstrOpen.clear();
  m_cPlatform.vClearNotes();
  EXPECT_FALSE(CaimoGlue::vUploadBitmap(m_pcDevice));
  EXPECT_TRUE(m_cPlatform.cMessageBoxTexts().empty());
}

TEST_F(CaimoGlueTest, OfflineTheImageIsKeptAndBlockZeroQueuedWithoutASheet) {
  m_cShell.wstrOpen = L"/pictures/logo.bmp";
  vSet(P_BITMAP);  // the "Set Bitmap" button
  ASSERT_TRUE(m_pcDevice->m_piBitmapImage);
  // One block, not 256: each later block is queued by the reply to the one before it.
  EXPECT_EQ(1u, ulBlocksQueued());
  EXPECT_EQ(0u, m_cShell.ulProgressRuns);
  EXPECT_TRUE(m_cPlatform.cMessageBoxTexts().empty());
}

TEST_F(CaimoGlueTest, TheProgressSheetFollowsTheBlocksAndEndsWhenTheUnitGoesAway) {
  m_pcCore->m_bOnline = true;
  CGlueAccess::vSetConnected(m_pcDevice, true);
  m_cShell.wstrOpen = L"/pictures/logo.bmp";
  EXPECT_FALSE(CaimoGlue::bUpdateProgressSheet(m_pcDevice, 10));  // no sheet yet
  std::vector<ULONG32> cPolls;
  // The shell runs this while vUploadBitmap is still inside the sheet, so whatever needs an open
  // sheet is checked here.
  m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
    EXPECT_TRUE(CaimoGlue::bIsProgressSheetOpen());
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      // 128 of 256 blocks polls as 50. The scope releases the lock before the poll, because a
      // std::mutex taken twice by one thread would hang.
      m_pcDevice->m_ulBitmapBlock = 128;
    }
    cPolls.push_back(fnPoll());
    EXPECT_TRUE(CaimoGlue::bUpdateProgressSheet(m_pcDevice, 99));
    EXPECT_TRUE(CaimoGlue::bUpdateProgressSheet(m_pcDevice, 100));
    CGlueAccess::vSetConnected(m_pcDevice, false);
    cPolls.push_back(fnPoll());
    // The link is restored first, so that the third poll ends for being offline alone.
    CGlueAccess::vSetConnected(m_pcDevice, true);
    m_pcCore->m_bOnline = false;
    cPolls.push_back(fnPoll());
  };
  EXPECT_TRUE(CaimoGlue::vUploadBitmap(m_pcDevice));
  EXPECT_EQ(1u, m_cShell.ulProgressRuns);
  EXPECT_EQ(0u, m_cShell.ulProgressAtStart);
  EXPECT_EQ((std::vector<ULONG32>{50, FAMILY_LOAD_PROGRESS_ENDED, FAMILY_LOAD_PROGRESS_ENDED}), cPolls);
  EXPECT_EQ((std::vector<ULONG32>{99, 100}), m_cShell.cProgress);
  EXPECT_FALSE(CaimoGlue::bIsProgressSheetOpen());
  EXPECT_FALSE(CaimoGlue::bUpdateProgressSheet(m_pcDevice, 100));
  m_pcCore->m_bOnline = false;
  CGlueAccess::vSetConnected(m_pcDevice, false);
}

TEST_F(CaimoGlueTest, FirmwareProgressReachesTheSheet) {
  // Both values must arrive unscaled; 2500 is a quarter of the 10000 that marks a finished upload.
  CCaimoDevice::sHooks().fnFirmwareProgress(m_pcDevice, 2500);
  CCaimoDevice::sHooks().fnFirmwareProgress(m_pcDevice, FIRMWARE_PROGRESS_FAILED);
  EXPECT_EQ((std::vector<ULONG32>{2500, FIRMWARE_PROGRESS_FAILED}), m_cDialogs.cProgress);
}

}  // namespace
}  // namespace vantor_test
