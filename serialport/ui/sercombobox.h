#pragma once
// TSerComboBox: a drop-down list bound to one setting of a port. It lists
// the possible values of that setting (the installed ports, or the value
// names), selects the port's current value and keeps the user's choice as
// the pending value; with AutoApply on it writes each choice to the port at
// once. Only the user's picks count as a choice: selecting from code
// (SetText, SetItemIndex) changes the selection and nothing else.
//
// The list is built when SerProperty is set; a port installed later shows
// only after SerProperty is set again.

#include <QComboBox>
#include <memory>

#include "serialport/core/serselect.h"

class DialogService;

class TSerComboBox : public QComboBox {
  Q_OBJECT

 public:
  // A port failure on a choice goes to the error box of `dialogs`.
  explicit TSerComboBox(DialogService& dialogs, QWidget* parent = nullptr);
  ~TSerComboBox() override;

  // The bound port (not owned). Binding another port selects its current
  // value. The box asks the port for a free notification: a port that goes
  // first leaves the box without a port and with its first item selected.
  TCustomSerPort* SerPort() const { return select_->SerPort(); }
  void SetSerPort(TCustomSerPort* port);
  // Refills the list; selects the first item without a port, the port's
  // current value with one.
  TSerProperty SerProperty() const { return select_->SerProperty(); }
  void SetSerProperty(TSerProperty value);
  bool AutoApply() const { return select_->AutoApply(); }
  void SetAutoApply(bool value) { select_->SetAutoApply(value); }

  // The selected item's text; empty when nothing is selected.
  QString Text() const;
  // Selects the item whose whole text is `text`, letter case ignored;
  // without such an item the selection stays.
  void SetText(const QString& text);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index) { setCurrentIndex(index); }

  // Selects the item that names the port's current value (none when no
  // item does, or for cpNone).
  void UpdateSettings();
  // The bound port is going away: the box forgets it and selects its first
  // item.
  void Notification(TCustomSerPort* port);

  TSerSelect& Select() { return *select_; }
  const TSerSelect& Select() const { return *select_; }

 signals:
  // The user picked an item (after the pending value was taken).
  void OnChange();

 protected:
  // The user's pick: the pending value, AutoApply, then OnChange. A port
  // failure while applying is shown as an error box, and OnChange is left
  // out.
  virtual void Change();

 private:
  class Items;
  DialogService& dialogs_;
  std::unique_ptr<Items> items_;
  std::unique_ptr<TSerSelect> select_;
};
