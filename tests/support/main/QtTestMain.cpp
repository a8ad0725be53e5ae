#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  // Test discovery runs this at build time with no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Each test process keeps its settings (recent files, window geometry) in a
  // home of its own, so tests running side by side never share them (Qt's
  // test mode also puts them below the home folder).
  std::string strConfig = (std::filesystem::temp_directory_path() / "vantor-qt-test-XXXXXX").string();
  const bool bOwnConfig = ::mkdtemp(strConfig.data()) != nullptr;
  if (bOwnConfig) {
    setenv("HOME", strConfig.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (strConfig + "/.config").c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int iResult = 0;
  {
    QApplication app(argc, argv);
    // As the application does: Qt takes the process locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    iResult = RUN_ALL_TESTS();
  }
  if (bOwnConfig) {
    std::error_code e;
    std::filesystem::remove_all(strConfig, e);
  }
  return iResult;
}
