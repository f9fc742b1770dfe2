#!/usr/bin/env bash
# A disk of one's own: made by the installed mirvo2-mkdisk, which borrows the
# skins and buttons from the installed stock disk, and played from another
# folder through MIRVO2_DISK and --disk. A folder without a disk is named in
# the error, and the stock disk is not used in its place.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$1
makescratch
installbuild "$build"
[ -f "$prefix/share/man/man1/mirvo2-mkdisk.1.gz" ] || { echo "the man page is not installed"; exit 1; }
"$prefix/bin/mirvo2-mkdisk" --help | grep -q 'usage: mirvo2-mkdisk SOURCE' || { echo "no help"; exit 1; }

mkdir -p "$scratch/source/music" "$scratch/source/texts" "$scratch/elsewhere" "$scratch/empty"
cp "$build/stage/mus/kosmos.xm" "$scratch/source/music/space.xm"
printf 'Hello from my own disk\n' > "$scratch/source/texts/hello.txt"
printf 'title: Mine\nentry: Hello | texts/hello.txt\nentry: Again | texts/hello.txt\nmodule: music/space.xm\n' \
    > "$scratch/source/disk.txt"
(cd "$scratch/source" && "$prefix/bin/mirvo2-mkdisk" . -o ../disk >/dev/null)
for a in gfx doc mus; do [ -f "$scratch/disk/$a.dat" ] || { echo "no $a.dat made"; exit 1; }; done

# Headless drivers; settings kept in the scratch folder; no setup dialog.
export SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=$scratch/config
quietdisk
writesettings 'Run setup=0' 'Full Screen=0' 'Nosound=1'
cd "$scratch/elsewhere"

# Runs it where it must fail, naming the folder it was sent to.
refuses() {
    local status=0
    env "$@" 2>"$scratch/err" || status=$?
    [ $status -eq 1 ] || { echo "expected status 1 ($*), got $status"; exit 1; }
    grep -q "gfx.dat was not found in $scratch/empty" "$scratch/err" || { echo "unexpected message:"; cat "$scratch/err"; exit 1; }
}

runs "$prefix/bin/mirvo2" --disk "$scratch/disk"
runs MIRVO2_DISK="$scratch/disk" "$prefix/bin/mirvo2"
refuses "$prefix/bin/mirvo2" --disk "$scratch/empty"
refuses MIRVO2_DISK="$scratch/empty" "$prefix/bin/mirvo2"
# The option wins over the variable.
refuses MIRVO2_DISK="$scratch/disk" "$prefix/bin/mirvo2" --disk "$scratch/empty"
echo "own disk: ok"
