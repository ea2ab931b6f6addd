#!/usr/bin/env bash
# orvelle_client.sh - runs Orvelle as the B client of the side-by-side benchmark
# (harness.sh beside it, with service/setup hooks and a client-told stream key; started by
# bench/vs-obs-studio).  Orvelle does not read the ORVELLE_BENCH_* variables the harness hands out, so this
# wrapper turns them into what Orvelle does read: a saved login, profile preferences, a scene
# collection, and a click on the live button.
#
# Subcommands (all take their settings from the environment the harness sets):
#   service   runs the stand-in site (orvelle-site) in the foreground on 127.0.0.1, data in
#             $ORVELLE_BENCH_SERVICE_DIR/site, handing out $ORVELLE_BENCH_RTMP_URL/ as the ingest
#             address (the harness's own nginx; it has no on_publish callbacks, see the notes).
#             The harness starts it once per run, outside the measured process tree, and stops it.
#   setup     once per run, on the template home: waits for the site, logs in as the demo user
#             through the site's API and leaves the login where the service core keeps it (as
#             "remember password" + "auto login" would), starts Orvelle once (first start: it
#             writes its default collection and preferences) and stops it, then writes the engine
#             preferences, the exit choice and the bench scene, and notes the room's stream key.
#   run       the measured client: moves the previous log aside, writes the stream key to
#             $ORVELLE_BENCH_KEY_FILE, and execs Orvelle (one pid).  With
#             ORVELLE_BENCH_START_STREAMING=1 it first starts `golive` detached (setsid, so it is
#             not part of the measured tree), which clicks the live button once the main window
#             is there and Orvelle is ready to start.
#   golive PID   (internal) the clicker; its timeline goes to $HOME/golive.log.
#   minimise PID (internal) with ORVELLE_BENCH_MINIMISE=1: once the main loop runs, unmaps the
#             main window as a window manager minimises it, so that the figures are those of a
#             minimised program; its timeline goes to $HOME/minimise.log.
#
# Needs: ORVELLE_BUILD_DIR (a build folder holding out/orvelle and out/orvelle-site), xdotool,
# python3.  Optional: ORVELLE_BENCH_SITE_PORT (2280), ORVELLE_BENCH_SITE_WS_PORT (2243),
# ORVELLE_BENCH_WINDOW=WxH+X+Y (main window bounds; default: Orvelle's own first-start bounds),
# ORVELLE_BENCH_CDN=0|1 (room setting "cdn", default 0 as seeded), ORVELLE_BENCH_ARGS (program
# arguments, e.g. --v=1).
#
# bench/vs-obs-studio passes these hooks to the harness; see its header.
set -euo pipefail

SELF=$(readlink -f "$0")
B=${ORVELLE_BUILD_DIR:?ORVELLE_BUILD_DIR must name the build folder}
B=$(readlink -f "$B")
SITE_PORT=${ORVELLE_BENCH_SITE_PORT:-2280}
WS_PORT=${ORVELLE_BENCH_SITE_WS_PORT:-2243}
DEMO_PASSWORD=bench-demo-password          # a throwaway site inside the run folder
export ORVELLE_SITE_URL=http://127.0.0.1:$SITE_PORT

# Orvelle keeps its user data under $XDG_DATA_HOME/orvelle/User Data; the harness sets HOME and
# XDG_CONFIG/CACHE/RUNTIME but not XDG_DATA_HOME or TMPDIR: both are put under the phase's home.
# GSETTINGS_BACKEND/NO_AT_BRIDGE are what the project's own test displays set (no session bus).
prepare_env() {
    export XDG_DATA_HOME=$HOME/.local/share TMPDIR=$HOME/tmp
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    mkdir -p "$XDG_DATA_HOME" "$TMPDIR"
    USER_DATA=$XDG_DATA_HOME/orvelle/User\ Data
    LOG=$USER_DATA/orvelle_debug.log
}

die() { echo "orvelle_client: $*" >&2; exit 2; }

cmd=${1:-}
case $cmd in
service)
    S=${ORVELLE_BENCH_SERVICE_DIR:?}
    mkdir -p "$S/site"
    url=${ORVELLE_BENCH_RTMP_URL:?}
    # The demo password goes through the environment, never the command line.
    ORVELLE_SITE_DEMO_PASSWORD=$DEMO_PASSWORD exec "$B/out/orvelle-site" --data-dir "$S/site/data" \
        --port "$SITE_PORT" --ws-port "$WS_PORT" --rtmp-url "${url%/}/" \
        >>"$S/site/site.out" 2>>"$S/site/site.log"
    ;;

setup)
    S=${ORVELLE_BENCH_SERVICE_DIR:?}
    prepare_env
    for _ in $(seq 300); do [[ -s $S/site/data/site.ready ]] && break; sleep 0.1; done
    [[ -s $S/site/data/site.ready ]] || die "the site did not get ready (see $S/site/site.log)"
    # 1. the saved login (what tests/support/saved_login.cc writes).
    ORVELLE_BENCH_DEMO_PASSWORD=$DEMO_PASSWORD python3 - "$USER_DATA" "$S" <<'PY'
import json, os, sys, time, urllib.request
user_data, service = sys.argv[1], sys.argv[2]
base = os.environ['ORVELLE_SITE_URL']
def call(method, path, body=None):
    req = urllib.request.Request(base + path, method=method,
                                 data=json.dumps(body).encode() if body is not None else None,
                                 headers={'Content-Type': 'application/json'})
    reply = json.load(urllib.request.urlopen(req, timeout=20))
    if reply.get('code') != 0:
        sys.exit(f'{method} {path}: {reply}')
    return reply['data']
p = call('GET', '/api/passport/prepare')
d = call('POST', '/api/passport/login', {'username': 'demo', 'password': os.environ['ORVELLE_BENCH_DEMO_PASSWORD'],
         'hash': p['hash'], 'key': p['key'], 'challenge': '', 'validate': '', 'seccode': '', 'captcha': ''})
record = {'user_name': 'demo', 'uid': d['uid'], 'access_token': d['access_token'],
          'refresh_token': d['refresh_token'], 'expires_at': int(time.time()) + d['expires_in'],
          'auto_login': True, 'cookies': d['cookies'], 'cookie_urls': d['cookie_urls']}
glob_dir = os.path.join(user_data, 'Global')
os.makedirs(glob_dir, exist_ok=True)
path = os.path.join(glob_dir, 'Login Session')
with open(path, 'w') as f:
    json.dump(record, f)
os.chmod(path, 0o600)
with open(os.path.join(service, 'uid'), 'w') as f:
    f.write(str(d['uid']))
print(f"setup: saved login for uid {d['uid']}")
PY
    uid=$(cat "$S/uid")
    # 2. first start: Orvelle writes its default collection and preferences; stopped with SIGTERM
    #    once its main loop runs (what tests/mainwin does before it edits them).
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    "$B/out/orvelle" >"$HOME/first-start.out" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        grep -q "^\[$pid:.*Main message loop running" "$LOG" 2>/dev/null && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    grep -q "^\[$pid:.*Main message loop running" "$LOG" 2>/dev/null || { kill -KILL $pid 2>/dev/null; die "first start failed (see $LOG)"; }
    sleep 2
    kill -TERM $pid; wait $pid || die "first start ended with code $?"
    # 3. preferences, exit choice, the scene; the room's stream key for the harness.
    python3 - "$USER_DATA" "$uid" "$S" "$(dirname "$SELF")" <<'PY'
import json, os, sqlite3, sys
user_data, uid, service = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, sys.argv[4])
from bench_helper import abgr_of, bench_scene_items
env = os.environ
W, H, FPS = int(env['ORVELLE_BENCH_WIDTH']), int(env['ORVELLE_BENCH_HEIGHT']), int(env['ORVELLE_BENCH_FPS'])
prof = os.path.join(user_data, uid)

def load(path):
    try:
        with open(path) as f:
            v = json.load(f)
        return v if isinstance(v, dict) else {}
    except (OSError, ValueError):
        return {}

def save(path, value):
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(value, f, ensure_ascii=False)

def put(tree, dotted, value):
    *head, last = dotted.split('.')
    for k in head:
        tree = tree.setdefault(k, {})
    tree[last] = value

# Engine preferences ("core.*", orvelle/orvelle/kessamo/obs/engine_prefs.cc).  Everything the
# product lets a user set is set to the harness's values; keyframe interval (3 s), x264 profile
# and the audio encoder are fixed by the product (see the notes).
prefs = load(os.path.join(prof, 'Preferences'))
preset_modes = {'ultrafast': 1, 'veryfast': 2, 'fast': 3}
preset = env['ORVELLE_BENCH_X264_PRESET']
if preset not in preset_modes:
    sys.exit(f'x264 preset {preset} is not one Orvelle offers (ultrafast/veryfast/fast)')
for k, v in {
    'core.video.output_cx': W, 'core.video.output_cy': H,
    'core.video.fps_type': 0, 'core.video.fps_common': str(FPS),
    'core.video.color_format': 'nv12', 'core.video.color_space': '709',
    'core.video.color_range': 'partial', 'core.video.scale_type': 'bicubic',
    'core.video.bit_rate': int(env['ORVELLE_BENCH_VBITRATE_KBPS']),
    'core.video.bit_rate_control': 'CBR',
    'core.output.stream.video_encoder': 'x264',
    'core.output.stream.video_quality_mode': preset_modes[preset],
    'core.audio.bit_rate': int(env['ORVELLE_BENCH_ABITRATE_KBPS']),
    'core.audio.sample_rate': 48000, 'core.audio.channel_setup': 'stereo',
}.items():
    put(prefs, k, v)
# A streamer who has used the program before: the first-start guide is done.
put(prefs, 'kessamo.novice_guide_show', False)
win = env.get('ORVELLE_BENCH_WINDOW', '')
if win:
    import re
    m = re.fullmatch(r'(\d+)x(\d+)\+(\d+)\+(\d+)', win)
    if not m:
        sys.exit('ORVELLE_BENCH_WINDOW must be WxH+X+Y')
    w, h, x, y = map(int, m.groups())
    put(prefs, 'kessamo.lastbounds', {'x': x, 'y': y, 'width': w, 'height': h})
save(os.path.join(prof, 'Preferences'), prefs)

# Closing the main window quits without asking (OBS: ConfirmOnExit=false).
gpath = os.path.join(user_data, 'Global', 'Preferences')
g = load(gpath)
put(g, 'application.program_exit_mode', 1)
put(g, 'application.program_exit_style_remember', True)
save(gpath, g)

# The scene, as the harness builds it for OBS: colour (full canvas), image (bounds 480x270 at
# 40,40), looping media (bounds 480x270 at the top right), CJK text (56 px, outline) at 40,H-160.
# Orvelle's own source types: color_source, image_source, ffmpeg_source, text_gdiplus (its
# Pango/Cairo text source; no drop shadow).
cpath = os.path.join(prof, 'untitled.json')
coll = load(cpath)
if not coll.get('sources'):
    sys.exit(f'no default collection in {cpath}')
def src(sid, vid, name, settings):
    return {'id': sid, 'versioned_id': vid, 'name': name, 'settings': settings, 'enabled': True,
            'muted': False, 'volume': 1.0, 'mixers': 255, 'flags': 0, 'sync': 0, 'balance': 0.5,
            'hotkeys': {}, 'filters': []}

new_sources = [
    src('color_source', 'color_source_v3', 'Colour', {'color': abgr_of(env['ORVELLE_BENCH_COLOR']), 'width': W, 'height': H}),
    src('image_source', 'image_source', 'Image', {'file': env['ORVELLE_BENCH_IMAGE'], 'unload': False}),
    src('ffmpeg_source', 'ffmpeg_source', 'Media',
        {'is_local_file': True, 'local_file': env['ORVELLE_BENCH_MEDIA'], 'looping': True,
         'restart_on_activate': True, 'hw_decode': False, 'close_when_inactive': False,
         'clear_on_media_end': True}),
    src('text_gdiplus', 'text_gdiplus', 'Text',
        {'text': env['ORVELLE_BENCH_TEXT'],
         'font': {'face': env['ORVELLE_BENCH_FONT'], 'style': 'Regular', 'size': 56, 'flags': 0},
         'color': 0xFFFFFF, 'opacity': 100, 'outline': True, 'outline_size': 2,
         'outline_color': 0x000000, 'outline_opacity': 100}),
]
current = coll.get('current_scene') or 'Scene 1'
done = False
for s in coll['sources']:
    if s.get('id') == 'scene' and s.get('name') == current:
        st = s.setdefault('settings', {})
        st['items'] = bench_scene_items(W, H)
        st['id_counter'] = 4
        done = True
if not done:
    sys.exit(f'current scene {current} not in {cpath}')
names = {s['name'] for s in new_sources}
coll['sources'] = [s for s in coll['sources'] if s.get('name') not in names] + new_sources
save(cpath, coll)
try:
    os.remove(cpath + '.bak')      # the backup of the first start's file would be an older scene
except OSError:
    pass

# The room's stream key: fixed per room; the ingest records under it.
db = sqlite3.connect(f"file:{os.path.join(service, 'site', 'data', 'site.db')}?mode=ro", uri=True)
key, room = db.execute('SELECT stream_key, room_id FROM rooms WHERE uid=?', (int(uid),)).fetchone()
db.close()
with open(os.path.join(service, 'stream-key'), 'w') as f:
    f.write(key)
with open(os.path.join(service, 'room-id'), 'w') as f:
    f.write(str(room))
print(f'setup: profile {prof} written; room {room}; scene "{current}" with {len(new_sources)} sources')
PY
    if [[ -n ${ORVELLE_BENCH_CDN:-} ]]; then
        room=$(cat "$S/room-id")
        curl -sf -X POST -H 'Content-Type: application/json' -d "{\"cdn\": $([[ $ORVELLE_BENCH_CDN == 1 ]] && echo true || echo false)}" \
            "$ORVELLE_SITE_URL/admin/rooms/$room" >/dev/null || die "room setting failed"
    fi
    # Keep the template free of the first start's log.
    rm -f "$LOG" "$HOME/first-start.out"
    ;;

run)
    prepare_env
    S=${ORVELLE_BENCH_SERVICE_DIR:?}
    [[ -f $LOG ]] && mv -f "$LOG" "$LOG.prev"    # the phase's log holds only this start
    if [[ ${ORVELLE_BENCH_START_STREAMING:-0} == 1 ]]; then
        [[ -n ${ORVELLE_BENCH_KEY_FILE:-} ]] && cp "$S/stream-key" "$ORVELLE_BENCH_KEY_FILE"
        # Detached: its own session, reparented away from us, so that it is not measured.
        setsid -f bash "$SELF" golive $$ </dev/null >"$HOME/golive.out" 2>&1
    fi
    if [[ ${ORVELLE_BENCH_MINIMISE:-0} == 1 ]]; then
        setsid -f bash "$SELF" minimise $$ </dev/null >"$HOME/minimise.out" 2>&1
    fi
    # ORVELLE_BENCH_ARGS: extra program arguments, e.g. --v=1 for a millisecond tick on every log line.
    # shellcheck disable=SC2086
    exec "$B/out/orvelle" ${ORVELLE_BENCH_ARGS:-}
    ;;

golive|minimise)
    what=$1 pid=$2
    prepare_env
    T0=$(date +%s%N)
    note() { echo "$(( ($(date +%s%N) - T0) / 1000000 )) ms: $*" >>"$HOME/$what.log"; }
    logged() { grep -q "^\[$pid:.*$1" "$LOG" 2>/dev/null; }
    alive() { kill -0 "$pid" 2>/dev/null; }
    deadline=$((SECONDS + 90))
    note "waiting for the main window of pid $pid"
    wid=""
    while alive && ((SECONDS < deadline)); do
        # The comment overlay ("Orvelle DanmakuQina") may be up as well.
        wid=$(for id in $(xdotool search --onlyvisible --pid "$pid" --name '^Orvelle ' 2>/dev/null); do
                  [[ $(xdotool getwindowname "$id" 2>/dev/null) == 'Orvelle DanmakuQina' ]] || echo "$id"
              done | head -1 || true)
        [[ -n $wid ]] && break
        sleep 0.05
    done
    [[ -n $wid ]] || { note "no main window"; exit 1; }
    note "main window $wid"
    if [[ $what == minimise ]]; then
        while alive && ((SECONDS < deadline)) && ! logged 'Main message loop running'; do sleep 0.05; done
        sleep 1
        xdotool windowunmap "$wid" && note "unmapped"
        exit 0
    fi
    # The live button: 100x40, 21 px from the window's right edge and 12 px above the toolbar's
    # bottom edge, which sits on the 30 px status bar (as tests/mainwin clicks it).
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    bx=$((X + WIDTH - 21 - 50)) by=$((Y + HEIGHT - 30 - 12 - 20))
    while alive && ((SECONDS < deadline)); do
        logged 'Main message loop running' && break
        sleep 0.02
    done
    note "main loop running"
    # A click before the room id is known only asks for the room information; a start with stale
    # room information (always so right after start-up) first opens the live area chooser, whose
    # confirm button keeps the room's area ("Confirming the room's area"); then the program opens
    # the live room and starts the output ("Start streaming to").  Click until the start is under
    # way, then never again: a click while streaming would stop it.
    under_way() { logged 'Confirming the room' || logged 'Start streaming to'; }
    windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
    # The chooser: the smallest window of at least 300x300 that was not there before the click
    # (its frame's shadow comes up with it and is larger); confirm sits left of its bottom centre.
    confirm_chooser() {
        local before=$1 id best="" area=0 x y w h
        for id in $(comm -13 <(echo "$before") <(windows)); do
            eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/G_/')"
            ((G_WIDTH >= 300 && G_HEIGHT >= 300)) || continue
            if [[ -z $best ]] || ((G_WIDTH * G_HEIGHT < area)); then
                best=$id area=$((G_WIDTH * G_HEIGHT)) x=$G_X y=$G_Y w=$G_WIDTH h=$G_HEIGHT
            fi
        done
        [[ -n $best ]] || return 1
        sleep 1                                   # the chooser lists the areas a moment after it shows
        xdotool mousemove --sync $((x + w / 2 - 52)) $((y + h - 40)) click 1
        note "confirmed the area chooser at $((x + w / 2 - 52)),$((y + h - 40))"
    }
    tries=0
    while alive && ((SECONDS < deadline)) && ! under_way; do
        tries=$((tries + 1))
        before=$(windows)
        # Off the button first: `mousemove --sync` to where the pointer already is (the previous
        # run's click on the same display) waits about 15 s for a motion that never comes.
        xdotool mousemove 0 0
        xdotool mousemove --sync "$bx" "$by" click 1
        note "click $tries at $bx,$by"
        for _ in $(seq 50); do under_way && break; sleep 0.02; done
        under_way || confirm_chooser "$before" || true
        for _ in $(seq 100); do under_way && break; sleep 0.02; done
    done
    while alive && ((SECONDS < deadline)) && ! logged 'Start streaming to'; do sleep 0.02; done
    if logged 'Start streaming to'; then note "output starting after $tries click(s)"; else note "no start"; fi
    ;;

*)
    sed -n '2,/^set -euo/p' "$SELF" | sed '$d; s/^# \{0,1\}//'
    [[ -z $cmd || $cmd == -h || $cmd == --help ]] || exit 2
    ;;
esac
