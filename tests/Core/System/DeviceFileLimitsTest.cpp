// Every family's device files against what the family never writes: a file
// far larger than its form (refused from its size, before it is read), an
// archive version word the program does not write, and a locked preset's
// password field far longer than any password gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "Core/Core.h"
#include "Core/XPString.h"
#include "support/FamilyDeviceFiles.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

const char* const pchVersion = "Load Failed - Unrecognised file version";

class DeviceFileLimitsTest : public ::testing::Test {
 protected:
  std::string strPath(const char* pch) const { return m_cDir.strFile(pch); }
  CTempDir m_cDir;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore = std::make_unique<CCore>(&m_cPlatform);
};

TEST_F(DeviceFileLimitsTest, FilesTheFamilyNeverWritesAreRefused) {
  const char* const apchForms[NUM_FILE_FORMS] = {"library", "preset", "locked preset", "output channel"};
  ULONG32 ulID = 10;
  for (const SFamilyFiles& f : cFamilyFiles()) {
    CDevice* pc = f.fnMake(m_pcCore.get(), f.aulTypes[0], ++ulID);
    m_pcCore->vAddDevice(pc, 0, false);
    f.fnChange(pc);
    int iForms = 0;
    for (ULONG32 e = 0; e < NUM_FILE_FORMS; ++e) {
      const EDeviceFileForm eForm = static_cast<EDeviceFileForm>(e);
      SCOPED_TRACE(std::string(f.pchName) + " " + apchForms[e]);
      const std::string strFile = strPath("saved");
      const bool bLocked = eForm == FILE_LOCKED_PRESET;
      if (!f.fnSave(pc, bLocked ? FILE_PRESET : eForm, 1, wstrFromUTF8(strFile))) continue;
      ++iForms;
      const std::string strSaved = bLocked ? strLockedFromPreset(strReadFile(strFile)) : strReadFile(strFile);
      auto bLoad = [&](const std::string& strBytes, off_t lGrowTo = 0) {
        vWriteFile(strPath("case"), strBytes);
        if (lGrowTo) EXPECT_EQ(::truncate(strPath("case").c_str(), lGrowTo), 0);  // sparse: nothing to write
        return f.fnLoad(pc, eForm, 1, wstrFromUTF8(strPath("case")));
      };
      ASSERT_TRUE(bLoad(strSaved)) << "the file as saved loads";
      // The saved file and 32 MiB of zeros after it: read whole, it would load.
      EXPECT_FALSE(bLoad(strSaved, 32 << 20));
      std::string strVersion3 = strSaved;
      strVersion3[0] = 3;
      const size_t ulBoxes = m_cPlatform.cMessageBoxTexts().size();
      EXPECT_FALSE(bLoad(strVersion3));
      ASSERT_EQ(m_cPlatform.cMessageBoxTexts().size(), ulBoxes + 1);
      EXPECT_EQ(m_cPlatform.cMessageBoxTexts().back(), pchVersion);
      if (bLocked) {
        // A field of 5,000 Base64 characters (a password of 3,750 bytes).
        std::string strLong;
        {
          CXPArchive c(&strLong);
          c << static_cast<LONG32>(1);
          CXPString(std::string(5000, 'A')).vXPSerialise(&c);
        }
        const std::string strShort = strLockedFromPreset(strReadFile(strFile));
        EXPECT_FALSE(bLoad(strLong + strShort.substr(4 + 4 + 12)));
      }
    }
    EXPECT_GE(iForms, 3) << f.pchName;
    m_cPlatform.ulDrain();
  }
}

}  // namespace
}  // namespace vantor_test
