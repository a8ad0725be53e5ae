#pragma once
// What the controls and panels need of the platform: the Shift state of the
// event being handled, the system beep, and the in-place text editor that a
// control opens over itself. Declared here without any toolkit; VantorQt
// implements it (a line edit over the panel's view) and tests use a scripted
// implementation. Main thread only.
#include <functional>
#include <string>

#include "Core/XPAssert.h"
#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CBaseControlPanel;

// How an in-place edit ended.
enum : ULONG32 {
  XP_EDIT_COMMIT = 0,   // Return, or the field lost the focus
  XP_EDIT_CANCEL = 1,   // Escape: the text is thrown away
  XP_EDIT_TAB = 2,      // Tab: the text is applied, focus moves on
  XP_EDIT_BACKTAB = 3   // Shift-Tab: the text is applied, focus moves back
};

// Receives the text of an in-place edit. The platform calls vEditEnded on the
// main thread after the editor has ended and its field has been removed, so
// the receiver may open the next editor at once.
class CInPlaceEditDelegate {
 public:
  CInPlaceEditDelegate() = default;
  CInPlaceEditDelegate(const CInPlaceEditDelegate&) = delete;
  CInPlaceEditDelegate& operator=(const CInPlaceEditDelegate&) = delete;
  // Closes an editor still open for this delegate, without a call back, so
  // a control deleted while it is edited is never called.
  virtual ~CInPlaceEditDelegate();
  virtual void vEditEnded(const CXPString& strText, ULONG32 ulHow) = 0;
};

// One in-place edit: a field over rcFrame (panel coordinates) of the panel's
// view holding strText, with the selection given (a negative length selects
// everything); while the user types, characters outside strAllowed are
// removed (empty: any character).
struct SInPlaceEdit {
  CBaseControlPanel* pcPanel = nullptr;
  CXPRect rcFrame;
  CXPString strText;
  LONG32 lSelStart = 0;
  LONG32 lSelLength = -1;
  std::string strAllowed;
};

class CControlPlatform {
 public:
  virtual ~CControlPlatform() = default;
  // Whether Shift is held in the event being handled.
  virtual bool bIsShiftDown() = 0;
  virtual void vBeep() = 0;
  // Opens the editor; one editor at a time: an editor already open ends as
  // if it had lost the focus. False when no editor could be opened (the
  // panel has no view); the delegate is then not called.
  virtual bool bOpenInPlaceEditor(const SInPlaceEdit& sEdit, CInPlaceEditDelegate* pcDelegate) = 0;
  // Closes the delegate's editor, if open, without calling it back, and
  // drops an end not yet delivered.
  virtual void vCloseInPlaceEditor(CInPlaceEditDelegate* pcDelegate) = 0;
  // Pixels per unit of the main screen (1 standard, 2 high resolution): the
  // graphs render their cached backgrounds at this density.
  virtual float fGetBackingScaleFactor() { return 1.0f; }
};

// The platform in use; none until the application (or a test) sets one.
// Returns the one set before.
CControlPlatform* pcXPSetControlPlatform(CControlPlatform* pcPlatform);
CControlPlatform* pcXPGetControlPlatform();

// Shift state of the event being handled; false without a platform. The
// device families call it bIsShiftKeyDown: both names answer the same.
bool bIsShiftDown();
bool bIsShiftKeyDown();
void vXPBeep();
// 1 without a platform.
float fGetMainScreenBackingScaleFactor();
// False without a platform.
bool bXPOpenInPlaceEditor(const SInPlaceEdit& sEdit, CInPlaceEditDelegate* pcDelegate);

// Hands the edited text to a control's vSetTextAfterEdit unless the edit was
// cancelled; Tab only ends the edit. The delegate of the list controls and
// the sidebar's rack names: CLinkListControlDelegate and the others below.
template <class TControl>
class TTextAfterEditDelegate : public CInPlaceEditDelegate {
 public:
  TTextAfterEditDelegate() = default;
  explicit TTextAfterEditDelegate(TControl* pcParent) : m_pcParent(pcParent) {}
  void vSetParent(TControl* pcParent) { m_pcParent = pcParent; }
  TControl* pcGetParent() const { return m_pcParent; }
  void vEditEnded(const CXPString& strText, ULONG32 ulHow) override {
    if (ulHow == XP_EDIT_CANCEL) return;
    XP_ASSERT(m_pcParent);
    m_pcParent->vSetTextAfterEdit(strText);
  }

 private:
  TControl* m_pcParent = nullptr;  // not owned
};

class CLinkListControl;
class CSnapshotListControl;
class CSidebarView;
typedef TTextAfterEditDelegate<CLinkListControl> CLinkListControlDelegate;
typedef TTextAfterEditDelegate<CSnapshotListControl> CSnapshotListControlDelegate;
typedef TTextAfterEditDelegate<CSidebarView> CSidebarViewDelegate;
