#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# desktop build in build/, then the browser build in build-web/, whose tests
# read the archives the desktop build made.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
(cd build && ctest --output-on-failure -j"$(nproc)")

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRVO_NATIVE_BUILD="$PWD/build" >/dev/null
cmake --build build-web
cd build-web
ctest --output-on-failure -j"$(nproc)"
