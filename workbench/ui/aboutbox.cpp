/*
 * Builds the "Info" window and keeps its texts current. The constructor lays out the logo, four
 * centred labels and a centred "OK" that closes the window, then fills the labels once through
 * onActivate. Each show started by the program centres the window on the primary screen's free
 * area and fills the version and maker lines again. A left-button release on the logo reaches the
 * event filter installed on it, which opens the maker's web site.
 */
#include "workbench/ui/aboutbox.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "workbench/core/programinfo.h"
#include "workbench/ui/jpegimage.h"
#include "workbench/ui/printlayouts.h"

AboutBox::AboutBox() : CompanionWindow(QStringLiteral("AboutBox"), QStringLiteral("Info")) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  logoImage_ = new QLabel(this);
  logoImage_->setObjectName(QStringLiteral("Image2"));
  logoImage_->setToolTip(QStringLiteral("Zur Homepage"));
  logoImage_->setCursor(Qt::PointingHandCursor);
  // A null logo leaves the label without a pixmap, but the label still takes clicks and shows the
  // hand cursor.
  const QImage logo = MakerLogo();
  if (!logo.isNull()) logoImage_->setPixmap(QPixmap::fromImage(logo));
  logoImage_->installEventFilter(this);
  layout->addWidget(logoImage_, 0, Qt::AlignHCenter);

  productNameLabel_ = new QLabel(QStringLiteral("Auswertung Ablaufchronistik"), this);
  QFont big = productNameLabel_->font();
  big.setBold(true);
  // Bold and 1.4 times the default size; a 9-point default font gives 12.6 points.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  productNameLabel_->setFont(big);
  modelsLabel_ = new QLabel(QStringLiteral("QVL 48 / QVL 24 / QVL 12 und TW 2 "), this);
  versionLabel_ = new QLabel(this);
  versionLabel_->setObjectName(QStringLiteral("Version"));
  makerLabel_ = new QLabel(this);
  makerLabel_->setObjectName(QStringLiteral("Maker"));
  for (QLabel* l : {productNameLabel_, modelsLabel_, versionLabel_, makerLabel_})
    layout->addWidget(l, 0, Qt::AlignHCenter);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // SetFixedSize holds the window at the layout's size hint, so a longer version or maker text
  // resizes the window instead of being clipped.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  onActivate();
}

void AboutBox::onActivate() {
  versionLabel_->setText(QStringLiteral("Version ") + programinfo::kProgramVersion + QStringLiteral(" / ") +
                         programinfo::kProgramDate);
  makerLabel_->setText(QStringLiteral("© ") + QString::fromUtf8(maker::kName));
  layout()->activate();
}

void AboutBox::onLogoClicked() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(maker::kWebSite))); }

void AboutBox::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore from minimised; only shows
  // from the program recentre and refresh.
  if (event->spontaneous()) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  onActivate();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == logoImage_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    onLogoClicked();
    return true;
  }
  return CompanionWindow::eventFilter(watched, event);
}
