#pragma once
// Mailing the current log to the maker's service: the checks before it,
// then the saved log file with the sender's data and the controller's
// hardware information, by SMTP or through the PC's mail program. Every
// box goes through the dialog service.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/uiservices.h"
#include "workbench/core/programinfo.h"

struct ProgramState;
class LogDocument;
class QWidget;
class SmtpClient;

// The hand-off to the PC's mail program (the signature of SendMailSimple).
using MailProgramSender =
    std::function<bool(const QString& address, const QString& name, const QString& subject, const QString& body,
                       const QString& attachmentPath, bool showDialog, uintptr_t parentWindow)>;

class LogMailer : private UsesDialogs {
 public:
  // `state`: the settings; `texts`: the program's version and the blind
  // copy's address; `log`: the current log and its device fields. A mail
  // writes two of them: the file's software version becomes the program's,
  // and an SMTP mail sets the service address to the service mailbox.
  // `notice`: the panel shown while the mail program takes the mail.
  // Removes the copies for the mail program that earlier runs left behind.
  LogMailer(const UiServices& services, ProgramState& state, const programinfo::ProgramTexts& texts, LogDocument& log,
            QWidget* notice);
  ~LogMailer();
  LogMailer(const LogMailer&) = delete;
  LogMailer& operator=(const LogMailer&) = delete;

  // The SMTP client (curl) and the hand-off to the mail program
  // (SendMailSimple); tests put recorders in their place.
  void SetSmtpClient(std::shared_ptr<SmtpClient> client);
  void SetMailProgramSender(MailProgramSender sender);

  // Before a mail: there are entries, they are saved in a file, and the
  // user says yes. Shows its boxes over `parent`. On yes it lets the
  // waiting messages run and gives the file the program's software
  // version; false when no mail is to go.
  bool ConfirmMailing(QWidget* parent);
  // Checks the mail settings and sends: by SMTP (send type 0) or through
  // the mail program, either off the UI thread with the window `parent`
  // disabled. Shows the outcome over `parent`.
  void Send(QWidget* parent);

 private:
  void SendBySmtp(QWidget* parent);
  void HandToMailProgram(QWidget* parent);

  ProgramState& st_;
  const programinfo::ProgramTexts texts_;
  LogDocument& log_;
  QWidget* notice_;
  std::shared_ptr<SmtpClient> smtpClient_;
  MailProgramSender mailProgramSender_;
};
