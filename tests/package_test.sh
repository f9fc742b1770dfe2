#!/usr/bin/env bash
# The Debian package and what software centres read:
#   package_test.sh BUILD
# - cpack -G DEB makes mirvo2_VERSION_ARCH.deb, whose control fields name its
#   libraries and fonts as dependencies;
# - unpacked in a clean folder tree it holds the program, the archives, the
#   desktop entry, the metainfo, the icons at 16 to 256 pixels with a
#   transparent background and the scalable one, the manual pages, the
#   copyright and the changelog;
# - the metainfo passes appstreamcli validate, the desktop entry
#   desktop-file-validate, and lintian finds no error in the package;
# - the metainfo's screenshot, made by the scenario runner, is the main screen.
# Exit status 77 (skipped) without cpack, dpkg-deb, appstreamcli,
# desktop-file-validate, lintian or ImageMagick.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs cpack dpkg-deb appstreamcli desktop-file-validate lintian identify
makescratch

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || fail "cpack: $(tail -20 "$scratch/cpack.log")"
deb=$(ls "$scratch"/out/mirvo2_*.deb)
dpkg-deb --info "$deb" >"$scratch/info"
[ "$(dpkg-deb --field "$deb" Package)" = mirvo2 ] || fail "the package is not mirvo2: $(cat "$scratch/info")"
depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2 libfltk1.3 libopenmpt0 libsystemd0 libjpeg62-turbo libpng16 libfreetype6 libfontconfig1 fonts-liberation2; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in bin/mirvo2 bin/mirvo2-mkdisk share/mirvo2/gfx.dat share/mirvo2/doc.dat share/mirvo2/mus.dat \
         share/applications/mirvo2.desktop share/metainfo/invalid.vkt.mirvo2.metainfo.xml \
         share/icons/hicolor/scalable/apps/mirvo2.svg share/man/man6/mirvo2.6.gz share/man/man1/mirvo2-mkdisk.1.gz \
         share/doc/mirvo2/copyright share/doc/mirvo2/changelog.gz; do
    [ -f "$root/usr/$f" ] || fail "not in the package: /usr/$f"
done
for size in 16 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/mirvo2.png
    [ -f "$icon" ] || fail "no ${size} pixel icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size} pixel icon is $(identify -format '%wx%h' "$icon")"
    # Its corners are transparent, not a square cut from the cover.
    [ "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || fail "the ${size} pixel icon has no transparent corner"
done

appstreamcli validate --no-net "$root/usr/share/metainfo/invalid.vkt.mirvo2.metainfo.xml" >"$scratch/appstream" 2>&1 ||
    fail "appstreamcli: $(cat "$scratch/appstream")"
desktop-file-validate "$root/usr/share/applications/mirvo2.desktop" || fail "desktop-file-validate"
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || true
! grep '^E:' "$scratch/lintian" || fail "lintian finds errors"
sed 's/^/lintian: /' "$scratch/lintian"

shot=$build/screenshots/main.png
[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || fail "the screenshot is not the 640 x 480 frame"
echo "package: ok"
