/*
 * Turns the exception in flight into an error-box text and shows it through the installed dialog
 * service. When called off the main thread, the box is posted to the main thread.
 */
#include "platform/core/eventguard.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/core/dialogs.h"

namespace {
void ShowErrorBox(const QString& text) { DialogService::instance().message(MsgKind::Error, text, MsgButtons::Ok); }
}  // namespace

QString CurrentExceptionText() {
  try {
    // Rethrows the active exception so that the first matching clause below picks its text; with
    // no active exception, this calls std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Zu wenig Arbeitsspeicher");
  } catch (const std::length_error&) {
    // The standard library's "too large to allocate".
    return QStringLiteral("Zu wenig Arbeitsspeicher");
  } catch (const std::logic_error& e) {
    // std::length_error derives from std::logic_error, so its clause must stay above this one.
    return QStringLiteral("Unerwarteter Programmfehler: ") + QString::fromLocal8Bit(e.what());
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unerwarteter Programmfehler");
  }
}

void ShowUnexpectedError(const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no loop to post to, so the box is shown directly.
  if (app && QThread::currentThread() != app->thread()) {
    // Boxes belong to the main thread.
    QMetaObject::invokeMethod(
        app, [text] { ShowErrorBox(text); }, Qt::QueuedConnection);
    return;
  }
  ShowErrorBox(text);
}
