// The pictures the families' panels share are read once for the program:
// emptying the system (New, or the Open of a file) and filling it again
// reads none of them again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Device.h"
#include "support/EveryFamily.h"
#include "support/TestImages.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// One type of each family, as a mixed system holds them.
const ULONG32 g_aulTypes[] = {201, 301, 501, 521, 208, 502, 401};

class SharedPicturesTest : public ::testing::Test, public CEveryFamilySystem {
 protected:
  void SetUp() override { vStart(true); }
  void TearDown() override { vEnd(); }
  void vAddOfEach() {
    for (ULONG32 ul : g_aulTypes) {
      CDevice* pc = m_pcCore->pcCreateAndAddDevice(ul, "");
      ASSERT_NE(nullptr, pc) << ul;
      ASSERT_NE(nullptr, pc->pcGetControlPanel()) << ul;
    }
    m_cPlatform.ulDrain();
  }

  CTestImageLoader m_cImages{true};
};

TEST_F(SharedPicturesTest, SurviveANewAndAnOpen) {
  vAddOfEach();
  const size_t ulRead = m_cImages.m_vecNamedRequests.size();
  ASSERT_GT(ulRead, 0u);
  CXPImage* pcKnob = CCorvelControlPanel::pcGetSharedImage("FaderKnobRed");
  ASSERT_NE(nullptr, pcKnob);
  CTempDir cDir;
  const std::wstring strPath = cDir.wstrFile("mixed.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));

  m_pcCore->vNewSystem(false);
  m_cPlatform.ulDrain();
  EXPECT_EQ(0u, m_pcCore->ulGetNumDevices());
  EXPECT_EQ(pcKnob, CCorvelControlPanel::pcGetSharedImage("FaderKnobRed"));
  vAddOfEach();
  EXPECT_EQ(ulRead, m_cImages.m_vecNamedRequests.size());

  ASSERT_TRUE(m_pcCore->bOpenFile(strPath));
  m_cPlatform.ulDrain();
  EXPECT_EQ(std::size(g_aulTypes), m_pcCore->ulGetNumDevices());
  EXPECT_EQ(ulRead, m_cImages.m_vecNamedRequests.size());
  EXPECT_EQ(pcKnob, CCorvelControlPanel::pcGetSharedImage("FaderKnobRed"));
}

}  // namespace
}  // namespace vantor_test
