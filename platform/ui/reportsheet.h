#pragma once
// One printed sheet: text fields and pictures placed in millimetres on an
// A4 page, and the painter that draws it on any paint device (printer, PDF,
// image).

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

struct ReportField {
  QString name;  // the layout's field name, e.g. "RepLabel6"
  QRectF rectMm;
  QString text;
  double pointSize = 9.0;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct ReportPicture {
  QString name;
  QRectF rectMm;
  QImage image;
};

// A horizontal rule across the sheet.
struct ReportRule {
  double yMm = 0;
  double x1Mm = 0;
  double x2Mm = 0;
};

struct ReportSheet {
  QPageLayout::Orientation orientation = QPageLayout::Landscape;
  std::vector<ReportField> fields;
  std::vector<ReportPicture> pictures;
  std::vector<ReportRule> rules;

  // The page size in millimetres (A4 in the sheet's orientation).
  QSizeF sizeMm() const;
  // The field of that name (letter case ignored), or null.
  ReportField* field(const QString& name);
  const ReportField* field(const QString& name) const;
};

// Draws the sheet so that it fills `target` (device pixels) with the A4
// page; the scale follows from the target's width.
void PaintReportSheet(QPainter& painter, const ReportSheet& sheet, const QRectF& target);

// The sheet as an image of `dotsPerInch` (for a look on screen and tests).
QImage RenderReportSheet(const ReportSheet& sheet, int dotsPerInch);
