// Test main of the window-system tests: starts an X server of its own
// (Xvfb) and the application on the xcb platform. Without a server (Xvfb
// missing or not starting) the application runs offscreen and each test
// skips. Listing the tests starts no server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/eventguard.h"
#include "platform/core/settingsstore.h"
#include "tests/workbench/xcb/xserver.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
  SettingsStore::setBaseDirectory(configDir.path());
  std::unique_ptr<xtest::VirtualServer> server;
  if (!GTEST_FLAG_GET(list_tests)) server = std::make_unique<xtest::VirtualServer>();
  if (server && server->ok()) {
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else {
    if (server) std::fprintf(stderr, "No X server for the window-system tests: %s\n", server->why().c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  int rc = 0;
  {
    GuardedApplication<QApplication> app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  return rc;
}
