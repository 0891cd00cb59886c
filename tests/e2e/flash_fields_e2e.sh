#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: a learner types into a Flash movie's input field and tabs to
# the next one, with real X input. The movie shows a green mark once its
# first field holds "hola" and a blue one while its second has the focus.
# Usage: flash_fields_e2e.sh PROGRAM DEMO_COURSE_DIR BUILDER MOVIE_WRITER

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool import convert

start_x_server 320 800x600x24
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_LOGGING_RULES ZODIDAVUDOZI_DISPLAY_MODE
export XDG_CONFIG_HOME="$work/config"

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; echo "--- stderr"; cat "$work"/out*.log 2>/dev/null || true; exit 1; }
shot() { import -window root "$work/$1.png"; }
rgb() {
  convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
# The movie sits at the lesson's corner, which is the screen's: movie
# pixels are screen pixels.
green_x=30 green_y=120
blue_x=80 blue_y=120
# until_colour NAME X Y TEST: pictures until the pixel passes TEST (r g b), for up to five seconds.
until_colour() {
  local r g b
  for _ in $(seq 50); do
    shot "$1"
    read -r r g b <<<"$(rgb "$1" "$2" "$3")"
    if $4 "$r" "$g" "$b"; then return 0; fi
    sleep 0.1
  done
  echo "pixel ($2, $3) is $r $g $b"
  return 1
}
is_white() { [ "$1" -gt 200 ] && [ "$2" -gt 200 ] && [ "$3" -gt 200 ]; }
is_green() { [ "$2" -gt 150 ] && [ "$1" -lt 80 ] && [ "$3" -lt 80 ]; }
is_blue() { [ "$3" -gt 150 ] && [ "$1" -lt 80 ] && [ "$2" -lt 80 ]; }

mkdir -p "$work/campos"
"$4" two-fields "$work/campos/campos.swf" || fail "the movie cannot be written"
cat >"$work/campos/curso.json" <<'JSON'
{"ArchivePassword": "clave-de-campos", "PasswordFile": true, "Course": {"Title": "Campos"},
 "Tree": [{"Kind": "Lesson", "Name": "Campos", "FileName": "campos.zip", "Lesson": "leccion.json"}]}
JSON
cat >"$work/campos/leccion.json" <<'JSON'
{"Title": "Campos", "Resources": [{"Class": "TRecursoFlash", "Name": "campos", "File": "campos.swf"}],
 "Scenes": [{"Name": "Campos", "Placements": [{"Resource": "campos", "Left": 0, "Top": 0}],
             "Interactivity": {"Class": "TNoInteractivity"}}]}
JSON
"$3" "$work/campos/curso.json" "$work/campos-curso" >"$work/out-build.log" 2>&1 || fail "the lesson does not build"

"$program" --play "$work/campos-curso/campos.zip" --scene 0 --events "$log" >"$work/out.log" 2>&1 &
pid=$!
wait_for '"event":"lesson"'
grep -q '"origin":\[0,0\]' "$log" || fail "the lesson is not at the screen's corner"
wait_for '"event":"media","index":0'

# Neither mark before the learner does anything.
until_colour start "$green_x" "$green_y" is_white || fail "the green mark shows before any typing"
until_colour start "$blue_x" "$blue_y" is_white || fail "the blue mark shows before any tab"

# A real click into the first field, real keys typed into it.
xdotool mousemove 60 22 click 1
sleep 0.3
xdotool type --delay 80 hola
until_colour typed "$green_x" "$green_y" is_green || fail "the typed text did not reach the first field"
until_colour typed "$blue_x" "$blue_y" is_white || fail "the second field has the focus too early"

# Tab takes the focus to the second field.
xdotool key Tab
until_colour tabbed "$blue_x" "$blue_y" is_blue || fail "Tab did not move the focus to the second field"
grep -q '"event":"wrong"' "$log" && fail "typing in the movie counted as a wrong attempt"

kill -TERM "$pid"; wait "$pid" || true
[ -n "${ZODI_E2E_KEEP:-}" ] && cp "$work"/*.png "$work"/*.jsonl "$ZODI_E2E_KEEP"/
echo "flash fields e2e passed"
