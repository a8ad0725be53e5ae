#pragma once
// The folders the core needs from the platform. The platform layer installs
// its implementation at start; tests install one with folders of their own.
#include <string>
#include <utility>

class IXPPlatformPaths {
 public:
  virtual ~IXPPlatformPaths() = default;
  // The per-user application-data folder (preferences, log), created when
  // missing; empty when the platform gives none.
  virtual std::wstring wstrGetAppDataFolder() = 0;
  // The folder holding the application's resources (images, "Firmware").
  virtual std::wstring wstrGetResourceFolder() = 0;
  // The user's home folder.
  virtual std::wstring wstrGetHomeFolder() = 0;
  // The per-user temporary folder.
  virtual std::wstring wstrGetTempFolder() = 0;
};

// The installed folders; returns the previous ones. Not owned.
IXPPlatformPaths* pcXPSetPlatformPaths(IXPPlatformPaths* pcPaths);
// Null until the platform (or a test) installs one.
IXPPlatformPaths* pcXPGetPlatformPaths();

// Fixed folders given by the caller (tests, tools).
class CXPFixedPlatformPaths : public IXPPlatformPaths {
 public:
  CXPFixedPlatformPaths(std::wstring wstrAppData, std::wstring wstrResources, std::wstring wstrHome = L"",
                        std::wstring wstrTemp = L"")
      : m_wstrAppData(std::move(wstrAppData)),
        m_wstrResources(std::move(wstrResources)),
        m_wstrHome(std::move(wstrHome)),
        m_wstrTemp(std::move(wstrTemp)) {}
  std::wstring wstrGetAppDataFolder() override { return m_wstrAppData; }
  std::wstring wstrGetResourceFolder() override { return m_wstrResources; }
  std::wstring wstrGetHomeFolder() override { return m_wstrHome; }
  std::wstring wstrGetTempFolder() override { return m_wstrTemp; }

 private:
  std::wstring m_wstrAppData;
  std::wstring m_wstrResources;
  std::wstring m_wstrHome;
  std::wstring m_wstrTemp;
};
