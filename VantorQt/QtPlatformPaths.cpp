/*
 * Answers the core's questions about folders from Qt's standard locations and the application's
 * own directory, as wide strings.
 */
#include "VantorQt/QtPlatformPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "VantorQt/QtStrings.h"

CQtPlatformPaths::CQtPlatformPaths(QString qstrResourceFolder) : m_qstrResourceFolder(std::move(qstrResourceFolder)) {}

std::wstring CQtPlatformPaths::wstrGetAppDataFolder() {
  const QString qstrBase = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // An empty base would turn the folder below into a relative path, created in the current
  // directory.
  if (qstrBase.isEmpty()) return std::wstring();
  QString qstrName = QCoreApplication::applicationName();
  if (qstrName.isEmpty()) qstrName = QStringLiteral("Vantor");
  const QString qstrFolder = QDir(qstrBase).filePath(qstrName);
  // mkpath also succeeds when the folder already exists, so an empty result here means that it
  // could not be created.
  if (!QDir().mkpath(qstrFolder)) return std::wstring();
  return wstrFromQString(qstrFolder);
}

std::wstring CQtPlatformPaths::wstrGetResourceFolder() {
  if (!m_qstrResourceFolder.isEmpty()) return wstrFromQString(m_qstrResourceFolder);
  return wstrFromQString(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources")));
}

std::wstring CQtPlatformPaths::wstrGetHomeFolder() { return wstrFromQString(QDir::homePath()); }

std::wstring CQtPlatformPaths::wstrGetTempFolder() {
  return wstrFromQString(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}
