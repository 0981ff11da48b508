#include "workbench/ui/jpegimage.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// jump back to the decoder with the library's message.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ExitOnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt data that the library can step over) are not printed.
void IgnoreMessage(j_common_ptr) {}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, QString* error) {
  if (data.isEmpty()) {
    if (error) *error = QStringLiteral("no JPEG data");
    return {};
  }
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = ExitOnError;
  err.base.output_message = IgnoreMessage;
  // Lives outside the jump so that a failure hands back nothing half made.
  QImage image;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QString::fromLocal8Bit(err.message);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;  // grey and YCbCr alike
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QStringLiteral("unsupported JPEG colour format");
    return {};
  }
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
  if (image.isNull()) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QStringLiteral("JPEG image too large");
    return {};
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (error) error->clear();
  return image;
}

QImage MakerLogo() {
  static const QImage logo = [] {
    QFile file(QStringLiteral(":/workbench/logo.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    return DecodeJpeg(file.readAll());
  }();
  return logo;
}
