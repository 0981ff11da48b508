#include "platform/core/eventguard.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/core/dialogs.h"

namespace {
DialogService*& GuardDialogs() {
  static DialogService* current = nullptr;
  return current;
}

void ShowErrorBox(const QString& text) {
  if (DialogService* dialogs = GuardDialogs()) {
    dialogs->message(MsgKind::Error, text, MsgButtons::Ok);
    return;
  }
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
}  // namespace

DialogService* InstallUnexpectedErrorDialogs(DialogService* service) {
  return std::exchange(GuardDialogs(), service);
}

QString CurrentExceptionText() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Zu wenig Arbeitsspeicher");
  } catch (const std::length_error&) {
    // The standard library's "too large to allocate".
    return QStringLiteral("Zu wenig Arbeitsspeicher");
  } catch (const std::logic_error& e) {
    return QStringLiteral("Unerwarteter Programmfehler: ") + QString::fromLocal8Bit(e.what());
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unerwarteter Programmfehler");
  }
}

void ShowUnexpectedError(const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    // Boxes belong to the main thread.
    QMetaObject::invokeMethod(
        app, [text] { ShowErrorBox(text); }, Qt::QueuedConnection);
    return;
  }
  ShowErrorBox(text);
}
