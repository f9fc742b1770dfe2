#!/usr/bin/env bash
# The units of src/ form layers that run one way: a unit includes only itself
# and units below it. Usage: layers_test.sh SOURCE_DIR
set -uo pipefail
src="$1/src"
# A unit's rank: higher units may include lower ones, never the reverse, and
# units of one rank do not include each other.
declare -A rank=(
  [base]=0
  [archives]=1 [vector]=1 [setup]=1
  [frames]=2 [music]=2
  [controls]=3
  [mainwindow]=4
  [portable]=5
  [platform]=6 [web]=6
)
bad=0
for unit in "${!rank[@]}"; do
  while IFS=: read -r file line target; do
    [ -n "$file" ] || continue
    to=${target%%/*}
    [ "$to" = "$unit" ] && continue
    if [ -z "${rank[$to]+x}" ]; then
      echo "$file:$line includes $target: unknown unit $to"; bad=1
    elif [ "${rank[$to]}" -ge "${rank[$unit]}" ]; then
      echo "$file:$line: $unit includes $target, which is not below it"; bad=1
    fi
  done < <(grep -rnoE '^#include "[a-z0-9]+/[^"]+"' "$src/$unit" | sed -E 's/:#include "/:/; s/"$//')
done
# The program's entry is the composition root: it lives in the platform layer.
for unit in "${!rank[@]}"; do
  [ "$unit" = platform ] && continue
  if grep -rlqE '^\s*int\s+main\s*\(' "$src/$unit"; then echo "an entry point lies in $unit"; bad=1; fi
done
exit $bad
