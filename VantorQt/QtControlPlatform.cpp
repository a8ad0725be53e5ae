/*
 * Installs itself as the platform object of the controls and runs their in-place text editor. One
 * editor is open at a time, held with its delegate in m_pcEditor and m_pcDelegate. Keys and focus
 * loss in the field lead to vEndEdit, which takes the text, clears that state, and queues the
 * delegate call. vCloseInPlaceEditor instead drops the field without a result and also silences
 * ends still in the queue. A separate main-thread value carries the paint scale.
 */
#include "VantorQt/QtControlPlatform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "Core/Controls/BaseControlPanel.h"

namespace {

// Removes every character that is not in the allowed set as the user types.
class CCharacterFilter : public QValidator {
 public:
  CCharacterFilter(const QString& strAllowed, QObject* pcParent) : QValidator(pcParent), m_strAllowed(strAllowed) {}
  // Rewrites the text in place instead of refusing it, so pasted text keeps its allowed
  // characters. The cursor moves back by the number of characters removed before it: with digits
  // allowed, "1a2" and cursor 3 become "12" and cursor 2.
  State validate(QString& str, int& iPos) const override {
    QString strKept;
    int iNewPos = 0;
    for (int i = 0; i < str.size(); ++i) {
      if (m_strAllowed.contains(str[i])) {
        strKept += str[i];
        if (i < iPos) ++iNewPos;
      }
    }
    str = strKept;
    iPos = iNewPos;
    return Acceptable;
  }

 private:
  QString m_strAllowed;
};

class CInPlaceLineEdit : public QLineEdit {
 public:
  CInPlaceLineEdit(CQtControlPlatform* pcPlatform, QWidget* pcParent) : QLineEdit(pcParent), m_pcPlatform(pcPlatform) {}

 protected:
  // Tab has to be caught here, because QWidget::event uses it to move the focus before
  // keyPressEvent would see it.
  bool event(QEvent* pcEvent) override {
    if (pcEvent->type() == QEvent::KeyPress) {
      switch (static_cast<QKeyEvent*>(pcEvent)->key()) {
        case Qt::Key_Tab: m_pcPlatform->vEndEdit(XP_EDIT_TAB); return true;
        case Qt::Key_Backtab: m_pcPlatform->vEndEdit(XP_EDIT_BACKTAB); return true;
        case Qt::Key_Escape: m_pcPlatform->vEndEdit(XP_EDIT_CANCEL); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: m_pcPlatform->vEndEdit(XP_EDIT_COMMIT); return true;
        default: break;
      }
    }
    // The shortcut override of Escape would otherwise reach a window's actions.
    if (pcEvent->type() == QEvent::ShortcutOverride) {
      const int iKey = static_cast<QKeyEvent*>(pcEvent)->key();
      if (iKey == Qt::Key_Escape || iKey == Qt::Key_Tab || iKey == Qt::Key_Backtab) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
        // switch above then handles.
        pcEvent->accept();
        return true;
      }
    }
    return QLineEdit::event(pcEvent);
  }
  void focusOutEvent(QFocusEvent* pcEvent) override {
    QLineEdit::focusOutEvent(pcEvent);
    // Another window or a menu taking the focus for a while does not end the edit.
    const Qt::FocusReason eReason = pcEvent->reason();
    if (eReason == Qt::ActiveWindowFocusReason || eReason == Qt::PopupFocusReason) return;
    // While vEndEdit hides the field it may lose the focus too, but by then it is no longer the
    // current editor, so the edit does not end twice.
    if (m_pcPlatform->pcGetEditor() == this) m_pcPlatform->vEndEdit(XP_EDIT_COMMIT);
  }

 private:
  CQtControlPlatform* m_pcPlatform;
};

}  // namespace

CQtControlPlatform::CQtControlPlatform(QObject* pcParent) : QObject(pcParent) {
  // The former platform is kept and put back by the destructor, so nested platforms must be
  // destroyed in reverse order.
  m_pcOld = pcXPSetControlPlatform(this);
}

CQtControlPlatform::~CQtControlPlatform() {
  pcXPSetControlPlatform(m_pcOld);
  // The field is a child of the panel's widget, not of this object, and it holds a plain pointer
  // to the platform, so it must not outlive it.
  delete m_pcEditor.data();
  // Queued ends whose context is this object are dropped with it.
  for (SPending* ps : m_cPending) delete ps;
}

bool CQtControlPlatform::bIsShiftDown() {
  return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

void CQtControlPlatform::vBeep() { QApplication::beep(); }

namespace {
float& fPaintScale() {
  static float s_f = 0.0f;
  return s_f;
}
}  // namespace

// Each scope saves the value it replaces: a paint at 2.0 inside one at 1.0 puts 1.0 back when it
// ends, and the outermost puts back 0.
CQtPaintScale::CQtPaintScale(float fScale) : m_fOuter(fPaintScale()) { fPaintScale() = fScale; }
CQtPaintScale::~CQtPaintScale() { fPaintScale() = m_fOuter; }
float CQtPaintScale::fCurrent() { return fPaintScale(); }

float CQtControlPlatform::fGetBackingScaleFactor() {
  if (CQtPaintScale::fCurrent() > 0.0f) return CQtPaintScale::fCurrent();
  const QScreen* pcScreen = QGuiApplication::primaryScreen();
  return pcScreen ? static_cast<float>(pcScreen->devicePixelRatio()) : 1.0f;
}

bool CQtControlPlatform::bOpenInPlaceEditor(const SInPlaceEdit& sEdit, CInPlaceEditDelegate* pcDelegate) {
  // The panel's parent must be a QWidget as well, since the field becomes its child; otherwise no
  // editor opens and the answer is false.
  QWidget* pcView = sEdit.pcPanel ? dynamic_cast<QWidget*>(sEdit.pcPanel->pcGetParentOrNull()) : nullptr;
  if (!pcView || !pcDelegate) return false;
  // The earlier delegate hears of this commit only from the queue, after the new field is open.
  // Its pointer is kept in m_cPending, so replacing m_pcDelegate below does not lose it.
  if (m_pcEditor) vEndEdit(XP_EDIT_COMMIT);  // one editor at a time

  CInPlaceLineEdit* pcEdit = new CInPlaceLineEdit(this, pcView);
  pcEdit->setFrame(false);
  pcEdit->setAutoFillBackground(true);
  QPalette cPalette = pcEdit->palette();
  cPalette.setColor(QPalette::Base, Qt::white);
  cPalette.setColor(QPalette::Window, Qt::white);
  cPalette.setColor(QPalette::Text, Qt::black);
  pcEdit->setPalette(cPalette);
  pcEdit->setGeometry(sEdit.rcFrame.left, sEdit.rcFrame.top, sEdit.rcFrame.lGetWidth(), sEdit.rcFrame.lGetHeight());
  if (!sEdit.strAllowed.empty()) pcEdit->setValidator(new CCharacterFilter(QString::fromStdString(sEdit.strAllowed), pcEdit));
  pcEdit->setText(QString::fromStdString(sEdit.strText.strRef()));
  // A negative length asks for the whole text to be selected.
  if (sEdit.lSelLength < 0)
    pcEdit->selectAll();
  else
    pcEdit->setSelection(sEdit.lSelStart, sEdit.lSelLength);
  m_pcEditor = pcEdit;
  m_pcDelegate = pcDelegate;
  pcEdit->show();
  pcEdit->setFocus(Qt::OtherFocusReason);
  return true;
}

void CQtControlPlatform::vEndEdit(ULONG32 ulHow) {
  QLineEdit* pcEdit = m_pcEditor;
  if (!pcEdit) return;
  const std::string strText = pcEdit->text().toStdString();
  // The delegate pointer sits in a heap record shared by m_cPending and the queued call, so that
  // vCloseInPlaceEditor can null it before the call runs.
  SPending* ps = new SPending{m_pcDelegate};
  m_cPending.push_back(ps);
  // Cleared before the field is hidden, so that a focus loss caused by hiding finds no open edit.
  m_pcEditor = nullptr;
  m_pcDelegate = nullptr;
  pcEdit->hide();
  // Deletion is deferred because this call can come from inside the field's own event handler.
  pcEdit->deleteLater();
  // From the queue: the field is gone and the platform is done with it.
  QTimer::singleShot(0, this, [this, ps, strText, ulHow]() {
    // The record leaves the list and is freed before the delegate runs, so the delegate can open
    // or close editors without touching it.
    m_cPending.erase(std::remove(m_cPending.begin(), m_cPending.end(), ps), m_cPending.end());
    CInPlaceEditDelegate* pcDelegate = ps->pcDelegate;
    delete ps;
    if (pcDelegate) pcDelegate->vEditEnded(CXPString(strText), ulHow);
  });
}

void CQtControlPlatform::vCloseInPlaceEditor(CInPlaceEditDelegate* pcDelegate) {
  if (m_pcEditor && m_pcDelegate == pcDelegate) {
    QLineEdit* pcEdit = m_pcEditor;
    m_pcEditor = nullptr;
    m_pcDelegate = nullptr;
    pcEdit->hide();
    pcEdit->deleteLater();
  }
  // After this loop no queued end can reach the delegate, so its owner may destroy it once this
  // call returns.
  for (SPending* ps : m_cPending)
    if (ps->pcDelegate == pcDelegate) ps->pcDelegate = nullptr;
}
