#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real program under a real X server plays demo lessons with
# real pointer and key events, and its event log and a screenshot tell what
# happened.
# Usage: player_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool import

start_x_server 90 1024x768x24
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
# Lessons played here record their progress in the test's own folder.
export XDG_DATA_HOME="$work/data"

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; exit 1; }


lesson="$course/leccion1.zip"
[ -n "${ZODI_E2E_LESSON:-}" ] && lesson=$ZODI_E2E_LESSON
[ -n "$lesson" ] || fail "no lesson archive in $course"

# Plays a lesson from a scene, logging to $log; sets pid and the lesson
# area's origin ox, oy.
start() {
  "$program" --play "$1" --scene "$2" --events "$log" --keep-display >>"$work/out.log" 2>&1 &
  pid=$!
  wait_for '"event":"lesson"'
  origin=$(grep '"event":"lesson"' "$log" | sed -E 's/.*"origin":\[([0-9]+),([0-9]+)\].*/\1 \2/')
  ox=${origin% *}
  oy=${origin#* }
}
click() { xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.2; xdotool click "${3:-1}"; }
next() { click 714 578; }

start "$lesson" 5

# Scene 5: a click in the box of the Cursiva button.
wait_for '"event":"media","index":5'
sleep 0.5
click 400 500   # outside the box: one wrong attempt
wait_for '"event":"wrong","index":5,"attempts":1'
sleep 2.2       # the notice goes after two seconds
click 230 121
wait_for '"event":"correct","index":5'
import -window root "$work/scene5.png"
[ -s "$work/scene5.png" ] || fail "no screenshot"
# Around the lesson area the screen is black; inside it the course area is not.
outside=$(convert "$work/scene5.png" -format '%[pixel:p{2,2}]' info:)
[ "$ox" -gt 2 ] && { echo "$outside" | grep -q -E 'black|rgb\(0,0,0\)|srgb\(0,0,0\)' || fail "backdrop is $outside"; }

# Next, then scene 6: two boxes in order.
next
wait_for '"event":"media","index":6'
sleep 0.5
click 200 121
sleep 0.3
click 260 121
wait_for '"event":"correct","index":6'

# Scene 7: the keyboard shortcut Ctrl+G.
next
wait_for '"event":"media","index":7'
sleep 0.5
xdotool key ctrl+g
wait_for '"event":"correct","index":7'

# Out through Salir.
next
wait_for '"event":"media","index":8'
click 771 578
wait_for '"event":"close"'
wait "$pid" || fail "exit status $?"

# A scene with a video and a sound writes its media into the program's private
# temporary folder; SIGTERM ends the program and takes the folder with it.
mkdir -p "$work/tmp"
: >"$log"
TMPDIR="$work/tmp" "$program" --play "$lesson" --scene 1 --events "$log" --keep-display >"$work/out2.log" 2>&1 &
pid=$!
wait_for '"event":"media","index":1'
folders=$(find "$work/tmp" -maxdepth 1 -name 'zodidavudozi-*' | wc -l)
[ "$folders" -eq 1 ] || fail "expected one private folder, found $folders"
[ "$(stat -c %a "$(find "$work/tmp" -maxdepth 1 -name 'zodidavudozi-*')")" = 700 ] || fail "private folder is not owner-only"
# The video (320 x 240 at 240, 110 of the course area) shows moving pictures.
sleep 1
geometry="320x240+$((ox + 240))+$((oy + 110))"
import -window root -crop "$geometry" "$work/video1.png"
sleep 1
import -window root -crop "$geometry" "$work/video2.png"
changed=$(compare -metric AE "$work/video1.png" "$work/video2.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the video does not move"
kill -TERM "$pid"
wait "$pid" || true
left=$(find "$work/tmp" -maxdepth 1 -name 'zodidavudozi-*')
[ -z "$left" ] || fail "temporary files left behind: $left"

# Lesson 2: the typing scenes, with keys typed for real.
log="$work/typing.jsonl"
start "$course/leccion2.zip" 0
# Scene 0: the file name in the text editor, confirmed with Enter.
wait_for '"event":"media","index":0'
sleep 0.5
xdotool key Return   # an empty name: one wrong attempt
wait_for '"event":"wrong","index":0,"attempts":1'
sleep 2.2            # the notice goes after two seconds
xdotool type --delay 40 informe
xdotool key Return
wait_for '"event":"correct","index":0'
next
# Scene 1: the typing prompt, letter by letter; a wrong letter shows the notice.
wait_for '"event":"media","index":1'
sleep 0.5
xdotool type --delay 40 x
wait_for '"event":"notice"'
sleep 2.2
xdotool type --delay 40 "Informe"
wait_for '"event":"correct","index":1'
import -window root "$work/typing.png"
next
# Scene 2: the right line of the list, judged at once.
wait_for '"event":"media","index":2'
sleep 0.5
click 400 193
wait_for '"event":"correct","index":2'
next
# Scene 3: the number of copies, confirmed with Enter.
wait_for '"event":"media","index":3'
sleep 0.5
xdotool type --delay 40 2
xdotool key Return
wait_for '"event":"correct","index":3'
next
# Scene 4: the chain of fields: Tab after the copies, Enter after the heading.
wait_for '"event":"media","index":4'
sleep 0.5
xdotool type --delay 40 3
xdotool key Tab
xdotool type --delay 40 Ventas
import -window root "$work/chain.png"
xdotool key Return
wait_for '"event":"correct","index":4'
click 771 578
wait_for '"event":"close"'
wait "$pid" || fail "exit status $?"

# Lesson 3, scene 1: drag from the start cross (230, 175) to the end cross
# (570, 325) with the button held; first a drag that leaves the path.
log="$work/drag.jsonl"
"$program" --play "$course/leccion3.zip" --scene 1 --events "$log" --keep-display >"$work/out3.log" 2>&1 &
pid=$!
wait_for '"event":"media","index":1'
sleep 0.5
drag() {  # drag X1 Y1 X2 Y2 STEPS: press, move in steps, release
  xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.2
  xdotool mousedown 1; sleep 0.1
  local i
  for i in $(seq 1 "$5"); do
    xdotool mousemove $((ox + $1 + ($3 - $1) * i / $5)) $((oy + $2 + ($4 - $2) * i / $5)); sleep 0.03
  done
  xdotool mouseup 1; sleep 0.2
}
drag 230 175 300 450 10   # off the path: a wrong attempt
wait_for '"event":"wrong","index":1,"attempts":1'
sleep 2.2
drag 230 175 570 325 24
wait_for '"event":"correct","index":1'
click 771 578
wait_for '"event":"close"'
wait "$pid" || fail "exit status $?"

[ -n "${ZODI_E2E_KEEP:-}" ] && cp "$work"/*.jsonl "$work"/*.png "$ZODI_E2E_KEEP"/
echo "player e2e passed"
