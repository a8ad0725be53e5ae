// Replacing a file whole: the mode the new contents are written under, a
// temporary name swapped by another user, files left by a killed save, and
// failures half way through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/XPFileReplace.h"
#include "support/TestSupport.h"

using namespace vantor_test;

namespace {

struct FileReplace : ::testing::Test {
  std::string strTarget() const { return cDir.strFile("mine.dat"); }
  // The one temporary file of mine.dat in the folder, or "".
  std::string strTempName() const {
    std::string strFound;
    for (const std::string& str : cFolderNames(cDir.strPath()))
      if (bXPIsReplaceTempName(str, "mine.dat")) strFound = str;
    return strFound;
  }
  mode_t ulMode(const std::string& strPath) const {
    struct stat s;
    return ::lstat(strPath.c_str(), &s) == 0 ? (s.st_mode & 07777) : 0;
  }
  CTempDir cDir;
};

// Sets the umask for one case.
class CUmask {
 public:
  explicit CUmask(mode_t ul) : m_ulOld(::umask(ul)) {}
  ~CUmask() { ::umask(m_ulOld); }

 private:
  mode_t m_ulOld;
};

}  // namespace

TEST(FileReplaceNames, OnlyTheTemporaryNamesOfThatTarget) {
  EXPECT_TRUE(bXPIsReplaceTempName(".mine.dat.0123456789abcdef.tmp", "mine.dat"));
  EXPECT_FALSE(bXPIsReplaceTempName(".mine.dat.0123456789abcde.tmp", "mine.dat"));   // 15 digits
  EXPECT_FALSE(bXPIsReplaceTempName(".mine.dat.0123456789abcdeF.tmp", "mine.dat"));  // not our digits
  EXPECT_FALSE(bXPIsReplaceTempName(".mine.dat.0123456789abcdef.tmq", "mine.dat"));
  EXPECT_FALSE(bXPIsReplaceTempName(".other.dat.0123456789abcdef.tmp", "mine.dat"));
  EXPECT_FALSE(bXPIsReplaceTempName("mine.dat", "mine.dat"));
}

// The new contents are never open to more users than the file they replace,
// not even while they are being written.
TEST_F(FileReplace, ContentsAreWrittenUnderTheirFinalMode) {
  struct SCase {
    int iOldMode;  // -1: no file yet
    mode_t ulUmask;
    mode_t ulExpected;
  };
  for (const SCase& c : {SCase{0600, 022, 0600}, SCase{0640, 022, 0640}, SCase{0604, 077, 0604},
                         SCase{-1, 022, 0644}, SCase{-1, 077, 0600}}) {
    SCOPED_TRACE(c.iOldMode);
    CUmask cUmask(c.ulUmask);
    ::unlink(strTarget().c_str());
    if (c.iOldMode >= 0) {
      vWriteFile(strTarget(), "old");
      ASSERT_EQ(::chmod(strTarget().c_str(), static_cast<mode_t>(c.iOldMode)), 0);
    }
    mode_t ulWhileWriting = 0, ulNameWhileWriting = 0;
    ASSERT_TRUE(bXPReplaceFile(strTarget(), [&](int iFD) {
      struct stat s;
      if (::fstat(iFD, &s) == 0) ulWhileWriting = s.st_mode & 07777;
      if (!bXPWriteAll(iFD, "new half", 8)) return false;
      ulNameWhileWriting = ulMode(cDir.strFile(strTempName()));
      return true;
    }));
    EXPECT_EQ(ulWhileWriting, c.ulExpected);
    EXPECT_EQ(ulNameWhileWriting, c.ulExpected);
    EXPECT_EQ(ulMode(strTarget()), c.ulExpected);
    EXPECT_EQ(strReadFile(strTarget()), "new half");
    EXPECT_EQ(cFolderNames(cDir.strPath()), std::vector<std::string>{"mine.dat"});
  }
}

// Another user who can write to the folder swaps the temporary name for a
// link to a file of theirs: the save neither writes their file nor puts
// their link in place of the user's file.
TEST_F(FileReplace, ATemporaryNameSwappedForALinkIsNeitherFollowedNorRenamed) {
  vWriteFile(strTarget(), "old");
  vWriteFile(cDir.strFile("victim"), "theirs");
  std::string strSwapped;
  EXPECT_FALSE(bXPReplaceFile(strTarget(), [&](int iFD) {
    strSwapped = strTempName();
    const std::string strTemp = cDir.strFile(strSwapped);
    if (::unlink(strTemp.c_str()) != 0 || ::symlink(cDir.strFile("victim").c_str(), strTemp.c_str()) != 0)
      return false;
    return bXPWriteAll(iFD, "new", 3);
  }));
  ASSERT_FALSE(strSwapped.empty());
  EXPECT_EQ(strReadFile(cDir.strFile("victim")), "theirs");
  EXPECT_EQ(strReadFile(strTarget()), "old");
  struct stat s;
  ASSERT_EQ(::lstat(strTarget().c_str(), &s), 0);
  EXPECT_TRUE(S_ISREG(s.st_mode));
  // Their link is theirs to remove.
  ASSERT_EQ(::lstat(cDir.strFile(strSwapped).c_str(), &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode));
}

// A save killed half way leaves its temporary file; the next save of that
// file removes it, but not one a running save still holds, nor anything
// that only looks like one.
TEST_F(FileReplace, TheNextSaveRemovesWhatAKilledSaveLeft) {
  vWriteFile(strTarget(), "old");
  const pid_t iChild = ::fork();
  ASSERT_GE(iChild, 0);
  if (iChild == 0) {
    bXPReplaceFile(strTarget(), [](int iFD) {
      bXPWriteAll(iFD, "half", 4);
      ::kill(::getpid(), SIGKILL);
      return true;
    });
    ::_exit(0);
  }
  int iStatus = 0;
  ASSERT_EQ(::waitpid(iChild, &iStatus, 0), iChild);
  ASSERT_TRUE(WIFSIGNALED(iStatus));
  const std::string strStale = strTempName();
  ASSERT_FALSE(strStale.empty());
  EXPECT_EQ(strReadFile(strTarget()), "old");

  // A save in progress (it holds its file locked), a link named like a
  // temporary file, and another file's temporary file.
  const std::string strRunning = ".mine.dat.00000000000000aa.tmp";
  vWriteFile(cDir.strFile(strRunning), "running");
  const int iRunningFD = ::open(cDir.strFile(strRunning).c_str(), O_RDONLY);
  ASSERT_GE(iRunningFD, 0);
  ASSERT_EQ(::flock(iRunningFD, LOCK_EX), 0);
  const std::string strLink = ".mine.dat.00000000000000bb.tmp";
  vWriteFile(cDir.strFile("victim"), "theirs");
  ASSERT_EQ(::symlink(cDir.strFile("victim").c_str(), cDir.strFile(strLink).c_str()), 0);
  const std::string strOther = ".other.dat.00000000000000cc.tmp";
  vWriteFile(cDir.strFile(strOther), "other");

  ASSERT_TRUE(bXPReplaceFile(strTarget(), std::string("new")));
  ::close(iRunningFD);
  EXPECT_EQ(strReadFile(strTarget()), "new");
  std::vector<std::string> cExpected{strRunning, strLink, strOther, "mine.dat", "victim"};
  std::sort(cExpected.begin(), cExpected.end());
  EXPECT_EQ(cFolderNames(cDir.strPath()), cExpected);
  EXPECT_EQ(strReadFile(cDir.strFile("victim")), "theirs");
}

// A failure at any point keeps the old file and leaves nothing behind.
TEST_F(FileReplace, AFailureHalfWayKeepsTheOldFile) {
  vWriteFile(strTarget(), "old contents");
  EXPECT_FALSE(bXPReplaceFile(strTarget(), [](int iFD) {
    bXPWriteAll(iFD, "ne", 2);
    return false;
  }));
  EXPECT_FALSE(bXPReplaceFile(strTarget(), [](int iFD) -> bool {
    bXPWriteAll(iFD, "ne", 2);
    throw std::runtime_error("writer failed");
  }));
  {
    CFileSizeLimit cFull(4);
    EXPECT_FALSE(bXPReplaceFile(strTarget(), std::string("new contents")));
  }
  EXPECT_EQ(strReadFile(strTarget()), "old contents");
  EXPECT_EQ(cFolderNames(cDir.strPath()), std::vector<std::string>{"mine.dat"});
  // No folder, or a folder in the target's place.
  EXPECT_FALSE(bXPReplaceFile(cDir.strFile("missing/mine.dat"), std::string("x")));
  ASSERT_EQ(::mkdir(cDir.strFile("dir.dat").c_str(), 0700), 0);
  EXPECT_FALSE(bXPReplaceFile(cDir.strFile("dir.dat"), std::string("x")));
  EXPECT_EQ(cFolderNames(cDir.strPath()), (std::vector<std::string>{"dir.dat", "mine.dat"}));
}

// Saving through a link replaces the file it points to and keeps the link.
TEST_F(FileReplace, ALinkedTargetKeepsItsLink) {
  ASSERT_EQ(::mkdir(cDir.strFile("real").c_str(), 0700), 0);
  vWriteFile(cDir.strFile("real/mine.dat"), "old");
  ASSERT_EQ(::symlink(cDir.strFile("real/mine.dat").c_str(), strTarget().c_str()), 0);
  ASSERT_TRUE(bXPReplaceFile(strTarget(), std::string("new")));
  struct stat s;
  ASSERT_EQ(::lstat(strTarget().c_str(), &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode));
  EXPECT_EQ(strReadFile(cDir.strFile("real/mine.dat")), "new");
  EXPECT_EQ(cFolderNames(cDir.strFile("real")), std::vector<std::string>{"mine.dat"});
}

namespace {

constexpr uid_t OTHER_USER = 65534;

// A folder any user may write to (with or without the sticky bit), the
// saver's file of the same name outside it, and a file of the saver's that
// another user wants overwritten.
struct SharedFolder : ::testing::TestWithParam<mode_t> {
  void SetUp() override {
    ASSERT_EQ(::mkdir(strShared().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(strShared().c_str(), GetParam()), 0);
    vWriteFile(strVictim(), "theirs");
  }
  std::string strShared() const { return cDir.strFile("shared"); }
  std::string strSave() const { return strShared() + "/save.dat"; }
  std::string strVictim() const { return cDir.strFile("victim"); }
  // A link made by uid (the test runs as root to make another user's).
  bool bLink(const std::string& strTarget, const std::string& strAt, uid_t ulUID) {
    return ::symlink(strTarget.c_str(), strAt.c_str()) == 0 && ::lchown(strAt.c_str(), ulUID, ulUID) == 0;
  }
  CTempDir cDir;
};

}  // namespace

// The save's name is a link: only a link of the saver's that leads to a
// regular file is followed; anything else is refused with its reason and
// nothing changes.
TEST_P(SharedFolder, OnlyTheSaversOwnLinkToAFileIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  ASSERT_EQ(::mkfifo(cDir.strFile("fifo").c_str(), 0600), 0);
  vWriteFile(cDir.strFile("mine"), "old");
  const std::string strOwnToTheirs = cDir.strFile("own-to-theirs");
  ASSERT_TRUE(bLink(strVictim(), strOwnToTheirs, OTHER_USER));
  struct SCase {
    const char* pchName;
    std::string strTarget;
    uid_t ulOwner;
    EXPFileFailure eExpected;
  };
  const uid_t ulMe = ::geteuid();
  for (const SCase& c : {SCase{"another user's link", strVictim(), OTHER_USER, EXPFileFailure::foreignLink},
                         SCase{"own link to another user's link", strOwnToTheirs, ulMe, EXPFileFailure::foreignLink},
                         SCase{"own link leading nowhere", cDir.strFile("none"), ulMe, EXPFileFailure::foreignLink},
                         SCase{"own link to a FIFO", cDir.strFile("fifo"), ulMe, EXPFileFailure::notRegular},
                         SCase{"own link to a folder", cDir.strPath(), ulMe, EXPFileFailure::notRegular},
                         SCase{"own relative link to a file", "../mine", ulMe, EXPFileFailure::none}}) {
    SCOPED_TRACE(c.pchName);
    ::unlink(strSave().c_str());
    ASSERT_TRUE(bLink(c.strTarget, strSave(), c.ulOwner));
    EXPFileFailure e = EXPFileFailure::failed;
    EXPECT_EQ(bXPReplaceFile(strSave(), std::string("new"), &e), c.eExpected == EXPFileFailure::none);
    EXPECT_EQ(e, c.eExpected);
    struct stat s;
    ASSERT_EQ(::lstat(strSave().c_str(), &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));  // the link stays, followed or not
    EXPECT_EQ(cFolderNames(strShared()), std::vector<std::string>{"save.dat"});
  }
  EXPECT_EQ(strReadFile(strVictim()), "theirs");
  EXPECT_EQ(strReadFile(cDir.strFile("mine")), "new");
  EXPECT_EQ(cFolderNames(cDir.strPath()),
            (std::vector<std::string>{"fifo", "mine", "own-to-theirs", "shared", "victim"}));
}

// Another user swaps links in and out at the save's name while saves run:
// the saver's own link (to the saver's file) and theirs (to the victim).
// Whatever the timing, no save writes the victim.
TEST_P(SharedFolder, ALinkSwappedInDuringSavesNeverRedirectsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  vWriteFile(cDir.strFile("mine"), "old");
  std::atomic<bool> bStop{false};
  std::atomic<int> iSwaps{0};
  std::thread cSwapper([&] {
    const std::string strNext = strShared() + "/next";
    for (int i = 0; !bStop; ++i) {
      ::unlink(strNext.c_str());
      if (i % 2 ? bLink(strVictim(), strNext, OTHER_USER) : bLink(cDir.strFile("mine"), strNext, ::geteuid()))
        if (::rename(strNext.c_str(), strSave().c_str()) == 0) ++iSwaps;
    }
  });
  int iSaved = 0;
  for (int i = 0; i < 300; ++i) iSaved += bXPReplaceFile(strSave(), "new " + std::to_string(i));
  bStop = true;
  cSwapper.join();
  EXPECT_GT(iSwaps.load(), 0);
  EXPECT_EQ(strReadFile(strVictim()), "theirs");
  RecordProperty("saved", iSaved);
}

// A file planted at the save's name by another user lends the saved file
// neither its mode nor its group: the saver's umask and group apply, as for
// a new file. The saver's own file keeps both.
TEST_P(SharedFolder, OnlyTheSaversOwnFileLendsItsModeAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
  CUmask cUmask(077);
  struct SCase {
    const char* pchName;
    uid_t ulOwner;
    mode_t ulExpected;
    gid_t ulExpectedGroup;
  };
  for (const SCase& c : {SCase{"another user's file", OTHER_USER, 0600, ::getegid()},
                         SCase{"the saver's own file", ::geteuid(), 0666, OTHER_USER}}) {
    SCOPED_TRACE(c.pchName);
    ::unlink(strSave().c_str());
    vWriteFile(strSave(), "planted");
    ASSERT_EQ(::chown(strSave().c_str(), c.ulOwner, OTHER_USER), 0);
    ASSERT_EQ(::chmod(strSave().c_str(), 0666), 0);
    ASSERT_TRUE(bXPReplaceFile(strSave(), std::string("new")));
    struct stat s;
    ASSERT_EQ(::lstat(strSave().c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, c.ulExpected);
    EXPECT_EQ(s.st_uid, ::geteuid());
    EXPECT_EQ(s.st_gid, c.ulExpectedGroup);
    EXPECT_EQ(strReadFile(strSave()), "new");
  }
}

// A link to a folder on the way to the save is followed only when it is the
// saver's own or lies in a folder other users cannot write to; another
// user's link in the shared folder refuses the save and writes nothing.
TEST_P(SharedFolder, AnotherUsersFolderLinkOnTheWayIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  const std::string strVictimDir = cDir.strFile("victimdir"), strMine = cDir.strFile("minedir");
  ASSERT_EQ(::mkdir(strVictimDir.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(strMine.c_str(), 0700), 0);
  vWriteFile(strVictimDir + "/s.dat", "theirs");
  const std::string strPrivate = cDir.strFile("private");
  ASSERT_EQ(::mkdir(strPrivate.c_str(), 0755), 0);
  struct SCase {
    const char* pchName;
    std::string strLink, strTarget;
    uid_t ulOwner;
    EXPFileFailure eExpected;
    std::string strWritten;  // the file the save writes when it is followed
  };
  const uid_t ulMe = ::geteuid();
  for (const SCase& c :
       {SCase{"another user's link in the shared folder", strShared() + "/sub", strVictimDir, OTHER_USER,
              EXPFileFailure::foreignLink, ""},
        SCase{"another user's relative link", strShared() + "/sub", "../victimdir", OTHER_USER,
              EXPFileFailure::foreignLink, ""},
        SCase{"the saver's own link in the shared folder", strShared() + "/sub", strMine, ulMe,
              EXPFileFailure::none, strMine + "/s.dat"},
        SCase{"another user's link in a folder only the saver writes", strPrivate + "/sub", strMine, OTHER_USER,
              EXPFileFailure::none, strMine + "/s.dat"}}) {
    SCOPED_TRACE(c.pchName);
    ::unlink(c.strLink.c_str());
    ::unlink((strMine + "/s.dat").c_str());
    ASSERT_TRUE(bLink(c.strTarget, c.strLink, c.ulOwner));
    EXPFileFailure e = EXPFileFailure::failed;
    EXPECT_EQ(bXPReplaceFile(c.strLink + "/s.dat", std::string("new"), &e), c.eExpected == EXPFileFailure::none);
    EXPECT_EQ(e, c.eExpected);
    if (!c.strWritten.empty()) EXPECT_EQ(strReadFile(c.strWritten), "new");
    ::unlink(c.strLink.c_str());
  }
  EXPECT_EQ(strReadFile(strVictimDir + "/s.dat"), "theirs");
  EXPECT_EQ(cFolderNames(strVictimDir), std::vector<std::string>{"s.dat"});
}

INSTANTIATE_TEST_SUITE_P(Modes, SharedFolder, ::testing::Values(0777, 01777),
                         [](const ::testing::TestParamInfo<mode_t>& c) { return c.param == 0777 ? "Open" : "Sticky"; });

// A save to a FIFO, a device or a folder, and a read of one, are refused at
// once: neither blocks waiting for a writer.
TEST_F(FileReplace, NamesThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo(cDir.strFile("fifo").c_str(), 0600), 0);
  const auto tStart = std::chrono::steady_clock::now();
  for (const std::string& strName : {cDir.strFile("fifo"), std::string("/dev/null"), cDir.strPath()}) {
    SCOPED_TRACE(strName);
    EXPFileFailure e = EXPFileFailure::none;
    std::string strBytes = "kept?";
    EXPECT_FALSE(bXPReadRegularFile(strName, strBytes, 1 << 20, &e));
    EXPECT_EQ(e, EXPFileFailure::notRegular);
    EXPECT_TRUE(strBytes.empty());
    if (strName == cDir.strPath()) continue;  // a folder has no file name to save under
    EXPECT_FALSE(bXPReplaceFile(strName, std::string("x"), &e));
    EXPECT_EQ(e, EXPFileFailure::notRegular);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(5));
  struct stat s;
  ASSERT_EQ(::stat("/dev/null", &s), 0);
  EXPECT_TRUE(S_ISCHR(s.st_mode));
  EXPECT_EQ(cFolderNames(cDir.strPath()), std::vector<std::string>{"fifo"});
}
