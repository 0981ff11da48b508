/*
 * Keeps the installed DialogService in a static pointer and falls back to a service that prints
 * each text to stderr.
 */
#include "platform/core/dialogs.h"

#include <cstdio>
#include <utility>

namespace {
// A function-local static, so the pointer is zero before any caller reaches it.
DialogService*& Current() {
  static DialogService* current = nullptr;
  return current;
}

class StderrDialogService : public DialogService {
 public:
  MsgResult message(MsgKind, const QString& text, MsgButtons buttons, QWidget*) override {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Answers with the first button: Ok for an Ok box, Yes for every other button set.
    return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
  }
};
}  // namespace

DialogService& DialogService::instance() {
  static StderrDialogService fallback;
  DialogService* s = Current();
  return s ? *s : fallback;
}

DialogService* DialogService::setInstance(DialogService* service) { return std::exchange(Current(), service); }

void ReportException(DialogService& dialogs, const std::exception& e, QWidget* parent) {
  dialogs.message(MsgKind::Error, QString::fromLocal8Bit(e.what()), MsgButtons::Ok, parent);
}
