#!/usr/bin/env bash
# The disk's sound through a real sound server, started by the test (as the
# unprivileged user "pulse" when the test runs as root), with a null sink
# whose monitor pulsetap records:
#   pulseaudio_test.sh BUILD [pulseaudio|pipewire]
# - pulseaudio (the default): Debian's PulseAudio;
# - pipewire: PipeWire with WirePlumber and its PulseAudio service
#   (pipewire-pulse), on a private D-Bus session bus, the null sink made by
#   PipeWire itself and the graph clocked at 44100 Hz, so that nothing is
#   resampled.
# The disk runs under Xvfb; presser clicks from one X connection and stamps
# each press. Over a minute of the main screen:
# - the start-up module, then the one picked in the music panel, reach the
#   server sample for sample as the mixer renders them offline, across panel
#   clicks, document changes, skin changes and presses of the speaker; where
#   the server ran dry (a busy machine) the gap is counted and printed, and
#   the music must go on unaltered after it;
# - from the press to the server (printed as "latency NAME MS"): the
#   speaker's sound (three presses) and a volume change within 100 ms, a
#   module picked in the music panel within 150 ms when picked again; its
#   first pick, whose loading also waits for fresh memory from the kernel,
#   within 400 ms (on this 2-core machine shared with other builds it took
#   200 to 330 ms, most of it in loading); each with a margin for a busy
#   machine (below);
# - the audio thread runs at a real-time priority (when run as root);
# - the server is killed and started again: the disk's stream is ready on
#   the new one within 0.5 s of its start (the disk's own stamp, printed as
#   "latency reopen MS"), and its sound reaches the server within 100 ms of
#   the later of that and the recorder's own start.
# With MIRVO2_NOLATENCYGOALS set (a sanitized build, several times slower) the
# times are printed but not held to the goals.
# Exit status 77 (skipped) without Xvfb, xdotool or the server's programs.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
kind=${2:-pulseaudio}
# The goals, in ms: what a listener accepts. The times are those the server
# mixed the frames at (see soundmatch), from a press that has just left for
# the X server, so no allowance for the recorder is needed. The disk's main
# thread, which takes the press, runs at no special priority: on this 2-core
# machine shared with other builds single presses of the speaker took up to
# 114 ms where they mostly take 30 to 75, so a press may come `margin` late.
speakergoal=100 modulegoal=150 firstmodulegoal=400 volumegoal=100 reopengoal=500 soundgoal=100 margin=50
needs Xvfb xdotool xwininfo pactl setpriv
case $kind in
pulseaudio) needs pulseaudio ;;
pipewire) needs pipewire pipewire-pulse wireplumber dbus-daemon ;;
*) echo "unknown server $kind"; exit 2 ;;
esac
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
server=$scratch/server
mkdir -p "$server/run" "$server/home"
asserver=()
if [ "$(id -u)" -eq 0 ]; then
    id pulse >/dev/null 2>&1 || { echo "skipped: no user pulse"; exit 77; }
    asserver=(setpriv --reuid=pulse --regid=pulse --init-groups)
fi
serverenv=(env -i HOME="$server/home" XDG_RUNTIME_DIR="$server/run" PATH=/usr/bin:/bin)
case $kind in
pulseaudio) socket=$server/run/native ;;
pipewire)
    socket=$server/run/pulse/native
    # The sink, clocked at the stream's rate, lives in PipeWire itself, so
    # that it outlasts a restart of the PulseAudio service.
    mkdir -p "$server/home/.config/pipewire/pipewire.conf.d"
    cat >"$server/home/.config/pipewire/pipewire.conf.d/mirvo2-test.conf" <<'EOF'
context.properties = { default.clock.rate = 44100 default.clock.allowed-rates = [ 44100 ] }
context.objects = [
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = out node.description = out
               media.class = Audio/Sink audio.position = [ FL FR ] audio.rate = 44100
               priority.session = 3000 priority.driver = 3000 } }
]
EOF
    # WirePlumber wants a session bus.
    [ "$(id -u)" -ne 0 ] || chown -R pulse "$server"
    { read -r bus; read -r buspid; } < <("${asserver[@]}" "${serverenv[@]}" dbus-daemon --session --fork \
        --print-address=1 --print-pid=1)
    pids+=($buspid)
    serverenv+=(DBUS_SESSION_BUS_ADDRESS="$bus")
    ;;
esac
[ "$(id -u)" -ne 0 ] || chown -R pulse "$server"
chmod 700 "$server/run"
export PULSE_SERVER=unix:$socket
now() { date +%s%N; }
serverpids=()
# asserver PROGRAM ARG...: starts a server program in the background.
background() {
    "${asserver[@]}" "${serverenv[@]}" "$@" 2>>"$scratch/server.log" &
    serverpids+=($!)
    pids+=($!)
}
# startserver: starts the server and sets `up` to the time its socket was
# made (the socket file's time), the earliest a client could connect.
startserver() {
    serverpids=()
    rm -f "$socket"
    case $kind in
    pulseaudio)
        background pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
            -L "module-null-sink sink_name=out rate=44100" \
            -L "module-native-protocol-unix auth-anonymous=1 socket=$socket"
        ;;
    pipewire)
        rm -f "$server/run/pipewire-0"
        background pipewire
        for _ in $(seq 500); do [ -S "$server/run/pipewire-0" ] && break; sleep 0.01; done
        background wireplumber
        background pipewire-pulse
        ;;
    esac
    up=""
    for _ in $(seq 500); do
        if [ -S "$socket" ]; then up=$(stat -c %.9Y "$socket" | tr -d .); break; fi
        sleep 0.01
    done
    [ -n "$up" ] || fail "the sound server did not start: $(tail -3 "$scratch/server.log")"
    for _ in $(seq 50); do
        if pactl info >/dev/null 2>&1 && pactl list short sinks 2>/dev/null | grep -q '\bout\b'; then
            if [ "$(id -u)" -eq 0 ]; then
                for p in "${serverpids[@]}"; do chrt --all-tasks --rr --pid 20 "$p"; done
            fi
            return
        fi
        sleep 0.1
    done
    fail "the sound server has no sink 'out': $(tail -3 "$scratch/server.log")"
}
stopserver() {
    local p
    for p in "${serverpids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${serverpids[@]}"; do wait "$p" 2>/dev/null || true; done
}
tappid=""
starttap() { # FILE
    "$build/pulsetap" out.monitor "$1" &
    tappid=$!
    pids+=($tappid)
    # The recorder, like the server, is kept on the processor.
    [ "$(id -u)" -ne 0 ] || chrt --rr --pid 20 "$tappid"
    sleep 0.3
}
stoptap() { kill "$tappid"; wait "$tappid" 2>/dev/null || true; }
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
# One presser for the whole run, on a pipe of its own.
mkfifo "$scratch/presses"
"$build/presser" "$events" <"$scratch/presses" >"$scratch/pressed" 2>"$scratch/presser.log" &
presser=$!
pids+=($presser)
exec 3>"$scratch/presses"
# press X Y [BUTTON [NAME...]]: a click at a point of the disk's frame, noted
# in the events under NAME; returns once the X server has it.
press() {
    local x=$1 y=$2 button=${3:-1}
    shift $(($# < 3 ? $# : 3))
    local before
    before=$(wc -l <"$scratch/pressed")
    kill -0 "$presser" 2>/dev/null || fail "the presser ended: $(cat "$scratch/presser.log")"
    echo "$((wx + x)) $((wy + y)) $button $*" >&3
    for _ in $(seq 200); do [ "$(wc -l <"$scratch/pressed")" -gt "$before" ] && return; sleep 0.01; done
    fail "the presser did not press"
}
sleep 5 # the cover (the fade is off), then the main screen

# The music panel, then the second module of its list.
press 535 410
sleep 1
press 540 346 1 module kosmos.xm
sleep 1
# Panels, documents and skins: nothing of it may touch the sound. The
# speaker's sound is on top of the music for a while, which is then checked
# again.
for round in 1 2 3; do
    press 150 415 1 speaker; sleep 1.5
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
press 540 346 1 module kosmos.xm # picked again: it starts again
sleep 3
press 520 297 1 volume # the volume slider, at about a fifth
sleep 1.5
stoptap
"$build/soundmatch" "$build" "$scratch/music.raw" "$events" | tee "$scratch/match" || true
if ! grep -q '^music matches' "$scratch/match"; then
    kill "$pid"; wait "$pid" 2>/dev/null || true # its audio probe says whether it kept the server fed
    fail "the music that reached the server is not the mixer's: $(cat "$scratch/err")"
fi
late=$(awk -v s=$speakergoal -v m=$modulegoal -v f=$firstmodulegoal -v v=$volumegoal -v margin=$margin '
    $1 == "latency" { goal = $2 == "speaker" ? s : $2 == "module" ? (modules++ ? m : f) : v
                      if ($3 > goal + margin) printf "%s %d ms (goal %d ms); ", $2, $3, goal }' "$scratch/match")
if [ -n "${MIRVO2_NOLATENCYGOALS:-}" ]; then
    echo "latencies not held to their goals (MIRVO2_NOLATENCYGOALS): ${late:-none over}"
    reopengoal=2000 # and the server's restart likewise
else
    [ -z "$late" ] || fail "from the press to the server: $late"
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
readies=$(grep -c 'stream ready at' "$scratch/err" || true)
stopserver
sleep 1
startserver
starttap "$scratch/again.raw"
sleep 2
stoptap
kill -0 "$pid" 2>/dev/null || fail "the disk ended with the server: $(cat "$scratch/err")"
ready=$(grep 'stream ready at' "$scratch/err" | sed -n "$((readies + 1))s/.*stream ready at \([0-9]*\).*/\1/p")
[ -n "$ready" ] || fail "the disk's stream was not ready on the restarted server within 2 s: $(cat "$scratch/err")"
echo "latency reopen $(((ready - up) / 1000000))"
[ $((ready - up)) -le $((reopengoal * 1000000)) ] ||
    fail "the disk's stream was ready $(((ready - up) / 1000000)) ms after the server (goal $reopengoal ms)"
# When the recording began and when its first sound was mixed, as soundmatch
# reads the recorder's stamps: of the reads that end within 100 ms of a
# frame, the one that returned soonest against the server's pace.
first=$(od -An -v -tx4 -w4 "$scratch/again.raw" | awk '$1 != "00000000" && !found {print NR - 1; found = 1}')
[ -n "$first" ] || fail "no sound reached the restarted server: $(cat "$scratch/err")"
read -r began heard < <(awk -v f="$first" '
    function at(frame, frames, ns) { return ns - (frames - 1 - frame) * 1e9 / 44100 }
    { n = $1 / 4 }
    n <= 4410 && (NR == 1 || at(0, n, $2) < began) { began = at(0, n, $2) }
    n > f && n <= f + 4410 && (!h || at(f, n, $2) < heard) { heard = at(f, n, $2); h = 1 }
    END {printf "%.0f %.0f\n", began, heard}' "$scratch/again.raw.stamps")
since=$((ready > began ? ready : began))
echo "latency sound-after-reopen $(((heard - since) / 1000000))"
[ $((heard - since)) -le $((soundgoal * 1000000)) ] ||
    fail "the sound reached the restarted server $(((heard - since) / 1000000)) ms after the disk's stream and the recorder were ready"
# The disk ends as asked and says how often the server ran dry on it.
kill "$pid"
wait "$pid" 2>/dev/null || true
grep -o 'the server ran dry .*' "$scratch/err" | sed 's/^/the disk: /' || true
echo "sound through $kind: all good"
