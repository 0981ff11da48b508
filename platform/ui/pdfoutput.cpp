#include "platform/ui/pdfoutput.h"

#include <string_view>

#include "platform/core/files.h"

#ifdef AC_HAVE_CUPS
#include <cups/cups.h>

#include <vector>
#endif

namespace {

class FileOutput : public PdfOutput {
 public:
  explicit FileOutput(const QString& path) : file_(path) {}
  bool Start() override { return open(QIODevice::WriteOnly); }
  bool Commit() override {
    QString reason;
    return file_.Commit(&reason);
  }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    // A failure is kept and comes out at Commit; what follows is dropped.
    file_.Write(std::string_view(data, static_cast<size_t>(len)));
    return len;
  }

 private:
  files::SaveFile file_;
};

#ifdef AC_HAVE_CUPS

// The job's document goes to the scheduler piece by piece as the PDF engine
// writes it, over a connection of its own; nothing is put into a temporary
// file on the way.
class CupsOutput : public PdfOutput {
 public:
  CupsOutput(const QString& queue, const QString& title, const QStringList& options)
      : queue_(queue.section(QLatin1Char('/'), 0, 0).toLocal8Bit()), title_(title.toUtf8()) {
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
      options_.emplace_back(options[i].toUtf8(), options[i + 1].toUtf8());
  }
  ~CupsOutput() override {
    if (!committed_ && jobId_ > 0) {
      // A job that did not get its whole document must not wait in the
      // queue for the rest: it is cancelled, over a new connection (the old
      // one may be in the middle of a request).
      Disconnect();
      if (Connect()) cupsCancelJob2(http_, queue_.constData(), jobId_, 0);
    }
    Disconnect();
  }
  CupsOutput(const CupsOutput&) = delete;
  CupsOutput& operator=(const CupsOutput&) = delete;

  bool Start() override {
    if (!Connect()) return false;
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : options_)
      count = cupsAddOption(name.constData(), value.constData(), count, &options);
    jobId_ = cupsCreateJob(http_, queue_.constData(), title_.constData(), count, options);
    cupsFreeOptions(count, options);
    if (jobId_ <= 0) return false;
    if (cupsStartDocument(http_, queue_.constData(), jobId_, title_.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
      return false;
    sending_ = true;
    return open(QIODevice::WriteOnly);
  }

  bool Commit() override {
    if (!sending_) return false;
    sending_ = false;
    // The scheduler's answer to the document: a spool folder that is full,
    // a queue that stopped taking jobs or a document it could not take
    // comes back here.
    const ipp_status_t status = cupsFinishDocument(http_, queue_.constData());
    if (failed_ || status > IPP_STATUS_OK_EVENTS_COMPLETE) return false;
    // A job that the scheduler has cancelled or aborted since will not
    // print. One that is gone already (no job history kept) has ended as
    // it should.
    const ipp_jstate_t state = JobState();
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) return false;
    committed_ = true;
    return true;
  }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    if (failed_ || !sending_) return -1;
    if (cupsWriteRequestData(http_, data, static_cast<size_t>(len)) != HTTP_STATUS_CONTINUE) {
      failed_ = true;
      return -1;
    }
    return len;
  }

 private:
  bool Connect() {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    // A scheduler that falls silent for a minute ends the job as failed
    // instead of holding the program.
    if (http_) httpSetTimeout(http_, 60.0, nullptr, nullptr);
    return http_ != nullptr;
  }
  void Disconnect() {
    if (http_) httpClose(http_);
    http_ = nullptr;
  }
  ipp_jstate_t JobState() {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(http_, request, "/");
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    if (ipp_attribute_t* attr = response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr)
      state = static_cast<ipp_jstate_t>(ippGetInteger(attr, 0));
    ippDelete(response);
    return state;
  }

  const QByteArray queue_;
  const QByteArray title_;
  std::vector<std::pair<QByteArray, QByteArray>> options_;
  http_t* http_ = nullptr;
  int jobId_ = 0;
  bool sending_ = false;  // the document is open at the scheduler
  bool failed_ = false;   // a piece of it did not get there
  bool committed_ = false;
};

#endif

}  // namespace

std::unique_ptr<PdfOutput> PdfFileOutput(const QString& path) { return std::make_unique<FileOutput>(path); }

std::unique_ptr<PdfOutput> CupsJobOutput(const QString& queue, const QString& title, const QStringList& options) {
#ifdef AC_HAVE_CUPS
  return std::make_unique<CupsOutput>(queue, title, options);
#else
  (void)queue;
  (void)title;
  (void)options;
  return nullptr;
#endif
}
