#include "workbench/ui/program.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/ui/qtdialogs.h"

int ProgramMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ablaufchronistik"));
  InstallQtDialogServices();
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Auswertung Ablaufchronistik "));
  w.show();
  return app.exec();
}
