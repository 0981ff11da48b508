/*
 * Records each box, passes it to onShown, optionally holds it open for holdMs, then answers from
 * the queued results.
 */
#include "tests/support/scripteddialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

ScriptedDialogs::ScriptedDialogs() : previous_(DialogService::setInstance(this)) {}

ScriptedDialogs::~ScriptedDialogs() { DialogService::setInstance(previous_); }

MsgResult ScriptedDialogs::message(MsgKind kind, const QString& text, MsgButtons buttons, QWidget*) {
  shown.push_back({kind, text, buttons});
  if (onShown) onShown(shown.back());
  if (holdMs > 0) {
    // Without an application object there is no event loop to run, so the thread just sleeps.
    if (QCoreApplication::instance()) {
      QEventLoop loop;
      QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
      loop.exec();
    } else {
      QThread::msleep(static_cast<unsigned long>(holdMs));
    }
  }
  if (!answers_.empty()) {
    const MsgResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  // With an empty queue an Ok-only box answers Ok and any other button set answers Yes.
  return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
}

QStringList ScriptedDialogs::texts() const {
  QStringList out;
  for (const auto& s : shown) out << s.text;
  return out;
}
