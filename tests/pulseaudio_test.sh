#!/usr/bin/env bash
# The disk's sound through a real sound server: a PulseAudio of the test's
# own with a null sink (as the unprivileged user "pulse" when the test runs as
# root), its monitor recorded by pulsetap, the disk under Xvfb driven by
# xdotool. Over a minute of the main screen:
# - the start-up module, then the one picked in the music panel, reach the
#   server sample for sample as the mixer renders them offline, across panel
#   clicks, document changes and skin changes; where the server ran dry (a
#   busy machine) the gap is counted and printed, and the music must go on
#   unaltered after it;
# - the speaker's sound, the module change and a volume change reach the
#   server (the times from the press are printed as "latency NAME MS");
# - the audio thread runs at a real-time priority (when run as root);
# - the server is killed and started again: the sound comes back (printed as
#   "latency reopen MS", the recorder's own start included).
#   pulseaudio_test.sh BUILD
# Exit status 77 (skipped) without Xvfb, xdotool, pulseaudio or pactl.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs Xvfb xdotool xwininfo pulseaudio pactl
makescratch
chmod 755 "$scratch"
export XDG_CONFIG_HOME=$scratch/config ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
writesettings 'Run setup=0' 'Full Screen=0' 'Fade=0' 'Rotor-zoom=1' 'Nosound=0' 'Volume=100'

# The server runs as "pulse" when we are root (PulseAudio refuses root), in
# a home and runtime folder of its own; anyone may connect to its socket. On a
# desktop it runs at a real-time priority (rtkit gives it one); here it takes
# one once it listens (when we are root), or on a busy machine it would run
# late, find its clients' buffers empty and play silence no client could
# prevent.
server=$scratch/pulse
mkdir -p "$server/run"
asserver=()
if [ "$(id -u)" -eq 0 ]; then
    id pulse >/dev/null 2>&1 || { echo "skipped: no user pulse"; exit 77; }
    chown -R pulse "$server"
    asserver=(setpriv --reuid=pulse --regid=pulse --init-groups)
fi
chmod 700 "$server/run"
export PULSE_SERVER=unix:$server/run/native
serverpid=""
startserver() {
    "${asserver[@]}" env -i HOME="$server" XDG_RUNTIME_DIR="$server/run" PATH=/usr/bin:/bin \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
        -L "module-null-sink sink_name=out rate=44100" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$server/run/native" 2>>"$scratch/pulse.log" &
    serverpid=$!
    pids+=($serverpid)
    for _ in $(seq 50); do
        if pactl info >/dev/null 2>&1; then
            [ "$(id -u)" -ne 0 ] || chrt --all-tasks --rr --pid 20 "$serverpid"
            return
        fi
        sleep 0.1
    done
    fail "the sound server did not start: $(tail -3 "$scratch/pulse.log")"
}
tappid=""
starttap() { # FILE
    "$build/pulsetap" out.monitor "$1" &
    tappid=$!
    pids+=($tappid)
    sleep 0.3
}
stoptap() { kill "$tappid"; wait "$tappid" 2>/dev/null || true; }
now() { date +%s%N; }
events=$scratch/events
note() { echo "$* $(now)" >>"$events"; }

startserver
starttap "$scratch/music.raw"
cd "$build"
startxvfb 1024x768x24
export MIRVO2_AUDIOPROBE=1
note module e.xm
startdisk
read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
# press X Y [BUTTON]: a press at a point of the disk's frame.
press() { xdotool mousemove $((wx + $1)) $((wy + $2)) click "${3:-1}"; }
sleep 5 # the cover (the fade is off), then the main screen

# The music panel, then the second module of its list.
press 535 410
sleep 1
note module kosmos.xm
press 540 346
sleep 1
# Panels, documents and skins: nothing of it may touch the sound.
for round in 1 2 3; do
    press 497 425; sleep 1.5    # the setup panel opens
    press 497 425; sleep 1.5    # and closes
    press 540 150; sleep 1.5    # a document from the round list
    press 540 200; sleep 1.5    # another one
    press 300 200 3; sleep 2    # the other skin
    press 300 200 3; sleep 2    # and back
    press 540 103; sleep 1.5    # help
done
press 535 410 # the music panel again
sleep 1.5
note speaker
press 150 415
sleep 4
note volume
press 520 297 # the volume slider, at about a fifth
sleep 1.5
stoptap
"$build/soundmatch" "$build" "$scratch/music.raw" "$events" | tee "$scratch/match" || true
if ! grep -q '^music matches' "$scratch/match"; then
    kill "$pid"; wait "$pid" 2>/dev/null || true # its audio probe says whether it kept the server fed
    fail "the music that reached the server is not the mixer's: $(cat "$scratch/err")"
fi

# The thread that renders into the server runs real-time where allowed (root).
if [ "$(id -u)" -eq 0 ]; then
    policy=""
    for task in /proc/$pid/task/*; do
        case $(cat "$task/comm") in mirvo2-audio | SDLAudio*) policy=$(sed 's/.*) //' "$task/stat" | cut -d' ' -f39) ;; esac
    done
    [ "$policy" = 2 ] || fail "the audio thread's scheduling policy is '$policy', not round-robin real-time"
fi

# The server goes away and comes back: the disk plays through the new one.
kill "$serverpid"
wait "$serverpid" 2>/dev/null || true
sleep 1
startserver
up=$(now)
starttap "$scratch/again.raw"
sleep 2
stoptap
kill -0 "$pid" 2>/dev/null || fail "the disk ended with the server: $(cat "$scratch/err")"
back=$(od -An -v -tx4 -w4 "$scratch/again.raw" | awk '$1 != "00000000" && !found {print NR - 1; found = 1}')
[ -n "$back" ] || fail "no sound reached the restarted server within 2 s: $(cat "$scratch/err")"
backns=$(awk -v f="$back" '$1 / 4 > f && !found {print $2; found = 1}' "$scratch/again.raw.stamps")
echo "latency reopen $(((backns - up) / 1000000))"
# An upper bound: the tap itself takes a moment to connect and to deliver.
[ $((backns - up)) -le 2500000000 ] || fail "the sound came back $(((backns - up) / 1000000)) ms after the server"
echo "sound through PulseAudio: all good"
