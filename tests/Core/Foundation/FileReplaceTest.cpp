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
