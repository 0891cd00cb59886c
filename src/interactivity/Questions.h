// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kind 8: a series of multiple-choice questions. Each question is itself an
// interactivity (never a scene's own); its answers carry their verdict in
// their first character.
#include <cstdint>
#include <memory>
#include <vector>

#include "interactivity/Interactivity.h"

namespace zodi {

class TQuestionsInteractivity;

class TInteractivityQuestionAnswer {
 public:
  TInteractivityQuestionAnswer() = default;
  explicit TInteractivityQuestionAnswer(AnsiString text) : Text(std::move(text)) {}

  // The stored answer: a decimal digit ("1" right, any other digit wrong),
  // then the text the learner sees.
  AnsiString Text;

  // The leading digit, or -1 when the answer does not start with one.
  int Mark() const;
  bool IsRight() const { return Mark() == 1; }
  // What the learner sees: the text from its second character on.
  AnsiString Caption() const { return Text.size() > 1 ? Text.substr(1) : AnsiString(); }
};

class TInteractivityQuestion : public TInteractivity {
 public:
  explicit TInteractivityQuestion(TQuestionsInteractivity* owner = nullptr) : Owner(owner) {}

  AnsiString QuestionText;
  std::uint8_t AuxByte = 0;  // stored with the question and carried, no effect
  AnsiString Explanation;
  std::vector<TInteractivityQuestionAnswer> Answers;
  TQuestionsInteractivity* Owner = nullptr;  // the question set, not owned

  // QuestionText, answer count (a byte), the answers, AuxByte, Explanation.
  // More than 255 answers cannot be stored and raise an error.
  void SaveToStream(MemoryStream& s) const override;
  // Empties Answers first.
  void LoadFromStream(MemoryStream& s) override;
  // Copies the texts, AuxByte and every answer; the owner stays. Another
  // class raises "Asignacion invalida".
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;  // same owner
  const char* ClassName() const override { return "TInteractivityQuestion"; }
  Json ToJson() const override;  // QuestionText, Answers (stored texts), Explanation

  TInteractivityQuestionAnswer& AddAnswer(const AnsiString& text);
  int AnswerCount() const { return static_cast<int>(Answers.size()); }
  // nullptr outside 0 .. AnswerCount() - 1.
  const TInteractivityQuestionAnswer* GetAnswer(int index) const;
};

class TQuestionsInteractivity : public TInteractivity {
 public:
  std::vector<std::unique_ptr<TInteractivityQuestion>> Questions;

  // Question count, then each question.
  void SaveToStream(MemoryStream& s) const override;
  // Empties Questions first.
  void LoadFromStream(MemoryStream& s) override;
  // Rebuilds Questions with a fresh copy of every source question.
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TQuestionsInteractivity"; }
  Json ToJson() const override;  // Questions
  int Kind() const override { return kQuestionsInteractivity; }

  TInteractivityQuestion& AddQuestion();
  int QuestionCount() const { return static_cast<int>(Questions.size()); }
  TInteractivityQuestion* GetQuestion(int index) const;
};

}  // namespace zodi
