// Test main: creates the Qt application object (with the program's guard
// against exceptions in event handlers) and points the settings store at a
// temporary folder that lives as long as the test program.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "platform/core/eventguard.h"
#include "platform/core/settingsstore.h"
#ifdef AC_TEST_CORE
#include <QCoreApplication>
using App = GuardedApplication<QCoreApplication>;
#else
#include <QApplication>
using App = GuardedApplication<QApplication>;
#endif

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
  SettingsStore::setBaseDirectory(configDir.path());
  App app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
