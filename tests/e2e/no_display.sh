#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without any display the program prints one Spanish line naming what is
# missing and ends with status 1, instead of Qt's abort.
# Usage: no_display.sh PROGRAM DEMO_COURSE_DIR
set -uo pipefail
program=$1
course=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }

check() {  # check EXPECTED_TEXT ENV...
  local expected=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" "$course" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" = 1 ] || fail "status $status"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "not one line"
  grep -q -F "$expected" "$work/err" || fail "no '$expected'"
  [ ! -s "$work/out" ] || fail "standard output not empty"
}
check "las variables DISPLAY y WAYLAND_DISPLAY están vacías"
num=219
while [ -e "/tmp/.X11-unix/X${num}" ]; do num=$((num - 1)); done
check "no se puede abrir la pantalla «:${num}» (DISPLAY)" DISPLAY=":${num}"
check "no se puede abrir la pantalla «:${num}» (DISPLAY)" DISPLAY=":${num}" QT_QPA_PLATFORM=xcb
check "la pantalla Wayland «wayland-zodi-none»" WAYLAND_DISPLAY=wayland-zodi-none XDG_RUNTIME_DIR="$work"
echo "no display: ok"
