#pragma once
// The controls' platform services for tests: the Shift state is set by the
// test, beeps are counted, and an opened in-place editor is held until the
// test ends it with a text and a way of ending (as the user would).
#include <string>
#include <vector>

#include "Core/Controls/ControlPlatform.h"

namespace vantor_test {

class CScriptedControlPlatform : public CControlPlatform {
 public:
  CScriptedControlPlatform() { m_pcOld = pcXPSetControlPlatform(this); }
  ~CScriptedControlPlatform() override { pcXPSetControlPlatform(m_pcOld); }

  bool bIsShiftDown() override { return m_bShift; }
  void vBeep() override { ++m_iBeeps; }
  bool bOpenInPlaceEditor(const SInPlaceEdit& sEdit, CInPlaceEditDelegate* pcDelegate) override {
    if (m_pcDelegate) vEnd(m_sEdit.strText.strRef(), XP_EDIT_COMMIT);  // the old one loses the focus
    m_sEdit = sEdit;
    m_pcDelegate = pcDelegate;
    m_cOpened.push_back(sEdit);
    return true;
  }
  void vCloseInPlaceEditor(CInPlaceEditDelegate* pcDelegate) override {
    if (m_pcDelegate == pcDelegate) m_pcDelegate = nullptr;
  }

  bool bEditorOpen() const { return m_pcDelegate != nullptr; }
  const SInPlaceEdit& sEdit() const { return m_sEdit; }
  // Ends the open edit as the user did: the text typed (already filtered by
  // the allowed characters) and how.
  void vEnd(const std::string& strTyped, ULONG32 ulHow) {
    CInPlaceEditDelegate* pc = m_pcDelegate;
    if (!pc) return;
    m_pcDelegate = nullptr;
    std::string strKept;
    for (char ch : strTyped)
      if (m_sEdit.strAllowed.empty() || m_sEdit.strAllowed.find(ch) != std::string::npos) strKept += ch;
    pc->vEditEnded(CXPString(strKept), ulHow);
  }

  bool m_bShift = false;
  int m_iBeeps = 0;
  std::vector<SInPlaceEdit> m_cOpened;

 private:
  CControlPlatform* m_pcOld = nullptr;
  CInPlaceEditDelegate* m_pcDelegate = nullptr;
  SInPlaceEdit m_sEdit;
};

}  // namespace vantor_test
