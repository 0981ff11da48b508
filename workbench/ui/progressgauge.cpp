/*
 * A widget that stores a maximum and a progress value, keeps the progress within 0 and the
 * maximum, and repaints only when a setter actually changes a value. paintEvent fills a share of
 * its width in proportion to progress over maximum and prints PercentDone centred on top.
 */
#include "workbench/ui/progressgauge.h"

#include <QPainter>
#include <algorithm>

ProgressGauge::ProgressGauge(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(18);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressGauge::SetMaxValue(int32_t value) {
  value = std::max<int32_t>(value, 0);
  if (value == maxValue_) return;
  maxValue_ = value;
  progress_ = std::min(progress_, maxValue_);
  update();
}

void ProgressGauge::SetProgress(int64_t value) {
  // The clamp happens before narrowing to 32 bits, so a huge input cannot wrap: with a maximum of
  // 100, an input of 5,000,000,000 becomes 100.
  const auto kept = static_cast<int32_t>(std::clamp<int64_t>(value, 0, maxValue_));
  if (kept == progress_) return;
  progress_ = kept;
  update();
}

int32_t ProgressGauge::PercentDone() const {
  if (maxValue_ == 0) return 0;
  // The product is widened to 64 bits so that progress × 100 cannot overflow; for example, 1 of 3
  // gives 33.
  return static_cast<int32_t>(static_cast<int64_t>(progress_) * 100 / maxValue_);
}

void ProgressGauge::SetForeColor(const QColor& c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  update();
}

void ProgressGauge::SetBackColor(const QColor& c) {
  if (c == backColor_) return;
  backColor_ = c;
  update();
}

void ProgressGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The frame is one pixel smaller because a 1-pixel outline drawn around the full rect would fall
  // outside the widget on the right and bottom.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), backColor_);
  // For example, a 200 px wide gauge at 1 of 3 fills 66 px.
  const int filled = maxValue_ > 0 ? static_cast<int>(static_cast<int64_t>(width()) * progress_ / maxValue_) : 0;
  p.fillRect(QRect(0, 0, filled, height()), foreColor_);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(frame);
  p.setPen(gaugecolor::Black);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
}
