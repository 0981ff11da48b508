#pragma once
// JPEG pictures of the print layouts, decoded with libjpeg.

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes JPEG bytes (grey or colour) into an RGB image. On failure the
// image is null and `error`, when given, tells why.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);

// The maker's logo that the printed sheets carry (a JPEG shipped with the
// program); null when it cannot be decoded.
QImage MakerLogo();
