// The layouts on paper: what the painter draws for a list page and the front
// page, the logo's JPEG decoder, and the file-information window, its
// printed sheet and the about box.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextItem>
#include <QTimer>
#include <QUrl>

#include "tests/common/aboutbox_peer.h"
#include "tests/common/controls.h"
#include "tests/common/fileinfo_peer.h"
#include "tests/support/ui/scriptedprint.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/ui/aboutbox.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/jpegimage.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/printlayouts.h"

namespace {

using testutil::Control;

// A paint device that keeps the texts drawn on it and where they went.
class RecordingEngine : public QPaintEngine {
 public:
  // One drawn text item: its string and the point it was drawn at, mapped through the painter's
  // transform into device pixels, so positions in different rows and columns can be compared
  // directly.
  struct Text {
    QString text;
    QPointF at;
  };
  // Claiming every feature stops QPainter from emulating unsupported features through other calls,
  // so each text and image reaches this engine; begin and end always succeed, and every other
  // primitive is dropped.
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  // Only the target rectangle of each image is kept; the tests count these to find the logo.
  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    images.push_back(r);
  }
  // The point arrives in the painter's logical coordinates; mapping it through the current
  // transform gives its position on the device.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({item.text(), painter()->transform().map(p)});
  }
  Type type() const override { return QPaintEngine::User; }
  std::vector<Text> texts;
  std::vector<QRectF> images;
};

// A paint device of a given pixel size whose painting goes to the embedded RecordingEngine;
// callers read engine.texts and engine.images after the painter has ended.
class RecordingDevice : public QPaintDevice {
 public:
  // An A4 sheet at 100 dots per inch.
  explicit RecordingDevice(QSize size) : size_(size) {}
  // The engine is mutable because paintEngine() is const in QPaintDevice, yet the engine has to
  // collect records.
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable RecordingEngine engine;

 protected:
  // Logical and physical resolution are both 100 dpi, so a length in millimetres becomes mm / 25.4
  // * 100 pixels. A pixel ratio of 1 keeps logical and device coordinates equal, and any metric
  // not listed reads 0.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 100;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // QPaintDevice expects the scaled ratio to be multiplied by devicePixelRatioFScale(); with
        // a ratio of 1 that is the scale itself.
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize size_;
};

// Draws the sheet on a recording device of 1169 x 827 pixels (landscape A4
// at 100 dpi) and returns the texts.
std::vector<RecordingEngine::Text> Draw(const ReportSheet& sheet, std::vector<QRectF>* images = nullptr) {
  // The device size in pixels comes from the sheet's millimetres at 100 dpi. For example, 297 x
  // 210 mm gives 297 / 25.4 * 100 = 1169.3, rounded to 1169, and 210 / 25.4 * 100 = 826.8, rounded
  // to 827.
  const QSizeF mm = sheet.sizeMm();
  RecordingDevice device(QSize(qRound(mm.width() / 25.4 * 100), qRound(mm.height() / 25.4 * 100)));
  QPainter painter(&device);
  PaintReportSheet(painter, sheet, QRectF(0, 0, device.width(), device.height()));
  // The painter is ended before the lists are read, so all drawing has reached the engine first.
  painter.end();
  // Images are copied out only when the caller passes a vector; the texts are always returned.
  if (images) *images = device.engine.images;
  return device.engine.texts;
}

// Returns the first text drawn with exactly this string, or nullptr; a string drawn twice yields
// only its first occurrence.
const RecordingEngine::Text* Find(const std::vector<RecordingEngine::Text>& texts, const QString& t) {
  for (const auto& x : texts)
    if (x.text == t) return &x;
  return nullptr;
}

// Saves the rendered sheet for a look when AC_SHEET_PNG_DIR is set.
void Keep(const ReportSheet& sheet, const char* name) {
  // When the variable is unset or empty, nothing is rendered or written, so normal runs leave no
  // files behind.
  const QString dir = qEnvironmentVariable("AC_SHEET_PNG_DIR");
  if (!dir.isEmpty()) RenderReportSheet(sheet, 150).save(dir + QLatin1Char('/') + QLatin1String(name));
}

class PrintLayoutTest : public logtest::MainWindowFixture {
 protected:
  // Sheets printed during a test collect in printer.sheets in print order, and the tests index
  // them directly.
  ScriptedPrintTarget printer{dialogs};
};

// Printing the sample yields two sheets, the front page and one list page; the list page is drawn
// on the recording device and checked by position rather than by pixels.
TEST_F(PrintLayoutTest, ListPageDrawsHeadRowsAndCellsInPlace) {
  OpenSample();
  Control<QToolButton>(*f, "SpeedButton6")->click();
  ASSERT_EQ(printer.sheets.size(), 2u);
  const ReportSheet& page = printer.sheets[1];
  Keep(page, "list_page.png");
  EXPECT_EQ(page.orientation, QPageLayout::Landscape);
  std::vector<QRectF> images;
  const auto texts = Draw(page, &images);
  // The head texts and the page count must each appear as a single drawn item.
  EXPECT_EQ(images.size(), 1u);  // the logo
  for (const char* t : {"Nr.", "Datum", "Uhrzeit", "Ereignis", "Prg.", "Tu", "Sek.", "Information (1)",
                        "Information (2)", "Seite 2 von 2"})
    EXPECT_NE(Find(texts, QString::fromUtf8(t)), nullptr) << t;
  // The whole title line must be one text item, not several pieces.
  EXPECT_NE(Find(texts, QStringLiteral("Auswertung Ablaufchronistik QVL 12 / 24 / 48 / TW 2 - Version 4.00")), nullptr);
  // Row 1 and row 2 of the grid: the row numbers stand one under the other,
  // the date to the right of the number, below the head row.
  const auto* nr = Find(texts, QStringLiteral("Nr."));
  // Find returns the first match, so these checks assume that the row numbers are the first texts
  // drawn as "1" and "2".
  const auto* one = Find(texts, QStringLiteral("1"));
  const auto* two = Find(texts, QStringLiteral("2"));
  const auto* date = Find(texts, Cell(0, 1));
  ASSERT_TRUE(nr && one && two && date);
  EXPECT_GT(one->at.y(), nr->at.y());
  EXPECT_GT(two->at.y(), one->at.y());
  // A tolerance of one pixel allows for rounding in the row and column positions.
  EXPECT_NEAR(two->at.x(), one->at.x(), 1.0);
  EXPECT_GT(date->at.x(), one->at.x());
  EXPECT_NEAR(date->at.y(), one->at.y(), 1.0);
  // Every drawn text lies on the sheet.
  for (const auto& t : texts) {
    // The bounds are the 1169 x 827 device built by Draw; y is checked only against the bottom
    // edge.
    EXPECT_GE(t.at.x(), 0) << t.text.toStdString();
    EXPECT_LT(t.at.x(), 1169) << t.text.toStdString();
    EXPECT_LT(t.at.y(), 827) << t.text.toStdString();
  }
}

// The front page is sheet 0 of the same print job and must carry the legend, the information block
// and the page count.
TEST_F(PrintLayoutTest, FrontPageDrawsLegendAndInformation) {
  OpenSample();
  Control<QToolButton>(*f, "SpeedButton6")->click();
  ASSERT_FALSE(printer.sheets.empty());
  const ReportSheet& front = printer.sheets[0];
  Keep(front, "front_page.png");
  const auto texts = Draw(front);
  for (const char* t : {"Legende Gruppenstatus:", "RT = Signalgruppe Rot", "GP = Grün + Piltotton",
                        "Informationen:", "Logtype:", "Userlog", "Anzahl Datensätze:", "sample.kvm", "Seite 1 von 2"})
    EXPECT_NE(Find(texts, QString::fromUtf8(t)), nullptr) << t;
  // The legend stands left of the information, each value right of its caption.
  const auto* legend = Find(texts, QStringLiteral("Legende Gruppenstatus:"));
  const auto* info = Find(texts, QStringLiteral("Informationen:"));
  const auto* caption = Find(texts, QStringLiteral("Logtype:"));
  const auto* value = Find(texts, QStringLiteral("Userlog"));
  ASSERT_TRUE(legend && info && caption && value);
  EXPECT_LT(legend->at.x(), info->at.x());
  EXPECT_GT(value->at.x(), caption->at.x());
  EXPECT_NEAR(value->at.y(), caption->at.y(), 1.0);
}

// The page boxes of a PDF file, in points.
std::vector<QSizeF> PdfPageBoxes(const QString& path) {
  // Scans the raw file for every "/MediaBox [0 0 w h]" and collects w and h. An unreadable file
  // gives an empty list, and a box whose origin is not 0 0 is not counted.
  QFile file(path);
  std::vector<QSizeF> boxes;
  if (!file.open(QIODevice::ReadOnly)) return boxes;
  // Latin-1 maps each byte to one character, so binary stream content cannot spoil the decoding
  // and the ASCII keys stay intact for the regex.
  const QString data = QString::fromLatin1(file.readAll());
  const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
  for (auto it = box.globalMatch(data); it.hasNext();) {
    const auto m = it.next();
    boxes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
  }
  return boxes;
}

TEST(PrintTargetTest, PdfTargetPrintsOneA4PagePerSheet) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("blatt.pdf"));
  ScriptedDialogs dialogs;
  QtPrintTarget target(dialogs, pdf, 2);
  PrintCopies copies;
  ASSERT_TRUE(target.ChoosePrinter(copies, QStringLiteral("blatt"), nullptr));
  // Choosing the printer must succeed with no parent widget and report two copies.
  EXPECT_EQ(copies.count, 2);
  ReportSheet landscape;
  landscape.fields.push_back(ReportField{QStringLiteral("A"), QRectF(10, 10, 50, 5), QStringLiteral("quer")});
  // The portrait sheet is a copy of the landscape one with only the orientation changed, so any
  // difference in page size comes from orientation alone.
  ReportSheet portrait = landscape;
  portrait.orientation = QPageLayout::Portrait;
  target.PrintSheet(landscape, 1);
  target.PrintSheet(landscape, 2);
  target.PrintSheet(portrait, 3);
  // The page boxes are read only after EndJob, once the file is complete.
  target.EndJob();
  const auto boxes = PdfPageBoxes(pdf);
  ASSERT_EQ(boxes.size(), 3u);
  // The job's title is the document's title.
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  const qsizetype title = data.indexOf("/Title");
  ASSERT_GE(title, 0);
  // The title may be written as a UTF-16 big-endian string, which starts with the byte-order mark
  // FE FF and puts a zero byte before each ASCII letter, or as a plain literal; either form must
  // appear within 40 bytes after /Title.
  QByteArray utf16 = QByteArrayLiteral("\xFE\xFF");
  for (const char c : QByteArrayLiteral("blatt")) utf16 += QByteArray(1, '\0') + c;
  EXPECT_TRUE(data.mid(title, 40).contains(utf16) || data.mid(title, 40).contains("(blatt)"))
      << data.mid(title, 40).toHex(' ').toStdString();
  // A4 is 595 x 842 points.
  for (size_t i = 0; i < 2; ++i) {
    // Landscape A4 is 842 points wide and 595 high, portrait the reverse; two points of tolerance
    // cover rounding.
    EXPECT_NEAR(boxes[i].width(), 842, 2) << i;
    EXPECT_NEAR(boxes[i].height(), 595, 2) << i;
  }
  EXPECT_NEAR(boxes[2].width(), 595, 2);
  EXPECT_NEAR(boxes[2].height(), 842, 2);

  // A new job writes the file anew.
  ASSERT_TRUE(target.ChoosePrinter(copies, QStringLiteral("blatt"), nullptr));
  // Only one page box may remain, not 3 + 1, which shows the second job replaced the file instead
  // of appending to it.
  target.PrintSheet(portrait, 1);
  target.EndJob();
  EXPECT_EQ(PdfPageBoxes(pdf).size(), 1u);
}

TEST(JpegImageTest, DecodesTheShippedLogo) {
  QFile file(QStringLiteral(":/workbench/logo.jpg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  // The error is preset to a non-empty text, so the test can tell that a successful decode clears
  // it.
  QString error = QStringLiteral("not cleared");
  const QImage logo = DecodeJpeg(data, &error);
  ASSERT_FALSE(logo.isNull());
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(logo.size(), QSize(360, 120));
  // The three lamps of the signal: red above yellow above green.
  const QColor red = logo.pixelColor(57, 30);
  const QColor green = logo.pixelColor(57, 90);
  EXPECT_GT(red.red(), 150);
  EXPECT_LT(red.green(), 100);
  EXPECT_GT(green.green(), 120);
  EXPECT_LT(green.red(), 100);
  EXPECT_FALSE(MakerLogo().isNull());
}

TEST(JpegImageTest, BadDataFailsCleanly) {
  QFile file(QStringLiteral(":/workbench/logo.jpg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray logo = file.readAll();
  QByteArray scrambled = logo;
  // Bytes from index 2 to 199 are overwritten with a pattern that depends on the index, so the
  // first two bytes survive but the header after them does not.
  for (qsizetype i = 2; i < 200 && i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(0x5A ^ i);
  const struct {
    const char* what;
    QByteArray data;
  } cases[] = {
      {"empty", QByteArray()},
      {"not a JPEG", QByteArray("GIF89a, not a JPEG at all")},
      {"only the start marker", logo.left(2)},
      {"header cut off", logo.left(100)},
      {"scrambled header", scrambled},
  };
  // Every case must give a null image together with a non-empty error text.
  for (const auto& c : cases) {
    QString error;
    const QImage image = DecodeJpeg(c.data, &error);
    EXPECT_TRUE(image.isNull()) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

// --- file information window, its sheet, about box ---------------------------

class FileInformationTest : public logtest::MainWindowFixture {
 protected:
  // The window belongs to the fixture's window set; Peer wraps it to reach its close and print
  // buttons and its caption labels.
  FileInfoWindow* Window() const { return Windows().fileInfoWindow; }
  FileInfoWindowTestPeer Peer() const { return FileInfoWindowTestPeer(*Window()); }
  // The value labels "Value1" .. "Value12", in the order of their captions.
  std::vector<QLabel*> ValueLabels() const {
    std::vector<QLabel*> out;
    // Entry i - 1 holds label Value<i>, so values[0] is the file name and values[11] is the log
    // type in the tests below.
    for (int i = 1; i <= 12; ++i) out.push_back(Control<QLabel>(*Window(), QStringLiteral("Value%1").arg(i)));
    return out;
  }
  // Shows the window modal and reads its values before closing it.
  QStringList ShowAndRead() {
    // ShowModal blocks in its own event loop; the zero-delay timer runs inside that loop, reads
    // the labels while they are filled, and clicks close so that ShowModal returns.
    QStringList values;
    QTimer::singleShot(0, Window(), [this, &values] {
      for (QLabel* l : ValueLabels()) values << l->text();
      Peer().closeButton.click();
    });
    Window()->ShowModal();
    return values;
  }
  static QString ValueOf(const ReportSheet& s, const char* caption) {
    // The value field's name is derived from its caption, and the field's text is returned.
    return s.field(FileInfoSheetLayout::ValueFieldName(QString::fromUtf8(caption)))->text;
  }
  ScriptedPrintTarget printer{dialogs};
};

TEST_F(FileInformationTest, ShowsTheHeaderOfTheOpenedFile) {
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->windowTitle(), QStringLiteral("File Information"));
  OpenSample();
  const QStringList values = ShowAndRead();
  // The size entry is built from Doc().FileSize(), so it follows the opened file rather than a
  // fixed number.
  EXPECT_EQ(values, (QStringList{"sample", QString::number(Doc().FileSize()) + " Bytes", "12.03.2024 - 10:20:30",
                                 "V4.00", "1234", "V2.1.7", "0000131072 Bytes", "FL00000042", "0000065536 Bytes",
                                 "0000032768 Bytes", "REF0000007", "Userlog"}));
  QStringList captions;
  for (QLabel* l : Peer().captionLabels) captions << l->text();
  EXPECT_EQ(captions.first(), QStringLiteral("Akt. Dateiname:"));
  // Closed: every value but the log type is empty.
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(ValueLabels()[static_cast<size_t>(i)]->text().isEmpty()) << i;
  EXPECT_EQ(ValueLabels()[11]->text(), QStringLiteral("Userlog"));
}

TEST_F(FileInformationTest, KeyChordOpensItOnlyWithAFile) {
  // Without a file the chord does nothing.
  PressKey(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  EXPECT_FALSE(Window()->isVisible());
  OpenSample();
  bool shown = false;
  // The timer runs inside the window's modal loop, records whether the window is visible, and
  // closes it so the key press returns.
  QTimer::singleShot(0, Window(), [this, &shown] {
    shown = Window()->isVisible();
    Peer().closeButton.click();
  });
  PressKey(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  EXPECT_TRUE(shown);
}

TEST_F(FileInformationTest, LongFileNamesAreCutInTheWindowOnly) {
  OpenSample();
  const QString longName = QString(60, QLatin1Char('W'));
  DocState().FileTitle = longName;
  const QStringList values = ShowAndRead();
  // The 60-character name is cut to its first 30 characters plus " ...", while a short name passes
  // through ShownFileName unchanged.
  EXPECT_EQ(values[0], longName.left(30) + QStringLiteral(" ..."));
  EXPECT_EQ(Peer().ShownFileName(QStringLiteral("kurz")), QStringLiteral("kurz"));

  Peer().printButton.click();
  ASSERT_EQ(printer.sheets.size(), 1u);
  // The printed sheet carries the full 60-character name, uncut.
  EXPECT_EQ(ValueOf(printer.sheets[0], "Akt. Dateiname:"), longName);
}

TEST_F(FileInformationTest, TerminalDataAndSoftwareVersions) {
  OpenSample();
  Doc().SetLogType("3");
  Doc().Device().FileSoftwareVersion = "T210";
  QStringList values = ShowAndRead();
  // With log type "3", values 2 to 10 read "Unbekannt" and the log type reads "Terminalprogramm",
  // while the file name is still shown.
  for (int i = 2; i <= 10; ++i) EXPECT_EQ(values[i], QStringLiteral("Unbekannt")) << i;
  EXPECT_EQ(values[11], QStringLiteral("Terminalprogramm"));
  EXPECT_EQ(values[0], QStringLiteral("sample"));

  Doc().SetLogType("2");
  values = ShowAndRead();
  // For log type "2", value 3 shows a Panel-PC version string and the log type reads "Masterlog".
  EXPECT_EQ(values[3], QStringLiteral("Panel-PC Version 2.1.0"));
  EXPECT_EQ(values[11], QStringLiteral("Masterlog"));
}

TEST_F(FileInformationTest, PrintsTheSheetOncePerCopy) {
  OpenSample();
  Doc().SetLogType("3");
  Printer().SetCopies(4);
  printer.answer(3);
  Peer().printButton.click();
  // The settings ask for 4 copies, yet the target is offered 1, and the answer of 3 decides: the
  // sheet is printed three times.
  EXPECT_EQ(printer.proposedCopies, std::vector<int>{1});
  ASSERT_EQ(printer.sheets.size(), 3u);
  const ReportSheet& sheet = printer.sheets[0];
  EXPECT_EQ(sheet.orientation, QPageLayout::Portrait);
  EXPECT_EQ(sheet.field(QStringLiteral("TitleField"))->text, QStringLiteral("File Information"));
  EXPECT_EQ(sheet.field(QStringLiteral("ProductField"))->text,
            QStringLiteral("Logfile Ablaufchronistik QVL 12 / 24 /48 + TW2"));
  EXPECT_EQ(ValueOf(sheet, "Logtype:"), QStringLiteral("Terminalprogramm"));
  EXPECT_EQ(ValueOf(sheet, "Mem 2:"), QStringLiteral("Unbekannt"));
  EXPECT_EQ(ValueOf(sheet, "Akt. Dateiname:"), QStringLiteral("sample"));
  // The date field starts with "Druckdatum: " and later holds a digit, a slash, a blank and
  // another digit.
  EXPECT_TRUE(sheet.field(QStringLiteral("DateField"))->text.contains(QRegularExpression("^Druckdatum: .*\\d/ \\d")));
  const auto texts = Draw(sheet);
  for (const char* t : {"File Information", "Akt. Dateiname:", "Flash Referenz:", "Terminalprogramm"})
    EXPECT_NE(Find(texts, QString::fromUtf8(t)), nullptr) << t;
  Keep(sheet, "file_information.png");

  printer.sheets.clear();
  printer.answer(std::nullopt);
  dialogs.shown.clear();
  Peer().printButton.click();
  // A null answer cancels the print dialog: no sheet is printed, and a single message reports the
  // cancellation.
  EXPECT_TRUE(printer.sheets.empty());
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Druckauftrag abgebrochen!")});
}

// Receives the URLs that the desktop services would open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Each URL passed to open is stored in order of arrival.
  QList<QUrl> urls;
 public slots:
  // This must be a slot, because QDesktopServices calls the handler by the method name given to
  // setUrlHandler.
  void open(const QUrl& url) { urls << url; }
};

TEST_F(FileInformationTest, AboutBoxShowsVersionAndOpensTheWebSite) {
  auto* box = Windows().aboutBox;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Info"));
  AboutBoxTestPeer peer(*box);
  QLabel* logo = Control<QLabel>(*box, "Image2");
  ASSERT_NE(logo, nullptr);
  QString version;
  // The box runs modal once Info1 is triggered; the timer reads the version label inside that loop
  // and presses OK so that trigger returns.
  QTimer::singleShot(0, box, [box, &peer, &version] {
    version = Control<QLabel>(*box, "Version")->text();
    peer.OkButton.click();
  });
  Control<QAction>(*f, "Info1")->trigger();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(version, QStringLiteral("Version 4.00 / 09.01.2023"));
  EXPECT_EQ(peer.ProductName.text(), QStringLiteral("Auswertung Ablaufchronistik"));
  EXPECT_EQ(peer.Models.text(), QStringLiteral("QVL 48 / QVL 24 / QVL 12 und TW 2 "));
  EXPECT_FALSE(Control<QLabel>(*box, "Maker")->text().isEmpty());
  EXPECT_EQ(logo->toolTip(), QStringLiteral("Zur Homepage"));
  EXPECT_EQ(logo->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(logo->pixmap().isNull());

  UrlCatcher catcher;
  // Every https URL goes to the catcher instead of a browser; the handler is removed right after
  // the click so later tests are not affected.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  // A click on the logo (the box acts on the release of the left button).
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), logo->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // Only a release is sent, with no press before it; the position is local to the logo, and its
  // global position is mapped from it.
  QCoreApplication::sendEvent(logo, &release);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  // Exactly one URL must arrive, using https and having a host; the host's value itself is not
  // checked.
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].scheme(), QStringLiteral("https"));
  EXPECT_FALSE(catcher.urls[0].host().isEmpty());
}

}  // namespace

#include "printlayout_test.moc"
