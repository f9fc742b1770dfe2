#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Quick when everything is there: only missing packages reach apt-get.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpulse-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libopenmpt-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  libfltk1.3-dev libx11-dev libxcb1-dev libxcb-shm0-dev libxfixes-dev libsystemd-dev
  xvfb xauth desktop-file-utils
  openbox xdotool x11-utils imagemagick wmctrl
  sway grim wtype dbus-daemon
  librsvg2-bin appstream lintian
  pulseaudio pulseaudio-utils openmpt123
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
