// The delegate of the list controls and the sidebar: the text reaches the
// control unless the edit was cancelled; Tab only ends the edit.
#include "Core/Controls/ControlPlatform.h"
#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

// Runs in-place edits through a scripted platform and checks what the delegate hands to its
// control. CNamedList plays that control and records each text, so no call and a call with an
// empty text look different. Tests that open an editor create the platform first, then end the
// edit through its vEnd.
class CNamedList {
 public:
  void vSetTextAfterEdit(const CXPString& str) { m_cTexts.push_back(str.strGetString()); }
  std::vector<std::string> m_cTexts;
};

TEST(EditDelegate, TextReachesTheControlUnlessCancelled) {
  CScriptedControlPlatform cPlatform;
  CNamedList cList;
  TTextAfterEditDelegate<CNamedList> cDelegate(&cList);
  struct SCase {
    ULONG32 ulHow;
    bool bApplied;
  };
  const SCase asCases[] = {
      {XP_EDIT_COMMIT, true}, {XP_EDIT_CANCEL, false}, {XP_EDIT_TAB, true}, {XP_EDIT_BACKTAB, true}};
  for (const SCase& s : asCases) {
    // The list outlives each case; without this the committed text would still be there when the
    // cancel case expects none.
    cList.m_cTexts.clear();
    SInPlaceEdit sEdit;
    sEdit.strText = "Link 1";
    ASSERT_TRUE(bXPOpenInPlaceEditor(sEdit, &cDelegate));
    cPlatform.vEnd("Front fills", s.ulHow);
    EXPECT_EQ(cList.m_cTexts, s.bApplied ? std::vector<std::string>{"Front fills"} : std::vector<std::string>{})
        << s.ulHow;
  }
}

TEST(EditDelegate, ADelegateGoneBeforeTheEndIsNeverCalled) {
  CScriptedControlPlatform cPlatform;
  CNamedList cList;
  {
    // The inner scope destroys the delegate while its editor is open; cList lives on to show
    // whether a late call arrived.
    TTextAfterEditDelegate<CNamedList> cDelegate(&cList);
    ASSERT_TRUE(bXPOpenInPlaceEditor(SInPlaceEdit(), &cDelegate));
    EXPECT_TRUE(cPlatform.bEditorOpen());
  }
  EXPECT_FALSE(cPlatform.bEditorOpen());
  cPlatform.vEnd("late", XP_EDIT_COMMIT);
  EXPECT_TRUE(cList.m_cTexts.empty());
}

TEST(EditDelegate, WithoutAPlatformNothingOpens) {
  CNamedList cList;
  TTextAfterEditDelegate<CNamedList> cDelegate(&cList);
  // No scripted platform exists in this test, so opening answers false.
  EXPECT_FALSE(bXPOpenInPlaceEditor(SInPlaceEdit(), &cDelegate));
  EXPECT_FALSE(bIsShiftDown());
  vXPBeep();  // nothing to do
}

TEST(EditDeathTest, ADelegateWithoutItsControlIsAProgrammingError) {
  TTextAfterEditDelegate<CNamedList> cDelegate;
  // The death message must contain the null member's name.
  EXPECT_DEATH(cDelegate.vEditEnded("x", XP_EDIT_COMMIT), "m_pcParent");
}

}  // namespace
}  // namespace vantor_test
