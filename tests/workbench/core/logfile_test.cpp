// The log-file format: header fields, line splitting, the import transform
// and the file title.
#include "workbench/core/logfile.h"

#include <gtest/gtest.h>

#include "platform/core/bytes.h"
#include "tests/common/testutil.h"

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
