#pragma once
// The start of every window benchmark program: no screen needed, and the
// settings in a folder of their own instead of the user's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "platform/core/settingsstore.h"

// Runs the benchmarks that the command line selects inside a running
// application; `before` and `after` run around them.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& before = {},
                               const std::function<void()>& after = {}) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
  SettingsStore::setBaseDirectory(configDir.path());
  QApplication app(argc, argv);
  if (before) before();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (after) after();
  return 0;
}
