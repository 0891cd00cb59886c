#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the plain layers keep to their place: a file of src/<layer>/
# includes project headers only from its own layer and the layers below it
# (a sub-folder is a layer of its own, so it counts only when listed), and
# no Qt header. Every folder of sources is either a plain layer here or a Qt
# layer (ui/ folders and the ones listed as such). Prints every offending
# include or unknown folder; exit status 1 when there is one.
# Usage: check-layers.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A below=(
  [base]="base"
  [course]="base course"
  [interactivity]="base interactivity"
  [screen]="base screen"
  # Flash movies: the file as read, the interpreter and its standard
  # classes, the stage, its script objects, the playing movie.
  [swf/file]="base swf/file"
  [swf/avm1]="base swf/file swf/avm1"
  [swf/avm1/classes]="base swf/file swf/avm1 swf/avm1/classes"
  [swf/stage]="base swf/file swf/avm1 swf/stage"
  [swf/script]="base swf/file swf/avm1 swf/avm1/classes swf/stage swf/script"
  [swf/player]="base swf/file swf/avm1 swf/avm1/classes swf/stage swf/script swf/player"
  [lesson]="base interactivity screen lesson"
  [progress]="base progress"
)
# Folders that may use Qt (besides every ui/ folder).
qt_layers=" app minihtml platform platform/testing player player/art qtglue texturepanel "

named='["<]([^">]*)[">]'
angled='include[[:space:]]*<'
status=0
while IFS= read -r dir; do
  folder="${dir#"$src"/}"
  compgen -G "$dir/*.h" >/dev/null || compgen -G "$dir/*.cpp" >/dev/null || continue
  [[ -n "${below[$folder]+x}" || "$qt_layers" == *" $folder "* || "$folder" == ui || "$folder" == */ui ]] && continue
  echo "$folder: a folder of sources that is no known layer"
  status=1
done < <(find "$src" -mindepth 1 -type d | sort)
for layer in "${!below[@]}"; do
  for file in "$src/$layer"/*.h "$src/$layer"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r found; do
      number="${found%%:*}"
      text="${found#*:}"
      target=""
      if [[ "$text" =~ $named ]]; then target="${BASH_REMATCH[1]}"; fi
      problem=""
      if [[ "$text" =~ $angled ]]; then
        if [[ "$target" =~ ^(Q|Qt)[A-Za-z]*(/|$) || "$target" =~ ^q[a-z]+\.h$ ]]; then
          problem="Qt in a plain layer"
        fi
      elif [[ "$target" == */* ]]; then
        # Allowed when it lies in one of the permitted folders (the longest
        # match decides), never in a ui/ folder.
        allowed=""
        for home in ${below[$layer]}; do
          if [[ "$target" == "$home/"* ]]; then allowed="$home"; fi
        done
        rest="${target#"$allowed"/}"
        if [[ -z "$allowed" || "$rest" == */* ]]; then
          problem="'$layer' may include only from: ${below[$layer]}"
        fi
      fi
      if [ -n "$problem" ]; then
        echo "${file#"$src"/}:$number: $problem: $target"
        status=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
  done
done
[ "$status" -eq 0 ] && echo "Plain layers: no include from above, no Qt."
exit "$status"
