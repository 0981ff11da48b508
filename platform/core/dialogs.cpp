#include "platform/core/dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
DialogService*& Current() {
  static DialogService* current = nullptr;
  return current;
}

class StderrDialogService : public DialogService {
 public:
  MsgResult message(MsgKind, const QString& text, MsgButtons buttons, QWidget*) override {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
  }
};
}  // namespace

DialogService& DialogService::instance() {
  static StderrDialogService fallback;
  DialogService* s = Current();
  return s ? *s : fallback;
}

void DialogService::setInstance(DialogService* service) { Current() = service; }

void ReportException(const std::exception& e, QWidget* parent) {
  ReportError(QString::fromLocal8Bit(e.what()), parent);
}

void ReportError(const QString& text, QWidget* parent) {
  DialogService::instance().message(MsgKind::Error, text, MsgButtons::Ok, parent);
}

ScriptedDialogs::ScriptedDialogs() : previous_(Current()) { DialogService::setInstance(this); }

ScriptedDialogs::~ScriptedDialogs() { DialogService::setInstance(previous_); }

MsgResult ScriptedDialogs::message(MsgKind kind, const QString& text, MsgButtons buttons, QWidget*) {
  shown.push_back({kind, text, buttons});
  if (onShown) onShown(shown.back());
  if (holdMs > 0) {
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
  return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
}

QStringList ScriptedDialogs::texts() const {
  QStringList out;
  for (const auto& s : shown) out << s.text;
  return out;
}
