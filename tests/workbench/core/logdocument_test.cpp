// The log document on its own: what opening, importing and saving leave in
// it, and that a failed step leaves the log as it was.
#include "workbench/core/logdocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"

namespace {

using testutil::EntryLineBuilder;

const std::string kHeader = std::string("997KVM-File - Do not Edit!   0") + "4.00" + "1234" + "V2.1.7" + "12.03.2024" +
                            "10:20:30" + "FL00000042" + "0000131072" + "0000065536" + "0000032768" + "REF0000007" + "2";

// Three entries in device order (oldest first).
std::vector<std::string> Entries() {
  return {EntryLineBuilder("102", "01.03.2024", "08:00:00").str(),
          EntryLineBuilder("251", "02.03.2024", "09:10:11").str(),
          EntryLineBuilder("001", "04.03.2024", "11:11:11").str()};
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class LogDocumentTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, const std::string& data) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(testutil::WriteFile(path, data));
    return path;
  }
  QString WriteLog(const QString& name) {
    std::vector<std::string> lines = {kHeader};
    for (const auto& e : Entries()) lines.push_back(e);
    return Write(name, CrLf(lines));
  }
  QTemporaryDir dir;
  ProgramSettings settings;
  LogDocument log;
};

TEST_F(LogDocumentTest, OpeningTakesOverTheFileItsListAndItsHeader) {
  const QString path = WriteLog(QStringLiteral("Kreuzung.kvm"));
  const LogDocument::OpenResult r = log.Open(path, settings);
  ASSERT_EQ(r.status, logfile::LoadStatus::Loaded);
  EXPECT_EQ(log.RawLines().size(), 4u);
  ASSERT_EQ(log.EntryLines().size(), 3u);
  EXPECT_EQ(log.EntryLines()[0], Entries()[2]) << "newest first";
  EXPECT_EQ(log.EntryCount(), 4);
  EXPECT_EQ(log.FileTitle(), QStringLiteral("Kreuzung"));
  EXPECT_EQ(log.FilePath(), QDir(dir.path()).absoluteFilePath(QStringLiteral("Kreuzung.kvm")));
  EXPECT_EQ(log.FileSize(), QFile(path).size());
  EXPECT_EQ(log.LogType(), "2");
  EXPECT_EQ(log.Device().DeviceSerial, "1234");
  EXPECT_EQ(log.LoadedHeaderCode(), "997");
  EXPECT_FALSE(log.Unsaved());

  // "DSort": oldest first.
  settings.OldestFirst = 1;
  ASSERT_EQ(log.Open(path, settings).status, logfile::LoadStatus::Loaded);
  EXPECT_EQ(log.EntryLines()[0], Entries()[0]);
}

TEST_F(LogDocumentTest, AFileThatIsNoLogEmptiesTheLogAndOneThatCannotBeReadChangesNothing) {
  ASSERT_EQ(log.Open(WriteLog(QStringLiteral("a.kvm")), settings).status, logfile::LoadStatus::Loaded);
  const LineList raw = log.RawLines();

  const LogDocument::OpenResult missing = log.Open(dir.filePath(QStringLiteral("fehlt.kvm")), settings);
  EXPECT_EQ(missing.status, logfile::LoadStatus::ReadFailed);
  EXPECT_FALSE(missing.reason.isEmpty());
  EXPECT_EQ(log.RawLines(), raw);
  EXPECT_EQ(log.FileTitle(), QStringLiteral("a"));

  const LogDocument::OpenResult other = log.Open(Write(QStringLiteral("b.kvm"), "123 kein Tagebuch\r\n"), settings);
  EXPECT_EQ(other.status, logfile::LoadStatus::NotALog);
  EXPECT_TRUE(log.RawLines().empty());
  EXPECT_TRUE(log.EntryLines().empty());
  EXPECT_EQ(log.EntryCount(), 0);
  EXPECT_TRUE(log.FileTitle().isEmpty());
  EXPECT_EQ(log.LoadedHeaderCode(), "123");
}

TEST_F(LogDocumentTest, AnImportIsAnUnsavedTerminalLog) {
  const LogDocument::ImportResult none = log.Import(Write(QStringLiteral("leer.txt"), ""), settings);
  EXPECT_EQ(none.status, logfile::LoadStatus::Loaded);
  EXPECT_TRUE(none.noValidData);
  EXPECT_TRUE(log.RawLines().empty());
  EXPECT_FALSE(log.Unsaved());

  std::string capture;
  for (const auto& e : Entries()) capture += "\x02" + e + "\x03\r\n";
  const LogDocument::ImportResult r = log.Import(Write(QStringLiteral("capture.txt"), capture), settings);
  ASSERT_EQ(r.status, logfile::LoadStatus::Loaded);
  EXPECT_FALSE(r.noValidData);
  ASSERT_EQ(log.RawLines().size(), 4u);
  EXPECT_EQ(log.RawLines()[0], logfile::ImportHeader());
  EXPECT_EQ(log.RawLines()[1], Entries()[0]);
  EXPECT_EQ(log.EntryLines().size(), 3u);
  EXPECT_TRUE(log.Unsaved());
  EXPECT_EQ(log.LogType(), "3");
}

TEST_F(LogDocumentTest, SavingWritesEveryByteAndAFailedSaveChangesNothing) {
  ASSERT_EQ(log.Open(WriteLog(QStringLiteral("a.kvm")), settings).status, logfile::LoadStatus::Loaded);
  log.SetUnsaved(true);

  // A folder in the way of the target: the save fails, the log stays.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.kvm")));
  const LogDocument::SaveResult failed = log.Save(dir.filePath(QStringLiteral("b.kvm")));
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.reason.isEmpty());
  EXPECT_TRUE(log.Unsaved());
  EXPECT_EQ(log.FileTitle(), QStringLiteral("a"));

  const QString target = dir.filePath(QStringLiteral("c.kvm"));
  ASSERT_TRUE(log.Save(target).ok);
  EXPECT_FALSE(log.Unsaved());
  EXPECT_EQ(log.FileTitle(), QStringLiteral("c"));
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  std::vector<std::string> lines = {kHeader};
  for (const auto& e : Entries()) lines.push_back(e);
  EXPECT_EQ(saved.readAll().toStdString(), CrLf(lines));
  EXPECT_EQ(log.FileSize(), saved.size());

  // Rows: the header, then the listed lines asked for, in that order.
  const QString rows = dir.filePath(QStringLiteral("rows.kvm"));
  ASSERT_TRUE(log.SaveRows(rows, {2, 0, 7}).ok);
  QFile part(rows);
  ASSERT_TRUE(part.open(QIODevice::ReadOnly));
  EXPECT_EQ(part.readAll().toStdString(),
            CrLf({kHeader, std::string(log.EntryLines()[2]), std::string(log.EntryLines()[0])}));
  EXPECT_EQ(log.FileTitle(), QStringLiteral("c")) << "saving rows keeps the log's file";
}

}  // namespace
