/*
 * Runs a private CUPS scheduler for the tests and one CUPS-PDF queue on it, then watches that
 * queue's jobs and output. The constructor calls Start, which checks the tools and root, and
 * writes the scheduler's configuration into the temporary folder plus one backend file under
 * /etc/cups. Start then launches cupsd, waits for its socket, and adds the queue with lpadmin.
 * Only on success is this process's CUPS client pointed at the socket. Jobs asks the scheduler
 * over IPP, OutputFiles and Log read the folders, and the destructor undoes the redirection, the
 * scheduler and the /etc/cups file.
 */
#include "tests/common/cupsqueue.h"

#include <cups/cups.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "tests/common/testutil.h"

namespace {

const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kLpadmin = "/usr/sbin/lpadmin";
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// True only when the file opened, was truncated and took every byte of the UTF-8 text; an existing
// file is overwritten.
bool WriteText(const QString& path, const QString& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

// The name joins the process id and a 32-bit random number as 8 zero-padded hex digits: pid 4242
// and 0xab12 give "ac-test-4242-0000ab12".
CupsPdfQueue::CupsPdfQueue(const QString& spoolFolder)
    : spool_(spoolFolder),
      name_(QStringLiteral("ac-test-%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))) {
  // On failure problem_ holds the reason, and CUPS calls keep going to the default server.
  if (!Start()) return;
  // Every CUPS call of this process (print dialog, printer probe) from now on.
  cupsSetServer(socket_.toLocal8Bit().constData());
}

CupsPdfQueue::~CupsPdfQueue() {
  // Restores the default server first, so no later CUPS call in this process aims at a socket that
  // is going away.
  cupsSetServer(nullptr);
  // Asks the scheduler to end, allows 10 s, then kills it and waits up to another 10 s.
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(10000);
    }
  }
  // Set only once Start got as far as naming the file, so a run that stopped earlier touches
  // nothing in /etc/cups.
  if (!backendConfig_.isEmpty()) QFile::remove(backendConfig_);
}

bool CupsPdfQueue::Start() {
  // Checked in this order; the first path that is missing is the one reported.
  for (const char* tool : {kCupsd, kLpadmin, kBackend, kPpd})
    if (!QFileInfo::exists(QString::fromLatin1(tool))) {
      problem_ = QStringLiteral("%1 is missing (packages cups, printer-driver-cups-pdf)").arg(tool);
      return false;
    }
  if (geteuid() != 0) {
    problem_ = QStringLiteral("the CUPS-PDF backend takes its output folder only from /etc/cups, which needs root");
    return false;
  }
  if (!dir_.isValid()) {
    problem_ = QStringLiteral("no temporary folder");
    return false;
  }
  const QString root = dir_.path();
  // The filters run as the scheduler's user "lp": the folders must be open to it.
  QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // The subfolders are also group- and world-writable, because the scheduler and filters running
  // as "lp" write spool, state, logs and PDFs there.
  for (const char* sub : {"spool", "tmp", "state", "cache", "log", "ppd", "out"}) {
    QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QLatin1Char('/') + QString::fromLatin1(sub),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther);
  }
  // Without a given spool folder, the scheduler spools inside its own temporary folder.
  if (spool_.isEmpty()) spool_ = root + QStringLiteral("/spool");
  socket_ = root + QStringLiteral("/cups.sock");
  // In cupsd.conf %1 is the socket path; in cups-files.conf %1 is the temporary folder and %2 the
  // spool folder. ErrorPolicy abort-job makes a failing job end as aborted, so WaitForJobs still
  // sees it finish.
  const bool written =
      WriteText(root + QStringLiteral("/cupsd.conf"),
                QStringLiteral("Listen %1\nLogLevel debug\nWebInterface No\nBrowsing No\nErrorPolicy abort-job\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                    .arg(socket_)) &&
      WriteText(root + QStringLiteral("/cups-files.conf"),
                QStringLiteral("ServerRoot %1\nRequestRoot %2\nTempDir %1/tmp\nStateDir %1/state\n"
                               "CacheDir %1/cache\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                               "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                    .arg(root, spool_));
  // The name holds the queue name, so side-by-side runs write different files.
  backendConfig_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(name_);
  if (!written ||
      !WriteText(backendConfig_, QStringLiteral("Out %1/out\nAnonDirName %1/out\nLog %1/log\nGrp root\n").arg(root))) {
    problem_ = QStringLiteral("cannot write the configuration (%1)").arg(backendConfig_);
    return false;
  }
  // Merged, so the readAll below collects cupsd's error output as well.
  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  // -f keeps cupsd in the foreground as this QProcess's child, which is what lets the destructor
  // terminate it.
  cupsd_.start(QString::fromLatin1(kCupsd),
               {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                root + QStringLiteral("/cups-files.conf")});
  if (!cupsd_.waitForStarted(10000)) {
    problem_ = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
    return false;
  }
  // Waits up to 30 s for the socket file or for cupsd to exit; the second state check catches a
  // scheduler that exited instead of listening.
  if (!testutil::PumpUntil([this] { return QFileInfo::exists(socket_) || cupsd_.state() == QProcess::NotRunning; },
                           30000) ||
      cupsd_.state() == QProcess::NotRunning) {
    problem_ = QStringLiteral("cupsd does not listen: ") + QString::fromLocal8Bit(cupsd_.readAll()) + Log();
    return false;
  }
  // lpadmin is a separate process, so it reaches the private scheduler through CUPS_SERVER rather
  // than cupsSetServer. It adds the queue enabled and accepting jobs, with the cups-pdf device URI
  // and the CUPS-PDF PPD.
  QProcess lpadmin;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("CUPS_SERVER"), socket_);
  lpadmin.setProcessEnvironment(env);
  lpadmin.setProcessChannelMode(QProcess::MergedChannels);
  lpadmin.start(QString::fromLatin1(kLpadmin),
                {QStringLiteral("-p"), name_, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("cups-pdf:/") + name_, QStringLiteral("-P"), QString::fromLatin1(kPpd)});
  if (!lpadmin.waitForFinished(30000) || lpadmin.exitStatus() != QProcess::NormalExit || lpadmin.exitCode() != 0) {
    problem_ = QStringLiteral("lpadmin: ") + QString::fromLocal8Bit(lpadmin.readAll());
    return false;
  }
  return true;
}

// Connects to the socket path in blocking mode with a 30 s timeout, and returns an empty list when
// no connection is made.
std::vector<CupsPdfQueue::Job> CupsPdfQueue::Jobs() const {
  std::vector<Job> jobs;
  http_t* http =
      httpConnect2(socket_.toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
  if (!http) return jobs;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  const QByteArray uri = "ipp://localhost/printers/" + name_.toLocal8Bit();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  static const char* const wanted[] = {"job-id", "job-state", "page-ranges", "job-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  // cupsDoRequest frees the request itself; only the response is deleted below.
  ipp_t* response = cupsDoRequest(http, request, "/");
  // Each job is a group of attributes; a separator or another group ends it.
  bool nextJob = true;
  // For example, operation attributes, then job A's attributes, a nameless separator and job B's
  // attributes: the first job attribute after any break starts a new Job.
  for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a; a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
      nextJob = true;
      continue;
    }
    if (nextJob) jobs.push_back(Job{});
    nextJob = false;
    if (std::strcmp(name, "job-id") == 0) {
      jobs.back().id = ippGetInteger(a, 0);
    } else if (std::strcmp(name, "job-state") == 0) {
      jobs.back().state = ippGetInteger(a, 0);
    } else if (std::strcmp(name, "page-ranges") == 0) {
      QStringList ranges;
      for (int i = 0; i < ippGetCount(a); ++i) {
        int upper = 0;
        // ippGetRange gives the lower bound and puts the upper in `upper`; ranges 1–2 and 5–5
        // become "1-2,5-5".
        const int lower = ippGetRange(a, i, &upper);
        ranges << QStringLiteral("%1-%2").arg(lower).arg(upper);
      }
      jobs.back().pageRanges = ranges.join(QLatin1Char(','));
    } else if (std::strcmp(name, "job-state-reasons") == 0) {
      QStringList reasons;
      for (int i = 0; i < ippGetCount(a); ++i) reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
      jobs.back().stateReasons = reasons.join(QLatin1Char(','));
    }
  }
  ippDelete(response);
  httpClose(http);
  // Ordered by job id.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

// Each poll opens a fresh IPP connection through Jobs. States below stopped are pending, held or
// processing; stopped, canceled, aborted and completed count as ended.
bool CupsPdfQueue::WaitForJobs(size_t count, int timeoutMs) const {
  return testutil::PumpUntil(
      [&] {
        const auto jobs = Jobs();
        if (jobs.size() < count) return false;
        for (const Job& job : jobs)
          if (job.state < IPP_JSTATE_STOPPED) return false;
        return true;
      },
      timeoutMs);
}

// Sorted by modification time, reversed so that the oldest file comes first.
QStringList CupsPdfQueue::OutputFiles() const {
  QStringList files;
  const auto entries = QDir(dir_.path() + QStringLiteral("/out"))
                           .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& info : entries) files << info.filePath();
  return files;
}

// Empty when the log cannot be opened.
QString CupsPdfQueue::Log() const {
  QFile f(dir_.path() + QStringLiteral("/log/error_log"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  // The lines that tell what went wrong; the debug chatter is long.
  QStringList out;
  // Keeps error lines ("E " prefix) and lines about missing pages, page ranges or failures.
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("E ") || line.contains("No pages") || line.contains("page-ranges") || line.contains("failed"))
      out << QString::fromLocal8Bit(line);
  return out.join(QLatin1Char('\n'));
}

// Returns -1 when pdfinfo does not finish in 30 s, exits non-zero or prints no Pages line. With
// the multiline anchor, "Pages:          3" on any line yields 3.
int PdfPages(const QString& path) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}
