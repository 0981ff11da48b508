#pragma once
// A CUPS scheduler of the test's own with one CUPS-PDF queue: its
// configuration, spool and output folders lie in a temporary folder, and it
// listens on a local socket only. While it lives, this process's CUPS
// calls (the print dialog's printer list, the printer probe) go to it.
//
// Needs cupsd, lpadmin and the CUPS-PDF backend (packages cups and
// printer-driver-cups-pdf) and root: the backend reads the queue's output
// folder from /etc/cups/cups-pdf-<queue>.conf, which the queue writes and
// removes again. The queue's name holds the process id and a random part,
// so that test runs side by side on one machine never share a queue, a
// configuration file or a socket.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

class CupsPdfQueue {
 public:
  // `spoolFolder`: the scheduler's spool folder (RequestRoot), where it
  // keeps each job's documents; empty: one in its own temporary folder.
  explicit CupsPdfQueue(const QString& spoolFolder = QString());
  ~CupsPdfQueue();
  CupsPdfQueue(const CupsPdfQueue&) = delete;
  CupsPdfQueue& operator=(const CupsPdfQueue&) = delete;

  // Empty when the queue is ready; otherwise why it could not be had.
  QString problem() const { return problem_; }
  QString name() const { return name_; }

  // What the scheduler knows of a job.
  struct Job {
    int id = 0;
    int state = 0;         // IPP job state (9 = completed)
    QString pageRanges;    // the job's "page-ranges", empty when none
    QString stateReasons;  // "job-state-reasons", for failure output
  };
  // The queue's jobs, oldest first.
  std::vector<Job> Jobs() const;
  // Waits until `count` jobs exist and every one has ended (completed,
  // stopped, cancelled or aborted); false when that does not come in time.
  bool WaitForJobs(size_t count, int timeoutMs) const;
  // The PDF files written so far, oldest first.
  QStringList OutputFiles() const;
  // The scheduler's error log, for failure output.
  QString Log() const;

 private:
  bool Start();
  QTemporaryDir dir_;
  QString spool_;
  QString name_;
  QString socket_;
  QString backendConfig_;
  QProcess cupsd_;
  QString problem_;
};

// The number of pages of a PDF file (pdfinfo), -1 when it cannot be read.
int PdfPages(const QString& path);
