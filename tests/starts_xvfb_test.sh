#!/usr/bin/env bash
# 100 starts in a row, each right after the previous one ended, on an X server
# that has no other client: each end resets the server. Every start must
# reach its first frame (MIRVO2_FIRSTFRAME=1 ends the program there).
#   starts_xvfb_test.sh BUILD [COUNT]
# Exit status 77 (skipped) without Xvfb.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
count=${2:-100}
needs Xvfb
makescratch
startxvfb 1024x768x24
export XDG_CONFIG_HOME=$scratch/config MIRVO2_FIRSTFRAME=1
quietdisk
writesettings 'Run setup=0' 'Full Screen=0' 'Nosound=1'
cd "$build"
frames=0
for i in $(seq "$count"); do
    if ./mirvo2 2>"$scratch/err"; then frames=$((frames + 1)); else echo "start $i: $(cat "$scratch/err")"; fi
done
[ $frames -eq "$count" ] || { echo "FAIL: $frames first frames in $count starts"; exit 1; }
echo "starts under Xvfb: $frames first frames in $count starts"
