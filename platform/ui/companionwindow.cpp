/*
 * A top-level window that reports when the program hides or closes it through `closed`, and can
 * also be run modally.
 */
#include "platform/ui/companionwindow.h"

#include <QCloseEvent>
#include <QEventLoop>

CompanionWindow::CompanionWindow(const QString& objectName, const QString& caption, bool reenablesMain, QWidget* parent)
    : QWidget(parent, Qt::Window), reenablesMain_(reenablesMain) {
  setObjectName(objectName);
  setWindowTitle(caption);
}

// Returns once the window is no longer visible; modality is put back afterwards, so a later plain
// show is not modal.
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
  // A spontaneous hide comes from the window system, such as minimising; only a hide by the
  // program or a close emits `closed`.
  if (event->spontaneous()) return;  // minimised, not closed
  emit closed(this, reenablesMain_);
}
