#include <cstdio>

#include "app/Version.h"

int main(int argc, char** argv) {
  std::printf("%s %s\n", zodi::kApplicationTitle, zodi::kViewerVersion);
  return 0;
}
