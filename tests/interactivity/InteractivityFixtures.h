// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Payloads of every interactivity kind as the lesson stream of the newest
// version stores them, written field by field with the stream writers.
#include <functional>
#include <string>

#include "base/LessonStream.h"
#include "interactivity/Interactivity.h"

namespace zodi::testing {

inline constexpr int kNewestVersion = 27;

inline Bytes Build(const std::function<void(MemoryStream&)>& write) {
  MemoryStream m;
  write(m);
  return m.TakeData();
}

inline void WriteFont(MemoryStream& m, const char* face = "Arial") {
  WriteInteger(m, 0x00C0FFEE);  // background colour
  WriteString(m, face);
  WriteInteger(m, 10);
  WriteInteger(m, 255);
  WriteBoolean(m, true);
  WriteBoolean(m, false);
  WriteBoolean(m, true);
}

inline void WriteInts(MemoryStream& m, std::initializer_list<int> values) {
  for (int v : values) WriteInteger(m, v);
}

// The payload after the kind byte.
inline Bytes KindPayload(int kind) {
  return Build([kind](MemoryStream& m) {
    switch (kind) {
      case kNoInteractivity:
        WriteBoolean(m, true);   // AutoAdvance
        WriteBoolean(m, false);  // NextEnabledWhileWaiting
        break;
      case kControlInteractivity:
        WriteString(m, "Pantalla Word");
        WriteString(m, "Archivo|Guardar como\x85");
        break;
      case kClicInteractivity:
        WriteInts(m, {10, 20, 110, 60});
        WriteBoolean(m, true);
        WriteBoolean(m, false);
        WriteBoolean(m, false);
        WriteInteger(m, -21);
        break;
      case kTwoClicInteractivity:
        WriteInts(m, {1, 2, 3, 4, 5, 6, 7, 8});
        WriteBoolean(m, true);
        WriteInteger(m, 1);
        break;
      case kListInteractivity:
        WriteInteger(m, 3);
        WriteString(m, "Uno");
        WriteString(m, "Dos");
        WriteString(m, "A\xF1o");
        WriteInteger(m, 2);
        WriteInts(m, {100, 200, 300, 260});
        WriteFont(m);
        WriteString(m, "Pantalla");
        WriteString(m, "Aceptar");
        WriteString(m, "Enter");
        WriteString(m, "Ninguna");
        break;
      case kNumEditorInteractivity:
        WriteString(m, "0.00");
        WriteDouble(m, 12.5);
        WriteFont(m, "Tahoma");
        WriteInts(m, {5, 6, 85, 26});
        WriteString(m, "");
        WriteString(m, "");
        WriteString(m, "Ninguna");
        WriteString(m, "Ninguna");
        break;
      case kTextEditorInteractivity:
        WriteString(m, "Guardar");
        WriteFont(m);
        WriteInts(m, {5, 6, 85, 26});
        WriteString(m, "Excel");
        WriteString(m, "Aceptar");
        WriteString(m, "Tab");
        WriteString(m, "Shift+Tab");
        WriteBoolean(m, true);
        break;
      case kTextWriteInteractivity:
        WriteInts(m, {40, 50});
        WriteInteger(m, 7);
        m.Write(std::string("EES14\x01\x02").data(), 7);
        break;
      case kQuestionsInteractivity:
        WriteInteger(m, 2);
        WriteString(m, "\xBF" "Es rojo?");
        WriteByte(m, 2);
        WriteString(m, "1S\xED");
        WriteString(m, "0No");
        WriteByte(m, 7);
        WriteString(m, "Lo es.");
        WriteString(m, "Sin respuestas");
        WriteByte(m, 0);
        WriteByte(m, 0);
        WriteString(m, "");
        break;
      case kMultiEditorInteractivity:
        WriteString(m, "Formulario");
        WriteString(m, "Aceptar");
        WriteString(m, "Tab");
        WriteString(m, "");
        WriteString(m, "Enter");
        WriteString(m, "");
        WriteByte(m, 2);
        WriteByte(m, 0);  // a text field
        WriteFont(m);
        WriteInts(m, {1, 2, 3, 4});
        WriteByte(m, 9);
        WriteString(m, "Nombre");
        WriteString(m, "Jos\xE9");
        WriteBoolean(m, false);
        WriteByte(m, 1);  // a number field
        WriteFont(m, "Courier New");
        WriteInts(m, {5, 6, 7, 8});
        WriteByte(m, 0);
        WriteString(m, "Edad");
        WriteDouble(m, 3);
        WriteString(m, "0.00");
        break;
      case kKeyPressInteractivity:
        WriteInteger(m, 9);
        WriteByte(m, ssShift);
        break;
      case kDragAndDropVideoInteractivity:
        WriteInteger(m, 4);
        m.Write("FWS\x06", 4);
        WriteInts(m, {0, 0, 320, 240});
        WriteInts(m, {90, 90, 110, 110});
        WriteInts(m, {490, 90, 510, 110});
        WriteBoolean(m, true);
        WriteBoolean(m, true);
        WriteBoolean(m, false);
        WriteString(m, "arrastre.swf");
        WriteInteger(m, 7);
        WriteInteger(m, 8);
        WriteInteger(m, 60);
        break;
    }
  });
}

// Loads a kind's payload with the given version.
inline std::unique_ptr<TInteractivity> LoadKind(int kind, const Bytes& payload,
                                                int version = kNewestVersion) {
  LessonVersionScope v(version);
  auto obj = CreateInteractivity(kind);
  MemoryStream s(payload);
  obj->LoadFromStream(s);
  return obj;
}

inline Bytes SaveOf(const TInteractivity& obj) {
  MemoryStream s;
  obj.SaveToStream(s);
  return s.TakeData();
}

}  // namespace zodi::testing
