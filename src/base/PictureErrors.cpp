// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PictureErrors.h"

#include <iostream>

#include "base/Errors.h"

namespace zodi {

namespace {
const char* FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Bmp: return "BMP";
  }
  return "";
}
}  // namespace

std::string PictureFailureMessage(PictureFormat format, PictureFailure failure) {
  const std::string name = FormatName(format);
  switch (failure) {
    case PictureFailure::Damaged: return "La imagen " + name + " está dañada o no es válida.";
    case PictureFailure::Empty: return "La imagen " + name + " está vacía.";
    case PictureFailure::TooLarge: return "La imagen " + name + " es demasiado grande.";
    case PictureFailure::NotSaved: return "No se pudo guardar la imagen " + name + ".";
  }
  return {};
}

void ThrowPictureFailure(PictureFormat format, PictureFailure failure, std::string_view detail) {
  const std::string message = PictureFailureMessage(format, failure);
  if (!detail.empty()) std::cerr << message << " (" << detail << ")\n";
  throw EImageError(message);
}

}  // namespace zodi
