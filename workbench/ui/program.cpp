#include "workbench/ui/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <utility>
#include <vector>

#include "controller/core/controllerline.h"
#include "controller/core/devicecommands.h"
#include "controller/ui/serviceterminal.h"
#include "platform/core/eventguard.h"
#include "platform/ui/companionwindow.h"
#include "platform/ui/printtarget.h"
#include "platform/ui/qtdialogs.h"
#include "serialport/core/serport.h"
#include "workbench/core/programinfo.h"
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

// The companion windows, freed in the reverse order of these lines: the
// about box first, the all-red information last.
struct Program::Companions {
  std::unique_ptr<AllRedInfoWindow> allRedInfoWindow;
  std::unique_ptr<FrontPageLayout> frontPageLayout;
  std::unique_ptr<GroupStateLegendWindow> groupStateLegend;
  std::unique_ptr<MonitorStatusWindow> monitorStatusWindow;
  std::unique_ptr<PasswordDialog> passwordDialog;
  std::unique_ptr<ConfirmationDialog> confirmationDialog;
  std::unique_ptr<FileInfoSheetLayout> fileInfoSheet;
  std::unique_ptr<TtlInfoWindow> ttlInfoWindow;
  std::unique_ptr<MemoryViewWindow> memoryView;
  std::unique_ptr<FileInfoWindow> fileInfoWindow;
  std::unique_ptr<SearchWindow> searchWindow;
  std::unique_ptr<ServiceTerminalWindow> serviceTerminal;
  std::unique_ptr<ReadOutWindow> readOutWindow;
  std::unique_ptr<HardwareInfoWindow> hardwareInfoWindow;
  std::unique_ptr<MarkedRowsStaging> markedRowsStaging;
  std::unique_ptr<ListPageLayout> listPageLayout;
  std::unique_ptr<SettingsDialog> settingsDialog;
  std::unique_ptr<AboutBox> aboutBox;

  // The typed pointers the main window shows them through.
  ProgramWindows View() const {
    ProgramWindows w;
    w.aboutBox = aboutBox.get();
    w.settingsDialog = settingsDialog.get();
    w.memoryView = memoryView.get();
    w.listPageLayout = listPageLayout.get();
    w.markedRowsStaging = markedRowsStaging.get();
    w.hardwareInfoWindow = hardwareInfoWindow.get();
    w.readOutWindow = readOutWindow.get();
    w.searchWindow = searchWindow.get();
    w.groupStateLegend = groupStateLegend.get();
    w.serviceTerminal = serviceTerminal.get();
    w.ttlInfoWindow = ttlInfoWindow.get();
    w.fileInfoWindow = fileInfoWindow.get();
    w.fileInfoSheet = fileInfoSheet.get();
    w.confirmationDialog = confirmationDialog.get();
    w.passwordDialog = passwordDialog.get();
    w.monitorStatusWindow = monitorStatusWindow.get();
    w.frontPageLayout = frontPageLayout.get();
    w.allRedInfoWindow = allRedInfoWindow.get();
    return w;
  }
  // Every one of them, in the order they are freed.
  std::vector<CompanionWindow*> All() const {
    return {aboutBox.get(),           settingsDialog.get(),  listPageLayout.get(),      markedRowsStaging.get(),
            hardwareInfoWindow.get(), readOutWindow.get(),   serviceTerminal.get(),     searchWindow.get(),
            fileInfoWindow.get(),     memoryView.get(),      ttlInfoWindow.get(),       fileInfoSheet.get(),
            confirmationDialog.get(), passwordDialog.get(),  monitorStatusWindow.get(), groupStateLegend.get(),
            frontPageLayout.get(),    allRedInfoWindow.get()};
  }
};

Program::Program(const UiServices& services)
    : Program(services, QtPrintTarget::FromEnvironment(services.dialogs), nullptr) {}

Program::Program(const UiServices& services, PrintTarget& paper) : Program(services, nullptr, &paper) {}

Program::Program(const UiServices& services, std::unique_ptr<PrintTarget> ownPaper, PrintTarget* paper)
    : services_(services),
      ownPaper_(std::move(ownPaper)),
      paper_(paper ? *paper : *ownPaper_),
      companions_(std::make_unique<Companions>()) {
  // The command port: 115200 baud, 8 data bits, no parity, 1 stop bit, no
  // flow control, DTR and RTS off, all line events; a read of N bytes ends
  // when they came or after N ms. The main window opens and closes it.
  commandPort_ = std::make_unique<TSerPort>();
  ApplyControllerLineSettings(*commandPort_);
  commandPort_->Timeouts().SetReadTotalMultiplier(1);
  // The commands read their settings when they start.
  deviceCommands_ = std::make_unique<controller::DeviceCommands>(
      *commandPort_,
      [this] {
        const ProgramSettings& s = state_.Settings;
        return controller::DeviceCommandSettings{
            s.CommandDelay, {s.SystemInfoReadCount, s.SystemInfoDelay, s.ShowSystemInfoReply == 1}};
      },
      services_.dialogs);
  Companions& c = *companions_;
  // The print layouts are never shown; the printer fills them.
  c.listPageLayout = std::make_unique<ListPageLayout>();
  c.markedRowsStaging = std::make_unique<MarkedRowsStaging>();
  c.fileInfoSheet = std::make_unique<FileInfoSheetLayout>();
  c.frontPageLayout = std::make_unique<FrontPageLayout>();
  windows_ = c.View();
  printer_ = std::make_unique<LogPrinter>(services_, paper_, state_, programinfo::OwnTexts(), document_,
                                          *c.frontPageLayout, *c.listPageLayout, *c.markedRowsStaging);
  mainWindow_ = std::make_unique<MainWindow>(services_, state_, document_, details_, *commandPort_, *deviceCommands_,
                                             *printer_, windows_);
  MainWindow& main = *mainWindow_;
  // The commands' boxes belong to the main window.
  deviceCommands_->SetParent(&main);
  c.aboutBox = std::make_unique<AboutBox>();
  c.confirmationDialog = std::make_unique<ConfirmationDialog>();
  c.settingsDialog = std::make_unique<SettingsDialog>(services_, state_, *commandPort_, main, *c.confirmationDialog);
  QObject::connect(c.settingsDialog.get(), &SettingsDialog::viewSettingsChanged, &main,
                   &MainWindow::onSettingsViewChanged);
  QObject::connect(c.settingsDialog.get(), &SettingsDialog::helpRequested, &main, &MainWindow::onHelpKey);
  c.hardwareInfoWindow = std::make_unique<HardwareInfoWindow>(services_, document_, main);
  c.passwordDialog = std::make_unique<PasswordDialog>(services_);
  c.readOutWindow =
      std::make_unique<ReadOutWindow>(services_, state_, document_, *deviceCommands_, main, *c.passwordDialog);
  QObject::connect(c.readOutWindow.get(), &ReadOutWindow::logAdopted, &main, [&main] { main.ShowReadOutLog(); });
  c.serviceTerminal = std::make_unique<ServiceTerminalWindow>(services_.dialogs, commandPort_.get(), main);
  c.searchWindow = std::make_unique<SearchWindow>(services_, state_, main.gridCursor(), main);
  c.fileInfoWindow = std::make_unique<FileInfoWindow>(services_, paper_, document_, *c.fileInfoSheet, *printer_);
  c.memoryView = std::make_unique<MemoryViewWindow>(document_, main);
  c.ttlInfoWindow = std::make_unique<TtlInfoWindow>(details_);
  c.monitorStatusWindow = std::make_unique<MonitorStatusWindow>(details_);
  c.groupStateLegend = std::make_unique<GroupStateLegendWindow>();
  c.allRedInfoWindow = std::make_unique<AllRedInfoWindow>(details_);
  windows_ = c.View();
  for (CompanionWindow* w : c.All()) Attach(w);
}

Program::~Program() {
  companions_.reset();
  windows_ = ProgramWindows();
  // Then the main window, the printer, the commands and the command port
  // (which closes), in the reverse order of their members.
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
  static QtDialogService dialogs;
  static QtFileDialogService files;
  // Only the exception guard shows its boxes through an installed service;
  // every window is handed the program's.
  DialogService::setInstance(&dialogs);
  Program program(UiServices{dialogs, files});
  MainWindow& main = program.mainWindow();
  main.show();
  // For the start-up test: quit by "Beenden" after the given time.
  const int autoQuitMs = qEnvironmentVariableIntValue("AC_AUTOQUIT_MS");
  if (autoQuitMs > 0) QTimer::singleShot(autoQuitMs, &main, [&main] { main.onExit(); });
  return app.exec();
}
