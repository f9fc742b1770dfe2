#!/usr/bin/env bash
# Installs what is missing, builds the program, packs the archives and starts
# Mirvo ][. Tests and benchmarks are built by ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mirvo2 assets
cd build
exec ./mirvo2 "$@"
