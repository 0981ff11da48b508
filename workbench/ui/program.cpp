#include "workbench/ui/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "controller/ui/serviceterminal.h"
#include "platform/core/eventguard.h"
#include "platform/ui/printtarget.h"
#include "platform/ui/qtdialogs.h"
#include "workbench/ui/aboutbox.h"
#include "workbench/ui/allredinfo.h"
#include "workbench/ui/companion.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/ttlinfo.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/confirmationdialog.h"
#include "workbench/ui/passworddialog.h"
#include "workbench/ui/monitorstatus.h"
#include "workbench/ui/settingsdialog.h"
#include "workbench/ui/memoryview.h"
#include "workbench/ui/hardwareinfo.h"
#include "workbench/ui/readoutwindow.h"
#include "workbench/ui/searchwindow.h"
#include "workbench/ui/groupstatelegend.h"
#include "workbench/ui/printlayouts.h"

void CreateWindows() {
  auto* f1 = new MainWindow();
  f1->aboutBox = new AboutBox();
  f1->settingsDialog = new SettingsDialog();
  f1->listPageLayout = new ListPageLayout();
  f1->markedRowsStaging = new MarkedRowsStaging();
  f1->hardwareInfoWindow = new HardwareInfoWindow();
  f1->readOutWindow = new ReadOutWindow();
  f1->serviceTerminal = new ServiceTerminalWindow();
  f1->searchWindow = new SearchWindow();
  f1->fileInfoWindow = new FileInfoWindow();
  f1->memoryView = new MemoryViewWindow();
  f1->ttlInfoWindow = new TtlInfoWindow();
  f1->fileInfoSheet = new FileInfoSheetLayout();
  f1->confirmationDialog = new ConfirmationDialog();
  f1->passwordDialog = new PasswordDialog();
  f1->monitorStatusWindow = new MonitorStatusWindow();
  f1->groupStateLegend = new GroupStateLegendWindow();
  f1->frontPageLayout = new FrontPageLayout();
  f1->allRedInfoWindow = new AllRedInfoWindow();
}

void DestroyWindows() {
  if (!Form1) return;
  MainWindow* f1 = Form1;
  for (CompanionWindow* w :
       {f1->aboutBox, f1->settingsDialog, f1->listPageLayout, f1->markedRowsStaging, f1->hardwareInfoWindow, f1->readOutWindow, f1->serviceTerminal, f1->searchWindow, f1->fileInfoWindow,
        f1->memoryView, f1->ttlInfoWindow, f1->fileInfoSheet, f1->confirmationDialog, f1->passwordDialog, f1->monitorStatusWindow, f1->groupStateLegend, f1->frontPageLayout, f1->allRedInfoWindow})
    delete w;
  delete f1;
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
  CreateWindows();
  Form1->show();
  // For the start-up test: quit by "Beenden" after the given time.
  const int autoQuitMs = qEnvironmentVariableIntValue("AC_AUTOQUIT_MS");
  if (autoQuitMs > 0) QTimer::singleShot(autoQuitMs, Form1, [] { Form1->onExit(); });
  const int rc = app.exec();
  DestroyWindows();
  return rc;
}
