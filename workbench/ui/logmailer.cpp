// The mail command: sends the saved log file with the sender's data and the
// controller's hardware information to the maker's service, by SMTP or
// through the PC's mail program.

#include "workbench/ui/logmailer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <new>
#include <thread>

#include "mail/core/handoffcopies.h"
#include "mail/core/kitmapi.h"
#include "mail/core/mailtext.h"
#include "mail/core/smtpclient.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/core/eventguard.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"
#include "workbench/core/settings.h"

namespace {
// Eats the user's input to every window of the program, and their closing,
// while a long step runs with the event loop going.
class InputRefusal : public QObject {
 public:
  InputRefusal() { qApp->installEventFilter(this); }
  ~InputRefusal() override { qApp->removeEventFilter(this); }
  InputRefusal(const InputRefusal&) = delete;
  InputRefusal& operator=(const InputRefusal&) = delete;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::InputMethod:
        return true;
      case QEvent::Close:
        event->ignore();  // a close event is accepted unless ignored
        return true;
      default:
        return false;
    }
  }
};

// The window's enabled state and the wait cursor while a long step runs;
// both come back when it goes, whatever ended the step.
class BusyWindow {
 public:
  explicit BusyWindow(QWidget* window) : window_(window), wasEnabled_(window && window->isEnabled()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
    try {
      if (window_) window_->setEnabled(false);
    } catch (...) {
      Restore();
      throw;
    }
  }
  ~BusyWindow() { Restore(); }
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;

 private:
  void Restore() noexcept {
    try {
      if (cursorSet_) QApplication::restoreOverrideCursor();
      cursorSet_ = false;
      if (window_) window_->setEnabled(wasEnabled_);
    } catch (...) {
    }
  }
  QWidget* window_;
  bool wasEnabled_;
  bool cursorSet_ = false;
};

// How the work of RunOffTheUiThread ended.
enum class OffThreadEnd { Done, OutOfMemory, Failed, NotStarted };

// An event counter that a thread can raise without allocating anything.
class WakeUp {
 public:
  WakeUp() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~WakeUp() {
    if (fd_ >= 0) ::close(fd_);
  }
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;
  int fd() const { return fd_; }
  void Raise() const noexcept {
    const uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

 private:
  int fd_;
};

// Runs `work` on a thread of its own while this thread's events run: the
// windows keep painting and the clock runs, `window` is disabled, the wait
// cursor shows and input to every window is refused. The worker catches
// whatever `work` throws and ends the wait through an event counter, which
// needs no memory (a shortage of it that `work` ran into may last until
// the worker has ended). The window and the cursor come back on every
// path, also when no thread can be started (NotStarted: too little memory
// for its stack, or too many threads).
OffThreadEnd RunOffTheUiThread(QWidget* window, const std::function<void()>& work) {
  bool started = false;
  std::atomic<OffThreadEnd> end{OffThreadEnd::Failed};
  try {
    BusyWindow busy(window);
    InputRefusal refusal;
    WakeUp wakeUp;
    if (wakeUp.fd() < 0) return OffThreadEnd::NotStarted;
    QEventLoop loop;
    QSocketNotifier notifier(wakeUp.fd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    std::thread worker([&work, &end, &wakeUp]() noexcept {
      try {
        work();
        end = OffThreadEnd::Done;
      } catch (const std::bad_alloc&) {
        end = OffThreadEnd::OutOfMemory;
      } catch (...) {
        end = OffThreadEnd::Failed;
      }
      wakeUp.Raise();
    });
    started = true;
    // The worker is joined on every path out of here.
    struct Joiner {
      std::thread& t;
      ~Joiner() { t.join(); }
    } joiner{worker};
    loop.exec();
  } catch (...) {
    if (!started) return OffThreadEnd::NotStarted;
  }
  return end;
}

// Sends off the UI thread; the failure's message text, empty on success.
QString SendOffTheUiThread(QWidget* window, const std::shared_ptr<SmtpClient>& client, const SmtpServer& server,
                           const SmtpMessage& message) {
  QString failure;
  switch (RunOffTheUiThread(window, [&failure, &client, &server, &message] {
    try {
      client->Send(server, message);
    } catch (const ESmtpError& e) {
      failure = e.message();
    }
  })) {
    case OffThreadEnd::Done:
      return failure;
    case OffThreadEnd::OutOfMemory:
    case OffThreadEnd::NotStarted:
      return SmtpNoMemoryMessage();
    case OffThreadEnd::Failed:
      break;
  }
  return QStringLiteral("Der E-Mail-Versand ist fehlgeschlagen.");
}

MailTextFields TextFields(const ProgramState& st, const LogDocument& log) {
  const ProgramSettings& s = st.Settings;
  const DeviceFields& d = log.Device();
  MailTextFields f;
  f.SenderCompany = s.SenderCompany;
  f.SenderName = s.SenderName;
  f.SenderPhone = s.SenderPhone;
  f.SenderFax = s.SenderFax;
  f.SenderEmail = s.SenderEmail;
  f.FileSoftwareVersion = d.FileSoftwareVersion;
  f.FirmwareVersion = d.FirmwareVersion;
  f.DeviceSerial = d.DeviceSerial;
  f.MemorySizeText = d.MemorySizeText;
  f.UserLogSizeText = d.UserLogSizeText;
  f.MasterLogSizeText = d.MasterLogSizeText;
  f.FlashSerial = d.FlashSerial;
  f.FlashReference = d.FlashReference;
  f.OsName = st.OsName;
  return f;
}
}  // namespace

LogMailer::LogMailer(const UiServices& services, ProgramState& state, const programinfo::ProgramTexts& texts,
                     LogDocument& log, QWidget* notice)
    : UsesDialogs(services),
      st_(state),
      texts_(texts),
      log_(log),
      notice_(notice),
      smtpClient_(std::make_shared<CurlSmtpClient>()),
      mailProgramSender_(&SendMailSimple) {
  // The mailer is made once at the program's start: the private copies
  // that an earlier run handed to the mail program and could not remove
  // (it was killed, or crashed) go now.
  handoffcopies::SweepStaleCopies();
}

LogMailer::~LogMailer() = default;

void LogMailer::SetSmtpClient(std::shared_ptr<SmtpClient> client) { smtpClient_ = std::move(client); }

void LogMailer::SetMailProgramSender(MailProgramSender sender) { mailProgramSender_ = std::move(sender); }

bool LogMailer::ConfirmMailing(QWidget* parent) {
  if (log_.EntryCount() < 1) {
    ShowMessage(MsgKind::Error, QStringLiteral("Keine Daten zum Versenden vorhanden!"), MsgButtons::Ok, parent);
    return false;
  }
  if (log_.FilePath().isEmpty() || log_.Unsaved()) {
    ShowMessage(MsgKind::Information,
                QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert,\rnur gespeicherte Daten können per "
                               "Email versendet werden!"),
                MsgButtons::Ok, parent);
    return false;
  }
  if (ShowMessage(MsgKind::Confirmation,
                  QStringLiteral("Daten per Email versenden?\r\rFolgende Informationen werden gesendet:\r\rSoft- und "
                                 "Hardwareinfo Ablaufchronistik, eingegbene Benutzerdaten,\rverwendetes "
                                 "Betriebssystem"),
                  MsgButtons::YesNo, parent) != MsgResult::Yes)
    return false;

  LetMessagesRun();
  log_.Device().FileSoftwareVersion = cp1252::FromQString(texts_.version);
  return true;
}

void LogMailer::Send(QWidget* parent) {
  const ProgramSettings& s = st_.Settings;
  const bool complete = s.MailSendType == 0 ? !s.MailServer.isEmpty() && !s.ServiceMailAddress.isEmpty()
                                            : !s.ServiceMailAddress.isEmpty();
  if (!complete) {
    ShowMessage(MsgKind::Error, QStringLiteral("Parameter für Emailversand unvollständig!"), MsgButtons::Ok, parent);
    return;
  }
  if (s.MailSendType == 0)
    SendBySmtp(parent);
  else
    HandToMailProgram(parent);
}

void LogMailer::SendBySmtp(QWidget* parent) {
  ProgramSettings& s = st_.Settings;
  // The SMTP mail always goes to the service mailbox; the value in memory
  // follows it (a later simple mail of this run goes there too).
  s.ServiceMailAddress = kServiceMailbox;

  SmtpMessage m;
  m.SenderAddress = s.SenderEmail;
  m.SenderName = s.SenderName;
  m.Recipients = {s.ServiceMailAddress};
  if (!texts_.bccAddress.isEmpty()) m.BccRecipients = {texts_.bccAddress};
  m.Subject = kMailSubject;
  m.BodyLines = SmtpMailBodyLines(TextFields(st_, log_));
  m.AttachmentPath = log_.FilePath();

  SmtpServer server;
  server.Host = s.MailServer;
  server.UserId = s.MailUserId;
  server.Port = s.MailPort;
  server.Password = cp1252::FromQString(s.MailPassword);
  server.AuthLogin = s.MailAuth == 1;

  // Every value is checked before anything starts; the box names the one
  // that cannot be sent.
  QString failure = server.AuthLogin ? SmtpPasswordProblem(s.MailPassword) : QString();
  if (failure.isEmpty()) failure = SmtpSettingsProblem(server, m);
  if (failure.isEmpty()) failure = SendOffTheUiThread(parent, smtpClient_, server, m);
  if (failure.isEmpty())
    ShowMessage(MsgKind::Information, QStringLiteral("E-Mail-Versand abgschlossen!"), MsgButtons::Ok, parent);
  else
    ShowMessage(MsgKind::Error, failure, MsgButtons::Ok, parent);
}

void LogMailer::HandToMailProgram(QWidget* parent) {
  const ProgramSettings& s = st_.Settings;
  // Only a plain address goes to the mail program; anything else could be
  // read there as more than an address.
  if (const QString problem = MailAddressProblem(s.ServiceMailAddress); !problem.isEmpty()) {
    ShowMessage(MsgKind::Error,
                QStringLiteral("Die Service-Emailadresse \"%1\" ist ungültig: %2.").arg(s.ServiceMailAddress, problem),
                MsgButtons::Ok, parent);
    return;
  }
  const QString text = s.MailBodyType == 0 ? SimpleMailText(TextFields(st_, log_)) : QString();
  LetMessagesRun();
  if (notice_) notice_->show();
  QThread::msleep(10);
  LetMessagesRun();
  // The mail program may take a while to start (xdg-email waits for one
  // started in the foreground): the hand-off runs off the UI thread. The
  // result (false when the user cancelled in the mail program) is not
  // used; failures stay silent.
  RunOffTheUiThread(parent, [this, &s, &text] {
    try {
      mailProgramSender_(s.ServiceMailAddress, QString(), kMailSubject, text, log_.FilePath(), s.MailClientType != 1,
                         0);
    } catch (...) {
    }
  });
  LetMessagesRun();
  if (notice_) notice_->hide();
}
