#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: learner progress with the real program under a real X server.
# A demo lesson is opened from the catalogue, played part of the way and left;
# the program is started again, the catalogue marks the lesson as in progress,
# opening it asks whether to continue, and the answer (Enter: continue) starts
# it at the scene where it was left. The report command shows the same.
# Usage: progress_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool

start_x_server 220 1024x768x24
export QT_QPA_PLATFORM=xcb
# The progress database and the settings of this test only.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
unset ZODIDAVUDOZI_ARCHIVE_PASSWORD

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; echo "--- output"; cat "$work"/out*.log 2>/dev/null || true; exit 1; }


# The catalogue's 800 x 600 area lies centred in its window (cx, cy); the
# tree at 23,50 of it (338 x 512). A click on the
# tree's empty space gives it the focus; Down selects the first chapter,
# Right opens it, Down reaches its first lesson, Enter opens that.
wait_catalogue() {
  for _ in $(seq 100); do
    local win
    win=$(xdotool search --onlyvisible --name '^Zodidavudozi de Cursos en CD$' 2>/dev/null | head -n 1 || true)
    if [ -n "$win" ]; then
      sleep 0.5
      eval "$(xdotool getwindowgeometry --shell "$win")"
      cx=$((X + (WIDTH - 800) / 2))
      cy=$((Y + (HEIGHT - 600) / 2))
      return 0
    fi
    sleep 0.1
  done
  fail "the catalogue is not on screen"
}
open_first_lesson() {
  wait_catalogue
  xdotool mousemove $((cx + 190)) $((cy + 520))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool key Down
  sleep 0.2
  xdotool key Right
  sleep 0.2
  xdotool key Down
  sleep 0.2
  xdotool key Return
}
lesson_origin() {
  local n=$1
  wait_for '"event":"lesson"' "$n"
  origin=$(grep '"event":"lesson"' "$log" | sed -n "${n}p" | sed -E 's/.*"origin":\[([0-9]+),([0-9]+)\].*/\1 \2/')
  ox=${origin% *}
  oy=${origin#* }
}
# Salir of the catalogue (191,568, 90 x 25).
quit_catalogue() { wait_catalogue; xdotool mousemove $((cx + 236)) $((cy + 580)); sleep 0.3; xdotool click 1; }
click() { xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.2; xdotool click 1; }

# First run: nothing recorded yet; scenes 0 and 1 are passed with Next and
# the lesson is left at scene 2.
"$program" "$course" --events "$log" --keep-display >"$work/out1.log" 2>&1 &
pid=$!
wait_for '"event":"progress-marks"'
grep '"event":"progress-marks"' "$log" | head -1 | grep -q '"lesson":"leccion1.zip","state":"not-started","tip":"No iniciada"' ||
  fail "the lesson is not marked as not started"
open_first_lesson
lesson_origin 1
wait_for '"event":"media","index":0'
sleep 0.5
click 714 578
wait_for '"event":"media","index":1'
sleep 0.5
click 714 578
wait_for '"event":"media","index":2'
sleep 0.5
click 771 578
wait_for '"event":"close","index":2'
# Back in the catalogue, the lesson is marked as in progress.
wait_for '"event":"progress-marks"' 2
grep '"event":"progress-marks"' "$log" | sed -n 2p |
  grep -q '"lesson":"leccion1.zip","state":"in-progress","tip":"En curso: escena 3 de 9"' ||
  fail "the lesson is not marked as in progress after playing"
quit_catalogue
wait "$pid" || fail "exit status $?"

# Second run: the mark is there from the start, opening the lesson asks, and
# Enter (continue) starts it at scene 2.
: >"$log"
"$program" "$course" --events "$log" --keep-display >"$work/out2.log" 2>&1 &
pid=$!
wait_for '"event":"progress-marks"'
grep -q '"lesson":"leccion1.zip","state":"in-progress","tip":"En curso: escena 3 de 9"' "$log" ||
  fail "the mark is not shown at start"
open_first_lesson
wait_for '"event":"resume-question"'
grep -q '"text":"¿Desea continuar en la escena 3 o empezar desde el principio?"' "$log" || fail "wrong question"
# The question's box takes the keys while the pointer is over it.
box=""
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name '^Lección en curso$' 2>/dev/null | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the question's window is not on screen"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
sleep 0.3
xdotool key Return
wait_for '"event":"resume-answer","resume":true'
lesson_origin 1
wait_for '"event":"scene","index":2'
grep -q '"event":"scene","index":0' "$log" && fail "the lesson started from the beginning"
sleep 0.5
click 771 578
wait_for '"event":"close","index":2'
wait_for '"event":"progress-marks"' 2
quit_catalogue
wait "$pid" || fail "exit status $?"

# One lesson played on its own continues where it was left with --resume.
: >"$log"
"$program" --play "$course/leccion1.zip" --resume --events "$log" --keep-display >"$work/out5.log" 2>&1 &
pid=$!
lesson_origin 1
wait_for '"event":"scene","index":2'
grep -q '"event":"resume-question"' "$log" && fail "--play asked the question"
sleep 0.5
click 771 578
wait_for '"event":"close","index":2'
wait "$pid" || fail "exit status $?"

# The report of the course: one row for this learner and lesson.
"$program" --progress "$course" >"$work/report.json" 2>"$work/out3.log" || fail "--progress failed"
grep -q '"lesson": "leccion1.zip"' "$work/report.json" || fail "report: $(cat "$work/report.json")"
grep -q '"resumeScene": 2' "$work/report.json" || fail "report: $(cat "$work/report.json")"
grep -q '"state": "in-progress"' "$work/report.json" || fail "report: $(cat "$work/report.json")"
"$program" --progress "$course" --csv >"$work/report.csv" 2>>"$work/out3.log" || fail "--progress --csv failed"
[ "$(wc -l <"$work/report.csv")" -eq 2 ] || fail "csv: $(cat "$work/report.csv")"
grep -q ',leccion1.zip,La ventana del editor,9,in-progress,' "$work/report.csv" || fail "csv: $(cat "$work/report.csv")"

# Switched off: nothing is read (no marks) and nothing is written.
: >"$log"
before=$(md5sum "$XDG_DATA_HOME/zodidavudozi/progress.sqlite")
"$program" "$course" --no-progress --events "$log" --keep-display >"$work/out4.log" 2>&1 &
pid=$!
wait_catalogue
quit_catalogue
wait "$pid" || fail "exit status $?"
grep -q '"event":"progress-marks"' "$log" && fail "marks shown with progress off"
[ "$(md5sum "$XDG_DATA_HOME/zodidavudozi/progress.sqlite")" = "$before" ] || fail "the database changed with progress off"

echo "progress e2e passed"
