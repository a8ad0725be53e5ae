#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  // Test discovery runs this at build time with no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QApplication app(argc, argv);
  // As the application does: Qt takes the process locale from the environment.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
