#!/usr/bin/env bash
# What sound through a real server costs, side by side and interleaved:
#   scripts/servercpu.sh [--seconds S] [--runs N] [--frames F] [--sdl-too]
#                        [--buffers D/R,...] BUILD
# Starts a PulseAudio of its own with a null sink (as the user "pulse" when
# run as root) and a private Xvfb, then in each of N rounds (default 5) runs
# for S seconds (default 20) each of:
# - the disk on its idle main screen, playing its start-up module (fade off,
#   in a window); with --sdl-too also the disk on SDL's output (SDL_AUDIODRIVER
#   set to pulseaudio); with --buffers also the disk asking the server to
#   hold D ms and ask for R ms at a time (MIRVO2_SERVERBUFFER), for each D/R;
# - openmpt123 playing the same module through the same server;
# - a bare SDL program playing silence through SDL's PulseAudio driver with
#   F-frame buffers (default 1024; give several as F,F,...).
# CPU time comes from /proc/PID/task/*/schedstat (nanoseconds): the whole
# process, and for the disk its main thread and its audio threads (SDL's and
# libpulse's); printed as shares of one core, each round and the medians.
set -euo pipefail
seconds=20 runs=5 frames=1024 sdltoo=0 buffers=
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --sdl-too) sdltoo=1; shift ;;
    --buffers) buffers=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] || { sed -n 2,17p "$0"; exit 2; }
build=$(cd "$1" && pwd)
for tool in Xvfb pulseaudio pactl openmpt123 cc; do
    command -v $tool >/dev/null || { echo "servercpu.sh: needs $tool"; exit 1; }
done
scratch=$(mktemp -d)
chmod 755 "$scratch"
bg=()
trap 'for p in "${bg[@]}"; do kill $p 2>/dev/null; done; wait 2>/dev/null; rm -rf "$scratch"' EXIT

# The bare program: an SDL audio device that plays silence.
cat >"$scratch/baresdl.c" <<'EOF'
#include <SDL.h>
#include <stdlib.h>
#include <string.h>
static void silence(void* u, Uint8* s, int n) { (void)u; memset(s, 0, (size_t)n); }
int main(int argc, char** argv) {
    SDL_AudioSpec want = {0}, have;
    want.freq = 44100; want.format = AUDIO_S16SYS; want.channels = 2;
    want.samples = (Uint16)(argc > 1 ? atoi(argv[1]) : 1024); want.callback = silence;
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
    if (!id) return 1;
    SDL_PauseAudioDevice(id, 0);
    for (;;) SDL_Delay(1000);
}
EOF
cc -O2 -o "$scratch/baresdl" "$scratch/baresdl.c" $(pkg-config --cflags --libs sdl2)

server=$scratch/pulse
mkdir -p "$server/run"
asserver=()
if [ "$(id -u)" -eq 0 ]; then chown -R pulse "$server"; asserver=(setpriv --reuid=pulse --regid=pulse --init-groups); fi
chmod 700 "$server/run"
"${asserver[@]}" env -i HOME="$server" XDG_RUNTIME_DIR="$server/run" PATH=/usr/bin:/bin \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-null-sink sink_name=out rate=44100" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$server/run/native" 2>"$scratch/pulse.log" &
bg+=($!)
export PULSE_SERVER=unix:$server/run/native
unset SDL_AUDIODRIVER
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
bg+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display") XDG_CONFIG_HOME=$scratch/config
mkdir -p "$XDG_CONFIG_HOME/VKT"
printf '[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nFull Screen=0\nFade=0\nNosound=0\nRotor-zoom=1\nVolume=100\n' \
    >"$XDG_CONFIG_HOME/VKT/Mirvo2.conf"
module=$build/stage/mus/e.xm

# CPU time in microseconds of the threads of $1 whose name matches $2 (all:
# ''), or of its main thread alone ($2 = main).
cputime() {
    local t total=0
    for t in /proc/$1/task/*; do
        if [ "$2" = main ]; then [ "$t" = "/proc/$1/task/$1" ] || continue
        else [[ $(cat "$t/comm" 2>/dev/null) =~ $2 ]] || continue; fi
        total=$((total + $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)))
    done
    echo $((total / 1000))
}
share() { awk -v t="$1" -v s="$seconds" 'BEGIN {printf "%.2f", t / (s * 1e4)}'; }
median() { sort -n | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
audiothreads='SDLAudio|threaded-ml|mirvo2-audio|pulse'
# measure NAME SETTLE COMMAND...: runs the command, waits SETTLE seconds, then
# notes the shares of the process, its main thread and its audio threads.
measure() {
    local name=$1 settle=$2
    shift 2
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local a am aa b bm ba
    a=$(cputime $pid '') am=$(cputime $pid main) aa=$(cputime $pid "$audiothreads")
    sleep "$seconds"
    b=$(cputime $pid '') bm=$(cputime $pid main) ba=$(cputime $pid "$audiothreads")
    kill -KILL $pid; wait $pid 2>/dev/null || true
    echo "$(share $((b - a))) $(share $((bm - am))) $(share $((ba - aa)))" >>"$scratch/$name"
}
names=()
for _ in $(seq "$runs"); do
    names=(mirvo2)
    (cd "$build" && measure mirvo2 6 ./mirvo2)
    for b in ${buffers//,/ }; do
        names+=("mirvo2-${b/\//-}")
        (cd "$build" && measure "mirvo2-${b/\//-}" 6 env MIRVO2_SERVERBUFFER="${b/\//,}" ./mirvo2)
    done
    if [ "$sdltoo" = 1 ]; then
        names+=(mirvo2-sdl)
        (cd "$build" && measure mirvo2-sdl 6 env SDL_AUDIODRIVER=pulseaudio ./mirvo2)
    fi
    names+=(openmpt123)
    measure openmpt123 2 openmpt123 --batch --quiet --driver pulseaudio --repeat -1 "$module"
    for f in ${frames//,/ }; do
        names+=("bare-sdl-$f")
        measure "bare-sdl-$f" 2 env SDL_AUDIODRIVER=pulseaudio "$scratch/baresdl" "$f"
    done
done
for name in "${names[@]}"; do
    f=$scratch/$name
    printf '%-16s process %5s %%  main thread %5s %%  audio threads %5s %%   (medians of %d over %d s; rounds: %s)\n' \
        "$name" "$(cut -d' ' -f1 "$f" | median)" "$(cut -d' ' -f2 "$f" | median)" "$(cut -d' ' -f3 "$f" | median)" \
        "$runs" "$seconds" "$(tr '\n' ';' <"$f")"
done
