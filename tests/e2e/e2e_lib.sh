# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts (sourced): the tools they need, an X
# server of their own, and waits on the program's event log.
#
# Sourcing starts the run: the program and the demo course from the
# script's arguments (PROGRAM DEMO_COURSE_DIR), a private work folder, and
# on exit the script's background jobs stopped and the folder removed.
set -euo pipefail
program=$1
course=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

# needs TOOL...: skips the test (status 77) when a tool is missing.
needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
}

# start_x_server FIRST SCREEN: Xvfb on the first free display number from
# FIRST, at SCREEN (WxHxD), its output in $work/xvfb.log; sets DISPLAY and
# returns once the server answers. The server never resets (by default it
# does when its last client leaves, and a client connecting meanwhile, as a
# window manager started right after the check, is refused). A server that dies (its number taken
# meanwhile) or does not answer within 15 s is replaced by one on the next
# number; after five tries the script fails.
start_x_server() {
  local num=$1 try server
  for try in 1 2 3 4 5; do
    while [ -e "/tmp/.X${num}-lock" ] || [ -e "/tmp/.X11-unix/X${num}" ]; do num=$((num + 1)); done
    export DISPLAY=":${num}"
    Xvfb "$DISPLAY" -screen 0 "$2" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 150); do
      xdotool getmouselocation >/dev/null 2>&1 && return 0
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    num=$((num + 1))
  done
  echo "FAIL: no X server started"
  cat "$work/xvfb.log"
  exit 1
}

# wait_for PATTERN [COUNT]: waits up to 15 s until $log has COUNT (default 1)
# lines matching PATTERN; otherwise calls the script's fail.
wait_for() {
  local pattern=$1 count=${2:-1} n
  for _ in $(seq 150); do
    n=$(grep -c -E "$pattern" "$log" 2>/dev/null || true)
    [ "${n:-0}" -ge "$count" ] && return 0
    sleep 0.1
  done
  fail "no event matching $pattern"
}
