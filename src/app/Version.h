#pragma once
namespace zodi {
inline constexpr const char* kViewerVersion = "1.7.15.27";
inline constexpr const char* kApplicationTitle = "Zodidavudozi de Cursos en CD";
}  // namespace zodi
