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

#include "workbench/ui/jpegimage.h"
#include "workbench/ui/printlayouts.h"

AboutBox::AboutBox(const MainState& state) : CompanionWindow(QStringLiteral("AboutBox"), QStringLiteral("Info")), state_(state) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setToolTip(QStringLiteral("Zur Homepage"));
  Image2->setCursor(Qt::PointingHandCursor);
  const QImage logo = MakerLogo();
  if (!logo.isNull()) Image2->setPixmap(QPixmap::fromImage(logo));
  Image2->installEventFilter(this);
  layout->addWidget(Image2, 0, Qt::AlignHCenter);

  ProductName = new QLabel(QStringLiteral("Auswertung Ablaufchronistik"), this);
  QFont big = ProductName->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  ProductName->setFont(big);
  Models = new QLabel(QStringLiteral("QVL 48 / QVL 24 / QVL 12 und TW 2 "), this);
  Version = new QLabel(this);
  Version->setObjectName(QStringLiteral("Version"));
  Maker = new QLabel(this);
  Maker->setObjectName(QStringLiteral("Maker"));
  for (QLabel* l : {ProductName, Models, Version, Maker}) layout->addWidget(l, 0, Qt::AlignHCenter);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  FormActivate();
}

void AboutBox::FormActivate() {
  Version->setText(QStringLiteral("Version ") + state_.ProgramVersion + QStringLiteral(" / ") + state_.ProgramDate);
  Maker->setText(QStringLiteral("© ") + QString::fromUtf8(maker::kName));
  layout()->activate();
}

void AboutBox::Image2Click() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(maker::kWebSite))); }

void AboutBox::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  FormActivate();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Image2Click();
    return true;
  }
  return CompanionWindow::eventFilter(watched, event);
}
