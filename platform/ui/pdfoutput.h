#pragma once
// Where the PDF of a print job goes while it is painted. A file is written
// as the program writes all its files (a new file beside the target, put in
// place only when every byte is on the disk); a printer queue of CUPS gets
// the document as a job of its own, sent while it is painted, and the
// scheduler's answer tells whether the job holds it. Either way the job's
// fate is known when it ends: Commit says whether the printout arrived
// whole, and an output dropped without a successful Commit leaves nothing
// behind (no file, no job).

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

class PdfOutput : public QIODevice {
 public:
  // Opens the output for writing; false when it cannot be had.
  virtual bool Start() = 0;
  // After the last byte: the file takes its name, or the queue has taken
  // the whole document. False when any byte or step failed.
  virtual bool Commit() = 0;

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
};

// The PDF file `path`; the file of that name stays as it was until Commit
// succeeds.
std::unique_ptr<PdfOutput> PdfFileOutput(const QString& path);

// A job named `title` on the CUPS queue `queue` ("name" or "name/instance")
// of the scheduler this process talks to, with `options` as pairs of name
// and value. Null when the program was built without libcups.
std::unique_ptr<PdfOutput> CupsJobOutput(const QString& queue, const QString& title, const QStringList& options);
