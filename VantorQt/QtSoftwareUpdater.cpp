/*
 * Keeps the automatic-check choice in QSettings, read afresh on each call and true while nothing
 * is stored; starting a check only counts it and writes a trace line.
 */
#include "VantorQt/QtSoftwareUpdater.h"

#include <QSettings>

#include "Core/XPTrace.h"

CQtSoftwareUpdater::CQtSoftwareUpdater(const QString& strSettingsGroup)
    : m_strKey(strSettingsGroup + QStringLiteral("/AutomaticallyChecks")) {}

bool CQtSoftwareUpdater::bAutomaticallyChecksForUpdates() const {
  return QSettings().value(m_strKey, true).toBool();
}

void CQtSoftwareUpdater::vSetAutomaticallyChecksForUpdates(bool b) { QSettings().setValue(m_strKey, b); }

void CQtSoftwareUpdater::vCheckForUpdatesInBackground() {
  ++m_uChecks;
  vXPTrace("Update check: no update source is configured\n");
}
