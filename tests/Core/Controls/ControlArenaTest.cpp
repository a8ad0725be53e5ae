// Controls made while a panel's arena scope is open live in the arena: they
// may be deleted in any order and by any owner before the panel goes, the
// panel deletes the rest, and controls made with no scope open come from
// the heap. Under the address sanitizer a use of a deleted arena control is
// still reported (the memory is poisoned).
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

// Counts destructors; the padding makes some controls bigger than a block.
template <size_t PAD>
class CCountedControl : public CProbeControl {
 public:
  CCountedControl(CBaseControlPanel* pc, int* piDestroyed)
      : CProbeControl(pc, "n", CXPRect(0, 0, 10, 10), CParamRef(1, 0, 0, 0, 0, 0), nullptr), m_piDestroyed(piDestroyed) {
    m_ac.fill(0x5A);
  }
  ~CCountedControl() override { ++*m_piDestroyed; }
  std::array<unsigned char, PAD> m_ac;

 private:
  int* m_piDestroyed;
};

class CArenaPanel : public CTestPanel {
 public:
  using CTestPanel::CTestPanel;
  CControlArena& cArena() { return m_cControlArena; }
};

bool bInside(const CControlArena& c, size_t ulBefore) { return c.ulBytesUsed() > ulBefore; }

TEST(ControlArenaTest, ArenaControlsDeletedInAnyOrderByAnyOwner) {
  int iDestroyed = 0;
  {
    CArenaPanel cPanel(nullptr);
    std::vector<CBaseControl*> vec;
    {
      const CControlArena::CScope cScope(cPanel.cArena());
      for (int i = 0; i < 40; ++i) {
        size_t ulBefore = cPanel.cArena().ulBytesUsed();
        CBaseControl* pc = i % 10 == 9 ? static_cast<CBaseControl*>(new CCountedControl<70000>(&cPanel, &iDestroyed))
                                       : new CCountedControl<200>(&cPanel, &iDestroyed);
        EXPECT_TRUE(bInside(cPanel.cArena(), ulBefore)) << i;
        vec.push_back(pc);
        cPanel.m_cControls.push_back(pc);
      }
    }
    // A control larger than a block gets one of its own.
    EXPECT_GE(cPanel.cArena().ulBlocks(), 5u);
    // Another owner deletes some, out of order; one of them holds the focus.
    cPanel.m_pcFocusControl = vec[17];
    for (int i : {17, 0, 39, 9, 21}) {
      cPanel.m_cControls.erase(std::find(cPanel.m_cControls.begin(), cPanel.m_cControls.end(), vec[i]));
      delete vec[i];
    }
    EXPECT_EQ(iDestroyed, 5);
    EXPECT_EQ(cPanel.m_pcFocusControl, nullptr);
    // The survivors are intact.
    for (int i : {1, 18, 38})
      EXPECT_EQ(static_cast<CCountedControl<200>*>(vec[i])->m_ac[199], 0x5A) << i;
  }
  EXPECT_EQ(iDestroyed, 40);  // the panel deleted the other 35, then freed the arena
}

TEST(ControlArenaTest, WithoutAScopeControlsComeFromTheHeap) {
  int iDestroyed = 0;
  CArenaPanel cPanel(nullptr), cOther(nullptr);
  {
    const CControlArena::CScope cScope(cPanel.cArena());
    {
      // Scopes nest: the inner arena serves until it closes.
      const CControlArena::CScope cInner(cOther.cArena());
      delete new CCountedControl<8>(&cOther, &iDestroyed);
      EXPECT_GT(cOther.cArena().ulBytesUsed(), 0u);
      EXPECT_EQ(cPanel.cArena().ulBytesUsed(), 0u);
    }
    EXPECT_EQ(CControlArena::pcActive(), &cPanel.cArena());
  }
  EXPECT_EQ(CControlArena::pcActive(), nullptr);
  const size_t ulUsed = cPanel.cArena().ulBytesUsed();
  auto* pc = new CCountedControl<8>(&cPanel, &iDestroyed);
  EXPECT_EQ(cPanel.cArena().ulBytesUsed(), ulUsed);
  delete pc;
  EXPECT_EQ(iDestroyed, 2);
}

TEST(ControlArenaTest, AReservedBlockHoldsWhatThePreviousPanelUsed) {
  int iDestroyed = 0;
  CArenaPanel cFirst(nullptr), cNext(nullptr);
  {
    const CControlArena::CScope cScope(cFirst.cArena());
    for (int i = 0; i < 3; ++i) cFirst.m_cControls.push_back(new CCountedControl<5000>(&cFirst, &iDestroyed));
  }
  cNext.cArena().vReserve(cFirst.cArena().ulBytesUsed());
  const CControlArena::CScope cScope(cNext.cArena());
  for (int i = 0; i < 3; ++i) cNext.m_cControls.push_back(new CCountedControl<5000>(&cNext, &iDestroyed));
  EXPECT_EQ(cNext.cArena().ulBlocks(), 1u);
  cNext.m_cControls.push_back(new CCountedControl<5000>(&cNext, &iDestroyed));  // one more than reserved
  EXPECT_EQ(cNext.cArena().ulBlocks(), 2u);
}

// Closing a system and opening one reuses the closed panels' blocks: the
// next panel's controls land in the memory of the last one's, not in new
// pages, and a panel with controls of a different size still fills its own.
TEST(ControlArenaTest, APanelAfterOneClosedReusesItsBlock) {
  int iDestroyed = 0;
  const void* pvFirst = nullptr;
  size_t ulUsed = 0;
  {
    CArenaPanel cFirst(nullptr);
    const CControlArena::CScope cScope(cFirst.cArena());
    for (int i = 0; i < 3; ++i) cFirst.m_cControls.push_back(new CCountedControl<7000>(&cFirst, &iDestroyed));
    pvFirst = cFirst.m_cControls.front();
    ulUsed = cFirst.cArena().ulBytesUsed();
  }
  EXPECT_EQ(iDestroyed, 3);
  // What else the program allocates meanwhile does not take the block.
  auto pcOther = std::make_unique_for_overwrite<std::max_align_t[]>(32768 / sizeof(std::max_align_t));
  ASSERT_NE(static_cast<const void*>(pcOther.get()), nullptr);
  CArenaPanel cNext(nullptr);
  cNext.cArena().vReserve(ulUsed);
  const CControlArena::CScope cScope(cNext.cArena());
  for (int i = 0; i < 3; ++i) cNext.m_cControls.push_back(new CCountedControl<7000>(&cNext, &iDestroyed));
  EXPECT_EQ(static_cast<const void*>(cNext.m_cControls.front()), pvFirst);
  EXPECT_EQ(cNext.cArena().ulBlocks(), 1u);
  for (CBaseControl* pc : cNext.m_cControls) EXPECT_EQ(static_cast<CCountedControl<7000>*>(pc)->m_ac[6999], 0x5A);
}

}  // namespace
}  // namespace vantor_test
