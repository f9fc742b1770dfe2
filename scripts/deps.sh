#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Quick when everything is there: only missing packages reach apt-get.
# The web build compiles libopenmpt, FreeType and libjpeg-turbo from Debian's
# own sources, so the machine's suite also gets a deb-src entry.
set -euo pipefail

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
updated=""

# deb-src entries for the suites the machine already uses, once: its own
# Debian entries again as sources.
sourceslist=/etc/apt/sources.list.d/mirvo2-sources.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "adding deb-src entries for the machine's suites"
  {
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
    fi
    if [[ -f /etc/apt/sources.list ]]; then
      sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list
    fi
  } | $sudo tee "$sourceslist" >/dev/null
  # Without its index the entry would hide itself from the next run.
  $sudo apt-get update -qq || { $sudo rm -f "$sourceslist"; exit 1; }
  updated=yes
fi

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpulse-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libopenmpt-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  libfltk1.3-dev libx11-dev libxtst-dev libxcb1-dev libxcb-shm0-dev libxfixes-dev libsystemd-dev
  xvfb xauth desktop-file-utils
  openbox xdotool x11-utils imagemagick wmctrl
  sway grim wtype dbus-daemon
  librsvg2-bin appstream lintian
  pulseaudio pulseaudio-utils openmpt123 pipewire pipewire-pulse wireplumber
  emscripten dpkg-dev python3-fonttools chromium chromium-driver
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  [[ -n $updated ]] || $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
