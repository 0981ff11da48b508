#pragma once
// The dialog service of the tests.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/dialogs.h"

// Test stand-in: records every box and answers from a queue (or with the
// first button when the queue is empty). Handed to what shows the boxes, as
// the program hands its Qt service; while it lives it also takes the boxes
// of the program-wide exception guard, as the program's does.
class ScriptedDialogs : public DialogService {
 public:
  struct Shown {
    MsgKind kind;
    QString text;
    MsgButtons buttons;
  };
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons, QWidget* parent) override;

  void answer(MsgResult r) { answers_.push_back(r); }
  // Runs when a box is shown (for example to inspect the program's state).
  std::function<void(const Shown&)> onShown;
  // Keeps every box open this long before it answers, running the event
  // loop meanwhile as a modal box does (a user who takes time to read it).
  int holdMs = 0;
  std::vector<Shown> shown;
  QStringList texts() const;

 private:
  DialogService* previous_;
  std::deque<MsgResult> answers_;
};
