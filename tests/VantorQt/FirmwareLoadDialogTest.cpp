// The firmware load sheet: the header check, the start of the upgrade and
// the progress reports, driven without a modal loop; and the sheet run
// through the family dialogs, with progress from another thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Core/Core.h"
#include "Core/FamilyDialogs.h"
#include "VantorQt/KarvoLoadFirmwareWindowController.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

using vantor_test::strHex;

namespace {

// Header bytes as stored, every byte bit-reversed: the signature DE 51 FF 00
// is stored 7B 8A FF 00; version 2000 (D0 07 00 00) is stored 0B E0 00 00.
const char* const SIGNATURE = "7B 8A FF 00";
// Zero bytes read the same with their bits reversed, so the filler needs no conversion.
const char* const BYTES_4_TO_19 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
const char* const VERSION_2000 = "0B E0 00 00";
const char* const BYTES_24_TO_29 = "00 00 00 00 00 00";

// Builds a 630-byte file: a 30-byte header (signature at 0, version at 20, filler between and
// after: 4 + 16 + 4 + 6) and 600 bytes of payload.
std::string strImage(const char* pchSignature, const char* pchVersion) {
  return strHex(pchSignature) + strHex(BYTES_4_TO_19) + strHex(pchVersion) + strHex(BYTES_24_TO_29) +
         std::string(600, '\x42');
}

// A device whose version the test sets and whose upgrade start only records the path. Nothing is
// uploaded and no upgrade flag is raised, so a test plays the transfer itself through
// updateProgressBar.
class CFirmwareDevice : public vantor_test::CFakeDevice {
 public:
  explicit CFirmwareDevice(CCore* pcCore) : CFakeDevice(pcCore, vantor_test::FAKE_TYPE_A, 1, "Unit", CXPMACAddress()) {}
  ULONG32 ulGetFirmwareVersion() override { return m_ulVersion; }
  void vStartFirmwareUpgrade(const std::wstring& strPath) override { m_cStarted.push_back(strPath); }

  // Below the 2000 in the image, so a test that leaves it alone passes the version check.
  ULONG32 m_ulVersion = 1000;
  std::vector<std::wstring> m_cStarted;
};

class FirmwareLoadDialog : public ::testing::Test {
 protected:
  // Declaration order matters: the core takes the platform's address and the device the core's, so
  // each must be built before, and destroyed after, whatever points to it.
  vantor_test::CFakeFamilyRegistration m_cFamily;
  vantor_test::CRecordingPlatform m_cPlatform;
  CCore m_cCore{&m_cPlatform};
  CFirmwareDevice m_cDevice{&m_cCore};
  vantor_test::CTempDir m_cDir;

  // The messages the sheet showed; questions are answered with bAnswer.
  std::vector<std::string> m_cMessages;
  bool m_bAnswer = true;

  // Makes a sheet without showing it; the file need not exist yet. The handler captures the
  // fixture and records each message in place of a message box, so a press returns at once.
  std::unique_ptr<KarvoLoadFirmwareWindowController> pcSheet(const std::string& strName) {
    auto pc = std::make_unique<KarvoLoadFirmwareWindowController>(&m_cDevice, m_cDir.wstrFile(strName));
    pc->vSetQuestion([this](const std::string& strText, ULONG32 ulMode) {
      m_cMessages.push_back(strText + (ulMode ? " [OK/Cancel]" : " [OK]"));
      // A plain notice can only be acknowledged; m_bAnswer counts for OK/Cancel questions alone.
      return ulMode ? m_bAnswer : true;
    });
    return pc;
  }
};

// The bracketed ending is added by the handler in pcSheet, so comparing these strings also checks
// which buttons were asked for.
const char* const SIGNATURE_MESSAGE = "Firmware file does not contain correct signature. Aborting. [OK]";
const char* const VERSION_MESSAGE = "Firmware file version invalid. Aborting. [OK]";
const char* const QUESTION =
    "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue? [OK/Cancel]";

TEST_F(FirmwareLoadDialog, HeaderAndVersionDecideWhetherTheUpgradeStarts) {
  struct SCase {
    const char* pchName;
    std::string strBytes;  // empty name of bytes: no file at all
    ULONG32 ulUnitVersion;
    const char* pchMessage;
    bool bStarts;
  } cases[] = {
      {"Newer", strImage(SIGNATURE, VERSION_2000), 1000, QUESTION, true},
      {"Equal", strImage(SIGNATURE, VERSION_2000), 2000, VERSION_MESSAGE, false},
      {"Older", strImage(SIGNATURE, VERSION_2000), 3000, VERSION_MESSAGE, false},
      {"UnitReportsNoVersion", strImage(SIGNATURE, VERSION_2000), 0, VERSION_MESSAGE, false},
      // The signature written without the bit reversal is no signature.
      {"UnreversedSignature", strImage("DE 51 FF 00", VERSION_2000), 1000, SIGNATURE_MESSAGE, false},
      {"ShorterThanTheHeader", strImage(SIGNATURE, VERSION_2000).substr(0, 29), 1000, SIGNATURE_MESSAGE, false},
      {"Missing", "", 1000, SIGNATURE_MESSAGE, false},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchName);
    // Each case has a file name of its own, so "Missing" cannot pick up a file left by an earlier
    // case.
    if (!t.strBytes.empty()) vantor_test::vWriteFile(m_cDir.strFile(t.pchName), t.strBytes);
    m_cDevice.m_ulVersion = t.ulUnitVersion;
    // The device and the message list are shared by the cases, so what the previous one recorded
    // has to go first.
    m_cDevice.m_cStarted.clear();
    m_cMessages.clear();
    auto pc = pcSheet(t.pchName);
    int iFinished = 0;
    QObject::connect(pc.get(), &QDialog::finished, [&] { ++iFinished; });
    pc->loadFirmwareButton->click();
    // Comparing the whole list also proves that a refused file is never followed by the question.
    EXPECT_EQ(m_cMessages, std::vector<std::string>{t.pchMessage});
    EXPECT_EQ(m_cDevice.m_cStarted.size(), t.bStarts ? 1u : 0u);
    if (t.bStarts) {
      EXPECT_EQ(m_cDevice.m_cStarted[0], m_cDir.wstrFile(t.pchName));
    }
    EXPECT_EQ(pc->bIsLoading(), t.bStarts);
    EXPECT_EQ(pc->bCloseButtonShown(), !t.bStarts);
    EXPECT_EQ(iFinished, 0) << "the sheet stays up";
    // 10000 is the bar's maximum and marks the end of the transfer. It is answered with 1 only if
    // the press above started one.
    EXPECT_EQ(pc->updateProgressBar(10000), t.bStarts ? 1u : 0u) << "only a running transfer ends";
  }
}

TEST_F(FirmwareLoadDialog, CancelAtTheQuestionStartsNothing) {
  vantor_test::vWriteFile(m_cDir.strFile("fw"), strImage(SIGNATURE, VERSION_2000));
  m_bAnswer = false;
  auto pc = pcSheet("fw");
  int iFinished = 0;
  QObject::connect(pc.get(), &QDialog::finished, [&] { ++iFinished; });
  pc->loadFirmwarePressed();
  EXPECT_EQ(m_cMessages, std::vector<std::string>{QUESTION});
  EXPECT_TRUE(m_cDevice.m_cStarted.empty());
  EXPECT_FALSE(pc->bIsLoading());
  EXPECT_TRUE(pc->bCloseButtonShown());
  EXPECT_EQ(iFinished, 0);
  // Closing works here because no load is running; during a load the same call is refused.
  pc->reject();  // the window's close button
  EXPECT_EQ(pc->result(), 0u);
  EXPECT_EQ(iFinished, 1);
}

TEST_F(FirmwareLoadDialog, ProgressMovesTheBarAndTheEndClosesTheSheet) {
  vantor_test::vWriteFile(m_cDir.strFile("fw"), strImage(SIGNATURE, VERSION_2000));
  auto pc = pcSheet("fw");
  int iFinished = 0;
  QObject::connect(pc.get(), &QDialog::finished, [&] { ++iFinished; });
  EXPECT_EQ(pc->progressBar->minimum(), 0);
  EXPECT_EQ(pc->progressBar->maximum(), 10000);
  pc->loadFirmwarePressed();
  pc->loadFirmwarePressed();  // ignored while loading
  EXPECT_EQ(m_cDevice.m_cStarted.size(), 1u);
  // Drops the question, so that the later checks see only what the progress reports cause.
  m_cMessages.clear();

  // While loading the window refuses to close; Cancel stays available.
  pc->reject();
  EXPECT_EQ(iFinished, 0);

  EXPECT_EQ(pc->updateProgressBar(0), 1u);
  // The main thread sits in join() while this call runs, so the call must return without waiting
  // for the main thread. 9999 is the highest value that is not yet the end.
  std::thread cComms([&] { EXPECT_EQ(pc->updateProgressBar(9999), 1u); });
  cComms.join();
  // The value from the other thread reaches the bar only when the main thread's events run.
  QCoreApplication::processEvents();
  EXPECT_EQ(pc->progressBar->value(), 9999);
  EXPECT_TRUE(m_cMessages.empty());

  // The end is taken at the call itself, before any event runs: the next two reports already get
  // 0, while the message and the closing wait for processEvents below, even though this call comes
  // from the main thread.
  EXPECT_EQ(pc->updateProgressBar(10000), 1u);
  EXPECT_EQ(pc->updateProgressBar(10000), 0u) << "a second end is ignored";
  EXPECT_EQ(pc->updateProgressBar(10001), 0u);
  EXPECT_EQ(iFinished, 0) << "the end reaches the sheet on the main thread";
  QCoreApplication::processEvents();
  EXPECT_EQ(m_cMessages, std::vector<std::string>{"Firmware load complete. Now reboot the device. [OK]"});
  EXPECT_EQ(pc->result(), 1u);
  EXPECT_EQ(iFinished, 1);
  EXPECT_TRUE(pc->bCloseButtonShown());
}

TEST_F(FirmwareLoadDialog, CancelWhileLoadingEndsTheSheetWithZeroAndAbandonsTheUpload) {
  vantor_test::vWriteFile(m_cDir.strFile("fw"), strImage(SIGNATURE, VERSION_2000));
  auto pc = pcSheet("fw");
  pc->loadFirmwarePressed();
  // CFirmwareDevice only records the start, so the flag is raised by hand to give Cancel something
  // to clear.
  m_cDevice.vSetFirmwareUpgradeActive(true);  // what the device's start sets
  pc->cancelButton->click();
  EXPECT_EQ(pc->result(), 0u);
  EXPECT_FALSE(m_cDevice.bFirmwareUpgradeActive()) << "supervision resumes";
}

TEST_F(FirmwareLoadDialog, AFailedUploadEndsTheSheetWithZero) {
  vantor_test::vWriteFile(m_cDir.strFile("fw"), strImage(SIGNATURE, VERSION_2000));
  auto pc = pcSheet("fw");
  int iFinished = 0;
  QObject::connect(pc.get(), &QDialog::finished, [&] { ++iFinished; });
  // Like 10000, a failure report counts only during a transfer.
  EXPECT_EQ(pc->updateProgressBar(FIRMWARE_PROGRESS_FAILED), 0u) << "nothing running yet";
  pc->loadFirmwarePressed();
  m_cMessages.clear();
  std::thread cComms([&] { EXPECT_EQ(pc->updateProgressBar(FIRMWARE_PROGRESS_FAILED), 1u); });
  cComms.join();
  // The failure ends the transfer at the call, so this is refused although the sheet has not yet
  // handled the failure.
  EXPECT_EQ(pc->updateProgressBar(10000), 0u) << "a failed upload does not complete";
  QCoreApplication::processEvents();
  EXPECT_EQ(m_cMessages, std::vector<std::string>{"Firmware load failed. [OK]"});
  EXPECT_EQ(iFinished, 1);
  EXPECT_EQ(pc->result(), 0u);
  EXPECT_TRUE(pc->bCloseButtonShown());
}

TEST_F(FirmwareLoadDialog, RunThroughTheFamilyDialogsWithProgressFromTheCommsThread) {
  CQtFamilyDialogs cDialogs;
  EXPECT_EQ(cDialogs.ulUpdateFirmwareUploadProgress(100), 0u) << "no sheet up";
  // 99 is neither possible answer, so a call that never happened would show.
  std::atomic<ULONG32> ulAnswer{99};
  bool bSawSheet = false;
  // The run call below blocks in its modal loop, so the steps are queued beforehand and start once
  // that loop runs.
  QTimer::singleShot(0, [&] {
    auto* pc = qobject_cast<KarvoLoadFirmwareWindowController*>(QApplication::activeModalWidget());
    ASSERT_NE(pc, nullptr);
    bSawSheet = true;
    EXPECT_TRUE(pc->windowModality() != Qt::NonModal);
    std::thread cComms([&] { ulAnswer = cDialogs.ulUpdateFirmwareUploadProgress(2500); });
    cComms.join();
    // A second timer gives the loop a turn to deliver the 2500 to the bar before it is read.
    // Cancelling then ends the modal loop and lets the run call return 0.
    QTimer::singleShot(0, [pc] {
      EXPECT_EQ(pc->progressBar->value(), 2500);
      pc->cancelPressed();
    });
  });
  // No file is written and no load is started: ordinary progress such as 2500 is accepted just
  // because a sheet is up.
  EXPECT_EQ(cDialogs.ulRunFirmwareUploadSheet(&m_cDevice, m_cDir.wstrFile("fw")), 0u);
  // Without this, a timer step that never ran or stopped early at its assertion could go unnoticed
  // here.
  EXPECT_TRUE(bSawSheet);
  EXPECT_EQ(ulAnswer.load(), 1u);
  EXPECT_EQ(cDialogs.ulUpdateFirmwareUploadProgress(5000), 0u) << "the sheet has ended";
}

}  // namespace
