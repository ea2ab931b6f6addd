#!/usr/bin/env bash
# harness.sh - benchmark for a desktop broadcasting client, side by side with OBS Studio
# (bench/vs-obs-studio runs it at both window sizes and prints the goals).
#
# The OBS Studio harness with what a client that talks to its own site needs:
#   --cmd-service 'COMMAND'  a long-running helper of the B client (its stand-in site), started once
#                            after nginx, inside the namespace, outside every measured tree, and
#                            stopped with the rest of the infrastructure;
#   --cmd-setup 'COMMAND'    run once, to its end, on B's template home before the warm-up (log in,
#                            write the profile and the scene);
#   a client-told stream key: every client gets ORVELLE_BENCH_KEY_FILE; a client that publishes
#                            under a key of its own (one its site handed out) writes it there, and
#                            the FLV follower, the ffprobe check and the clean-up use it;
#   --cmd-obs-log RELPATH    B's log (relative to its home) holding libobs's output statistics;
#   the machine's load average before every phase, the CPU share of everything else on the
#   machine during each measured window (*_others_cpu_pct), and a ratio column B/A in the summary.
# Both get ORVELLE_BENCH_SERVICE_DIR (a folder in the run folder for the service and the setup).
#
# Measures Debian 12's OBS Studio 29 (package obs-studio) as the user's alternative, and, with --cmd,
# any other client started the same way, side by side, alternating A B A B.  Per run and per client:
#   idle phase   : spawn -> main window mapped; spawn -> ready (below); RSS/PSS 10 s after spawn;
#                  CPU while idle; no streaming
#   stream phase : spawn (with --startstreaming) -> window mapped and -> first video frame at the
#                  ingest; CPU s (user+sys, whole process tree) and peak RSS/PSS over a --duration
#                  window that starts at the first ingest frame; ingest fps/bitrate over that window;
#                  ffprobe of the live URL; dropped/lagged/skipped frames from OBS's log.
# "Ready" is when the client says it is ready for the user, or when its window is mapped if that
# comes later: OBS's "Startup complete" log line (its time of day against the spawn's), and for B
# the CLOCK_MONOTONIC time it writes as "ready_monotonic_ms <ms>" to the file named by
# ORVELLE_STARTUP_READY_FILE.
# Every figure is printed as one line "name: value unit"; medians over --runs follow at the end.
#
# Isolation: the script re-executes itself inside a new network namespace (unshare -n) with only
# `lo` up, so nothing can leave loopback (OBS's rtmp-services plug-in fetches its services update and
# Twitch's ingest list at start; there both fail at once, "Could not resolve host").  Inside it starts
# its own Xvfb (a free display held by its lock file), a private PulseAudio with null sinks, and nginx-rtmp on
# 127.0.0.1, all from a temp run folder, and stops each of them by pid on exit (trap), whatever happens.
#
# Needs (Debian 12):  apt-get install obs-studio xvfb nginx libnginx-mod-rtmp ffmpeg pulseaudio \
#                     pulseaudio-utils fonts-noto-cjk python3 iproute2 util-linux curl
# Runs as root (plain `unshare -n`) or as a user with user namespaces (`unshare -r -n`).
#
# Usage:  harness.sh [options]
#   --runs N              measured runs per client; medians are reported (default 3)
#   --duration S          streaming window in seconds (default 60)
#   --idle-wait S         idle phase: sample RSS this long after spawn (default 10)
#   --cmd 'COMMAND'       B client: shell command started with the same environment (see below)
#   --cmd-name NAME       label of the B client in the output (default: cmd)
#   --cmd-window REGEX    title regex of B's main window (default: any named visible window)
#   --cmd-stop HOW        how B is asked to quit: close (WM_DELETE_WINDOW to its main window, like
#                         the title-bar button) or a signal name such as TERM or INT (default: TERM)
#   --cmd-service 'CMD'   B's service (see above); started with `bash -c`, use `exec` to keep one pid
#   --cmd-setup 'CMD'     B's one-time setup on its template home (see above)
#   --cmd-obs-log REL     B's log file, relative to its home, parsed like OBS's for frame statistics
#   --obs-stop HOW        the same for OBS (default: close; INT also works, OBS 29 traps SIGINT)
#   --no-obs              measure only the --cmd client
#   --skip-idle           run only the stream phases
#   --no-warmup           skip the discarded warm-up start of each client (page/shader/font caches)
#   --no-pulse            no PulseAudio (OBS then runs without audio devices)
#   --obs-tray            add --minimize-to-tray to OBS (a no-op without a system tray, see notes)
#   --taskset CPUS        pin the measured clients to CPUS (e.g. 0,1 to mimic a 2-core machine)
#   --env K=V             extra environment for both clients (repeatable, e.g. LP_NUM_THREADS=2)
#   --shots               save a screenshot of the screen and a frame pulled from the ingest
#   --keep-rec            keep nginx's FLV recordings (about 20 MB per minute of stream)
#   --workdir DIR         run folder (default: a new mktemp folder under /tmp; kept, path printed)
#   --rtmp-port P / --stat-port P   ports inside the namespace (default 1935 / 8089)
#
# Environment handed to every measured client (OBS and --cmd alike):
#   DISPLAY, PULSE_SERVER, HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME (a fresh copy of the client's
#   template home per phase), XDG_RUNTIME_DIR,
#   ORVELLE_BENCH_RTMP_URL (rtmp://127.0.0.1:PORT/live), ORVELLE_BENCH_KEY (unique per phase),
#   ORVELLE_BENCH_START_STREAMING (1 in the stream phase, 0 in the idle phase),
#   ORVELLE_BENCH_WIDTH/HEIGHT/FPS, ORVELLE_BENCH_VBITRATE_KBPS, ORVELLE_BENCH_ABITRATE_KBPS,
#   ORVELLE_BENCH_X264_PRESET, ORVELLE_BENCH_KEYINT_SEC, ORVELLE_BENCH_IMAGE (PNG),
#   ORVELLE_BENCH_MEDIA (looping clip), ORVELLE_BENCH_TEXT, ORVELLE_BENCH_FONT,
#   ORVELLE_BENCH_COLOR (0xAARRGGBB),
#   ORVELLE_BENCH_SCENE_JSON (the scene collection given to OBS, libobs JSON format),
#   ORVELLE_BENCH_KEY_FILE (where a client may write the stream key it really publishes under),
#   ORVELLE_BENCH_SERVICE_DIR (shared by --cmd-service, --cmd-setup and every phase of B).
# The B client is expected to show its main window, build the same scene, and stream to the URL/key
# with the same encoder settings when ORVELLE_BENCH_START_STREAMING=1, and to quit when asked
# (--cmd-stop).  Start it with `exec` in COMMAND to keep one pid; the whole tree is measured anyway.
set -euo pipefail

SELF=$(readlink -f "$0")
ORIG_ARGS=("$@")            # kept for the re-exec inside the namespace (the parser shifts "$@")
PY=/usr/bin/python3
[[ -x $PY ]] || PY=$(command -v python3)

# ------------------------------------------------------------------------------------------------
# Options
RUNS=3 DURATION=60 IDLE_WAIT=10
CMD="" CMD_NAME=cmd CMD_WINDOW='.' CMD_STOP=TERM OBS_STOP=close CMD_SERVICE="" CMD_SETUP="" CMD_OBS_LOG=""
NO_OBS=0 SKIP_IDLE=0 WARMUP=1 PULSE=1 OBS_TRAY=0 TASKSET="" SHOTS=0 KEEP_REC=0 WORKDIR=""
RTMP_PORT=1935 STAT_PORT=8089
EXTRA_ENV=()
usage() { sed -n '2,/^set -euo/p' "$SELF" | sed '$d; s/^# \{0,1\}//'; }
die() { echo "anchor: error: $*" >&2; exit 2; }
while [[ $# -gt 0 ]]; do
    case $1 in
        --runs) RUNS=$2; shift 2 ;;
        --duration) DURATION=$2; shift 2 ;;
        --idle-wait) IDLE_WAIT=$2; shift 2 ;;
        --cmd) CMD=$2; shift 2 ;;
        --cmd-name) CMD_NAME=$2; shift 2 ;;
        --cmd-window) CMD_WINDOW=$2; shift 2 ;;
        --cmd-stop) CMD_STOP=${2#SIG}; shift 2 ;;
        --obs-stop) OBS_STOP=${2#SIG}; shift 2 ;;
        --cmd-service) CMD_SERVICE=$2; shift 2 ;;
        --cmd-setup) CMD_SETUP=$2; shift 2 ;;
        --cmd-obs-log) CMD_OBS_LOG=$2; shift 2 ;;
        --no-obs) NO_OBS=1; shift ;;
        --skip-idle) SKIP_IDLE=1; shift ;;
        --no-warmup) WARMUP=0; shift ;;
        --no-pulse) PULSE=0; shift ;;
        --obs-tray) OBS_TRAY=1; shift ;;
        --taskset) TASKSET=$2; shift 2 ;;
        --env) EXTRA_ENV+=("$2"); shift 2 ;;
        --shots) SHOTS=1; shift ;;
        --keep-rec) KEEP_REC=1; shift ;;
        --workdir) WORKDIR=$2; shift 2 ;;
        --rtmp-port) RTMP_PORT=$2; shift 2 ;;
        --stat-port) STAT_PORT=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) die "unknown option $1 (see --help)" ;;
    esac
done
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "--runs needs a positive integer"
[[ $DURATION =~ ^[0-9]+([.][0-9]+)?$ ]] || die "--duration needs seconds"
[[ $IDLE_WAIT =~ ^[0-9]+([.][0-9]+)?$ ]] || die "--idle-wait needs seconds"
[[ $NO_OBS == 1 && -z $CMD ]] && die "--no-obs needs --cmd"
[[ $CMD_NAME =~ ^[A-Za-z0-9_-]+$ && $CMD_NAME != obs ]] || die "--cmd-name: letters, digits, _ and - only, not 'obs'"
for kv in "${EXTRA_ENV[@]+"${EXTRA_ENV[@]}"}"; do [[ $kv == *=* ]] || die "--env needs K=V"; done

# ------------------------------------------------------------------------------------------------
# Step 1: re-execute inside a loopback-only network namespace.  Unix sockets on file paths still
# work across it, but we start every service inside anyway, so that the whole test lives there.
if [[ ${ANCHOR_IN_NETNS:-} != 1 ]]; then
    command -v unshare >/dev/null || die "unshare (util-linux) missing"
    export ANCHOR_IN_NETNS=1
    if [[ $EUID -eq 0 ]]; then
        exec unshare --net -- bash "$SELF" "${ORIG_ARGS[@]+"${ORIG_ARGS[@]}"}"
    else
        exec unshare --map-root-user --net -- bash "$SELF" "${ORIG_ARGS[@]+"${ORIG_ARGS[@]}"}"
    fi
fi
ip link set lo up
if ip -o link show | awk -F': ' '{print $2}' | grep -qv '^lo$'; then
    die "network namespace has interfaces other than lo"
fi

# ------------------------------------------------------------------------------------------------
# Step 2: tools and the run folder.
need=(Xvfb xdpyinfo nginx ffmpeg ffprobe curl ip)
[[ $NO_OBS == 0 ]] && need+=(obs)
[[ $PULSE == 1 ]] && need+=(pulseaudio pactl)
[[ -n $TASKSET ]] && need+=(taskset)
for t in "${need[@]}"; do command -v "$t" >/dev/null || die "$t not found (see the apt-get line in the header)"; done
RTMP_SO=/usr/lib/nginx/modules/ngx_rtmp_module.so
[[ -f $RTMP_SO ]] || die "$RTMP_SO missing (apt-get install libnginx-mod-rtmp)"
[[ $(fc-list : family 2>/dev/null) == *'Noto Sans CJK SC'* ]] || echo "anchor: warning: font 'Noto Sans CJK SC' not found (fonts-noto-cjk)" >&2

if [[ -n $WORKDIR ]]; then mkdir -p "$WORKDIR"; WORK=$(readlink -f "$WORKDIR"); else WORK=$(mktemp -d /tmp/vs-obs-studio.XXXXXX); fi
mkdir -p "$WORK"/{logs,rec,assets,phases,nginx/tmp,service} "$WORK/xdg"
chmod 700 "$WORK/xdg"
RESULTS=$WORK/results.tsv
: > "$RESULTS"

# ------------------------------------------------------------------------------------------------
# Step 3: cleanup.  Infra pids are kept in PIDS, the running helper's pid in PHASE_PID; the measured
# client's pid (its own process group, started with setsid by the helper) is in
# phases/*/subject.pid.  Everything is stopped by id, newest first.
PIDS=()
PHASE_PID=""
cleanup() {
    local rc=$? p f i
    set +e
    if [[ -n $PHASE_PID ]] && kill -0 "$PHASE_PID" 2>/dev/null; then
        kill -TERM "$PHASE_PID"              # the helper stops its client (finally: SIGKILL group)
        for _ in $(seq 50); do kill -0 "$PHASE_PID" 2>/dev/null || break; sleep 0.1; done
    fi
    for f in "$WORK"/phases/*/subject.pid; do
        [[ -f $f ]] || continue
        p=$(cat "$f")
        if [[ $p =~ ^[0-9]+$ ]] && kill -0 "$p" 2>/dev/null; then kill -KILL -- "-$p" 2>/dev/null; fi
        rm -f "$f"
    done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill -TERM "${PIDS[i]}" 2>/dev/null; done
    for _ in $(seq 50); do
        local alive=0
        for p in "${PIDS[@]+"${PIDS[@]}"}"; do kill -0 "$p" 2>/dev/null && alive=1; done
        [[ $alive == 0 ]] && break
        sleep 0.1
    done
    for p in "${PIDS[@]+"${PIDS[@]}"}"; do kill -0 "$p" 2>/dev/null && kill -KILL "$p" 2>/dev/null; done
    wait 2>/dev/null
    [[ $KEEP_REC == 1 ]] || rm -f "$WORK"/rec/*.flv
    echo "anchor: run folder kept: $WORK" >&2
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# ------------------------------------------------------------------------------------------------
# Step 4: the Python helper (process-tree CPU/RSS, X11 window polling through Xlib via ctypes, an FLV
# follower on nginx's recording for the first ingest frame, ffprobe, OBS log parsing, config files,
# medians), beside this script.
HELPER=$(dirname "$SELF")/bench_helper.py

# ------------------------------------------------------------------------------------------------
# Step 5: Xvfb on a free display, held by its lock file (scripts/lib.sh says why), with a screen
# large enough for each client's first-start window.
# shellcheck source=/dev/null
source "$(dirname "$SELF")/../../scripts/lib.sh"
start_xvfb "$WORK/logs" 1920x1080 || die "Xvfb did not start (see $WORK/logs/xvfb.log)"
PIDS+=($XVFB_PID)
echo "$DISPLAY" >"$WORK/xvfb.display"

# ------------------------------------------------------------------------------------------------
# Step 6: private PulseAudio: a null sink as the default output ("desktop audio") and a second null
# sink whose monitor is remapped into a plain source as the default input (a silent "microphone";
# OBS lists no monitor as a mic).  Anonymous auth on a socket in the run folder.
if [[ $PULSE == 1 ]]; then
    mkdir -p "$WORK/xdg/pulse" "$WORK/pulse-home"
    PULSE_SOCK=$WORK/xdg/pulse/native
    HOME=$WORK/pulse-home XDG_RUNTIME_DIR=$WORK/xdg XDG_CONFIG_HOME=$WORK/pulse-home/.config \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --log-target="file:$WORK/logs/pulse.log" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$PULSE_SOCK" \
        -L "module-null-sink sink_name=bench_out" \
        -L "module-null-sink sink_name=bench_mic_sink" \
        -L "module-remap-source master=bench_mic_sink.monitor source_name=bench_mic" \
        >"$WORK/logs/pulse.out" 2>&1 &
    PIDS+=($!)
    export PULSE_SERVER=unix:$PULSE_SOCK
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
    pactl info >/dev/null 2>&1 || die "PulseAudio did not start (see $WORK/logs/pulse.log)"
    pactl set-default-sink bench_out
    pactl set-default-source bench_mic
fi

# ------------------------------------------------------------------------------------------------
# Step 7: nginx with the RTMP module on 127.0.0.1, single process (master_process off), records
# every stream as FLV (the helper follows the file to see the first frame arrive), and a stat page.
NG=$WORK/nginx
cat > "$NG/nginx.conf" <<EOF
load_module $RTMP_SO;
daemon off;
master_process off;
worker_processes 1;
pid $NG/nginx.pid;
error_log $WORK/logs/nginx-error.log info;
events { worker_connections 64; }
rtmp {
    server {
        listen 127.0.0.1:$RTMP_PORT;
        chunk_size 4096;
        application live { live on; record all; record_path $WORK/rec; record_unique on; }
    }
}
http {
    access_log $WORK/logs/nginx-access.log;
    client_body_temp_path $NG/tmp/body; proxy_temp_path $NG/tmp/proxy;
    fastcgi_temp_path $NG/tmp/fcgi; uwsgi_temp_path $NG/tmp/uwsgi; scgi_temp_path $NG/tmp/scgi;
    server { listen 127.0.0.1:$STAT_PORT; location /stat { rtmp_stat all; } }
}
EOF
nginx -c "$NG/nginx.conf" -p "$NG/" -e "$WORK/logs/nginx-error.log" >"$WORK/logs/nginx.out" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$STAT_PORT/stat" >/dev/null && break; sleep 0.05; done
curl -sf "http://127.0.0.1:$STAT_PORT/stat" >/dev/null || die "nginx did not start (see $WORK/logs/nginx-error.log)"
RTMP_URL=rtmp://127.0.0.1:$RTMP_PORT/live

# ------------------------------------------------------------------------------------------------
# Step 8: assets: a PNG, a 10 s looping clip (640x360 30 fps h264 + 440 Hz stereo AAC), the text.
A=$WORK/assets
ffmpeg -v error -f lavfi -i "testsrc2=size=480x270:rate=1" -frames:v 1 -y "$A/bench.png"
ffmpeg -v error -f lavfi -i "testsrc2=size=640x360:rate=30" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 10 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -c:a aac -b:a 128k -ac 2 \
    -movflags +faststart -y "$A/clip.mp4"
BENCH_TEXT='你好，世界！直播测试 Live 123'
BENCH_FONT='Noto Sans CJK SC'
BENCH_COLOR=0xFF1E2A3A            # 0xAARRGGBB
W=1280 H=720 FPS=30 VBR=2500 ABR=160 PRESET=veryfast KEYINT=2

# Environment shared by every measured client.
export ORVELLE_BENCH_RTMP_URL=$RTMP_URL ORVELLE_BENCH_WIDTH=$W ORVELLE_BENCH_HEIGHT=$H \
    ORVELLE_BENCH_FPS=$FPS ORVELLE_BENCH_VBITRATE_KBPS=$VBR ORVELLE_BENCH_ABITRATE_KBPS=$ABR \
    ORVELLE_BENCH_X264_PRESET=$PRESET ORVELLE_BENCH_KEYINT_SEC=$KEYINT ORVELLE_BENCH_IMAGE=$A/bench.png ORVELLE_BENCH_MEDIA=$A/clip.mp4 \
    ORVELLE_BENCH_TEXT=$BENCH_TEXT ORVELLE_BENCH_FONT=$BENCH_FONT ORVELLE_BENCH_COLOR=$BENCH_COLOR

# ------------------------------------------------------------------------------------------------
# Step 9: the OBS template home (copied afresh for every phase).
OBS_VERSION="" OBS_PKG=""
if [[ $NO_OBS == 0 ]]; then
    OBS_VERSION=$(obs --version 2>/dev/null | sed -n 's/^OBS Studio - //p' | head -1)
    OBS_PKG=$(dpkg-query -W -f='${Version}' obs-studio 2>/dev/null || echo unknown)
    [[ -n $OBS_VERSION ]] || die "cannot read obs --version"
    T=$WORK/obs-template/home
    mkdir -p "$T/.config"
    "$PY" "$HELPER" obs-config --dir "$T/.config/obs-studio" --server "$RTMP_URL" --key bench-template \
        --image "$A/bench.png" --media "$A/clip.mp4" --text "$BENCH_TEXT" --font "$BENCH_FONT" \
        --color "$BENCH_COLOR" --version "$OBS_VERSION" --rec-path "$WORK/obs-recordings" \
        --preset $PRESET --width $W --height $H --fps $FPS --vbitrate $VBR --abitrate $ABR --keyint $KEYINT \
        --audio $PULSE
    export ORVELLE_BENCH_SCENE_JSON=$T/.config/obs-studio/basic/scenes/Bench.json
fi
mkdir -p "$WORK/cmd-template/home"
SERVICE_DIR=$WORK/service
export ORVELLE_BENCH_SERVICE_DIR=$SERVICE_DIR
if [[ -n $CMD && -n $CMD_SERVICE ]]; then
    # The B client's own service (its stand-in site): infrastructure, like nginx; stopped by pid.
    bash -c "$CMD_SERVICE" >"$WORK/logs/cmd-service.out" 2>&1 </dev/null &
    PIDS+=($!)
    sleep 0.2
    kill -0 "${PIDS[-1]}" 2>/dev/null || die "--cmd-service ended at once (see $WORK/logs/cmd-service.out)"
fi
if [[ -n $CMD && -n $CMD_SETUP ]]; then
    # Once, on B's template home, with the environment its phases get.
    T=$WORK/cmd-template
    mkdir -p "$T/run"; chmod 700 "$T/run"
    setup_env=(HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" XDG_CACHE_HOME="$T/home/.cache"
               XDG_RUNTIME_DIR="$T/run")
    for kv in "${EXTRA_ENV[@]+"${EXTRA_ENV[@]}"}"; do setup_env+=("$kv"); done
    env "${setup_env[@]}" bash -c "$CMD_SETUP" >"$WORK/logs/cmd-setup.out" 2>&1 </dev/null &
    PHASE_PID=$!
    wait "$PHASE_PID" || { PHASE_PID=""; die "--cmd-setup failed (see $WORK/logs/cmd-setup.out)"; }
    PHASE_PID=""
    sed 's/^/anchor.cmd_setup: /' "$WORK/logs/cmd-setup.out"
fi

echo "anchor.version_obs: ${OBS_VERSION:-n/a} (Debian package ${OBS_PKG:-n/a})"
echo "anchor.display: $DISPLAY"
echo "anchor.rtmp: $RTMP_URL"
echo "anchor.netns_links: $(ip -o link show | awk -F': ' '{printf "%s ", $2}')"
echo "anchor.cpus: $(nproc)"
echo "anchor.workdir: $WORK"
echo "anchor.load_start: $(cut -d' ' -f1-3 /proc/loadavg)"

# ------------------------------------------------------------------------------------------------
# Step 10: one phase.  Measured phases get a fresh copy of the client's template home; the warm-up
# (run "w") runs on the template itself, so that what a client writes on its first start (OBS:
# window geometry, dock state, plug-in config; Mesa: its shader cache) is there for every run, as it
# is for a user who has started the program before.
#   run_phase CLIENT RUN MODE
run_phase() {
    local client=$1 run=$2 mode=$3
    local tag=$client-r$run-$mode
    local ph=$WORK/phases/$tag key=bench-$client-r$run-$mode tpl home
    rm -rf "$ph"; mkdir -p "$ph/run"; chmod 700 "$ph/run"
    if [[ $client == obs ]]; then tpl=$WORK/obs-template/home; else tpl=$WORK/cmd-template/home; fi
    if [[ $run == w ]]; then home=$tpl; else home=$ph/home; cp -a "$tpl" "$home"; fi
    local argv window stop obslog=() extra=() shot=() env=() idle=$IDLE_WAIT keyfile=$ph/stream-key
    if [[ $client == obs ]]; then
        "$PY" "$HELPER" set-key --profile "$home/.config/obs-studio/basic/profiles/Bench" \
            --server "$RTMP_URL" --key "$key"
        # --multi: never ask about another running instance; --collection/--profile: explicit.
        argv=(obs --multi --collection Bench --profile Bench)
        [[ $mode == stream ]] && argv+=(--startstreaming)
        [[ $OBS_TRAY == 1 ]] && argv+=(--minimize-to-tray)
        window='^OBS .* - Profile: Bench - Scenes: Bench'
        stop=$OBS_STOP
        obslog=(--obs-log-dir "$home/.config/obs-studio/logs")
    else
        argv=(bash -c "$CMD")
        window=$CMD_WINDOW
        stop=$CMD_STOP
        [[ -n $CMD_OBS_LOG ]] && obslog=(--obs-log-dir "$home/$CMD_OBS_LOG")
        obslog+=(--ready-file "$ph/startup-ready")
    fi
    env=(--env "HOME=$home" --env "XDG_CONFIG_HOME=$home/.config" --env "XDG_RUNTIME_DIR=$ph/run"
         --env "XDG_CACHE_HOME=$home/.cache" --env "ORVELLE_BENCH_KEY=$key"
         --env "ORVELLE_BENCH_KEY_FILE=$keyfile" --env "ORVELLE_BENCH_SERVICE_DIR=$SERVICE_DIR"
         --env "ORVELLE_BENCH_START_STREAMING=$([[ $mode == stream ]] && echo 1 || echo 0)"
         --env "ORVELLE_STARTUP_READY_FILE=$ph/startup-ready")
    for kv in "${EXTRA_ENV[@]+"${EXTRA_ENV[@]}"}"; do env+=(--env "$kv"); done
    [[ -n $TASKSET ]] && extra+=(--taskset "$TASKSET")
    [[ $SHOTS == 1 && $run == 1 ]] && shot=(--shot "$WORK/shot-$tag")
    local tsv=() label=$client.r$run
    if [[ $run == w ]]; then label=$client.warmup; idle=8; else tsv=(--tsv "$RESULTS"); fi
    echo "anchor.load.$tag: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$PY" "$HELPER" phase --mode "$mode" --label "$label" --client "$client" --run "$run" \
        "${tsv[@]+"${tsv[@]}"}" --window "$window" --stop "$stop" --idle-wait "$idle" \
        --duration "$DURATION" --rec-dir "$WORK/rec" --key "$key" --key-file "$keyfile" --xvfb-pid "$XVFB_PID" --rtmp-url "$RTMP_URL" \
        --subject-log "$ph/subject.log" --pidfile "$ph/subject.pid" --titles \
        "${obslog[@]+"${obslog[@]}"}" "${extra[@]+"${extra[@]}"}" "${shot[@]+"${shot[@]}"}" \
        "${env[@]}" -- "${argv[@]}" &
    # In the background plus `wait`: bash runs a trap only once the foreground command has ended,
    # but `wait` returns at once on a trapped signal, so Ctrl-C or SIGTERM reach cleanup promptly.
    PHASE_PID=$!
    wait "$PHASE_PID" || echo "anchor: phase $tag reported an error" >&2
    PHASE_PID=""
    if [[ $run == w && $client == obs ]]; then       # keep the template free of the warm-up's logs
        rm -rf "$home/.config/obs-studio/logs" "$home/.config/obs-studio/profiler_data" \
            "$home/.config/obs-studio/crashes"
    fi
    if [[ $KEEP_REC != 1 ]]; then
        rm -f "$WORK"/rec/"$key"-*.flv
        if [[ -s $keyfile ]]; then
            local told
            told=$(head -c 200 "$keyfile" | tr -dc 'A-Za-z0-9_.-')
            [[ -n $told ]] && rm -f "$WORK"/rec/"$told"-*.flv
        fi
    fi
    sleep 2                                  # let the machine settle between phases
}

CLIENTS=()
[[ $NO_OBS == 0 ]] && CLIENTS+=(obs)
[[ -n $CMD ]] && CLIENTS+=("$CMD_NAME")

# Warm-up: one discarded idle start per client (page cache, shader and font caches, first writes).
if [[ $WARMUP == 1 ]]; then
    for c in "${CLIENTS[@]}"; do run_phase "$c" w idle; done
fi

# Measured runs, alternating clients: A B A B ...
for ((r = 1; r <= RUNS; r++)); do
    for c in "${CLIENTS[@]}"; do
        [[ $SKIP_IDLE == 1 ]] || run_phase "$c" "$r" idle
        run_phase "$c" "$r" stream
    done
done

echo
echo "anchor.load_end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# medians over $RUNS run(s), duration ${DURATION}s, idle sample at ${IDLE_WAIT}s"
"$PY" "$HELPER" summary --tsv "$RESULTS"
