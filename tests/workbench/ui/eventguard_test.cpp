// No exception reaches Qt's event loop: whatever a timer, a slot or an event
// handler throws ends as an error box, and the loop goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <new>
#include <stdexcept>

#include "serialport/core/serport.h"
#include "tests/support/scripteddialogs.h"

namespace {

using Thrower = std::function<void()>;

// A window that throws from its key handler.
class ThrowingWidget : public QWidget {
 public:
  explicit ThrowingWidget(Thrower t) : throw_(std::move(t)) {}

 protected:
  void keyPressEvent(QKeyEvent*) override { throw_(); }

 private:
  Thrower throw_;
};

struct Case {
  const char* name;
  Thrower thrower;
  QString text;
};

std::vector<Case> Cases() {
  return {
      {"serial port", [] { throw ESerPort(serport_error::kRegistryError, 2); },
       QString::fromLocal8Bit(ESerPort(serport_error::kRegistryError, 2).what())},
      {"library message", [] { throw std::runtime_error("Verbindung fehlgeschlagen"); },
       QStringLiteral("Verbindung fehlgeschlagen")},
      {"no memory", [] { throw std::bad_alloc(); }, QStringLiteral("Zu wenig Arbeitsspeicher")},
      {"too large", [] { throw std::length_error("vector::reserve"); }, QStringLiteral("Zu wenig Arbeitsspeicher")},
      {"program fault", [] { throw std::out_of_range("LineList::at: line 0 of 0"); },
       QStringLiteral("Unerwarteter Programmfehler: LineList::at: line 0 of 0")},
      {"no exception class", [] { throw 42; }, QStringLiteral("Unerwarteter Programmfehler")},
  };
}

// Each way Qt calls in, for each kind of exception: one error box with the
// text, and the event loop runs on to its end.
TEST(EventGuard, ExceptionsFromQtEntriesBecomeAnErrorBox) {
  const struct {
    const char* name;
    std::function<void(const Thrower&, QWidget& parent)> start;
  } entries[] = {
      {"timer", [](const Thrower& t, QWidget&) { QTimer::singleShot(0, t); }},
      {"slot of a button",
       [](const Thrower& t, QWidget& parent) {
         auto* button = new QPushButton(&parent);
         QObject::connect(button, &QPushButton::clicked, t);
         QTimer::singleShot(0, button, &QPushButton::click);
       }},
      {"key handler",
       [](const Thrower& t, QWidget& parent) {
         auto* w = new ThrowingWidget(t);
         w->setParent(&parent);
         QCoreApplication::postEvent(w,
                                     new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
       }},
  };
  for (const auto& entry : entries) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(entry.name) + ", " + c.name);
      ScriptedDialogs dialogs;
      QWidget parent;
      entry.start(c.thrower, parent);
      bool wentOn = false;
      QEventLoop loop;
      QTimer::singleShot(20, &loop, [&] {
        wentOn = true;
        loop.quit();
      });
      EXPECT_NO_THROW(loop.exec());
      EXPECT_TRUE(wentOn);
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
      EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
      EXPECT_EQ(dialogs.shown[0].text, c.text);
    }
  }
}

// A handler that throws while its box is open (a second failure in the
// box's own event loop) gives a second box, and both loops end normally.
TEST(EventGuard, FailureInsideTheBoxOfAnotherOne) {
  ScriptedDialogs dialogs;
  int boxes = 0;
  dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
    if (++boxes > 1) return;
    QEventLoop inner;
    QTimer::singleShot(0, [] { throw std::runtime_error("zweiter Fehler"); });
    QTimer::singleShot(10, &inner, &QEventLoop::quit);
    inner.exec();
  };
  QEventLoop loop;
  QTimer::singleShot(0, [] { throw std::runtime_error("erster Fehler"); });
  QTimer::singleShot(30, &loop, &QEventLoop::quit);
  EXPECT_NO_THROW(loop.exec());
  EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("erster Fehler"), QStringLiteral("zweiter Fehler")}));
}

// A timer of a worker thread that throws: the box comes up on the main
// thread, and the worker's loop goes on.
TEST(EventGuard, FailureInAWorkerThreadShowsOnTheMainThread) {
  ScriptedDialogs dialogs;
  QThread* shownOn = nullptr;
  QEventLoop loop;
  dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
    shownOn = QThread::currentThread();
    loop.quit();
  };
  QThread worker;
  QObject inWorker;
  inWorker.moveToThread(&worker);
  worker.start();
  bool workerWentOn = false;
  QTimer::singleShot(0, &inWorker, [] { throw std::runtime_error("Fehler im Hintergrund"); });
  QTimer::singleShot(0, &inWorker, [&workerWentOn] { workerWentOn = true; });
  // Only a stop for a broken guard; the box normally ends the loop at once.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  worker.quit();
  worker.wait();
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Fehler im Hintergrund")});
  EXPECT_EQ(shownOn, QThread::currentThread());
  EXPECT_TRUE(workerWentOn);
}

}  // namespace
