#include "platform/core/dialogs.h"

void ReportException(DialogService& dialogs, const std::exception& e, QWidget* parent) {
  dialogs.message(MsgKind::Error, QString::fromLocal8Bit(e.what()), MsgButtons::Ok, parent);
}
