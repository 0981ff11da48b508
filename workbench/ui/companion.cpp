/*
 * Base of the secondary windows: a top-level widget with a given name and title, a loop that
 * blocks until it is hidden, and a report to the main window when it closes.
 */
#include "workbench/ui/companion.h"

#include <QCloseEvent>
#include <QEventLoop>

#include "workbench/ui/mainwindow.h"

CompanionWindow::CompanionWindow(const QString& objectName, const QString& caption, bool reenablesMain, QWidget* parent)
    : QWidget(parent, Qt::Window), reenablesMain_(reenablesMain) {
  setObjectName(objectName);
  setWindowTitle(caption);
}

void CompanionWindow::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  while (isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  setWindowModality(Qt::NonModal);
}

void CompanionWindow::closeEvent(QCloseEvent* event) { QWidget::closeEvent(event); }

void CompanionWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised, not closed
  // No report is made when there is no main window, or when this widget is the main window itself.
  if (Form1 && Form1 != static_cast<QWidget*>(this)) Form1->onCompanionClosed(this, reenablesMain_);
}
