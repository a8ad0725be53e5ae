#pragma once
// Answers the program's dialogs and alerts without a nested loop: a test
// installs a script per dialog kind and records the alerts that came up.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "VantorQt/QtSheets.h"

namespace vantor_test {

class CScriptedSheets {
 public:
  CScriptedSheets() {
    m_cOldSheet = CQtSheets::cSetSheetRunner([this](CQtDialogController& c, ESheetParent e) {
      ++m_uSheets;
      m_cParents.push_back(e);
      if (m_fnSheet) m_fnSheet(c);
    });
    m_cOldAlert = CQtSheets::cSetAlertRunner([this](const SQtAlert& s, ESheetParent) {
      m_cAlerts.push_back(s.strText + "|" + s.strInformative + "|" + s.cButtons.join(","));
      return m_ulAlertAnswer;
    });
  }
  ~CScriptedSheets() {
    CQtSheets::cSetSheetRunner(std::move(m_cOldSheet));
    CQtSheets::cSetAlertRunner(std::move(m_cOldAlert));
  }
  CScriptedSheets(const CScriptedSheets&) = delete;
  CScriptedSheets& operator=(const CScriptedSheets&) = delete;

  // Runs the script on a dialog of type T; other dialogs are left as they are.
  template <class T>
  void vOn(std::function<void(T&)> fn) {
    std::function<void(CQtDialogController&)> fnOld = std::move(m_fnSheet);
    m_fnSheet = [fn, fnOld](CQtDialogController& c) {
      if (T* p = dynamic_cast<T*>(&c))
        fn(*p);
      else if (fnOld)
        fnOld(c);
    };
  }

  unsigned m_uSheets = 0;
  std::vector<ESheetParent> m_cParents;
  QStringList m_cAlerts;  // "text|informative|buttons"
  ULONG32 m_ulAlertAnswer = 1000;

 private:
  std::function<void(CQtDialogController&)> m_fnSheet;
  CQtSheets::CSheetRunner m_cOldSheet;
  CQtSheets::CAlertRunner m_cOldAlert;
};

}  // namespace vantor_test
