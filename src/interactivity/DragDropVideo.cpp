// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/DragDropVideo.h"

#include "base/LessonStream.h"

namespace zodi {

using interactivity_detail::CheckAssign;
using interactivity_detail::CheckCount;
using interactivity_detail::CloneOf;

void TDragAndDropVideoInteractivity::SaveToStream(MemoryStream& s) const {
  const Bytes& movie = MovieData.Data();
  WriteInteger(s, static_cast<std::int32_t>(movie.size()));
  s.Write(movie);
  WriteBox(s, VideoBox);
  WriteBox(s, StartArea);
  WriteBox(s, EndArea);
  WriteBoolean(s, AuxBoolean);
  WriteBoolean(s, RightButton);
  WriteBoolean(s, ShowMarkers);
  WriteString(s, FileName);
  WriteInteger(s, AuxInt1);
  WriteInteger(s, AuxInt2);
  WriteInteger(s, Tolerance);
}

void TDragAndDropVideoInteractivity::LoadFromStream(MemoryStream& s) {
  MovieData = MemoryStream();
  const std::size_t n = CheckCount(s, ReadInteger(s), 1);
  MovieData = MemoryStream(s.ReadBytes(n));
  ReadBox(s, VideoBox);
  ReadBox(s, StartArea);
  ReadBox(s, EndArea);
  AuxBoolean = ReadBoolean(s);
  RightButton = ReadBoolean(s);
  ShowMarkers = ReadBoolean(s);
  FileName = ReadString(s);
  AuxInt1 = ReadInteger(s);
  AuxInt2 = ReadInteger(s);
  Tolerance = ReadInteger(s);
}

void TDragAndDropVideoInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TDragAndDropVideoInteractivity>(source);
  if (&src == this) return;
  MovieData = MemoryStream(src.MovieData.Data());
  StartArea = src.StartArea;
  EndArea = src.EndArea;
  AuxBoolean = src.AuxBoolean;
  RightButton = src.RightButton;
  ShowMarkers = src.ShowMarkers;
  FileName = src.FileName;
  VideoBox = src.VideoBox;
  AuxInt1 = src.AuxInt1;
  AuxInt2 = src.AuxInt2;
  Tolerance = src.Tolerance;
}

std::unique_ptr<TInteractivity> TDragAndDropVideoInteractivity::Clone() const {
  return CloneOf(*this);
}

Json TDragAndDropVideoInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("MovieDataSize", Json(static_cast<std::int64_t>(MovieData.Size())));
  j.Set("VideoBox", BoxToJson(VideoBox));
  j.Set("StartArea", BoxToJson(StartArea));
  j.Set("EndArea", BoxToJson(EndArea));
  j.Set("RightButton", Json(RightButton));
  j.Set("ShowMarkers", Json(ShowMarkers));
  j.Set("FileName", Json::Ansi(FileName));
  j.Set("Tolerance", Json(Tolerance));
  return j;
}

}  // namespace zodi
