#include "workbench/ui/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <vector>

#include "controller/core/controllerline.h"
#include "controller/ui/serviceterminal.h"
#include "platform/core/eventguard.h"
#include "platform/ui/companionwindow.h"
#include "platform/ui/printtarget.h"
#include "platform/ui/qtdialogs.h"
#include "serialport/core/serport.h"
#include "workbench/ui/aboutbox.h"
#include "workbench/ui/allredinfo.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/groupstatelegend.h"
#include "workbench/ui/hardwareinfo.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/memoryview.h"
#include "workbench/ui/monitorstatus.h"
#include "workbench/ui/passworddialog.h"
#include "workbench/ui/printlayouts.h"
#include "workbench/ui/readoutwindow.h"
#include "workbench/ui/searchwindow.h"
#include "workbench/ui/settingsdialog.h"
#include "workbench/ui/ttlinfo.h"

namespace {

// The companion windows in the order they are freed.
std::vector<CompanionWindow*> Companions(const ProgramWindows& w) {
  return {w.aboutBox,         w.settingsDialog,  w.listPageLayout,     w.markedRowsStaging, w.hardwareInfoWindow,
          w.readOutWindow,    w.serviceTerminal, w.searchWindow,       w.fileInfoWindow,    w.memoryView,
          w.ttlInfoWindow,    w.fileInfoSheet,   w.confirmationDialog, w.passwordDialog,    w.monitorStatusWindow,
          w.groupStateLegend, w.frontPageLayout, w.allRedInfoWindow};
}

}  // namespace

Program::Program(const UiServices& services) : services_(services) {
  // The command port: 115200 baud, 8 data bits, no parity, 1 stop bit, no
  // flow control, DTR and RTS off, all line events; a read of N bytes ends
  // when they came or after N ms. The main window opens and closes it.
  commandPort_ = std::make_unique<TSerPort>();
  ApplyControllerLineSettings(*commandPort_);
  commandPort_->Timeouts().SetReadTotalMultiplier(1);
  ProgramWindows& w = windows_;
  // The print layouts are never shown; the printer fills them.
  w.listPageLayout = new ListPageLayout();
  w.markedRowsStaging = new MarkedRowsStaging();
  w.fileInfoSheet = new FileInfoSheetLayout();
  w.frontPageLayout = new FrontPageLayout();
  printer_ = std::make_unique<LogPrinter>(services_, state_, document_, *w.frontPageLayout, *w.listPageLayout,
                                          *w.markedRowsStaging);
  mainWindow_ =
      std::make_unique<MainWindow>(services_, state_, document_, details_, *commandPort_, *printer_, windows_);
  MainWindow& main = *mainWindow_;
  w.aboutBox = new AboutBox(state_);
  w.confirmationDialog = new ConfirmationDialog();
  w.settingsDialog = new SettingsDialog(services_, state_, *commandPort_, main, *w.confirmationDialog);
  QObject::connect(w.settingsDialog, &SettingsDialog::viewSettingsChanged, &main, &MainWindow::onSettingsViewChanged);
  QObject::connect(w.settingsDialog, &SettingsDialog::helpRequested, &main, &MainWindow::onHelpKey);
  w.hardwareInfoWindow = new HardwareInfoWindow(services_, document_, main);
  w.passwordDialog = new PasswordDialog(services_);
  w.readOutWindow = new ReadOutWindow(services_, state_, document_, main.deviceCommands(), main, *w.passwordDialog);
  QObject::connect(w.readOutWindow, &ReadOutWindow::logAdopted, &main, [&main] { main.ShowReadOutLog(); });
  w.serviceTerminal = new ServiceTerminalWindow(commandPort_.get(), main);
  w.searchWindow = new SearchWindow(services_, state_, main.gridCursor(), main);
  w.fileInfoWindow = new FileInfoWindow(services_, document_, *w.fileInfoSheet, *printer_);
  w.memoryView = new MemoryViewWindow(document_, main);
  w.ttlInfoWindow = new TtlInfoWindow(details_);
  w.monitorStatusWindow = new MonitorStatusWindow(details_);
  w.groupStateLegend = new GroupStateLegendWindow();
  w.allRedInfoWindow = new AllRedInfoWindow(details_);
  for (CompanionWindow* c : Companions(w)) Attach(c);
}

Program::~Program() {
  for (CompanionWindow* c : Companions(windows_)) delete c;
  windows_ = ProgramWindows();
  mainWindow_.reset();
  printer_.reset();
  commandPort_.reset();  // closes the port
}

void Program::Attach(CompanionWindow* window) {
  QObject::connect(window, &CompanionWindow::closed, mainWindow_.get(),
                   [main = mainWindow_.get()](CompanionWindow* w, bool reenablesMain) {
                     main->onCompanionClosed(w, reenablesMain);
                   });
}

int ProgramMain(int argc, char** argv) {
  // An exception that no handler caught shows as an error box, and the
  // program goes on.
  GuardedApplication<QApplication> app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ablaufchronistik"));
  // The program speaks German, also in the toolkit's own dialogs.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);
  InstallQtDialogServices();
  InstallQtPrintTarget();
  Program program;
  MainWindow& main = program.mainWindow();
  main.show();
  // For the start-up test: quit by "Beenden" after the given time.
  const int autoQuitMs = qEnvironmentVariableIntValue("AC_AUTOQUIT_MS");
  if (autoQuitMs > 0) QTimer::singleShot(autoQuitMs, &main, [&main] { main.onExit(); });
  return app.exec();
}
