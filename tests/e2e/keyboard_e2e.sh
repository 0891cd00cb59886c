#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: every demo lesson played from its first scene to its last with
# --keyboard and real X key events only (no pointer event at all): Tab frames
# the scene's zones, menu entries, boxes and answers, Enter, Space and
# Shift+F10 click them, the arrows move a drag. The event log tells that each
# scene was reached and each action judged as the keyboard's.
# Usage: keyboard_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool

start_x_server 110 1024x768x24
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"

log=""
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; exit 1; }

# play ARCHIVE [OPTION...]: the lesson from its first scene (on a screen of its
# size unless the options say), logging to $work/NAME.jsonl.
play() {
  local archive=$1
  shift
  log="$work/$(basename "$archive" .zip)-$#.jsonl"
  "$program" --play "$archive" --keyboard --events "$log" "${@:---keep-display}" >>"$work/out.log" 2>&1 &
  pid=$!
  wait_for '"event":"lesson"'
}
key() { xdotool key --delay 60 "$@"; sleep 0.2; }
scene() { wait_for "\"event\":\"media\",\"index\":$1"; sleep 0.5; }
# The target named in the last focus event.
framed() { grep '"event":"focus"' "$log" | tail -n 1 | sed -E 's/.*"target":"([^"]*)".*/\1/'; }
# tab_to NAME: Tab until the frame is on NAME (targets may still be coming).
tab_to() {
  local i n before
  for i in $(seq 60); do
    before=$(grep -c '"event":"focus"' "$log" || true)
    xdotool key Tab
    for _ in $(seq 10); do
      n=$(grep -c '"event":"focus"' "$log" || true)
      [ "$n" -gt "$before" ] && break
      sleep 0.05
    done
    [ "$n" -gt "$before" ] && [ "$(framed)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "no target named $1"
}
correct() { wait_for "\"event\":\"correct\",\"index\":$1,\"input\":\"keyboard\""; }
# leave N: out with Ctrl+Q; N scenes were judged right by the route.
leave() {
  key ctrl+q
  wait_for '"event":"close"'
  wait "$pid" || fail "exit status $?"
  local n
  n=$(grep -c '"event":"correct".*"input":"keyboard"' "$log" || true)
  [ "$n" -eq "$1" ] || fail "$n scenes judged right from the route, not $1"
}

# Lesson 1: the interactive screen (a button, a menu, a context menu), a click
# box and two boxes in order, a key scene.
play "$course/leccion1.zip"
scene 0
key alt+Right
scene 1
key alt+Right
scene 2
tab_to "Negrita"
key Return
correct 2
key alt+Right
scene 3
tab_to "Menú Archivo"
key Return
tab_to "Guardar"
key Return
correct 3
key alt+Right
scene 4
tab_to "Menú contextual"
key shift+F10
tab_to "Copiar selección"
key Return
correct 4
key alt+Right
scene 5
tab_to "Cuadro 1"
key shift+F10   # a secondary click where a primary one is asked: wrong
wait_for '"event":"wrong","index":5,"attempts":1,"input":"keyboard"'
sleep 2.2       # the notice goes after two seconds
tab_to "Cuadro 1"
key space
correct 5
key alt+Right
scene 6
tab_to "Cuadro 1"
key Return
tab_to "Cuadro 2"
key Return
correct 6
key alt+Right
scene 7
key ctrl+g
wait_for '"event":"correct","index":7'
key alt+Right
scene 8
leave 5  # the key scene's verdict is its own

# Lesson 2: the typing scenes take their keys as before.
play "$course/leccion2.zip"
scene 0
xdotool type --delay 40 informe
key Return
wait_for '"event":"correct","index":0'
key alt+Right
scene 1
xdotool type --delay 40 Informe
wait_for '"event":"correct","index":1'
key alt+Right
scene 2
# The list has the focus: the selection moves off the first line and back.
key Home
key Down
key Up
wait_for '"event":"correct","index":2'
key alt+Right
scene 3
xdotool type --delay 40 2
key Return
wait_for '"event":"correct","index":3'
key alt+Right
scene 4
xdotool type --delay 40 3
key Tab
xdotool type --delay 40 Ventas
key Return
wait_for '"event":"correct","index":4'
grep -q '"event":"focus"' "$log" && fail "the route framed a target in a typing scene"
leave 0

# Lesson 3: the animation, a drag from the blue cross to the red one, and
# the question set.
play "$course/leccion3.zip"
scene 0
key alt+Right
scene 1
tab_to "Inicio del arrastre"
key Return
# From the start's centre (230, 175) to the end's (570, 325): 34 steps right
# and 15 down, close to the line between them.
moves=()
down=0
for i in $(seq 1 34); do
  moves+=(Right)
  while [ $((down * 34)) -lt $((i * 15)) ]; do moves+=(Down); down=$((down + 1)); done
done
xdotool key --delay 40 "${moves[@]}"
sleep 0.3
grep '"event":"action"' "$log" | tail -n 1 | grep -q '"x":570,"y":325' || fail "the drag is not at the end"
key Return
correct 1
key alt+Right
scene 2
tab_to "Archivo"
key Return
tab_to "Ctrl+G"
key Return
tab_to "N"
key Return
correct 2
leave 2

# Shown scaled on a larger screen, Tab still reaches the route (not the
# focus chain of the scaled stage), and the clicks land on the same widgets.
start_x_server 111 1600x1200x24
play "$course/leccion1.zip" --scene 3
scene 3
tab_to "Menú Archivo"
key Return
tab_to "Guardar"
key Return
correct 3
grep '"event":"lesson"' "$log" | grep -q -E '"scale":(1\.[0-9]+|[2-9])' || fail "the lesson is not shown scaled"
leave 1

echo "keyboard e2e passed"
