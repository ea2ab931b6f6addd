# Shared helpers of the run and test scripts. Every service is started on
# loopback or on a Unix socket inside a run folder, and stopped by its pid.

# start_xvfb <run-dir> [WxH]: starts Xvfb on a free display with a screen of
# WxH (default 1280x800); exports DISPLAY, XVFB_PID.
# The display is named on the command line rather than found with
# -displayfd: -displayfd skips the lock file and judges a display free by
# its sockets alone, and the abstract ones are private to a network
# namespace, so servers started in two namespaces (every test run has its
# own) both took :0 and the later one unlinked the other's
# /tmp/.X11-unix socket. A named display is held by its lock file in /tmp,
# which every namespace sees; a server that finds it taken exits, and the
# next number is tried. Numbers start high, clear of -displayfd servers.
start_xvfb() {
  local run="$1" screen="${2:-1280x800}" display
  XVFB_PID=
  for _ in $(seq 20); do
    display=$((100 + RANDOM % 30000))
    # -noreset: the server would otherwise reset whenever its last client
    # leaves, and refuse the next test that connects meanwhile.
    Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$run/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      xdpyinfo -display ":$display" >/dev/null 2>&1 && break 2
      sleep 0.05
    done
    stop_pid "$XVFB_PID"
    XVFB_PID=
  done
  [[ -n "$XVFB_PID" ]] || { echo "Xvfb did not start: $(tail -3 "$run/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$display" XVFB_PID
  export_display_settings
}

export_display_settings() {
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1
  # No session bus for the display's programs: one that X would start for
  # the first program to ask keeps that program's runtime folder, and the
  # web processes of every later program (each in a home of its own, gone
  # when its test ended) were sent to an accessibility bus inside it and
  # failed to start. Tests that need a session bus start their own.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
}

# The account that desktop sessions and programs which refuse to run as
# root run as. Made on first use when we are root; otherwise we are it.
kTestUser=orvelle-streamer

# user_can_enter <path>: the test user reaches <path> and may enter it
# (a folder) or run it (a program).
user_can_enter() {
  setpriv --reuid "$kTestUser" --regid "$kTestUser" --init-groups test -x "$1"
}

# open_way_to <path> <keep>: in a mount namespace of our own (root only),
# every folder on the way down to <path> that the test user may not enter
# is covered by an open, empty one holding only the next step of the way,
# bound from the original (which <keep>/<n> keeps in reach for us).
open_way_to() {
  local path keep="$2" folder="" next i
  path="$(realpath -m "$1")"
  local -a parts
  IFS=/ read -ra parts <<<"${path#/}"
  for ((i = 0; i + 1 < ${#parts[@]}; i++)); do
    folder+="/${parts[i]}"
    next="$folder/${parts[i + 1]}"
    local original
    original="$(grep -lxF "$folder" "$keep"/*.for 2>/dev/null | head -1)"
    if [[ -z "$original" ]]; then
      user_can_enter "$folder" && continue
      original="$keep/$(find "$keep" -maxdepth 1 -name '*.for' | wc -l)"
      mkdir "$original" && echo "$folder" >"$original.for" || return 1
      mount --bind "$folder" "$original" && mount -t tmpfs -o mode=755 orvelle-way "$folder" || return 1
    else
      original="${original%.for}"
    fi
    [[ -e "$next" || ! -e "$original/${parts[i + 1]}" ]] && continue
    if [[ -d "$original/${parts[i + 1]}" ]]; then mkdir "$next"; else touch "$next"; fi
    mount --bind "$original/${parts[i + 1]}" "$next" || return 1
  done
}

# ensure_test_user: the test user exists (made when missing, if we are root).
ensure_test_user() {
  [[ "$(id -u)" != 0 ]] && return 0
  id "$kTestUser" >/dev/null 2>&1 && return 0
  useradd --create-home --user-group --shell /bin/bash "$kTestUser" 2>/dev/null || id "$kTestUser" >/dev/null 2>&1
}

# as_test_user <cmd>...: runs a command as the test user with a clean
# environment of its own (the variables given before the command are kept);
# as that user already, it runs it directly. It ends the shell it runs in:
# start it in the background, where its pid is the command's own.
as_test_user() {
  [[ "$(id -u)" != 0 ]] && exec env "$@"
  exec setpriv --reuid "$kTestUser" --regid "$kTestUser" --init-groups \
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$(getent passwd "$kTestUser" | cut -d: -f6)" \
    USER="$kTestUser" LOGNAME="$kTestUser" "$@"
}

# start_wayland_session <run-dir> [WxH]: a Wayland session as Debian 12's
# default desktop gives one, headless: sway (which will not run as root, so
# as the test user) with Xwayland on, every window floating as on a stacking
# desktop. Exports WAYLAND_DISPLAY (a path, so that programs with a runtime
# folder of their own reach it), DISPLAY (its Xwayland, open to the caller's
# user too), XDG_SESSION_TYPE=wayland and SWAYSOCK; sets WAYLAND_PID.
start_wayland_session() {
  local run="$1" screen="${2:-1280x800}" xdg="$1/wayland-xdg"
  WAYLAND_PID=
  ensure_test_user || { echo "cannot make the test user $kTestUser" >&2; return 1; }
  # The test user reaches the run folder's session files only.
  chmod 755 "$run"
  mkdir -p "$xdg" && chmod 700 "$xdg"
  [[ "$(id -u)" == 0 ]] && chown "$kTestUser:$kTestUser" "$xdg"
  # Xwayland makes /tmp/.X11-unix if it is missing, as the test user: other
  # users' servers would find it closed to them.
  [[ -d /tmp/.X11-unix ]] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
  local user
  user="$(id -un)"
  cat >"$run/sway.config" <<CONFIG
output HEADLESS-1 resolution $screen position 0 0
xwayland force
default_border normal
for_window [class=".*"] floating enable
for_window [app_id=".*"] floating enable
focus_on_window_activation focus
exec sh -c 'xhost +SI:localuser:$user >/dev/null && echo "\$WAYLAND_DISPLAY \$DISPLAY \$SWAYSOCK" >$xdg/session.tmp && mv $xdg/session.tmp $xdg/session'
CONFIG
  chmod 644 "$run/sway.config"
  as_test_user XDG_RUNTIME_DIR="$xdg" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway --config "$run/sway.config" >"$run/sway.log" 2>&1 &
  WAYLAND_PID=$!
  wait_while_running "$WAYLAND_PID" test -s "$xdg/session" || {
    echo "sway did not start: $(tail -3 "$run/sway.log")" >&2
    return 1
  }
  local wayland display sock
  read -r wayland display sock <"$xdg/session"
  export WAYLAND_DISPLAY="$xdg/$wayland" DISPLAY="$display" SWAYSOCK="$sock" XDG_SESSION_TYPE=wayland WAYLAND_PID
  export_display_settings
}

# start_desktop <run-dir> <kind>: starts a desktop on $DISPLAY, as a
# streamer's machine has one; sets DESKTOP_PIDS (stop them with stop_pid).
#   bare         nothing: no window manager places, frames or focuses windows
#   compositor   a compositing manager (xcompmgr) alone
#   wm           a window manager (openbox), no compositor
#   compositing  the window manager and the compositing manager
# ORVELLE_TEST_WM=xfwm4 takes xfwm4 instead, with its own compositor for
# "compositing". Returns once the window manager has taken the screen and
# the compositor redirects it, so the first window is already managed.
start_desktop() {
  local run="$1" kind="$2" wm="${ORVELLE_TEST_WM:-openbox}"
  DESKTOP_PIDS=
  case "$kind" in
    bare) return 0 ;;
    compositor) start_xcompmgr "$run"; return ;;
    wm | compositing) ;;
    *) echo "unknown desktop '$kind' (bare, compositor, wm or compositing)" >&2; return 1 ;;
  esac
  case "$wm" in
    openbox) start_openbox "$run" && { [[ "$kind" == wm ]] || start_xcompmgr "$run"; } ;;
    xfwm4) start_xfwm4 "$run" "$kind" ;;
    *) echo "unknown window manager '$wm' (openbox or xfwm4)" >&2; return 1 ;;
  esac
}

# -n: compositing alone, no shadows or fades drawn by the compositor.
# Windows mapped before it starts are redirected too.
start_xcompmgr() {
  local run="$1"
  xcompmgr -n >"$run/xcompmgr.log" 2>&1 &
  DESKTOP_PIDS+=" $!"
  wait_while_running "$!" has_window '"xcompmgr"' || { echo "xcompmgr did not start: $(tail -3 "$run/xcompmgr.log")" >&2; return 1; }
}

# Debian's own configuration, whatever the user running the tests keeps in
# ~/.config/openbox; openbox alone (not openbox-session) runs no autostart.
start_openbox() {
  local run="$1"
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$run/openbox.log" 2>&1 &
  DESKTOP_PIDS+=" $!"
  wait_while_running "$!" wm_announced || { echo "openbox did not start: $(tail -3 "$run/openbox.log")" >&2; return 1; }
}

# xfwm4 reads its settings from xfconfd over a session bus: it gets a bus of
# its own, stopped by its pid (xfconfd, started by the bus, leaves with it),
# and a home of its own for the settings files. The tests' programs keep no
# session bus (start_xvfb says why).
start_xfwm4() {
  local run="$1" kind="$2" bus
  mkdir -p "$run/xfwm4-home"
  dbus-daemon --session --nofork --print-address=3 3>"$run/xfwm4-bus" >"$run/xfwm4-bus.log" 2>&1 &
  DESKTOP_PIDS+=" $!"
  for _ in $(seq 100); do [[ -s "$run/xfwm4-bus" ]] && break; sleep 0.05; done
  bus="$(head -1 "$run/xfwm4-bus")"
  [[ -n "$bus" ]] || { echo "xfwm4's session bus did not start" >&2; return 1; }
  local compositor=off
  [[ "$kind" == compositing ]] && compositor=on
  DBUS_SESSION_BUS_ADDRESS="$bus" HOME="$run/xfwm4-home" XDG_CONFIG_HOME="$run/xfwm4-home/.config" \
    xfwm4 --replace --sm-client-disable --compositor="$compositor" >"$run/xfwm4.log" 2>&1 &
  DESKTOP_PIDS+=" $!"
  wait_while_running "$!" wm_announced || { echo "xfwm4 did not start: $(tail -3 "$run/xfwm4.log")" >&2; return 1; }
}

# wait_while_running <pid> <check>...: until <check> succeeds, for as long
# as <pid> runs and 10 s at most.
wait_while_running() {
  local pid="$1"
  shift
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || return 1
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# A window manager announces itself on the root window.
wm_announced() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# has_window <quoted-name>: a top-level window of that name exists.
has_window() {
  xwininfo -root -children 2>/dev/null | grep -qF "$1"
}

# start_pulse <run-dir>: a private PulseAudio with two null sinks ("spk" the
# default sink, "micsink" whose monitor is remapped into the default source
# "vmic"); exports PULSE_SERVER, PULSE_PID. Audio goes over the socket, not
# shared memory: with many clients coming and going the daemon's memfd
# bookkeeping failed ("non-registered memfd ID") and it aborted mid-run.
# PULSE_AS=as_test_user runs the daemon as the test user, who then owns
# <run-dir> and its folders.
start_pulse() {
  local run="$1"
  mkdir -p "$run/xdg" "$run/home" && chmod 700 "$run/xdg"
  [[ "${PULSE_AS:-}" == as_test_user && "$(id -u)" == 0 ]] && chown -R "$kTestUser:$kTestUser" "$run"
  local sock="$run/xdg/pulse-native"
  ${PULSE_AS:-env} XDG_RUNTIME_DIR="$run/xdg" HOME="$run/home" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --disallow-exit --use-pid-file=no --log-target="file:$run/pulse.log" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$sock" \
    -L "module-null-sink sink_name=spk" -L "module-null-sink sink_name=micsink" >/dev/null 2>&1 &
  PULSE_PID=$!
  export PULSE_SERVER="unix:$sock" PULSE_PID
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; return 1; }
  pactl set-default-sink spk
  pactl load-module module-remap-source master=micsink.monitor source_name=vmic >/dev/null
  pactl set-default-source vmic
}

# stop_pid <pid>...: stops each process and waits for it.
stop_pid() {
  local pid
  for pid in "$@"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}

# in_loopback_netns <cmd>...: runs a command in a network namespace that has
# only loopback, so nothing it starts can reach beyond this machine.
# A normal user may not make one outright: it is made inside a user
# namespace where the user is root just long enough to bring loopback up,
# and the command runs in a second one as the user again (files it writes
# stay the user's, and programs see their own uid).
in_loopback_netns() {
  if [[ $(id -u) -eq 0 ]]; then
    unshare -n sh -c 'ip link set lo up && exec "$@"' netns "$@"
    return
  fi
  unshare --user --map-root-user -n sh -c \
    'ip link set lo up && uid="$1" gid="$2" && shift 2 && exec unshare --user --map-user="$uid" --map-group="$gid" "$@"' \
    netns "$(id -u)" "$(id -g)" "$@"
}

# children_cpu_seconds: sets CHILDREN_CPU to the processor time (user +
# system, seconds) of every child this shell has waited for so far. Call it
# directly, never in $(...): times counts the children of the shell it runs
# in, and a subshell has none.
children_cpu_seconds() {
  local tmp
  tmp="$(mktemp)"
  times >"$tmp"
  read -r CHILDREN_CPU < <(tail -1 "$tmp" | sed 's/\([0-9]*\)m\([0-9.]*\)s/\1 \2/g' | awk '{printf "%.1f\n", $1*60+$2+$3*60+$4}')
  rm -f "$tmp"
}

# timed_phase <name> <cmd>...: runs the command and prints
# "== <name>: <wall> s, <processor> s of processor time"; returns its status.
timed_phase() {
  local name="$1" started=$SECONDS before status=0
  shift
  children_cpu_seconds
  before="$CHILDREN_CPU"
  "$@" || status=$?
  children_cpu_seconds
  echo "== $name: $((SECONDS - started)) s, $(awk -v a="$CHILDREN_CPU" -v b="$before" 'BEGIN{printf "%.0f", a-b}') s of processor time"
  return "$status"
}

# log_cpu_time <file> <name> <start SECONDS>: appends "<name> <processor s>
# <wall s>" for this shell's children to <file>.
log_cpu_time() {
  children_cpu_seconds
  echo "$2 $CHILDREN_CPU $((SECONDS - $3))" >>"$1"
}

# print_test_cpu <per-test log>: the tests on displays of their own, the
# heaviest ten first, with their processor time in all.
print_test_cpu() {
  local per_test="$1"
  [[ -s "$per_test" ]] || return 0
  awk '{cpu+=$2; n++} END {printf "== Of which the %d runs of tests on a display of their own: %.0f s of processor time\n", n, cpu}' "$per_test"
  sort -k2,2 -gr "$per_test" | head -10 | awk '{printf "   %-56s %5.0f s processor, %4d s wall\n", $1, $2, $3}'
}

# own_processor_ticks: prints "<busy> <all>" clock ticks of /proc/stat,
# summed over the processors this shell may run on (its affinity, which
# taskset or a container's cpuset sets), not over the whole machine.
own_processor_ticks() {
  local cpus
  cpus="$(taskset -pc $$ | sed 's/.*: //')"
  awk -v cpus="$cpus" '
    BEGIN {
      n = split(cpus, parts, ",")
      for (i = 1; i <= n; i++) {
        if (split(parts[i], range, "-") == 2) { for (c = range[1]; c <= range[2]; c++) own["cpu" c] = 1 }
        else own["cpu" parts[i]] = 1
      }
    }
    $1 in own { all = 0; for (i = 2; i <= 9; i++) all += $i; total += all; idle += $5 + $6 }
    END { print total - idle, total }' /proc/stat
}

# wait_for_processor_room <gate folder>: returns once the processors this
# test may use were less than 85 % busy over the last half second or more,
# or after a minute. scripts/test lets ctest start two tests a
# processor, since a walk of the program spends much of its time waiting on
# windows, the site and the ingest; this keeps a test from starting while
# the ones already running keep every processor busy, when it would slow
# them down until they miss the site's timers. One test at a time looks;
# <gate>/ticks holds the last look's ticks and time, so a look needs no
# sample of its own when the last one was recent.
wait_for_processor_room() {
  local gate="$1" lock busy all then_busy then_all then_ms now_ms
  # A bound, not a timing: the wait, in the queue for the look included,
  # counts against the test's own limit.
  local deadline=$((SECONDS + 60))
  exec {lock}>"$gate/lock"
  flock -w 60 "$lock" || { exec {lock}>&-; return 0; }
  while ((SECONDS < deadline)); do
    then_busy=0 then_all=0 then_ms=0
    [[ -s "$gate/ticks" ]] && read -r then_busy then_all then_ms <"$gate/ticks"
    now_ms="$(date +%s%3N)"
    if ((now_ms - then_ms > 3000)); then
      # The last look is too old to say how busy the processors are now.
      read -r then_busy then_all < <(own_processor_ticks)
      sleep 0.5
    elif ((now_ms - then_ms < 500)); then
      sleep 0.5
    fi
    read -r busy all < <(own_processor_ticks)
    echo "$busy $all $(date +%s%3N)" >"$gate/ticks"
    ((all > then_all && 100 * (busy - then_busy) < 85 * (all - then_all))) && break
    sleep 1
  done
  exec {lock}>&-
}
