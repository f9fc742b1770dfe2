#!/usr/bin/env bash
# Time mirvo2-mkdisk takes to pack one large module, against cat copying the
# same file:
#   scripts/packingtime.sh [--rounds N] [--megabytes M] [--sparse] MKDISK...
# The source folder holds a module of M MB (default 256): an XM whose one
# instrument's sample fills it with random bytes (--sparse: a hole in the
# file, which cat copies as a hole and so in next to no time), with a short
# text and a small closing module; the stock disk is the one beside the
# first MKDISK. (A module padded with trailing zeros instead costs libopenmpt
# seconds to look through them: that measures libopenmpt, not the packing.) Each round copies the module with cat (to a
# file, then once more followed by an fsync of the copy, as mirvo2-mkdisk
# makes sure its archives are on the disk) and runs every MKDISK once, in
# turn (interleaved, so that a change in the machine's load hits all alike).
# Prints the median wall times in seconds, each tool's ratio to cat's, and
# the peak memory of each tool's last run.
set -euo pipefail
rounds=7 megabytes=256 sparse=""
while [ $# -gt 0 ]; do
    case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    --sparse) sparse=yes; shift ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n 2,14p "$0"; exit 2; }
tools=()
for t in "$@"; do tools+=("$(cd "$(dirname "$t")" && pwd)/$(basename "$t")"); done
build=$(dirname "${tools[0]}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src" "$scratch/out"
# bigxm FILE BYTES SPARSE: one pattern, one instrument, one 8-bit sample as long
# as the file allows, its data random, or a hole when SPARSE is not empty.
bigxm() {
    python3 - "$1" "$2" "$3" <<'PY'
import os, struct, sys
path, total, sparse = sys.argv[1], int(sys.argv[2]), sys.argv[3]
head = b"Extended Module: " + b"packing".ljust(20, b"\0") + b"\x1a" + b"packingtime".ljust(20, b"\0")
head += struct.pack("<HIHHHHHHHH", 0x0104, 276, 1, 0, 2, 1, 1, 1, 6, 125) + bytes(256)
pattern = bytes([0x80] * 32)
head += struct.pack("<IBHH", 9, 0, 16, len(pattern)) + pattern
instrument = struct.pack("<I", 263) + b"big".ljust(22, b"\0") + b"\0" + struct.pack("<HI", 1, 40)
head += instrument.ljust(263, b"\0")
length = total - len(head) - 40
head += struct.pack("<IIIBBBBBB", length, 0, 0, 64, 0, 0, 128, 0, 0) + b"big".ljust(22, b"\0")
with open(path, "wb") as f:
    f.write(head)
    if sparse:
        f.truncate(total)
    else:
        for left in range(length, 0, -(1 << 24)):
            f.write(os.urandom(min(left, 1 << 24)))
PY
}
bigxm "$scratch/src/big.xm" $((megabytes << 20)) "$sparse"
cp "$build/stage/mus/dupa2.xm" "$scratch/src/end.xm"
echo "Hello." > "$scratch/src/hello.txt"
printf 'title: Big\nheading: ~ hello ~\nentry: Hello | hello.txt\nmodule: Big | big.xm\nclosing: end.xm\n' > "$scratch/src/disk.txt"

now() { date +%s.%N; }
# Runs the command and prints its wall time in seconds.
timed() {
    local start; start=$(now)
    "$@" >/dev/null
    echo "$(now) - $start" | bc -l
}
copy() { cat "$scratch/src/big.xm" > "$scratch/copy"; }
copysynced() { cat "$scratch/src/big.xm" > "$scratch/copy"; sync "$scratch/copy"; }

declare -A samples
for ((r = 0; r < rounds; r++)); do
    samples[cat]+="$(timed copy) "
    samples[catsync]+="$(timed copysynced) "
    for i in "${!tools[@]}"; do
        samples[$i]+="$(timed "${tools[$i]}" "$scratch/src" -o "$scratch/out" --stock "$build" 2>/dev/null) "
    done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
catmedian=$(echo "${samples[cat]}" | median)
printf '%-40s %8.3f s\n' "cat" "$catmedian"
printf '%-40s %8.3f s\n' "cat, then fsync of the copy" "$(echo "${samples[catsync]}" | median)"
for i in "${!tools[@]}"; do
    m=$(echo "${samples[$i]}" | median)
    peak=$( { /usr/bin/time -f %M "${tools[$i]}" "$scratch/src" -o "$scratch/out" --stock "$build" >/dev/null; } 2>&1 | tail -1)
    printf '%-40s %8.3f s  %5.1f x cat  peak %d MB\n' "${tools[$i]}" "$m" "$(echo "$m / $catmedian" | bc -l)" $((peak / 1024))
done
echo "samples (s):"
echo "  cat: ${samples[cat]}"
echo "  cat+fsync: ${samples[catsync]}"
for i in "${!tools[@]}"; do echo "  ${tools[$i]}: ${samples[$i]}"; done
