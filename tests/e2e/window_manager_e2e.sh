#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a real window manager (openbox): a hint box lying over the
# button to click lets the click through, and the glossary windows ask for no
# minimise or maximise, are never left minimised (nor the lesson with them),
# stay above the player and are modal to it.
# Usage: window_manager_e2e.sh PROGRAM DEMO_COURSE_DIR

source "$(dirname "$0")/e2e_lib.sh"
needs Xvfb xdotool xprop xwininfo openbox

start_x_server 140 1024x768x24
openbox --sm-disable >"$work/openbox.log" 2>&1 &
for _ in $(seq 150); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
  { echo "FAIL: openbox did not start"; cat "$work/openbox.log" "$work/xvfb.log"; exit 1; }
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

log="$work/events.jsonl"
fail() { echo "FAIL: $*"; echo "--- events"; cat "$log" 2>/dev/null || true; exit 1; }
click() { xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.2; xdotool click "${3:-1}"; }

"$program" --play "$course/leccion1.zip" --scene 2 --events "$log" --keep-display >"$work/out.log" 2>&1 &
pid=$!
wait_for '"event":"lesson"'
origin=$(grep '"event":"lesson"' "$log" | sed -E 's/.*"origin":\[([0-9]+),([0-9]+)\].*/\1 \2/')
ox=${origin% *}
oy=${origin#* }

# Scene 2: the hint box lies exactly over the Negrita button; the click goes
# through it to the button.
wait_for '"event":"media","index":2'
sleep 0.5
click 200 121
wait_for '"event":"correct","index":2'
grep -q '"event":"wrong"' "$log" && fail "the click through the hint box was judged wrong"

player=$(xdotool search --pid "$pid" --onlyvisible --class zodidavudozi 2>/dev/null | head -n 1 || true)
[ -n "$player" ] || player=$(xdotool getactivewindow)

# Checks a glossary window: no minimise or maximise, above the player and
# transient for it; a request to minimise it leaves the lesson on screen.
check_glossary_window() {
  local title=$1 win=""
  for _ in $(seq 50); do
    win=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window \"$title\""
  sleep 0.3
  # What the window asks of the window manager: move (and close for the
  # entry window), no minimise, no maximise.
  local hints actions
  hints=$(xprop -id "$win" _MOTIF_WM_HINTS)
  echo "$hints" | grep -q -E "= 0x3, 0x${2}," || fail "\"$title\" asks for other functions: $hints"
  actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
  echo "$actions" | grep -q 'MAXIMIZE' && fail "\"$title\" can be maximised: $actions"
  xprop -id "$win" WM_TRANSIENT_FOR | grep -q 'window id' || fail "\"$title\" is not transient for the player"
  xprop -id "$win" _NET_WM_STATE | grep -q -E '_NET_WM_STATE_(MODAL|ABOVE)' ||
    fail "\"$title\" is neither modal nor above: $(xprop -id "$win" _NET_WM_STATE)"
  # openbox offers minimise on every window: a minimised glossary window
  # comes back at once, and the lesson with it.
  xdotool windowminimize "$win" 2>/dev/null || true
  sleep 1
  xwininfo -id "$player" | grep -q 'IsViewable' || fail "minimising \"$title\" hid the lesson"
  xwininfo -id "$win" | grep -q 'IsViewable' || fail "\"$title\" was minimised"
  xdotool windowactivate "$win" 2>/dev/null || true
  sleep 0.3
  xdotool key Escape
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null)" ] || fail "Escape left \"$title\" open"
}

# The search window, from the Glosario button.
click 546 578
wait_for '"event":"glossary","term":null'
check_glossary_window "Consulta del Glosario" 4

# The entry window, from the glossary link of the first scene's text.
click 602 578   # Inicio
wait_for '"event":"media","index":0'
sleep 0.5
click 505 140   # "barra de herramientas"
wait_for '"event":"glossary","term":"'
check_glossary_window "Glosario" 24

click 771 578
wait_for '"event":"close"'
wait "$pid" || fail "exit status $?"
echo "window manager e2e passed"
