#pragma once
// The controls' platform services on Qt: the Shift state of the event being
// handled, the beep, and the in-place editor: a frameless line edit over the
// panel's widget whose validator keeps only the characters the control
// allows. Return and a lost focus commit, Escape cancels, Tab and Shift-Tab
// are caught before Qt's focus chain. The end is handed to the delegate from
// the event queue, after the field has gone, so the delegate may open the
// next editor at once.
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include "Core/Controls/ControlPlatform.h"

// While a panel view paints: the backing scale of the screen its window is
// on, which the graphs and layers then take (the primary screen's outside
// a paint). Main thread only; nests.
class CQtPaintScale {
 public:
  explicit CQtPaintScale(float fScale);
  ~CQtPaintScale();
  CQtPaintScale(const CQtPaintScale&) = delete;
  CQtPaintScale& operator=(const CQtPaintScale&) = delete;
  // 0 when no view is painting.
  static float fCurrent();

 private:
  float m_fOuter;
};

class CQtControlPlatform : public QObject, public CControlPlatform {
 public:
  // Becomes the controls' platform for its lifetime.
  explicit CQtControlPlatform(QObject* pcParent = nullptr);
  ~CQtControlPlatform() override;

  bool bIsShiftDown() override;
  void vBeep() override;
  bool bOpenInPlaceEditor(const SInPlaceEdit& sEdit, CInPlaceEditDelegate* pcDelegate) override;
  void vCloseInPlaceEditor(CInPlaceEditDelegate* pcDelegate) override;
  float fGetBackingScaleFactor() override;

  // The open field, or null; for tests and the views.
  QLineEdit* pcGetEditor() const { return m_pcEditor; }
  // Ends the open edit as the user can (called by the field).
  void vEndEdit(ULONG32 ulHow);

 private:
  CControlPlatform* m_pcOld = nullptr;
  QPointer<QLineEdit> m_pcEditor;
  CInPlaceEditDelegate* m_pcDelegate = nullptr;
  // Ends queued but not yet delivered; a closed delegate's entry is nulled.
  struct SPending {
    CInPlaceEditDelegate* pcDelegate;
  };
  std::vector<SPending*> m_cPending;
};
