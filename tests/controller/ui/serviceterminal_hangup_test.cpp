// The service terminal when the cable is pulled: the controller's last
// line before it still shows.
#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/settingsstore.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "serialport/ui/serterminal.h"
#include "tests/common/controls.h"
#include "tests/common/ptypair.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"

namespace {

using testutil::WaitUntil;

std::string Row(TSerTerminal& term, int y) {
  std::string s;
  for (int x = 1; x <= term.Columns(); ++x) {
    const char c = term.Buffer().GetChar(x, y).Ch;
    s += c ? c : ' ';
  }
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The controller is at the other end of a pseudo-terminal. The terminal's
// first screen update is slow; meanwhile the controller sends its last
// line, and then the cable is pulled.
TEST(ServiceTerminalHangUp, LastLineBeforeAPulledCableShows) {
  testutil::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  ScopedSerPortLister lister{[&] { return std::vector<std::string>{pty.portName()}; }};
  ScriptedDialogs dialogs;
  QFile::remove(SettingsStore::filePath());
  StartProgram(dialogs);
  State().Settings.CommandDelay = 0;
  State().Settings.PortName = QString::fromStdString(pty.portName());
  MainPeer().onActivate();  // opens the command port
  TSerPort& port = CommandPort();
  ASSERT_TRUE(port.Connected());
  TSerTerminal* terminal = testutil::Control<TSerTerminal>(*Windows().serviceTerminal, "SerTerminal1");
  ASSERT_NE(terminal, nullptr);
  TSerTerminal& term = *terminal;

  // Registered after the terminal: it gets each block after the terminal
  // has drawn it, and holds up the first one.
  int deliveries = 0;
  bool hangUpSeen = false;
  TSerLink slowScreen;
  slowScreen.OnRxBuf = [&](TCustomSerPort& p, const char*, int32_t) {
    if (++deliveries > 1) return;
    pty.send("Letzte Zeile\r\n");
    const bool queued = WaitUntil([&] { return p.InputCount() == 14; });
    pty.closeMaster();
    hangUpSeen = queued && WaitUntil([&] {
                   try {
                     p.ApplyTimeouts();
                     return false;
                   } catch (const ESerPort&) {
                     return true;
                   }
                 });
  };
  port.RegisterLink(&slowScreen);
  ASSERT_TRUE(pty.send("OK\r\n"));
  testutil::PumpUntil([&] { return Row(term, 2) == "Letzte Zeile"; }, 5000);
  EXPECT_TRUE(hangUpSeen) << "the line came and the port saw the hang-up during the first update";
  EXPECT_EQ(Row(term, 1), "OK");
  EXPECT_EQ(Row(term, 2), "Letzte Zeile");
  port.UnRegisterLink(&slowScreen);
  StopProgram();
}

}  // namespace
