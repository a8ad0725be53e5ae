#pragma once
// The locking-options sheets: one check box per bit of a family's
// lock-option mask (set = the feature is disabled while the device is locked
// with a restricted control panel). OK answers the ticked boxes; Cancel the
// mask handed in, bit for bit, bits without a box included.
#include <QDialog>
#include <vector>

#include "Core/XPTypes.h"

class QCheckBox;

// One check box of a layout: its bit, its outlet name and its caption.
struct SLockOptionBox {
  ULONG32 ulBit;
  const char* pchOutlet;
  const char* pchCaption;
};

class LockingOptionsWindowController : public QDialog {
  Q_OBJECT

 public:
  ULONG32 result() const { return m_ulResult; }
  void setResult(ULONG32 ul) { m_ulResult = ul; }

  // The box of a bit, or null when the layout has none.
  QCheckBox* pcCheckForBit(ULONG32 ulBit) const;
  // The box with an outlet name ("disableEditInputGainsCheck" ...), or null.
  QCheckBox* pcCheck(const char* pchOutlet) const;
  const std::vector<QCheckBox*>& cChecks() const { return m_cChecks; }

  // --- actions ---
  void okPressed();
  void cancelPressed();
  void reject() override { cancelPressed(); }

 protected:
  LockingOptionsWindowController(ULONG32 ulRestrictionFlags, const char* pchTitle, const SLockOptionBox* psBoxes,
                                 size_t ulCount, QWidget* pcParent);

 private:
  ULONG32 m_ulRestrictionFlags;
  ULONG32 m_ulResult;
  std::vector<SLockOptionBox> m_cBoxes;
  std::vector<QCheckBox*> m_cChecks;  // parallel to m_cBoxes
};

class KarvoLockingOptionsWindowController : public LockingOptionsWindowController {
  Q_OBJECT
 public:
  explicit KarvoLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent = nullptr);
};

class BrumoLockingOptionsWindowController : public LockingOptionsWindowController {
  Q_OBJECT
 public:
  explicit BrumoLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent = nullptr);
};

class MorvaneLockingOptionsWindowController : public LockingOptionsWindowController {
  Q_OBJECT
 public:
  explicit MorvaneLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent = nullptr);
};

class TarvexLockingOptionsWindowController : public LockingOptionsWindowController {
  Q_OBJECT
 public:
  explicit TarvexLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent = nullptr);
};

// The sheet of a lock family (LOCK_FAMILY_*), or null for a family without one.
LockingOptionsWindowController* pcCreateLockingOptionsController(ULONG32 ulLockFamily, ULONG32 ulRestrictionFlags,
                                                                 QWidget* pcParent = nullptr);
