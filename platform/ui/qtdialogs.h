#pragma once
// The real message boxes and file dialogs (Qt Widgets).

#include "platform/core/dialogs.h"
#include "platform/core/filedialogs.h"

class QtDialogService : public DialogService {
 public:
  MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons, QWidget* parent) override;
};

class QtFileDialogService : public FileDialogService {
 public:
  QString choose(const FileDialogRequest& request, QWidget* parent) override;
};
