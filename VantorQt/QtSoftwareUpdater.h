#pragma once
// The software-update choice: whether the program checks for updates by
// itself, kept in the user's settings. This build has no update source:
// a check is only counted and traced; nothing is downloaded or run.
#include <QString>

class CQtSoftwareUpdater {
 public:
  // strSettingsGroup: the QSettings group (tests use their own).
  explicit CQtSoftwareUpdater(const QString& strSettingsGroup = QStringLiteral("SoftwareUpdate"));

  // Whether this build knows where to look for updates (it does not); the
  // preferences say so and the start checks nothing.
  static constexpr bool bHasUpdateSource() { return false; }
  bool bAutomaticallyChecksForUpdates() const;
  void vSetAutomaticallyChecksForUpdates(bool b);
  void vCheckForUpdatesInBackground();
  unsigned uChecksStarted() const { return m_uChecks; }

 private:
  QString m_strKey;
  unsigned m_uChecks = 0;
};
