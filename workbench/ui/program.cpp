#include "workbench/ui/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "controller/ui/form10.h"
#include "platform/core/eventguard.h"
#include "platform/ui/printtarget.h"
#include "platform/ui/qtdialogs.h"
#include "workbench/ui/aboutbox.h"
#include "workbench/ui/allrotinfo.h"
#include "workbench/ui/companion.h"
#include "workbench/ui/form1.h"
#include "workbench/ui/form11.h"
#include "workbench/ui/form12.h"
#include "workbench/ui/form15.h"
#include "workbench/ui/form16.h"
#include "workbench/ui/form17.h"
#include "workbench/ui/form2.h"
#include "workbench/ui/form3.h"
#include "workbench/ui/form6.h"
#include "workbench/ui/form7.h"
#include "workbench/ui/form8.h"
#include "workbench/ui/form9.h"
#include "workbench/ui/printlayouts.h"

void CreateWindows() {
  auto* f1 = new TForm1();
  f1->AboutBox = new TAboutBox();
  f1->Form2 = new TForm2();
  f1->Form4 = new TForm4();
  f1->Form5 = new TForm5();
  f1->Form6 = new TForm6();
  f1->Form7 = new TForm7();
  f1->Form10 = new TForm10();
  f1->Form8 = new TForm8();
  f1->Form12 = new TForm12();
  f1->Form3 = new TForm3();
  f1->Form11 = new TForm11();
  f1->Form14 = new TForm14();
  f1->Form15 = new TForm15();
  f1->Form16 = new TForm16();
  f1->Form17 = new TForm17();
  f1->Form9 = new TForm9();
  f1->Form18 = new TForm18();
  f1->Allrotinfo = new TAllrotinfo();
}

void DestroyWindows() {
  if (!Form1) return;
  TForm1* f1 = Form1;
  for (CompanionWindow* w :
       {f1->AboutBox, f1->Form2, f1->Form4, f1->Form5, f1->Form6, f1->Form7, f1->Form10, f1->Form8, f1->Form12,
        f1->Form3, f1->Form11, f1->Form14, f1->Form15, f1->Form16, f1->Form17, f1->Form9, f1->Form18, f1->Allrotinfo})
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
  if (autoQuitMs > 0) QTimer::singleShot(autoQuitMs, Form1, [] { Form1->Beenden1Click(); });
  const int rc = app.exec();
  DestroyWindows();
  return rc;
}
