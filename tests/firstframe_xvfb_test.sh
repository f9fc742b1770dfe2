#!/usr/bin/env bash
# The start-up stamp (tools/startstamp) fires on the first frame, on every way
# a frame reaches the window, and not on an earlier small put such as the
# upload of the pointer's picture: the size it reports is the window's.
#   firstframe_xvfb_test.sh BUILD STAMP LAUNCH BAREWINDOW
# STAMP is the preloaded library, LAUNCH the launcher that notes the exec,
# BAREWINDOW the bare SDL program. Exit status 77 (skipped) without Xvfb or
# openbox.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
stamp=$(realpath "$2") launch=$(realpath "$3") barewindow=$(realpath "$4")
needs Xvfb openbox
makescratch
export XDG_CONFIG_HOME=$scratch/config STARTSTAMP_EXIT=1
quietdisk
cd "$build"

# stamped WHAT SIZE PROGRAM ARG...: the program's stamp says it put a frame of
# SIZE (as 640x480) into its window.
stamped() {
    local what=$1 size=$2 line
    shift 2
    rm -f "$scratch/stamp"
    STARTSTAMP_OUT=$scratch/stamp LD_PRELOAD=$stamp "$launch" "$@" 2>"$scratch/err" ||
        fail "$what: ended with $?: $(cat "$scratch/err")"
    [ -s "$scratch/stamp" ] || fail "$what: no frame was stamped"
    line=$(cat "$scratch/stamp")
    [[ "$line" =~ ^[0-9.]+\ [0-9.]+\ ([0-9]+x[0-9]+)$ ]] || fail "$what: the stamp reads \"$line\""
    [ "${BASH_REMATCH[1]}" = "$size" ] || fail "$what: the stamp fired on a put of ${BASH_REMATCH[1]}, not on the $size frame"
}

# Large enough for a window scaled twice.
startxvfb 1600x1200x24
writesettings 'Run setup=0' 'Full Screen=0' 'Nosound=1'
stamped "the disk through shared memory" 640x480 ./mirvo2 --scale 1
stamped "the disk scaled through SDL's window surface" 1280x960 ./mirvo2 --scale 2
stamped "the bare window" 640x480 "$barewindow"

# Without shared memory the frame goes in bands of rows.
startxvfb 1600x1200x24 -extension MIT-SHM
stamped "the disk through PutImage" 640x480 ./mirvo2 --scale 1

startdesktop 1280x1024x24
writesettings 'Run setup=0' 'Full Screen=1' 'Nosound=1'
stamped "the disk full screen" 1280x1024 ./mirvo2
echo "first frames stamped at the window's size"
