// A window's key preview: the window sees the keys pressed in any of its
// controls first, also in controls added later, and keeps those it uses;
// keys of other windows and of its pop-ups are not its own.
#include "platform/ui/keypreview.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace {

class KeyPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new QLineEdit;
    combo = new QComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    spin = new QSpinBox;
    button = new QPushButton(QStringLiteral("OK"));
    grid = new QTableView;
    model.setRowCount(2);
    model.setColumnCount(2);
    grid->setModel(&model);
    for (QWidget* w : std::vector<QWidget*>{edit, combo, spin, button, grid}) layout->addWidget(w);
    // The window uses "x" and Ctrl+K; every other key goes on.
    new KeyPreview(*window, [this](QWidget& receiver, const QKeyEvent& key) {
      if (key.key() != Qt::Key_X && !(key.key() == Qt::Key_K && key.modifiers() == Qt::ControlModifier)) return false;
      seenBy.push_back(&receiver);
      return true;
    });
  }

  // Whether the window took `key` pressed on `control`.
  bool Takes(QWidget* control, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    seenBy.clear();
    QTest::keyClick(control, key, mods);
    return seenBy.size() == 1 && seenBy[0] == control;
  }

  QStandardItemModel model;
  std::unique_ptr<QWidget> window;
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  QSpinBox* spin = nullptr;
  QPushButton* button = nullptr;
  QTableView* grid = nullptr;
  std::vector<QWidget*> seenBy;
};

TEST_F(KeyPreviewTest, TheWindowSeesTheKeysOfEachControlFirst) {
  for (QWidget* c : std::vector<QWidget*>{window.get(), edit, combo, spin, button, grid}) {
    SCOPED_TRACE(c->metaObject()->className());
    EXPECT_TRUE(Takes(c, Qt::Key_K, Qt::ControlModifier));
    EXPECT_TRUE(Takes(c, Qt::Key_X));
  }
  // A key the window used never reached the edit field; another one does.
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_FALSE(Takes(edit, Qt::Key_Y));
  EXPECT_EQ(edit->text(), QStringLiteral("y"));
  EXPECT_FALSE(Takes(edit, Qt::Key_K));
  EXPECT_EQ(edit->text(), QStringLiteral("yk"));
}

TEST_F(KeyPreviewTest, ControlsAddedLaterAreWatchedToo) {
  auto* later = new QLineEdit(window.get());
  EXPECT_TRUE(Takes(later, Qt::Key_X));
  // A group built elsewhere and then put into the window, with its field.
  auto* group = new QGroupBox;
  auto* inGroup = new QLineEdit(group);
  group->setParent(window.get());
  EXPECT_TRUE(Takes(inGroup, Qt::Key_X));
  auto* addedToGroup = new QLineEdit(group);
  EXPECT_TRUE(Takes(addedToGroup, Qt::Key_X));
  EXPECT_TRUE(later->text().isEmpty());
  EXPECT_TRUE(inGroup->text().isEmpty());
}

TEST_F(KeyPreviewTest, KeysOfAnotherWindowOrAPopUpAreNotTheWindows) {
  QWidget other;
  auto* otherEdit = new QLineEdit(&other);
  EXPECT_FALSE(Takes(otherEdit, Qt::Key_X));
  EXPECT_EQ(otherEdit->text(), QStringLiteral("x"));
  // A pop-up menu and a combo box's list belong to the window but are
  // windows of their own.
  auto* menu = new QMenu(window.get());
  EXPECT_FALSE(Takes(menu, Qt::Key_X));
  EXPECT_FALSE(Takes(combo->view(), Qt::Key_X));
}

}  // namespace
