// Sends a log by SMTP through the log's mailer in a process whose address
// space the test caps (prlimit), and tells what the user saw.
// Usage: test_mailer_memory <exhaust|count>
// Writes "ready <VmSize in kB>" and waits for a line on its standard input
// (the test caps the address space meanwhile). Then it sends, writes one
// line "box <text>" for each box shown, "enabled <0|1>" for the window,
// "cursor <0|1>" for a wait cursor left behind, "calls <n>" for the
// client's calls, and ends with 0. An exception that leaves the send is
// written as "escaped <what>".
// "exhaust": the client takes every byte the address space still has and
// then fails for want of memory, as a sending does that runs out of it;
// what it took is given back when its thread ends.
// "count": the client only counts its calls.

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "mail/core/smtpclient.h"
#include "platform/core/uiservices.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedfiledialogs.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programinfo.h"
#include "workbench/core/programstate.h"
#include "workbench/core/settings.h"
#include "workbench/ui/logmailer.h"

namespace {
// What the exhausting client took, block by block (each block holds the
// address of the one before); freed when the thread that took it ends.
struct Hoard {
  void* last = nullptr;
  ~Hoard() {
    while (last) {
      void* previous = *static_cast<void**>(last);
      std::free(last);
      last = previous;
    }
  }
  void TakeAll() {
    const auto take = [this](size_t size) {
      while (void* p = std::malloc(size)) {
        *static_cast<void**>(p) = last;
        last = p;
      }
    };
    for (size_t size = size_t{1} << 32; size > 4096; size /= 2) take(size);
    for (size_t size = 4096; size >= 16; size -= 16) take(size);
  }
};
thread_local Hoard tHoard;

class ExhaustingClient : public SmtpClient {
 public:
  explicit ExhaustingClient(bool exhaust) : exhaust_(exhaust) {}
  void Send(const SmtpServer&, const SmtpMessage&) override {
    ++calls;
    if (!exhaust_) return;
    tHoard.TakeAll();
    throw std::bad_alloc();
  }
  int calls = 0;

 private:
  bool exhaust_;
};

long VmSizeKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::atol(line.c_str() + 7);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  if (mode != "exhaust" && mode != "count") return 2;
  QApplication app(argc, argv);
  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  ProgramState state;
  ProgramSettings& s = state.Settings;
  s.SenderEmail = QStringLiteral("meier@example.org");
  s.MailServer = QStringLiteral("smtp.example.org");
  s.MailPort = 25;
  s.MailAuth = 0;
  s.MailSendType = 0;
  s.ServiceMailAddress = QStringLiteral("werkstatt@example.org");
  LogDocument log;
  QWidget window;
  LogMailer mailer(UiServices{dialogs, files}, state, programinfo::ProgramTexts{}, log, nullptr);
  auto client = std::make_shared<ExhaustingClient>(mode == "exhaust");
  mailer.SetSmtpClient(client);

  std::printf("ready %ld\n", VmSizeKib());
  std::fflush(stdout);
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return 3;

  try {
    mailer.Send(&window);
  } catch (const std::exception& e) {
    std::printf("escaped %s\n", e.what());
  } catch (...) {
    std::printf("escaped\n");
  }
  for (const ScriptedDialogs::Shown& shown : dialogs.shown) std::printf("box %s\n", shown.text.toUtf8().constData());
  std::printf("enabled %d\ncursor %d\ncalls %d\n", window.isEnabled() ? 1 : 0, QApplication::overrideCursor() ? 1 : 0,
              client->calls);
  std::fflush(stdout);
  return 0;
}
