#pragma once
// The services a window shows its message boxes and file dialogs through.
// The program hands them to every window that shows any; a test hands in
// its scripted ones.

#include <QString>

#include "platform/core/dialogs.h"
#include "platform/core/filedialogs.h"

struct UiServices {
  DialogService& dialogs;
  FileDialogService& files;
};

// Base of a window that shows boxes and file dialogs: inside its members,
// ShowMessage and ChooseFile go through the services it was given.
class UsesDialogs {
 protected:
  explicit UsesDialogs(const UiServices& services) : services_(services) {}

  MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                        QWidget* parent = nullptr) const {
    return services_.dialogs.message(kind, text, buttons, parent);
  }
  // The chosen path, or empty when the user cancelled.
  QString ChooseFile(const FileDialogRequest& request, QWidget* parent) const {
    return services_.files.choose(request, parent);
  }
  const UiServices& services() const { return services_; }
  // The message boxes, for what shows them on this window's behalf.
  DialogService& dialogs() const { return services_.dialogs; }

 private:
  UiServices services_;
};
