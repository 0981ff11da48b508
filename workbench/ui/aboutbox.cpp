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
  logoImage = new QLabel(this);
  logoImage->setObjectName(QStringLiteral("Image2"));
  logoImage->setToolTip(QStringLiteral("Zur Homepage"));
  logoImage->setCursor(Qt::PointingHandCursor);
  const QImage logo = MakerLogo();
  if (!logo.isNull()) logoImage->setPixmap(QPixmap::fromImage(logo));
  logoImage->installEventFilter(this);
  layout->addWidget(logoImage, 0, Qt::AlignHCenter);

  productNameLabel = new QLabel(QStringLiteral("Auswertung Ablaufchronistik"), this);
  QFont big = productNameLabel->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  productNameLabel->setFont(big);
  modelsLabel = new QLabel(QStringLiteral("QVL 48 / QVL 24 / QVL 12 und TW 2 "), this);
  versionLabel = new QLabel(this);
  versionLabel->setObjectName(QStringLiteral("Version"));
  makerLabel = new QLabel(this);
  makerLabel->setObjectName(QStringLiteral("Maker"));
  for (QLabel* l : {productNameLabel, modelsLabel, versionLabel, makerLabel}) layout->addWidget(l, 0, Qt::AlignHCenter);

  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  onActivate();
}

void AboutBox::onActivate() {
  versionLabel->setText(QStringLiteral("Version ") + programinfo::kProgramVersion + QStringLiteral(" / ") +
                        programinfo::kProgramDate);
  makerLabel->setText(QStringLiteral("© ") + QString::fromUtf8(maker::kName));
  layout()->activate();
}

void AboutBox::onLogoClicked() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(maker::kWebSite))); }

void AboutBox::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  onActivate();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == logoImage && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    onLogoClicked();
    return true;
  }
  return CompanionWindow::eventFilter(watched, event);
}
