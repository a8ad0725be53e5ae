#pragma once
// Answers the program's dialogs and alerts without a nested loop: a test
// installs a script per dialog kind and records the alerts that came up.
// A controller dialog (CQtDialogController) is answered in place of its
// sheet; a family dialog (a plain QDialog run through CQtSheets::iExecModal)
// in place of its modal loop, its exec() code being the window's result.
// A family dialog without a script runs as usual.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <type_traits>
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
    m_cOldModal = CQtSheets::cSetModalRunner([this](QDialog& c, QWidget* pcParent, int& iCode) {
      if (!m_fnModal || !m_fnModal(c)) return false;
      m_cModalParents.push_back(pcParent);
      iCode = c.result();
      return true;
    });
  }
  ~CScriptedSheets() {
    CQtSheets::cSetSheetRunner(std::move(m_cOldSheet));
    CQtSheets::cSetAlertRunner(std::move(m_cOldAlert));
    CQtSheets::cSetModalRunner(std::move(m_cOldModal));
  }
  CScriptedSheets(const CScriptedSheets&) = delete;
  CScriptedSheets& operator=(const CScriptedSheets&) = delete;

  // Runs the script on a dialog of type T; other dialogs are left as they are.
  template <class T>
  void vOn(std::function<void(T&)> fn) {
    if constexpr (std::is_base_of_v<CQtDialogController, T>) {
      std::function<void(CQtDialogController&)> fnOld = std::move(m_fnSheet);
      m_fnSheet = [fn, fnOld](CQtDialogController& c) {
        if (T* p = dynamic_cast<T*>(&c))
          fn(*p);
        else if (fnOld)
          fnOld(c);
      };
    } else {
      static_assert(std::is_base_of_v<QDialog, T>, "a controller or a family dialog");
      std::function<bool(QDialog&)> fnOld = std::move(m_fnModal);
      m_fnModal = [fn, fnOld](QDialog& c) {
        if (T* p = dynamic_cast<T*>(&c)) {
          fn(*p);
          return true;
        }
        return fnOld ? fnOld(c) : false;
      };
    }
  }

  unsigned m_uSheets = 0;
  std::vector<ESheetParent> m_cParents;
  std::vector<QWidget*> m_cModalParents;  // of the family dialogs answered
  QStringList m_cAlerts;  // "text|informative|buttons"
  ULONG32 m_ulAlertAnswer = 1000;

 private:
  std::function<void(CQtDialogController&)> m_fnSheet;
  std::function<bool(QDialog&)> m_fnModal;
  CQtSheets::CSheetRunner m_cOldSheet;
  CQtSheets::CAlertRunner m_cOldAlert;
  CQtSheets::CModalRunner m_cOldModal;
};

}  // namespace vantor_test
