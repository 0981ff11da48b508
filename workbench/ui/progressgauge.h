#pragma once
// ProgressGauge: a horizontal bar that shows a progress value between 0 and a
// maximum as a filled part and the per cent done as text. The progress is
// always kept within 0 and the maximum; a lower maximum pulls the progress
// down with it.

#include <QColor>
#include <QWidget>
#include <cstdint>

// The named colours that the program gives its gauges.
namespace gaugecolor {
inline const QColor Green{0x00, 0x80, 0x00};
inline const QColor Lime{0x00, 0xFF, 0x00};
inline const QColor Yellow{0xFF, 0xFF, 0x00};
inline const QColor Fuchsia{0xFF, 0x00, 0xFF};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Black{0x00, 0x00, 0x00};
}  // namespace gaugecolor

class ProgressGauge : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressGauge(QWidget* parent = nullptr);

  int32_t MaxValue() const { return maxValue_; }
  // Below 0 counts as 0.
  void SetMaxValue(int32_t value);
  int32_t Progress() const { return progress_; }
  void SetProgress(int64_t value);
  // Progress in per cent of the maximum, truncated; 0 when the maximum is 0.
  int32_t PercentDone() const;

  QColor ForeColor() const { return foreColor_; }
  void SetForeColor(const QColor& c);
  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& c);

  QSize sizeHint() const override { return {200, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t maxValue_ = 100;
  int32_t progress_ = 0;
  QColor foreColor_ = gaugecolor::Black;
  QColor backColor_ = gaugecolor::White;
};
