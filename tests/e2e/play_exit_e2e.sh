#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: how --play ends. A missing archive shows its message box and
# ends with status 1; SIGTERM while a start-up message box shows ends the
# program with status 130; SIGTERM, SIGINT and SIGHUP end the player with status
# 130 and take its private media folder with them, SIGTERM also while a
# Flash movie's script runs on and on; a start removes the
# media folders of killed runs and keeps those of live ones.
# Usage: play_exit_e2e.sh PROGRAM DEMO_COURSE_DIR BUILDER MOVIE_WRITER

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool

start_x_server 300 1024x768x24
export QT_QPA_PLATFORM=xcb

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; cat "$work"/out*.log 2>/dev/null || true; exit 1; }
# Waits for a background program; its exit status goes to s.
status_of() {
  s=0
  wait "$1" || s=$?
}
lesson="$course/leccion1.zip"

# A missing archive: the message box names it, OK ends the program with 1.
"$program" --play "$work/falta.zip" --keep-display >"$work/out-missing.log" 2>&1 &
pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Error$' | head -1) || fail "no error box for a missing archive"
for _ in 1 2 3 4 5; do
  kill -0 "$pid" 2>/dev/null || break
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return 2>/dev/null || true
  sleep 0.5
done
status_of "$pid"
[ "$s" = 1 ] || fail "a missing archive ends with status $s"

# SIGTERM while a start-up message box shows (a course folder without an
# index): the box goes, nothing opens after it, status 130.
mkdir -p "$work/sin-indice"
"$program" "$work/sin-indice" --keep-display >"$work/out-startup.log" 2>&1 &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Error$' >/dev/null || fail "no start-up message box"
kill -TERM "$pid"
status_of "$pid"
[ "$s" = 130 ] || fail "SIGTERM during a start-up message box ends with status $s"

# Each ending signal: status 130, the private folder gone.
for sig in TERM INT HUP; do
  mkdir -p "$work/tmp-$sig"
  : >"$log"
  TMPDIR="$work/tmp-$sig" "$program" --play "$lesson" --scene 1 --events "$log" --keep-display \
    >"$work/out-$sig.log" 2>&1 &
  pid=$!
  wait_for '"event":"media","index":1'
  [ -n "$(find "$work/tmp-$sig" -maxdepth 1 -name 'zodidavudozi-*')" ] || fail "no private folder ($sig)"
  kill -"$sig" "$pid"
  status_of "$pid"
  [ "$s" = 130 ] || fail "SIG$sig ends with status $s"
  left=$(find "$work/tmp-$sig" -maxdepth 1 -name 'zodidavudozi-*')
  [ -z "$left" ] || fail "SIG$sig left $left"
done

# A lesson whose Flash movie never ends its first frame's script.
builder=$3
mkdir -p "$work/bucle"
"$4" endless-script "$work/bucle/bucle.swf" || fail "the looping movie cannot be written"
cat >"$work/bucle/curso.json" <<'JSON'
{"ArchivePassword": "clave-del-bucle", "PasswordFile": true, "Course": {"Title": "Bucle"},
 "Tree": [{"Kind": "Lesson", "Name": "Bucle", "FileName": "bucle.zip", "Lesson": "leccion.json"}]}
JSON
cat >"$work/bucle/leccion.json" <<'JSON'
{"Title": "Bucle", "Resources": [{"Class": "TRecursoFlash", "Name": "bucle", "File": "bucle.swf"}],
 "Scenes": [{"Name": "Bucle", "Placements": [{"Resource": "bucle", "Left": 0, "Top": 0}],
             "Interactivity": {"Class": "TNoInteractivity"}}]}
JSON
"$builder" "$work/bucle/curso.json" "$work/bucle-curso" >"$work/out-build.log" 2>&1 || fail "the looping lesson does not build"
: >"$log"
"$program" --play "$work/bucle-curso/bucle.zip" --scene 0 --events "$log" --keep-display >"$work/out-loop.log" 2>&1 &
pid=$!
wait_for '"event":"media","index":0'
sleep 0.5  # well into the loop
kill -TERM "$pid"
# The program ends by itself (the
# guard only catches a hang, it measures nothing).
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  fail "SIGTERM during an endless script does not end the program"
fi
status_of "$pid"
[ "$s" = 130 ] || fail "SIGTERM during an endless script ends with status $s"

# Folders of a killed run go at the next start; a live run's folder stays.
mkdir -p "$work/tmp"
sleep 60 &
sleeper=$!
sh -c 'exit 0' &
deadpid=$!
wait "$deadpid" || true
mkdir -m 700 "$work/tmp/zodidavudozi-killed" "$work/tmp/zodidavudozi-living"
echo "$deadpid 0" >"$work/tmp/zodidavudozi-killed/.owner"
echo "media" >"$work/tmp/zodidavudozi-killed/mrtx_1.wmv"
echo "$sleeper 0" >"$work/tmp/zodidavudozi-living/.owner"
: >"$log"
TMPDIR="$work/tmp" "$program" --play "$lesson" --scene 0 --events "$log" --keep-display >"$work/out-stale.log" 2>&1 &
pid=$!
wait_for '"event":"scene","index":0'
[ ! -e "$work/tmp/zodidavudozi-killed" ] || fail "the folder of a killed run stays"
[ -e "$work/tmp/zodidavudozi-living" ] || fail "the folder of a live run was removed"
kill -TERM "$pid"
status_of "$pid"
[ "$s" = 130 ] || fail "SIGTERM ends with status $s"
kill "$sleeper" 2>/dev/null || true

echo "play exit e2e passed"
