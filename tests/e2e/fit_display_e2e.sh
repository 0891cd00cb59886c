#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end on a screen smaller than the course: at device pixel ratio 2 a
# 1920x1080 screen is 960x540 in the program's pixels, less than the 800x600
# lesson and catalogue. In the display mode scale both are shown smaller to
# fit, aspect kept, centred on black with nothing off screen, and a click at
# the shown place of Salir reaches it.
# Usage: fit_display_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool import convert

start_x_server 260 1920x1080x24
unset QT_QPA_PLATFORM QT_LOGGING_RULES ZODIDAVUDOZI_DISPLAY_MODE WAYLAND_DISPLAY
export QT_SCALE_FACTOR=2
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; echo "--- stderr"; cat "$work"/out.log 2>/dev/null || true; exit 1; }
dark() { echo "$1" | grep -q -E '(s?rgb\(0,0,0\)|black)'; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
# Screen (device) pixels of the 720x540 picture centred on the 960x540 screen:
# x from 240 to 1679, y from 0 to 1079; black beside it.
check_fitted() {
  local shot=$1 what=$2 p x y
  for xy in "250 4" "1669 4" "250 1075" "1669 1075" "960 540"; do
    read -r x y <<<"$xy"
    p=$(pixel "$shot" "$x" "$y")
    dark "$p" && fail "$what: ($x,$y) is black ($p)"
  done
  for xy in "200 540" "1720 540" "5 5" "1914 1074"; do
    read -r x y <<<"$xy"
    p=$(pixel "$shot" "$x" "$y")
    dark "$p" || fail "$what: ($x,$y) beside the picture is not black ($p)"
  done
}

: >"$log"
"$program" --play "$course/leccion1.zip" --scene 0 --events "$log" >>"$work/out.log" 2>&1 &
pid=$!
wait_for '"event":"lesson"'
line=$(grep '"event":"lesson"' "$log")
echo "$line" | grep -q '"origin":\[120,0\],"size":\[960,540\],"scale":0.9' || fail "lesson placed as $line"
wait_for '"event":"media","index":0'
sleep 0.5
import -window root "$work/lesson.png"
check_fitted "$work/lesson.png" lesson
# Salir (771,578 in the course area) where it is shown: 120 + 771.5 * 0.9 and
# 578.5 * 0.9 in the program's pixels, twice that on the screen.
xdotool mousemove $((2 * (120 + 694))) $((2 * 520)); sleep 0.2; xdotool click 1
wait_for '"event":"close"'
wait "$pid" || fail "exit status $?"

# The catalogue, the same way.
: >"$log"
"$program" "$course" --events "$log" >>"$work/out.log" 2>&1 &
pid=$!
wait_for '"event":"progress-marks"'
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Zodidavudozi de Cursos en CD$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "the catalogue is not on screen"
sleep 1
import -window root "$work/catalogue.png"
check_fitted "$work/catalogue.png" catalogue
# Salir of the catalogue (191,568, 90 x 25): its middle (236,580) shown.
xdotool mousemove $((2 * (120 + 212))) $((2 * 522)); sleep 0.2; xdotool click 1
wait "$pid" || fail "exit status $?"

if grep -v -E '^$' "$work/out.log" | grep -q .; then fail "standard error is not quiet"; fi
echo "fit display e2e passed"
