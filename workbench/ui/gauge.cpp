/*
 * A horizontal progress bar widget. It keeps a maximum and a progress held within 0..maximum,
 * fills that share of its width and centres the whole percentage on top. Each setter repaints only
 * when the value actually changes.
 */
#include "workbench/ui/gauge.h"

#include <QPainter>
#include <algorithm>

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(18);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TGauge::SetMaxValue(int32_t value) {
  value = std::max<int32_t>(value, 0);
  if (value == maxValue_) return;
  maxValue_ = value;
  // Lowering the maximum pulls the progress down with it, so the progress never exceeds the
  // maximum.
  progress_ = std::min(progress_, maxValue_);
  update();
}

void TGauge::SetProgress(int64_t value) {
  // Clamps while still 64-bit, so an out-of-range value cannot wrap when narrowed. For example,
  // 150 with a maximum of 100 is kept as 100.
  const auto kept = static_cast<int32_t>(std::clamp<int64_t>(value, 0, maxValue_));
  if (kept == progress_) return;
  progress_ = kept;
  update();
}

int32_t TGauge::PercentDone() const {
  if (maxValue_ == 0) return 0;
  // The product is widened to 64 bits so progress*100 cannot overflow. Division truncates, so 2 of
  // 3 shows 66.
  return static_cast<int32_t>(static_cast<int64_t>(progress_) * 100 / maxValue_);
}

void TGauge::SetForeColor(const QColor& c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  update();
}

void TGauge::SetBackColor(const QColor& c) {
  if (c == backColor_) return;
  backColor_ = c;
  update();
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), backColor_);
  const int filled = maxValue_ > 0 ? static_cast<int>(static_cast<int64_t>(width()) * progress_ / maxValue_) : 0;
  p.fillRect(QRect(0, 0, filled, height()), foreColor_);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(frame);
  p.setPen(gaugecolor::Black);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
}
