#pragma once
// The folders of the core on Qt: QStandardPaths for the per-user folders.
#include <QString>

#include "Core/XPPlatformPaths.h"

class CQtPlatformPaths : public IXPPlatformPaths {
 public:
  // An empty resource folder means "resources" beside the executable.
  explicit CQtPlatformPaths(QString qstrResourceFolder = QString());

  // The generic data location followed by the application's name, created
  // when missing; empty when the platform gives no such location.
  std::wstring wstrGetAppDataFolder() override;
  std::wstring wstrGetResourceFolder() override;
  std::wstring wstrGetHomeFolder() override;
  std::wstring wstrGetTempFolder() override;

 private:
  QString m_qstrResourceFolder;
};
