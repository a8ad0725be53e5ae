// The Karvo device files against a save that is killed half way, a name that
// is another user's link or not a file at all, and a damaged password field.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "Core/XPArchive.h"
#include "KarvoScripted.h"

namespace vantor_test {
namespace {

// One device file form: how the device saves it and loads it.
struct SForm {
  const char* pchName;
  std::function<bool(CKarvoDevice*, const std::wstring&)> fnSave, fnLoad;
};

std::vector<SForm> cForms() {
  return {
      {"library", [](CKarvoDevice* pc, const std::wstring& s) { return pc->vSaveLibrary(s); },
       [](CKarvoDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      {"preset", [](CKarvoDevice* pc, const std::wstring& s) { return pc->vSavePreset(s); },
       [](CKarvoDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
      {"locked preset",
       [](CKarvoDevice* pc, const std::wstring& s) {
         return pc->vWriteLockedPresetFile(s, pc->m_cCurrentProcObjs, pc->m_sCurrentMemoryInfo, "pw");
       },
       [](CKarvoDevice* pc, const std::wstring& s) { return pc->vLoadLockedPreset(s); }},
      {"output channel", [](CKarvoDevice* pc, const std::wstring& s) { return pc->vSaveOutputChannel(5, s); },
       [](CKarvoDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannel(5, s); }},
  };
}

class KarvoFileSafetyTest : public CKarvoScriptedFixture {
 protected:
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  std::string strPath(const char* pch) { return m_cPlatform.cGetTempDir().strFile(pch); }
  // Changes what every form holds, so a new save differs from an old one.
  void vChangeState(LONG32 lGain) {
    m_pcDevice->m_cCurrentProcObjs.m_cGain[KARVO_MAX_INPUTS + 1].m_lGain = lGain;
    m_pcDevice->m_ucPresetUsed[3] = 1;
    m_pcDevice->m_cPresetProcObjs[3].m_cGain[0].m_lGain = lGain;
  }
  // Runs fnChild in a child process; its wait status.
  static int iInChild(const std::function<void()>& fnChild) {
    const pid_t iChild = ::fork();
    if (iChild == 0) {
      fnChild();
      ::_exit(0);
    }
    int iStatus = 0;
    EXPECT_GT(iChild, 0);
    if (iChild > 0) EXPECT_EQ(::waitpid(iChild, &iStatus, 0), iChild);
    return iStatus;
  }
};

// The save is killed by the system at its first byte, and half way through:
// the old file stays, whole, and loads.
TEST_F(KarvoFileSafetyTest, ASaveKilledMidWriteLeavesTheOldFileLoadable) {
  for (const SForm& c : cForms()) {
    SCOPED_TRACE(c.pchName);
    vChangeState(-100);
    ASSERT_TRUE(c.fnSave(m_pcDevice, wPath("f")));
    const std::string strOld = strReadFile(strPath("f"));
    vChangeState(-200);
    for (rlim_t ulKillAt : {rlim_t(0), rlim_t(strOld.size() / 2)}) {
      SCOPED_TRACE(ulKillAt);
      const int iStatus = iInChild([&] {
        // Past this size the kernel kills the writer outright (SIGXFSZ).
        const struct rlimit sLimit = {ulKillAt, ulKillAt};
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &sLimit);
        c.fnSave(m_pcDevice, wPath("f"));
      });
      ASSERT_TRUE(WIFSIGNALED(iStatus) && WTERMSIG(iStatus) == SIGXFSZ) << iStatus;
      EXPECT_EQ(strReadFile(strPath("f")), strOld);
      EXPECT_TRUE(c.fnLoad(m_pcDevice, wPath("f")));
    }
    vClearQueue();
  }
  EXPECT_TRUE(cBoxTexts().empty());
}

// kill -9 at any moment of a run of library saves: the file is always the
// whole library, never empty or cut.
TEST_F(KarvoFileSafetyTest, LibrarySavesKilledAtRandomAlwaysLeaveAWholeFile) {
  vChangeState(-300);
  ASSERT_TRUE(m_pcDevice->vSaveLibrary(wPath("l")));
  const std::string strWhole = strReadFile(strPath("l"));
  const char* pchTrials = std::getenv("VANTOR_KILL_TRIALS");
  const int iTrials = pchTrials ? std::atoi(pchTrials) : 10;
  int iWhole = 0;
  for (int i = 0; i < iTrials; ++i) {
    const pid_t iChild = ::fork();
    ASSERT_GE(iChild, 0);
    if (iChild == 0) {
      for (;;) m_pcDevice->vSaveLibrary(wPath("l"));
    }
    // Spread the kills over a save's length (a few milliseconds).
    ::usleep(static_cast<useconds_t>(2000 + 1500 * (i % 7)));
    ::kill(iChild, SIGKILL);
    int iStatus = 0;
    ASSERT_EQ(::waitpid(iChild, &iStatus, 0), iChild);
    iWhole += strReadFile(strPath("l")) == strWhole;
  }
  EXPECT_EQ(iWhole, iTrials);
  EXPECT_TRUE(m_pcDevice->vLoadLibrary(wPath("l")));
  RecordProperty("whole", iWhole);
}

// A FIFO chosen as any device file or as the system file is refused at once;
// should a load block after all, a writer is opened to free it.
TEST_F(KarvoFileSafetyTest, AFIFOIsRefusedAtOnce) {
  const std::string strFIFO = strPath("fifo");
  ASSERT_EQ(::mkfifo(strFIFO.c_str(), 0600), 0);
  auto fnGuarded = [&](const std::function<bool()>& fnLoad) {
    std::future<bool> cLoad = std::async(std::launch::async, fnLoad);
    if (cLoad.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the open blocked";
      ::close(::open(strFIFO.c_str(), O_WRONLY | O_NONBLOCK));
    }
    return cLoad.get();
  };
  for (const SForm& c : cForms()) {
    SCOPED_TRACE(c.pchName);
    m_cPlatform.vClearNotes();
    EXPECT_FALSE(fnGuarded([&] { return c.fnLoad(m_pcDevice, wPath("fifo")); }));
    EXPECT_EQ(cBoxTexts().size(), 1u);
    EXPECT_TRUE(cQueueIDs().empty());
  }
  EXPECT_FALSE(fnGuarded([&] { return m_pcCore->bOpenFile(wPath("fifo")); }));
}

// Another user's link at the save's name: the save is refused with its
// reason and the file the link points to keeps its contents; the system
// file's save says the same.
TEST_F(KarvoFileSafetyTest, ASaveRefusesAnotherUsersLinkWithItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  vWriteFile(strPath("victim"), "theirs");
  ASSERT_EQ(::symlink(strPath("victim").c_str(), strPath("link").c_str()), 0);
  ASSERT_EQ(::lchown(strPath("link").c_str(), 65534, 65534), 0);
  const std::string strText =
      "Save Failed - The file name is a link that another user made or that leads to no file";
  for (const SForm& c : cForms()) {
    SCOPED_TRACE(c.pchName);
    m_cPlatform.vClearNotes();
    EXPECT_FALSE(c.fnSave(m_pcDevice, wPath("link")));
    EXPECT_EQ(cBoxTexts(), std::vector<std::string>{strText});
  }
  m_cPlatform.vClearNotes();
  EXPECT_FALSE(m_pcCore->bSaveFile(wPath("link")));
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{strText});
  EXPECT_EQ(strReadFile(strPath("victim")), "theirs");
}

// A version 1 locked preset whose field is not Base64 is damage, not an
// empty password: refused before any password is asked, nothing changes.
TEST_F(KarvoFileSafetyTest, AVersion1FieldThatDoesNotDecodeIsRefusedAsDamaged) {
  const std::string strHead = [&] {
    std::string str;
    {
      CXPArchive c(&str);
      m_pcDevice->m_sCurrentMemoryInfo.vXPSerialise(&c);
      m_pcDevice->m_cCurrentProcObjs.vXPSerialise(&c);
    }
    return str.substr(4);
  }();
  // Archive version 2, file version 1, the string record (version 1, length), the field.
  for (const char* pchField : {"!!!!", "b3Bl=mVu", "b3Blb", "b3Blbg===", "b3Blbg="}) {
    SCOPED_TRACE(pchField);
    const std::string strField(pchField);
    std::string strLength(4, '\0');
    strLength[0] = static_cast<char>(strField.size());
    vWriteFile(strPath("v1"), strHex("02 00 00 00 01 00 00 00 01 00 00 00") + strLength + strField + strHead);
    m_cShell.cErrors.clear();
    m_cShell.cPasswords = {""};
    m_cShell.ulPasswordAsks = 0;
    EXPECT_FALSE(KarvoGlue::vLoadLockedPresetFile(m_pcDevice, wPath("v1")));
    EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{"Load Failed - Settings file corrupt"});
    EXPECT_EQ(m_cShell.ulPasswordAsks, 0u);
    m_cPlatform.vClearNotes();
    EXPECT_FALSE(m_pcDevice->vLoadLockedPreset(wPath("v1")));
    EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Load Failed - Settings file corrupt"});
  }
  // The same bytes with whole Base64 (an empty password) open.
  vWriteFile(strPath("v1"), strHex("02 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00") + strHead);
  m_cShell.cPasswords = {""};
  EXPECT_TRUE(KarvoGlue::vLoadLockedPresetFile(m_pcDevice, wPath("v1")));
}

}  // namespace
}  // namespace vantor_test
