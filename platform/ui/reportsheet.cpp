/*
 * Lays out a ReportSheet on A4 and paints it. One scale, taken from the target's width, maps
 * millimetres to device pixels. Pictures are drawn first, then rules, then text fields on top.
 * RenderReportSheet paints into a white image of a given resolution.
 */
#include "platform/ui/reportsheet.h"

#include <QFont>
#include <QPainter>

namespace {
constexpr double kA4WidthMm = 210.0;
constexpr double kA4HeightMm = 297.0;
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

// The printed type: an Arial-metric face where there is one.
QFont SheetFont(double pointSize, bool bold, double pixelsPerMm) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  // Pixel sizes keep the type true to the sheet on every device.
  font.setPixelSize(std::max(1, qRound(pointSize * kMmPerInch / kPointsPerInch * pixelsPerMm)));
  font.setBold(bold);
  return font;
}
}  // namespace

QSizeF ReportSheet::sizeMm() const {
  // Landscape swaps the sides: 297 × 210 mm.
  return orientation == QPageLayout::Landscape ? QSizeF(kA4HeightMm, kA4WidthMm) : QSizeF(kA4WidthMm, kA4HeightMm);
}

ReportField* ReportSheet::field(const QString& name) {
  for (ReportField& f : fields)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// Shares the non-const search, so of two names that are equal apart from letter case, the first
// wins.
const ReportField* ReportSheet::field(const QString& name) const { return const_cast<ReportSheet*>(this)->field(name); }

void PaintReportSheet(QPainter& painter, const ReportSheet& sheet, const QRectF& target) {
  // The target's height is not used: a 2970-pixel-wide target on a landscape sheet gives 10 pixels
  // per millimetre.
  const double scale = target.width() / sheet.sizeMm().width();  // device pixels per millimetre
  const auto map = [&](const QRectF& mm) {
    return QRectF(target.left() + mm.left() * scale, target.top() + mm.top() * scale, mm.width() * scale,
                  mm.height() * scale);
  };
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const ReportPicture& p : sheet.pictures)
    if (!p.image.isNull()) {
      // Keep the picture's proportions inside its box.
      const QRectF box = map(p.rectMm);
      // The image sits at the box's top-left corner, so any spare width or height stays empty on
      // the right or at the bottom.
      QSizeF size = QSizeF(p.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(box.topLeft(), size), p.image);
    }
  QPen pen(Qt::black);
  // Rules are 0.3 mm wide, but at least one device pixel.
  pen.setWidthF(std::max(1.0, 0.3 * scale));
  painter.setPen(pen);
  for (const ReportRule& r : sheet.rules)
    painter.drawLine(QPointF(target.left() + r.x1Mm * scale, target.top() + r.yMm * scale),
                     QPointF(target.left() + r.x2Mm * scale, target.top() + r.yMm * scale));
  for (const ReportField& f : sheet.fields) {
    if (f.text.isEmpty()) continue;
    painter.setFont(SheetFont(f.pointSize, f.bold, scale));
    // Texts are cut at their field's edge, as the grid cuts its cells.
    const QRectF box = map(f.rectMm);
    // The inner save/restore keeps one field's clip from narrowing the next field.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, static_cast<int>(f.align) | Qt::TextSingleLine, f.text);
    painter.restore();
  }
  painter.restore();
}

QImage RenderReportSheet(const ReportSheet& sheet, int dotsPerInch) {
  const QSizeF mm = sheet.sizeMm();
  const double pixelsPerMm = dotsPerInch / kMmPerInch;
  QImage image(qRound(mm.width() * pixelsPerMm), qRound(mm.height() * pixelsPerMm), QImage::Format_RGB32);
  // At 150 dpi (5.906 px/mm), a landscape sheet is 1754 × 1240 pixels and records 5906 dots per
  // metre.
  image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
  image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
  // RGB32 memory starts undefined, so the page is filled white before painting.
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintReportSheet(painter, sheet, QRectF(0, 0, image.width(), image.height()));
  return image;
}
