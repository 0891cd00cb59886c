#!/usr/bin/env bash
# Checks that the plain layers keep to their place: a file of src/<layer>/
# (its ui/ folder is a Qt layer of its own) includes project headers only
# from its own layer and the layers below it, and no Qt header. Prints every
# offending include; exit status 1 when there is one.
# Usage: check-layers.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A below=(
  [base]="base"
  [course]="base course"
  [interactivity]="base interactivity"
  [screen]="base screen"
  [swf]="base swf"
  [swf/avm1]="base swf/avm1"
  [lesson]="base interactivity screen lesson"
  [progress]="base progress"
)

named='["<]([^">]*)[">]'
angled='include[[:space:]]*<'
status=0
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
        if [[ -z "$allowed" || "$rest" == ui/* ]]; then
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
