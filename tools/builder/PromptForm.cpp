#include "PromptForm.h"

#include <cstdio>

#include "base/LessonStream.h"

namespace zodi::builder {

Bytes WritePromptForm(const PromptForm& form) {
  MemoryStream s;
  char header[8];
  std::snprintf(header, sizeof header, "EES%02d", form.Version % 100);
  s.Write(header, 5);
  WriteInteger(s, form.Width);
  WriteInteger(s, form.Height);
  WriteString(s, form.Text);
  WriteGraphic(s, form.Background, form.PicturesAsJpeg);
  WriteGraphic(s, form.TextImage, form.PicturesAsJpeg);
  WriteInteger(s, form.PromptHeight);
  WriteInteger(s, form.PromptSpeed);
  WriteInteger(s, static_cast<std::int32_t>(form.Items.size()));
  for (const PromptItem& item : form.Items) {
    WriteInteger(s, item.Left);
    WriteInteger(s, item.Top);
    WriteInteger(s, item.Width);
    WriteGraphic(s, item.Picture, form.PicturesAsJpeg);
  }
  if (form.Version == 14) WriteBoolean(s, form.CaseSensitive);
  return s.TakeData();
}

}  // namespace zodi::builder
