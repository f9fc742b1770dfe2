#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed program
# from another working directory: it must find its archives, and without them
# it must say where it looked. The desktop entry must be valid.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$1
makescratch
installbuild "$build"

for f in bin/mirvo2 share/mirvo2/gfx.dat share/mirvo2/doc.dat share/mirvo2/mus.dat \
         share/applications/mirvo2.desktop share/icons/hicolor/64x64/apps/mirvo2.png share/man/man6/mirvo2.6.gz; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/mirvo2.desktop"
# The manual page formats without a warning and names every option.
manwarnings=$(zcat "$prefix/share/man/man6/mirvo2.6.gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
[ -z "$manwarnings" ] || { echo "the manual page warns: $manwarnings"; exit 1; }
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man6/mirvo2.6.gz" 2>/dev/null | col -b)
for option in -s '--scale N' '--disk DIR' --help --version; do
    grep -q -- "$option" <<<"$manual" || { echo "the manual page does not name $option"; exit 1; }
done
# The settings header as the file has it, with single backslashes.
grep -qF '[SOFTWARE\VKT\Mirvo2].' <<<"$manual" || { echo "the manual page shows the header as: $(grep -F SOFTWARE <<<"$manual")"; exit 1; }

# Headless drivers; settings kept in the scratch folder; no setup dialog.
export SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=$scratch/config
quietdisk
writesettings 'Run setup=0' 'Full Screen=0' 'Nosound=1'

mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
runs "$prefix/bin/mirvo2"

# Without archives anywhere it names where it looked.
lonely=$scratch/lonely
mkdir -p "$lonely"; cp "$build/mirvo2" "$lonely/"
status=0
"$lonely/mirvo2" 2>"$scratch/err" || status=$?
[ $status -eq 1 ] || { echo "expected status 1 without archives, got $status"; exit 1; }
grep -q "gfx.dat is not in the working directory ($scratch/elsewhere), $lonely or " "$scratch/err" ||
    { echo "unexpected message:"; cat "$scratch/err"; exit 1; }
echo "install: ok"
