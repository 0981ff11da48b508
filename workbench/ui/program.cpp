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
#include "platform/core/systeminfo.h"
#include "platform/ui/companionwindow.h"
#include "platform/ui/printtarget.h"
#include "platform/ui/qtdialogs.h"
#include "serialport/core/serport.h"
#include "workbench/core/programinfo.h"
#include "workbench/core/settings.h"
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

// The companion windows: the typed pointers the main window shows them
// through, and the windows themselves, owned in the order they were created
// and freed in the reverse order (each one before what it was handed).
struct Program::Companions {
  ProgramWindows view;
  std::vector<std::unique_ptr<CompanionWindow>> owned;

  // Creates a window of type T from `args` and sets its typed pointer.
  template <class T, class... Args>
  T& Create(T* ProgramWindows::*slot, Args&&... args) {
    auto window = std::make_unique<T>(std::forward<Args>(args)...);
    T& created = *window;
    view.*slot = &created;
    owned.push_back(std::move(window));
    return created;
  }

  ~Companions() {
    while (!owned.empty()) owned.pop_back();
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
  // The settings come first: every window is built with them loaded. A
  // missing data folder falls back to the folder the program started from.
  state_.StartDirectory = GetCurrentDirectoryPath();
  SettingsLoadContext settingsContext;
  settingsContext.currentDirectory = state_.StartDirectory;
  LoadSettings(state_.Settings, settingsContext, services_.dialogs);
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
  using W = ProgramWindows;
  // The print layouts are never shown; the printer fills them.
  ListPageLayout& listPageLayout = c.Create(&W::listPageLayout);
  MarkedRowsStaging& markedRowsStaging = c.Create(&W::markedRowsStaging);
  FileInfoSheetLayout& fileInfoSheet = c.Create(&W::fileInfoSheet);
  FrontPageLayout& frontPageLayout = c.Create(&W::frontPageLayout);
  windows_ = c.view;
  printer_ = std::make_unique<LogPrinter>(services_, paper_, state_, programinfo::OwnTexts(), document_,
                                          frontPageLayout, listPageLayout, markedRowsStaging);
  mainWindow_ = std::make_unique<MainWindow>(services_, state_, document_, details_, *commandPort_, *deviceCommands_,
                                             *printer_, windows_);
  MainWindow& main = *mainWindow_;
  // The commands' boxes belong to the main window.
  deviceCommands_->SetParent(&main);
  c.Create(&W::aboutBox);
  ConfirmationDialog& confirmationDialog = c.Create(&W::confirmationDialog);
  SettingsDialog& settingsDialog =
      c.Create(&W::settingsDialog, services_, state_, *commandPort_, main, confirmationDialog);
  QObject::connect(&settingsDialog, &SettingsDialog::viewSettingsChanged, &main, &MainWindow::onSettingsViewChanged);
  QObject::connect(&settingsDialog, &SettingsDialog::helpRequested, &main, &MainWindow::onHelpKey);
  c.Create(&W::hardwareInfoWindow, services_, document_, main);
  PasswordDialog& passwordDialog = c.Create(&W::passwordDialog, services_);
  ReadOutWindow& readOutWindow =
      c.Create(&W::readOutWindow, services_, state_, document_, *deviceCommands_, main, passwordDialog);
  QObject::connect(&readOutWindow, &ReadOutWindow::logAdopted, &main, [&main] { main.ShowReadOutLog(); });
  c.Create(&W::serviceTerminal, services_.dialogs, commandPort_.get(), main);
  c.Create(&W::searchWindow, services_, state_, main.gridCursor(), main);
  c.Create(&W::fileInfoWindow, services_, paper_, document_, fileInfoSheet, *printer_);
  c.Create(&W::memoryView, document_, main);
  c.Create(&W::ttlInfoWindow, details_);
  c.Create(&W::monitorStatusWindow, details_);
  c.Create(&W::groupStateLegend);
  c.Create(&W::allRedInfoWindow, details_);
  windows_ = c.view;
  for (const auto& w : c.owned) Attach(w.get());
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
