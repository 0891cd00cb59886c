#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end on a screen twice the lesson's size: the real program shows a
# demo lesson scaled (display mode scale, the default), real clicks and keys
# at the scaled places reach the right boxes and fields, and a screenshot
# shows the lesson filling the screen's height. Also: a Wayland session
# variable without a compositor runs through X, the device pixel ratio 2
# shows the lesson at its intended size, and standard error stays quiet.
# Usage: scaled_display_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool import convert

start_x_server 200 1600x1200x24
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_LOGGING_RULES ZODIDAVUDOZI_DISPLAY_MODE
# A Wayland session's variable without a compositor: the program must take X.
export WAYLAND_DISPLAY=wayland-zodi-e2e-none
export XDG_CONFIG_HOME="$work/config"

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; echo "--- stderr"; cat "$work"/out*.log 2>/dev/null || true; exit 1; }
# Plays a lesson from a scene; sets pid, the origin ox, oy and the scale.
start() {
  : >"$log"
  "$program" --play "$1" --scene "$2" --events "$log" "${@:3}" >>"$work/out.log" 2>&1 &
  pid=$!
  wait_for '"event":"lesson"'
  local line
  line=$(grep '"event":"lesson"' "$log")
  ox=$(echo "$line" | sed -E 's/.*"origin":\[([0-9]+),([0-9]+)\].*/\1/')
  oy=$(echo "$line" | sed -E 's/.*"origin":\[([0-9]+),([0-9]+)\].*/\2/')
  scale=$(echo "$line" | sed -E 's/.*"scale":([0-9.]+).*/\1/')
}
# A click at a course-area point, at the middle of the screen pixels that show it.
click() {
  local x y
  x=$(awk -v o="$ox" -v s="$scale" -v p="$1" 'BEGIN { printf "%d", o + int((p + 0.5) * s) }')
  y=$(awk -v o="$oy" -v s="$scale" -v p="$2" 'BEGIN { printf "%d", o + int((p + 0.5) * s) }')
  xdotool mousemove "$x" "$y"; sleep 0.2; xdotool click 1
}
next() { click 714 578; }
dark() { echo "$1" | grep -q -E '(s?rgb\(0,0,0\)|black)'; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

start "$course/leccion1.zip" 5
[ "$scale" = 2 ] || fail "scale $scale on a 1600x1200 screen"
[ "$ox" = 0 ] && [ "$oy" = 0 ] || fail "origin $ox,$oy"
wait_for '"event":"media","index":5'
sleep 0.5
click 400 500   # outside the box: one wrong attempt
wait_for '"event":"wrong","index":5,"attempts":1'
sleep 2.2
click 230 121   # the Cursiva button's box
wait_for '"event":"correct","index":5'
import -window root "$work/scaled.png"
size=$(identify -format '%wx%h' "$work/scaled.png")
[ "$size" = 1600x1200 ] || fail "screenshot $size"
# The lesson fills the height: the course area's top and the navigation
# bar's bottom rows are not black, in the middle of the screen.
for y in 2 1196; do
  p=$(pixel "$work/scaled.png" 800 "$y")
  dark "$p" && fail "row $y is black ($p)"
done

next
wait_for '"event":"media","index":6'
sleep 0.5
click 200 121
sleep 0.3
click 260 121
wait_for '"event":"correct","index":6'
next
wait_for '"event":"media","index":7'
sleep 0.5
xdotool key ctrl+g
wait_for '"event":"correct","index":7'
next
wait_for '"event":"media","index":8'
click 771 578   # Salir
wait_for '"event":"close"'
wait "$pid" || fail "exit status $?"

# Typed keys reach a field of the scaled lesson.
start "$course/leccion2.zip" 0
wait_for '"event":"media","index":0'
sleep 0.5
xdotool type --delay 40 informe
xdotool key Return
wait_for '"event":"correct","index":0'
kill -TERM "$pid"; wait "$pid" || true

# A drag along the movie's path, at scaled places, with the button held.
start "$course/leccion3.zip" 1
wait_for '"event":"media","index":1'
sleep 0.5
at() { awk -v o="$1" -v s="$scale" -v p="$2" 'BEGIN { printf "%d", o + int((p + 0.5) * s) }'; }
xdotool mousemove "$(at "$ox" 230)" "$(at "$oy" 175)"; sleep 0.2
xdotool mousedown 1; sleep 0.1
for i in $(seq 1 24); do
  xdotool mousemove "$(at "$ox" $((230 + 340 * i / 24)))" "$(at "$oy" $((175 + 150 * i / 24)))"; sleep 0.03
done
xdotool mouseup 1
wait_for '"event":"correct","index":1'
kill -TERM "$pid"; wait "$pid" || true

# Device pixel ratio 2: the screen is 800x600 in the program's pixels, the
# lesson fills it without scaling of its own, and shows at 1600x1200.
QT_SCALE_FACTOR=2 start "$course/leccion1.zip" 5 --display scale
[ "$scale" = 1 ] || fail "scale $scale at device pixel ratio 2"
wait_for '"event":"media","index":5'
sleep 0.5
import -window root "$work/dpr2.png"
p=$(pixel "$work/dpr2.png" 800 1196)
dark "$p" && fail "at device pixel ratio 2 the lesson does not reach the bottom ($p)"
kill -TERM "$pid"; wait "$pid" || true

# Standard error: only the program's own messages (none here).
if grep -v -E '^$' "$work/out.log" | grep -q .; then fail "standard error is not quiet"; fi
echo "scaled display e2e passed"
