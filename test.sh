#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# desktop build in build/ (the `release` presets), then the browser build in
# build-web/, whose tests read the archives the desktop build made. Arguments
# go to the desktop build's configure step, as `./test.sh -DMIRVO_WERROR=ON`.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset release "$@" >/dev/null
cmake --build --preset release
ctest --preset release -j"$(nproc)"

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRVO_NATIVE_BUILD="$PWD/build" >/dev/null
cmake --build build-web
cd build-web
ctest --output-on-failure -j"$(nproc)"
