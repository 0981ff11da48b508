#pragma once
// The one guard between Qt and the program: every event, timer and slot that
// Qt delivers goes through the application's notify(). An exception that
// leaves it is shown as an error box (through the dialog service) and the
// event loop goes on, instead of ending the program.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>

// The error box's text for the exception in flight; call it only inside a
// catch block. A library exception (the serial port's, the mail classes')
// gives its message, as the toolkit's default handler showed it; a lack of
// memory and the standard library's own faults get German texts.
QString CurrentExceptionText();

// Shows that text as an error box through the installed dialog service
// (DialogService::instance); from another thread than the program's main
// thread the box is handed over to the main thread's event loop.
void ShowUnexpectedError(const QString& text);

// Lets the waiting events run now, so that the windows stay painted and
// answer during a long step of the main thread.
inline void LetMessagesRun() { QCoreApplication::processEvents(); }

// The application class (QApplication or QCoreApplication) with the guard.
template <class App>
class GuardedApplication : public App {
 public:
  using App::App;

  bool notify(QObject* receiver, QEvent* event) override {
    QString text;
    try {
      return App::notify(receiver, event);
    } catch (...) {
      text = CurrentExceptionText();
    }
    // The box runs its own event loop: show it outside the catch block.
    ShowUnexpectedError(text);
    return false;
  }
};
