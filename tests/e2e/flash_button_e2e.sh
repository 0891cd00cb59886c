#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the demo's Flash scene (lesson 3, scene 0) under a real X
# server. The ball rolls by its onEnterFrame script even once the movie has
# stopped on its last frame; the replay button lights up under the real
# pointer, and a real click on it plays the animation again from its start.
# Usage: flash_button_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool import convert

# A screen the lesson's size: origin 0,0 and scale 1, so course pixels are
# screen pixels.
start_x_server 240 800x600x24
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_LOGGING_RULES ZODIDAVUDOZI_DISPLAY_MODE
export XDG_CONFIG_HOME="$work/config"

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; echo "--- stderr"; cat "$work"/out.log 2>/dev/null || true; exit 1; }
shot() { import -window root "$work/$1.png"; }
# The colour of a screen pixel as "R G B" (0-255).
rgb() {
  convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
# Blue as the movie's last panel is: blue well above red.
blue() { local r g b; read -r r g b <<<"$(rgb "$@")"; [ $((b - r)) -gt 60 ]; }
# The movie sits at course (240, 120): movie point (x, y) is screen (240+x, 120+y).
panel_x=280 panel_y=305       # movie (40, 185): the blue panel at the end, the editor's white page before
strip="230x10+245+348"        # movie y 228..238 along the bottom: where the ball rolls
plate_x=476 plate_y=330       # movie (236, 210): the replay button's plate beside its label
button_x=512 button_y=339     # the button's middle

"$program" --play "$course/leccion3.zip" --scene 0 --events "$log" >"$work/out.log" 2>&1 &
pid=$!
wait_for '"event":"lesson"'
grep -q '"origin":\[0,0\]' "$log" || fail "the lesson is not at the screen's corner"
wait_for '"event":"media","index":0'

# wait_for_end NAME: until a picture shows the movie's last frame (the blue
# panel), for up to ten seconds.
wait_for_end() {
  for _ in $(seq 100); do
    shot "$1"
    blue "$1" "$panel_x" "$panel_y" && return 0
    sleep 0.1
  done
  return 1
}

# The movie stops on its last frame within a few seconds.
xdotool mousemove 700 560
wait_for_end end || fail "the movie never reached its last frame"

# Stopped, the ball still rolls: its strip changes between two pictures.
sleep 0.4
shot ball1
sleep 0.5
shot ball2
convert "$work/ball1.png" -crop "$strip" +repage "$work/strip1.png"
convert "$work/ball2.png" -crop "$strip" +repage "$work/strip2.png"
changed=$(compare -metric AE "$work/strip1.png" "$work/strip2.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 20 ] 2>/dev/null || fail "the ball did not move (pixels changed: $changed)"

# The button's plate: up colour, then the over colour under the pointer.
read -r r g b <<<"$(rgb ball2 "$plate_x" "$plate_y")"
[ "$r" -lt 70 ] && [ "$b" -gt 170 ] || fail "the button's plate is $r $g $b before the pointer comes"
xdotool mousemove "$button_x" "$button_y"
over=
for _ in $(seq 30); do
  sleep 0.1
  shot over
  read -r r g b <<<"$(rgb over "$plate_x" "$plate_y")"
  if [ "$r" -gt 75 ] && [ "$b" -gt 200 ]; then over=1; break; fi
done
[ -n "$over" ] || fail "the button does not light up under the pointer ($r $g $b)"

# A real click replays the animation: the editor's page is back.
xdotool click 1
again=
for _ in $(seq 50); do
  sleep 0.1
  shot replay
  if ! blue replay "$panel_x" "$panel_y"; then again=1; break; fi
done
[ -n "$again" ] || fail "the click on Repetir did not replay the animation"
grep -q '"event":"wrong"' "$log" && fail "a click in the movie counted as a wrong attempt"

# And it plays to its end again.
wait_for_end end2 || fail "the replayed movie never reached its last frame"

kill -TERM "$pid"; wait "$pid" || true
[ -n "${ZODI_E2E_KEEP:-}" ] && cp "$work"/*.png "$work"/*.jsonl "$ZODI_E2E_KEEP"/
echo "flash button e2e passed"
