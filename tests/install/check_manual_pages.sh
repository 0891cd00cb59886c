#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each program's manual page names exactly the options its own usage text
# (--help) names: a new option cannot miss the page, nor the page keep one
# that is gone.
# Usage: check_manual_pages.sh PROGRAM PAGE [PROGRAM PAGE]...
set -euo pipefail
status=0
options() { grep -o -E -- '--[a-z][a-z0-9-]*' | sort -u; }
while [ $# -ge 2 ]; do
  program=$1 page=$2
  shift 2
  usage=$("$program" --help | options)
  manual=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page" | options)
  missing=$(comm -23 <(echo "$usage") <(echo "$manual"))
  stale=$(comm -13 <(echo "$usage") <(echo "$manual"))
  if [ -n "$missing" ]; then
    echo "FAIL: $(basename "$page") misses $(echo $missing)"
    status=1
  fi
  if [ -n "$stale" ]; then
    echo "FAIL: $(basename "$page") names options --help does not: $(echo $stale)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "manual pages: ok"
exit $status
