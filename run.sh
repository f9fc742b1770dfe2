#!/usr/bin/env bash
# Installs what is missing, builds, packs the archives and starts Mirvo ][.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
exec ./mirvo2 "$@"
