// The log-file format: header fields, line splitting, the import transform
// and the file title.
#include "workbench/core/logfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/bytes.h"
#include "tests/common/testutil.h"
#include "tests/support/changingfile.h"

namespace {

using testutil::U;

// A header as the read-out writes it: every field at its width.
std::string SampleHeader() {
  return std::string("997KVM-File - Do not Edit!   0") +  // 1-30
         "4.00" +                                         // 31-34 program version
         "1234" +                                         // 35-38 serial
         "V2.1.7" +                                       // 39-44 firmware
         "12.03.2024" +                                   // 45-54 read-out date
         "10:20:30" +                                     // 55-62 read-out time
         "FL00000042" +                                   // 63-72 flash serial
         "0000131072" +                                   // 73-82 memory size
         "0000065536" +                                   // 83-92 user-log size
         "0000032768" +                                   // 93-102 master-log size
         "REF0000007" +                                   // 103-112 flash reference
         "2";                                             // 113 log type
}

// The device fields that SampleHeader holds.
DeviceFields SampleFields() {
  DeviceFields d;
  d.FileSoftwareVersion = "4.00";
  d.DeviceSerial = "1234";
  d.FirmwareVersion = "V2.1.7";
  d.ReadOutDate = "12.03.2024";
  d.ReadOutTime = "10:20:30";
  d.FlashSerial = "FL00000042";
  d.MemorySizeText = "0000131072";
  d.UserLogSizeText = "0000065536";
  d.MasterLogSizeText = "0000032768";
  d.FlashReference = "REF0000007";
  return d;
}

TEST(LogFileTest, TheHeaderWriterKeepsEveryFieldInItsColumns) {
  EXPECT_EQ(logfile::BuildHeader("997", SampleFields(), 2), SampleHeader());

  // Fields as a short system information leaves them: cut short, with the
  // reply's line end or a NUL byte in them.
  const struct {
    const char* name;
    std::string DeviceFields::*field;
    std::string value;
    std::string readBack;
  } cases[] = {
      {"terminator in the flash reference", &DeviceFields::FlashReference, "REF000000\r", "REF000000 "},
      {"whole terminator", &DeviceFields::FlashReference, "REF00\r\n\n", "REF00     "},
      {"short size text", &DeviceFields::UserLogSizeText, "00001310", "00001310  "},
      {"NUL in the serial", &DeviceFields::DeviceSerial,
       std::string("12\0"
                   "4",
                   4),
       "124 "},
      {"empty flash serial", &DeviceFields::FlashSerial, "", "          "},
      {"firmware of twelve", &DeviceFields::FirmwareVersion, "V2.1.7-extra", "V2.1.7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceFields d = SampleFields();
    d.*c.field = c.value;
    const std::string header = logfile::BuildHeader("997", d, 1);
    EXPECT_EQ(header.size(), 113u);
    EXPECT_EQ(header.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    DeviceFields back;
    std::string logType;
    logfile::ParseHeader(header, back, logType);
    EXPECT_EQ(logType, "1");
    EXPECT_EQ(back.*c.field, c.readBack);
    EXPECT_EQ(back.ReadOutTime, "10:20:30");
  }
}

TEST(LogFileTest, HeaderFieldsAreCutAtTheirPositions) {
  const std::string header = SampleHeader();
  ASSERT_EQ(header.size(), 113u);
  DeviceFields d;
  d.UserLogSize = 77;
  std::string logType;
  logfile::ParseHeader(header, d, logType);
  EXPECT_EQ(d.FileSoftwareVersion, "4.00");
  EXPECT_EQ(d.DeviceSerial, "1234");
  EXPECT_EQ(d.FirmwareVersion, "V2.1.7");
  EXPECT_EQ(d.ReadOutDate, "12.03.2024");
  EXPECT_EQ(d.ReadOutTime, "10:20:30");
  EXPECT_EQ(d.FlashSerial, "FL00000042");
  EXPECT_EQ(d.MemorySizeText, "0000131072");
  EXPECT_EQ(d.UserLogSizeText, "0000065536");
  EXPECT_EQ(d.MasterLogSizeText, "0000032768");
  EXPECT_EQ(d.FlashReference, "REF0000007");
  EXPECT_EQ(logType, "2");
  EXPECT_EQ(d.UserLogSize, 77) << "the numeric sizes are not the header's";
}

TEST(LogFileTest, ShortHeaderGivesShortenedAndEmptyFields) {
  DeviceFields d;
  d.FlashReference = "old";
  std::string logType = "1";
  logfile::ParseHeader(SampleHeader().substr(0, 50), d, logType);
  EXPECT_EQ(d.FirmwareVersion, "V2.1.7");
  EXPECT_EQ(d.ReadOutDate, "12.03.");  // 45-50
  EXPECT_EQ(d.ReadOutTime, "");
  EXPECT_EQ(d.FlashReference, "");
  EXPECT_EQ(logType, "");
}

TEST(LogFileTest, ImportHeaderIsTheFixedLineOfLogTypeThree) {
  const std::string& h = logfile::ImportHeader();
  ASSERT_EQ(h.size(), 113u);
  EXPECT_EQ(h.substr(0, 30), "997KVM-File - Do not Edit!   0");
  EXPECT_EQ(h.substr(29, 83), std::string(83, '0'));
  DeviceFields d;
  std::string logType;
  logfile::ParseHeader(h, d, logType);
  EXPECT_EQ(logType, "3");
  for (const std::string* f :
       {&d.FileSoftwareVersion, &d.DeviceSerial, &d.FirmwareVersion, &d.ReadOutDate, &d.ReadOutTime, &d.FlashSerial,
        &d.MemorySizeText, &d.UserLogSizeText, &d.MasterLogSizeText, &d.FlashReference}) {
    EXPECT_FALSE(f->empty());
    EXPECT_EQ(*f, std::string(f->size(), '0'));
  }
}

TEST(LogFileTest, SplitEndsLinesAtCrLfLfAndLoneCr) {
  const struct {
    std::string data;
    LineList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("x\0y  \r\n", 7), {std::string("x\0y  ", 5)}},
      {"ab  \r\ncd\r", {"ab  ", "cd"}},
  };
  for (const auto& c : cases) {
    LineList got{"stale"};
    logfile::SplitLinesInto(c.data, got);
    EXPECT_EQ(got, c.lines) << U(c.data);
    EXPECT_EQ(got, bytes::SplitLines(c.data)) << U(c.data);
  }
}

TEST(LogFileTest, ImportCutsOneCharacterAtEachEnd) {
  LineList out{"stale"};
  logfile::BuildImportLines({}, out);
  EXPECT_TRUE(out.empty());

  logfile::BuildImportLines({"|102 some entry|", "abc", "ab", "a", ""}, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], logfile::ImportHeader());
  EXPECT_EQ(out[1], "102 some entry");
  EXPECT_EQ(out[2], "b");
  EXPECT_EQ(out[3], "");
  EXPECT_EQ(out[4], "");
  EXPECT_EQ(out[5], "");
}

TEST(LogFileTest, FileTitleDropsFolderAndLastExtension) {
  EXPECT_EQ(logfile::FileTitleOf(QStringLiteral("/data/logs/Kreuzung 7.kvm")), QStringLiteral("Kreuzung 7"));
  EXPECT_EQ(logfile::FileTitleOf(QStringLiteral("/data/a.b.kvm")), QStringLiteral("a.b"));
  EXPECT_EQ(logfile::FileTitleOf(QStringLiteral("plain")), QStringLiteral("plain"));
  EXPECT_EQ(logfile::CaptionFor(QStringLiteral("x")), QStringLiteral("Auswertung Ablaufchronistik - x"));
  EXPECT_EQ(logfile::CaptionWithoutFile(), QStringLiteral("Auswertung Ablaufchronistik "));
}

}  // namespace

namespace loading {

// A file in a temporary folder; `size` past the data makes it sparse, so
// that a file of gigabytes costs no disk.
class LoadFileTest : public ::testing::Test {
 protected:
  QString Make(const char* name, std::string_view data, int64_t size = -1) {
    const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(testutil::WriteFile(path, data));
    if (size >= 0) {
      QFile f(path);
      EXPECT_TRUE(f.resize(size)) << f.errorString().toStdString();
    }
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(LoadFileTest, ReadsSplitsAndChecksTheHeader) {
  const std::string log = SampleHeader() + "\r\n10212.03.2024\r\n\r\n251x\n";
  const struct {
    const char* name;
    std::string data;
    bool checkHeader;
    logfile::LoadStatus status;
    std::string code;
    std::vector<std::string> lines;  // when loaded
  } cases[] = {
      {"log", log, true, logfile::LoadStatus::Loaded, "997", {SampleHeader(), "10212.03.2024", "", "251x"}},
      {"code only", "997", true, logfile::LoadStatus::Loaded, "997", {"997"}},
      {"other code", "998KVM\r\n102", true, logfile::LoadStatus::NotALog, "998", {}},
      {"short line 0", "99\r\n7", true, logfile::LoadStatus::NotALog, "99", {}},
      {"empty", "", true, logfile::LoadStatus::NotALog, "", {}},
      {"no check", "abc\rdef", false, logfile::LoadStatus::Loaded, "abc", {"abc", "def"}},
      {"no check, empty", "", false, logfile::LoadStatus::Loaded, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Make("f.kvm", c.data);
    LineList lines = {"old"};
    logfile::LoadOptions options;
    options.checkHeader = c.checkHeader;
    const logfile::LoadResult r = logfile::LoadFile(path, lines, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.headerCode, c.code);
    EXPECT_EQ(r.fileSize, static_cast<int64_t>(c.data.size()));
    if (c.status == logfile::LoadStatus::Loaded) {
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(r.bytesRead, static_cast<int64_t>(c.data.size()));
    } else {
      EXPECT_EQ(lines, LineList{"old"});
    }
  }

  LineList lines = {"old"};
  const logfile::LoadResult missing = logfile::LoadFile(QDir(dir.path()).filePath("missing.kvm"), lines, {});
  EXPECT_EQ(missing.status, logfile::LoadStatus::ReadFailed);
  EXPECT_EQ(missing.reason, QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden"));
  EXPECT_EQ(lines, LineList{"old"});
  const logfile::LoadResult folder = logfile::LoadFile(dir.path(), lines, {});
  EXPECT_EQ(folder.status, logfile::LoadStatus::ReadFailed);
  EXPECT_EQ(folder.reason, QStringLiteral("Der Pfad bezeichnet einen Ordner"));
  EXPECT_EQ(lines, LineList{"old"});

  // A source without end is refused before a byte is read, with or without
  // the header check (the import reads without it).
  for (const bool checkHeader : {true, false}) {
    logfile::LoadOptions options;
    options.checkHeader = checkHeader;
    const logfile::LoadResult endless = logfile::LoadFile(QStringLiteral("/dev/zero"), lines, options);
    EXPECT_EQ(endless.status, logfile::LoadStatus::ReadFailed) << checkHeader;
    EXPECT_EQ(endless.reason.toStdString(), "Der Pfad bezeichnet ein Gerät, keine Datei") << checkHeader;
    EXPECT_EQ(endless.bytesRead, 0) << checkHeader;
    EXPECT_EQ(lines, LineList{"old"});
  }
}

TEST_F(LoadFileTest, LargeFilesAreDecidedBeforeTheyAreRead) {
  constexpr int64_t kGiB = int64_t{1} << 30;
  const std::string header = SampleHeader() + "\r\n";
  const struct {
    const char* name;
    std::string data;
    int64_t size;
    logfile::LoadStatus status;
    int64_t mostBytesRead;
  } cases[] = {
      // Not a log: three bytes tell, whatever the size.
      {"2 GiB archive", "PK\x03\x04", 2 * kGiB, logfile::LoadStatus::NotALog, 3},
      {"2 GiB of NUL", "", 2 * kGiB, logfile::LoadStatus::NotALog, 3},
      // Above 2 GiB: refused unread, even with a log's header.
      {"just above 2 GiB", header, 2 * kGiB + 1, logfile::LoadStatus::TooLarge, 0},
      {"3 GiB", header, 3 * kGiB, logfile::LoadStatus::TooLarge, 0},
      {"5 GiB", header, 5 * kGiB, logfile::LoadStatus::TooLarge, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Make("big.kvm", c.data, c.size);
    LineList lines = {"current", "log"};
    logfile::LoadOptions options;
    options.checkHeader = true;
    const logfile::LoadResult r = logfile::LoadFile(path, lines, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.fileSize, c.size);
    EXPECT_LE(r.bytesRead, c.mostBytesRead);
    EXPECT_EQ(lines, (LineList{"current", "log"}));
    QFile::remove(path);
  }
}

// A file that tells no size (a /proc file) is read until it ends, past the
// first buffer.
TEST_F(LoadFileTest, FileOfUnknownSizeIsReadToItsEnd) {
  // The memory map of this process: larger than the first buffer of 64 KiB
  // in a test program with its libraries, though /proc reports size 0.
  const QString path = QStringLiteral("/proc/self/smaps");
  if (!QFile::exists(path)) GTEST_SKIP() << "no /proc/self/smaps on this system";
  QFileInfo info(path);
  ASSERT_EQ(info.size(), 0);
  LineList lines = {"old"};
  const logfile::LoadResult r = logfile::LoadFile(path, lines, {});
  ASSERT_EQ(r.status, logfile::LoadStatus::Loaded);
  EXPECT_GT(r.fileSize, int64_t{1} << 16);
  EXPECT_EQ(r.bytesRead, r.fileSize);
  size_t bytes = 0;
  for (const std::string_view line : lines) bytes += line.size() + 1;
  EXPECT_EQ(bytes, static_cast<size_t>(r.fileSize)) << "every line ends in LF";
  // The last line is the end of the last mapping's entry.
  EXPECT_EQ(lines.back().substr(0, 7), "VmFlags");
}

// A file that another program cuts or lengthens after the first part of
// it was read: the bytes read are not the file that the open began with,
// so the open is refused with a German reason and the list stays.
TEST_F(LoadFileTest, AFileChangedWhileItIsReadIsRefused) {
  std::string data = SampleHeader() + "\r\n";
  for (int i = 0; data.size() < (1 << 20); ++i) data += "10212.03.2024 entry " + std::to_string(i) + "\r\n";
  const int64_t size = static_cast<int64_t>(data.size());
  const struct {
    const char* name;
    int64_t newSize;
  } cases[] = {
      {"cut in the middle of a line", size / 3 + 7},
      {"cut to the part already read", 4096},
      {"lengthened", size + 5000},
  };
  for (const bool checkHeader : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (checkHeader ? ", open" : ", import"));
      const QString path = Make("changing.kvm", data);
      LineList lines = {"current", "log"};
      logfile::LoadOptions options;
      options.checkHeader = checkHeader;
      logfile::LoadResult r;
      {
        files::ChangingFile changing(path, c.newSize);
        r = logfile::LoadFile(path, lines, options);
        ASSERT_TRUE(changing.changed()) << "the second process did not change the file";
      }
      EXPECT_EQ(QFileInfo(path).size(), c.newSize);
      EXPECT_EQ(r.status, logfile::LoadStatus::ReadFailed);
      EXPECT_EQ(r.reason.toStdString(), "Die Datei hat sich während des Lesens verändert");
      EXPECT_EQ(lines, (LineList{"current", "log"}));
    }
  }
  // Unchanged, the same file reads whole.
  const QString path = Make("changing.kvm", data);
  LineList lines;
  const logfile::LoadResult r = logfile::LoadFile(path, lines, logfile::LoadOptions{true, 0, nullptr});
  EXPECT_EQ(r.status, logfile::LoadStatus::Loaded);
  EXPECT_EQ(r.bytesRead, size);
}

std::unique_ptr<char[]> NoMemory(size_t) { throw std::bad_alloc(); }

TEST_F(LoadFileTest, NoMemoryForTheFileLeavesTheListAsItWas) {
  const QString path = Make("log.kvm", SampleHeader() + "\r\n10212.03.2024\r\n");
  LineList lines = {"current", "log"};
  logfile::LoadOptions options;
  options.checkHeader = true;
  options.buffer = &NoMemory;
  const logfile::LoadResult r = logfile::LoadFile(path, lines, options);
  EXPECT_EQ(r.status, logfile::LoadStatus::NoMemory);
  EXPECT_EQ(lines, (LineList{"current", "log"}));
}

TEST_F(LoadFileTest, TheFileIsTheOnlyCopyOfItsBytes) {
  std::string data = SampleHeader() + "\r\n";
  for (int i = 0; i < 1000; ++i) data += "10212.03.2024" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  const QString path = Make("log.kvm", data);
  LineList raw;
  logfile::LoadOptions options;
  options.spareBytes = 7;
  ASSERT_EQ(logfile::LoadFile(path, raw, options).status, logfile::LoadStatus::Loaded);
  ASSERT_EQ(raw.size(), 1001u);
  // One buffer of the file's size (and the room asked for), the lines in it.
  EXPECT_EQ(raw.storageSize(), data.size());
  EXPECT_EQ(raw.byteCapacity(), data.size() + 7);
  const char* const first = raw[0].data();
  EXPECT_EQ(raw[1].data(), first + SampleHeader().size() + 2);
  EXPECT_EQ(raw[1000].data() + raw[1000].size(), first + data.size() - 2);
}

}  // namespace loading
