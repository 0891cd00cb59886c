// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/Questions.h"

#include "base/LessonStream.h"

namespace zodi {

using interactivity_detail::CheckAssign;
using interactivity_detail::CheckCount;
using interactivity_detail::CloneOf;

namespace {
constexpr const char* kTooManyAnswersMessage =
    "Una pregunta no puede guardar más de 255 respuestas.";
// A question holds at least its text length, the answer count, the carried
// byte and the explanation's length.
constexpr std::size_t kMinQuestionBytes = 4 + 1 + 1 + 4;
}  // namespace

// ---- TInteractivityQuestionAnswer

int TInteractivityQuestionAnswer::Mark() const {
  if (Text.empty() || Text[0] < '0' || Text[0] > '9') return -1;
  return Text[0] - '0';
}

// ---- TInteractivityQuestion

void TInteractivityQuestion::SaveToStream(MemoryStream& s) const {
  if (Answers.size() > 255) throw Exception(kTooManyAnswersMessage);
  WriteString(s, QuestionText);
  WriteByte(s, static_cast<int>(Answers.size()));
  for (const auto& a : Answers) WriteString(s, a.Text);
  WriteByte(s, AuxByte);
  WriteString(s, Explanation);
}

void TInteractivityQuestion::LoadFromStream(MemoryStream& s) {
  Answers.clear();
  QuestionText = ReadString(s);
  const std::size_t m = CheckCount(s, ReadByte(s), 4);
  Answers.reserve(m);
  for (std::size_t i = 0; i < m; ++i) Answers.emplace_back(ReadString(s));
  AuxByte = ReadByte(s);
  Explanation = ReadString(s);
}

void TInteractivityQuestion::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TInteractivityQuestion>(source);
  QuestionText = src.QuestionText;
  AuxByte = src.AuxByte;
  Explanation = src.Explanation;
  Answers = src.Answers;
}

std::unique_ptr<TInteractivity> TInteractivityQuestion::Clone() const {
  auto copy = std::make_unique<TInteractivityQuestion>(Owner);
  copy->Assign(*this);
  return copy;
}

Json TInteractivityQuestion::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("QuestionText", Json::Ansi(QuestionText));
  Json answers = Json::MakeArray();
  for (const auto& a : Answers) answers.Push(Json::Ansi(a.Text));
  j.Set("Answers", std::move(answers));
  j.Set("Explanation", Json::Ansi(Explanation));
  return j;
}

TInteractivityQuestionAnswer& TInteractivityQuestion::AddAnswer(const AnsiString& text) {
  return Answers.emplace_back(text);
}

const TInteractivityQuestionAnswer* TInteractivityQuestion::GetAnswer(int index) const {
  if (index < 0 || index >= AnswerCount()) return nullptr;
  return &Answers[static_cast<std::size_t>(index)];
}

// ---- TQuestionsInteractivity

void TQuestionsInteractivity::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, static_cast<std::int32_t>(Questions.size()));
  for (const auto& q : Questions) q->SaveToStream(s);
}

void TQuestionsInteractivity::LoadFromStream(MemoryStream& s) {
  Questions.clear();
  const std::size_t n = CheckCount(s, ReadInteger(s), kMinQuestionBytes);
  Questions.reserve(n);
  for (std::size_t i = 0; i < n; ++i) AddQuestion().LoadFromStream(s);
}

void TQuestionsInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TQuestionsInteractivity>(source);
  if (&src == this) return;
  Questions.clear();
  for (const auto& q : src.Questions) AddQuestion().Assign(*q);
}

std::unique_ptr<TInteractivity> TQuestionsInteractivity::Clone() const { return CloneOf(*this); }

Json TQuestionsInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  Json questions = Json::MakeArray();
  for (const auto& q : Questions) questions.Push(q->ToJson());
  j.Set("Questions", std::move(questions));
  return j;
}

TInteractivityQuestion& TQuestionsInteractivity::AddQuestion() {
  return *Questions.emplace_back(std::make_unique<TInteractivityQuestion>(this));
}

TInteractivityQuestion* TQuestionsInteractivity::GetQuestion(int index) const {
  if (index < 0 || index >= QuestionCount()) return nullptr;
  return Questions[static_cast<std::size_t>(index)].get();
}

}  // namespace zodi
