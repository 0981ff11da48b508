/*
 * Binds a QComboBox to a TSerSelect through an adapter over the box's own item list. TSerSelect
 * fills, counts and searches the visible items, and the box only maps indexes to the selection.
 * Binding a port registers a free notification whose callback runs Notification, which drops the
 * port and selects the first item; a rebind and the destructor remove that registration first.
 * User picks arrive through the activated signal and go to Change, which hands the selected text
 * to TSerSelect under GuardSerPort and emits OnChange only when no port failure was caught.
 */
#include "serialport/ui/sercombobox.h"

#include "serialport/ui/guardserport.h"

// The combo box's own item list, as TSerSelect fills and searches it.
class TSerComboBox::Items : public TSerItems {
 public:
  explicit Items(QComboBox* box) : box_(box) {}
  void Clear() override { box_->clear(); }
  void Add(const std::string& item) override { box_->addItem(QString::fromStdString(item)); }
  int Count() const override { return box_->count(); }
  std::string Item(int index) const override { return box_->itemText(index).toStdString(); }
  int IndexOf(const std::string& text) const override {
    // A fixed-string match ignores letter case.
    return box_->findText(QString::fromStdString(text), Qt::MatchFixedString);
  }

 private:
  QComboBox* const box_;
};

TSerComboBox::TSerComboBox(DialogService& dialogs, QWidget* parent)
    : QComboBox(parent),
      dialogs_(dialogs),
      items_(std::make_unique<Items>(this)),
      select_(std::make_unique<TSerSelect>(items_.get())) {
  setEditable(false);  // a drop-down list
  // `activated` comes only from the user, never from selecting in code.
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Change(); });
}

TSerComboBox::~TSerComboBox() {
  // The port's callback captures this, so the registration is removed before the box is gone.
  if (TCustomSerPort* port = select_->SerPort()) port->RemoveFreeNotification(this);
}

void TSerComboBox::SetSerPort(TCustomSerPort* port) {
  TCustomSerPort* old = select_->SerPort();
  // Binding the same port again returns early, so the notification is not registered a second
  // time.
  if (port == old) return;
  if (old) old->RemoveFreeNotification(this);
  select_->SetSerPort(port);
  if (port) {
    port->FreeNotification(this, [this](TCustomSerPort& gone) { Notification(&gone); });
    // Only a newly bound port updates the selection; unbinding keeps whatever item is selected.
    UpdateSettings();
  }
}

void TSerComboBox::SetSerProperty(TSerProperty value) {
  select_->SelectProperty(value);
  // An empty list leaves the selection alone, so index 0 is never selected in a box without items.
  if (count() == 0) return;
  if (!select_->SerPort())
    setCurrentIndex(0);
  else
    UpdateSettings();
}

QString TSerComboBox::Text() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }

void TSerComboBox::SetText(const QString& text) {
  const int index = findText(text, Qt::MatchFixedString);
  if (index >= 0) setCurrentIndex(index);
}

// The index from TSerSelect is used as it is; -1 clears the selection.
void TSerComboBox::UpdateSettings() { setCurrentIndex(select_->UpdateSettings()); }

void TSerComboBox::Notification(TCustomSerPort* port) {
  // A notification about any port other than the bound one is ignored.
  if (!port || port != select_->SerPort()) return;
  port->RemoveFreeNotification(this);
  select_->SetSerPort(nullptr);
  if (count() > 0) setCurrentIndex(0);
}

void TSerComboBox::Change() {
  if (GuardSerPort(
          dialogs_, [this] { select_->Change(Text().toStdString()); }, this))
    emit OnChange();
}
