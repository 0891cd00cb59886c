// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/EventLog.h"

#include <cstdio>
#include <iostream>

namespace zodi {
namespace {

std::FILE* g_file = nullptr;
bool g_ownsFile = false;
bool g_failed = false;

void Fail(const char* what) {
  if (!g_failed) std::cerr << "zodidavudozi: no se puede escribir el registro de eventos (" << what << ")\n";
  g_failed = true;
}

}  // namespace

bool EventLog::Open(const QString& path) {
  Close();
  g_failed = false;
  if (path == QLatin1String("-")) {
    g_file = stdout;
    g_ownsFile = false;
    return true;
  }
  g_file = std::fopen(path.toLocal8Bit().constData(), "a");
  g_ownsFile = g_file != nullptr;
  if (!g_file) Fail("apertura");
  return g_file != nullptr;
}

void EventLog::Close() {
  if (g_file && g_ownsFile) std::fclose(g_file);
  g_file = nullptr;
  g_ownsFile = false;
}

bool EventLog::IsOpen() { return g_file && !g_failed; }

void EventLog::Write(const char* event, Json fields) {
  if (!IsOpen()) return;
  Json line = Json::MakeObject();
  line.Set("event", event);
  if (const auto* obj = fields.AsObject())
    for (const auto& [k, v] : *obj) line.Set(k, v);
  std::string text = line.Dump();
  text += '\n';
  if (std::fwrite(text.data(), 1, text.size(), g_file) != text.size() || std::fflush(g_file) != 0) Fail("escritura");
}

Json EventLog::Rect(int left, int top, int right, int bottom) {
  Json a = Json::MakeArray();
  a.Push(left);
  a.Push(top);
  a.Push(right);
  a.Push(bottom);
  return a;
}

}  // namespace zodi
