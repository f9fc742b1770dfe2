#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/, as the `fuzz` preset does, and
# runs each of them.
#
#   scripts/fuzz.sh --corpus-only   run every target once over its seed corpus
#                                   (fuzz/corpus/<target>/) and its kept crashers
#                                   (fuzz/regressions/<target>/); takes seconds
#   scripts/fuzz.sh [SECONDS]       fuzz each target for SECONDS (default 60),
#                                   in a scratch corpus seeded from the repo's
#   ... [TARGET...]                 only these targets (names of fuzz/*.cpp)
#
# FUZZ_BUILD names another build folder (several fuzz runs side by side).
#
# A fuzz/<target>.dict, when present, gives the fuzzer the format's tokens.
# A new crasher is left in build-fuzz/artifacts/<target>/; once fixed, keep it
# in fuzz/regressions/<target>/.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="${FUZZ_BUILD:-$root/build-fuzz}"
mode=timed
seconds=60
only=""
for arg in "$@"; do
    case "$arg" in
    --corpus-only) mode=corpus ;;
    '') echo "usage: scripts/fuzz.sh [--corpus-only] [SECONDS] [TARGET...]" >&2; exit 2 ;;
    *[!0-9]*) only="$only $arg" ;;
    *) seconds=$arg ;;
    esac
done

targets=$(cd "$root/fuzz" && ls *.cpp | sed 's/\.cpp$//')
if [ -n "$only" ]; then
    for t in $only; do
        [ -f "$root/fuzz/$t.cpp" ] || { echo "no fuzz target $t" >&2; exit 2; }
    done
    targets=$only
fi

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=""
for t in $targets; do
    inputs="$root/fuzz/corpus/$t"
    [ -d "$root/fuzz/regressions/$t" ] && inputs="$inputs $root/fuzz/regressions/$t"
    artifacts="$build/artifacts/$t"
    mkdir -p "$artifacts"
    echo "== fuzz_$t"
    # The corpus run loads the dictionary too, so that one libFuzzer cannot
    # read fails here rather than in a timed run.
    dict=""
    [ -f "$root/fuzz/$t.dict" ] && dict="-dict=$root/fuzz/$t.dict"
    if [ "$mode" = corpus ]; then
        # shellcheck disable=SC2086
        "$build/fuzz_$t" -runs=0 $dict $inputs || failed="$failed $t"
    else
        scratch=$(mktemp -d)
        # shellcheck disable=SC2086
        for dir in $inputs; do cp "$dir"/* "$scratch"/ 2>/dev/null || true; done
        # shellcheck disable=SC2086
        "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 $dict \
            -artifact_prefix="$artifacts/" "$scratch" || failed="$failed $t"
        rm -rf "$scratch"
    fi
done

if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed" >&2
    exit 1
fi
