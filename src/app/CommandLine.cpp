// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

namespace zodi {

const char* UsageText() {
  return "Uso: zodidavudozi [opciones] [CARPETA_DEL_CURSO]\n"
         "Reproduce un curso interactivo distribuido en CD.\n"
         "\n"
         "  CARPETA_DEL_CURSO            carpeta con Index.DCD (por omisión, la del programa)\n"
         "  --play ARCHIVO [--scene N | --resume]\n"
         "                               reproduce una lección (escena N, desde 0, o donde se dejó)\n"
         "  --events ARCHIVO             anota los sucesos del reproductor como JSON por línea (- : salida)\n"
         "  --inspect [CARPETA]          muestra el índice del curso como JSON\n"
         "  --progress [CARPETA] [--csv] muestra el progreso de los alumnos como JSON (o CSV)\n"
         "  --inspect-lesson ARCHIVO     muestra una lección como JSON\n"
         "  --html-layout ARCHIVO --width W [--height H]\n"
         "                               muestra la composición de un texto como JSON\n"
         "  --render-html ARCHIVO --width W [--height H] --out IMAGEN.png\n"
         "                               dibuja un texto en una imagen\n"
         "  --inspect-swf ARCHIVO        muestra una película Flash como JSON\n"
         "  --render-swf ARCHIVO --frame N --out IMAGEN.png [--width W --height H] [--quality Q]\n"
         "                               dibuja un fotograma de una película Flash\n"
         "  --run-swf ARCHIVO --frames N [--out IMAGEN.png] [--width W --height H] [--quality Q]\n"
         "            [--input SUCESOS.json] [--clock AAAA-MM-DDTHH:MM:SS]\n"
         "                               reproduce N fotogramas de una película Flash con sus guiones\n"
         "                               (con la entrada de SUCESOS.json y el reloj fijado en --clock)\n"
         "  --archive-password TEXTO     contraseña de los archivos del curso\n"
         "  --display scale|switch|centre  lección y catálogo ampliados a la pantalla (scale, por\n"
         "                               omisión), con cambio de resolución (switch) o centrados (centre)\n"
         "  --keep-display               no cambia la resolución de la pantalla (como --display centre)\n"
         "  --keyboard                   las escenas de ratón se juegan también con el teclado (Tab,\n"
         "                               Intro, Mayús+F10, flechas)\n"
         "  --no-progress                no lee ni anota el progreso del alumno\n"
         "  --help                       muestra esta ayuda\n"
         "  --version                    muestra la versión\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> positional;
  bool modeSet = false;
  bool sceneGiven = false;
  auto setMode = [&](CommandLine::Mode m, const std::string& name) {
    if (modeSet && cl.mode != m) cl.error = "Opción incompatible: " + name;
    cl.mode = m;
    modeSet = true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (cl.mode == CommandLine::Mode::HtmlLayout || cl.mode == CommandLine::Mode::RenderHtml ||
        cl.mode == CommandLine::Mode::InspectSwf || cl.mode == CommandLine::Mode::RenderSwf ||
        cl.mode == CommandLine::Mode::RunSwf) {
      if (a == "--archive-password" || a == "--keep-display" || a == "--no-progress" || a == "--keyboard" ||
          a == "--display") {
        // not used by these modes, but accepted
        if (a == "--archive-password" || a == "--display") ++i;
        continue;
      }
      cl.modeArguments.push_back(a);
      continue;
    }
    if (a == "--help" || a == "-h") {
      setMode(CommandLine::Mode::Help, a);
    } else if (a == "--version") {
      setMode(CommandLine::Mode::Version, a);
    } else if (a == "--keep-display") {
      cl.keepDisplay = true;
    } else if (a == "--no-progress") {
      cl.noProgress = true;
    } else if (a == "--keyboard") {
      cl.keyboard = true;
    } else if (a == "--resume") {
      cl.resume = true;
    } else if (a == "--csv") {
      cl.csv = true;
    } else if (a == "--progress") {
      setMode(CommandLine::Mode::Progress, a);
    } else if (a == "--display" || a.rfind("--display=", 0) == 0) {
      if (a.size() > 9 && a[9] == '=') {
        cl.displayMode = a.substr(10);
      } else if (i + 1 < args.size()) {
        cl.displayMode = args[++i];
      } else {
        cl.error = "Falta el valor de --display (scale, switch o centre).";
      }
    } else if (a == "--archive-password" || a.rfind("--archive-password=", 0) == 0) {
      if (a.size() > 18 && a[18] == '=') {
        cl.archivePassword = a.substr(19);
      } else if (i + 1 < args.size()) {
        cl.archivePassword = args[++i];
      } else {
        cl.error = "Falta el valor de --archive-password.";
      }
    } else if (a == "--play") {
      setMode(CommandLine::Mode::PlayLesson, a);
      if (i + 1 < args.size()) {
        cl.lessonArchive = args[++i];
      } else {
        cl.error = "Falta el archivo de la lección de --play.";
      }
    } else if (a == "--scene") {
      sceneGiven = true;
      if (i + 1 >= args.size()) {
        cl.error = "Falta el número de --scene.";
      } else {
        const std::string& v = args[++i];
        const bool digits = !v.empty() && v.size() < 10 && v.find_first_not_of("0123456789") == std::string::npos;
        if (digits)
          cl.scene = std::stoi(v);
        else
          cl.error = "Número de escena no válido: " + v;
      }
    } else if (a == "--events") {
      if (i + 1 < args.size())
        cl.eventsFile = args[++i];
      else
        cl.error = "Falta el archivo de --events.";
    } else if (a == "--inspect") {
      setMode(CommandLine::Mode::Inspect, a);
    } else if (a == "--inspect-lesson") {
      setMode(CommandLine::Mode::InspectLesson, a);
      if (i + 1 < args.size()) {
        cl.lessonArchive = args[++i];
      } else {
        cl.error = "Falta el archivo de la lección de --inspect-lesson.";
      }
    } else if (a == "--html-layout") {
      setMode(CommandLine::Mode::HtmlLayout, a);
    } else if (a == "--render-html") {
      setMode(CommandLine::Mode::RenderHtml, a);
    } else if (a == "--inspect-swf") {
      setMode(CommandLine::Mode::InspectSwf, a);
    } else if (a == "--render-swf") {
      setMode(CommandLine::Mode::RenderSwf, a);
    } else if (a == "--run-swf") {
      setMode(CommandLine::Mode::RunSwf, a);
    } else if (a.size() > 1 && a[0] == '-') {
      cl.error = "Opción desconocida: " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 1 && cl.error.empty()) cl.error = "Sobran argumentos: " + positional[1];
  if (!positional.empty()) {
    if ((cl.mode == CommandLine::Mode::InspectLesson || cl.mode == CommandLine::Mode::PlayLesson) && cl.error.empty())
      cl.error = "Sobran argumentos: " + positional[0];
    cl.courseFolder = positional[0];
  }
  if (cl.error.empty() && cl.resume && (cl.mode != CommandLine::Mode::PlayLesson || sceneGiven))
    cl.error = sceneGiven ? "--resume y --scene no pueden ir juntas." : "--resume solo vale con --play.";
  if (cl.error.empty() && cl.csv && cl.mode != CommandLine::Mode::Progress) cl.error = "--csv solo vale con --progress.";
  return cl;
}

}  // namespace zodi
