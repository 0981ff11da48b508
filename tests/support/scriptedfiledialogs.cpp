/*
 * Records each request and returns queued paths in order, or an empty string once none remain.
 */
#include "tests/support/scriptedfiledialogs.h"

QString ScriptedFileDialogs::choose(const FileDialogRequest& request, QWidget*) {
  requests.push_back(request);
  if (answers_.empty()) return QString();
  QString p = answers_.front();
  answers_.pop_front();
  return p;
}
