#pragma once

#include "platform/core/dialogs.h"
#include "serialport/core/sertypes.h"

class QWidget;

// Runs `action` where Qt has called in (a slot, a timer, an event handler):
// a port failure does not leave the frame; its message goes to the error
// box of `dialogs`, as the toolkit's default handler would show it. Returns
// false when the action failed.
template <typename F>
bool GuardSerPort(DialogService& dialogs, F&& action, QWidget* parent = nullptr) {
  try {
    action();
    return true;
  } catch (const ESerPort& e) {
    ReportException(dialogs, e, parent);
    return false;
  }
}
