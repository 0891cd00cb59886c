// Interactive screens from their descriptions.
#include "LessonBuilder.h"

namespace zodi::builder {

Bytes BuildScreenStream(const Node& screen, int* width, int* height) {
  screen.Fail("esta versión del constructor no sabe describir pantallas; use \"File\" con el flujo de la pantalla");
}

}  // namespace zodi::builder
