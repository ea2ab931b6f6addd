"""Helper of harness.sh.  Subcommands: phase, obs-config, set-key, summary."""
import argparse, ctypes, ctypes.util, glob, json, os, re, signal, statistics, subprocess, sys
import threading, time

PAGE = os.sysconf('SC_PAGE_SIZE')
TCK = os.sysconf('SC_CLK_TCK')
MiB = 1024.0 * 1024.0


# ---------------------------------------------------------------- process tree: CPU and memory
def _proc_stat(pid):
    with open(f'/proc/{pid}/stat', 'rb') as f:
        s = f.read()
    return s[s.rfind(b')') + 2:].split()          # fields from "state" (field 3) on


def tree(root):
    """root and all its live descendants (by ppid)."""
    kids = {}
    for d in os.listdir('/proc'):
        if not d.isdigit():
            continue
        try:
            ppid = int(_proc_stat(d)[1])
        except (OSError, IndexError, ValueError):
            continue
        kids.setdefault(ppid, []).append(int(d))
    out, i = [root], 0
    while i < len(out):
        out += kids.get(out[i], [])
        i += 1
    return out


def tree_cpu(root):
    """user+sys seconds of the live tree, plus what its members reaped (cutime/cstime)."""
    total = 0
    for pid in tree(root):
        try:
            f = _proc_stat(pid)
            total += int(f[11]) + int(f[12]) + int(f[13]) + int(f[14])
        except (OSError, IndexError, ValueError):
            pass
    return total / TCK


def tree_mem(root):
    """(sum of RSS, sum of PSS) of the live tree, bytes.  PSS shares common pages fairly."""
    rss = pss = 0
    for pid in tree(root):
        try:
            with open(f'/proc/{pid}/statm') as f:
                rss += int(f.read().split()[1]) * PAGE
            with open(f'/proc/{pid}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        pss += int(line.split()[1]) * 1024
                        break
        except (OSError, IndexError, ValueError):
            pass
    return rss, pss


def pid_cpu(pid):
    """user+sys seconds of one process (the X server), or 0."""
    try:
        f = _proc_stat(pid)
        return (int(f[11]) + int(f[12])) / TCK
    except (OSError, IndexError, ValueError, TypeError):
        return 0.0


def machine_busy():
    """CPU seconds the whole machine spent busy (all cores, /proc/stat), for the share of others."""
    with open('/proc/stat') as f:
        v = [int(x) for x in f.readline().split()[1:]]
    return (sum(v[:8]) - v[3] - v[4]) / TCK          # user..steal, less idle and iowait


def vmhwm(pid):
    try:
        with open(f'/proc/{pid}/status') as f:
            for line in f:
                if line.startswith('VmHWM:'):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return None


# ---------------------------------------------------------------- X11: is a matching window mapped?
class _XWA(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int),
                ('height', ctypes.c_int), ('border_width', ctypes.c_int), ('depth', ctypes.c_int),
                ('visual', ctypes.c_void_p), ('root', ctypes.c_ulong), ('class_', ctypes.c_int),
                ('bit_gravity', ctypes.c_int), ('win_gravity', ctypes.c_int),
                ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int),
                ('colormap', ctypes.c_ulong), ('map_installed', ctypes.c_int),
                ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


class _XClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong),
                ('message_type', ctypes.c_ulong), ('format', ctypes.c_int), ('l', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [('xclient', _XClientMessage), ('pad', ctypes.c_long * 24)]


class XWatch:
    """Polls the X server for a viewable window whose title matches a regex (no WM needed)."""
    IS_VIEWABLE = 2

    def __init__(self, regex):
        self.rx = re.compile(regex)
        x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        c_ul, c_vp = ctypes.c_ulong, ctypes.c_void_p
        x.XOpenDisplay.restype = c_vp
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = c_ul
        x.XDefaultRootWindow.argtypes = [c_vp]
        x.XQueryTree.argtypes = [c_vp, c_ul, ctypes.POINTER(c_ul), ctypes.POINTER(c_ul),
                                 ctypes.POINTER(ctypes.POINTER(c_ul)), ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [c_vp, c_ul, ctypes.POINTER(_XWA)]
        x.XInternAtom.restype = c_ul
        x.XInternAtom.argtypes = [c_vp, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [c_vp, c_ul, c_ul, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                         c_ul, ctypes.POINTER(c_ul), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(c_ul), ctypes.POINTER(c_ul),
                                         ctypes.POINTER(c_vp)]
        x.XFree.argtypes = [c_vp]
        x.XCloseDisplay.argtypes = [c_vp]
        x.XSendEvent.argtypes = [c_vp, c_ul, ctypes.c_int, ctypes.c_long, c_vp]
        x.XFlush.argtypes = [c_vp]
        # Xlib's default error handler exits the process; windows vanish between calls, so ignore.
        self._eh = ctypes.CFUNCTYPE(ctypes.c_int, c_vp, c_vp)(lambda d, e: 0)
        x.XSetErrorHandler(self._eh)
        self.x = x
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise RuntimeError('cannot open X display ' + os.environ.get('DISPLAY', ''))
        self.root = x.XDefaultRootWindow(self.d)
        self.atoms = [x.XInternAtom(self.d, b'_NET_WM_NAME', 0), 39]   # 39 = XA_WM_NAME

    def _name(self, w):
        x = self.x
        for atom in self.atoms:
            at, af, n, after, prop = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(),
                                      ctypes.c_ulong(), ctypes.c_void_p())
            if x.XGetWindowProperty(self.d, w, atom, 0, 4096, 0, 0, ctypes.byref(at), ctypes.byref(af),
                                    ctypes.byref(n), ctypes.byref(after), ctypes.byref(prop)) == 0 \
                    and prop.value:
                raw = ctypes.string_at(prop.value, n.value) if af.value == 8 else b''
                x.XFree(prop)
                if raw:
                    return raw.decode('utf-8', 'replace')
        return None

    def _children(self, w):
        r, p, ch, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, w, ctypes.byref(r), ctypes.byref(p), ctypes.byref(ch),
                                 ctypes.byref(n)):
            return []
        out = [ch[i] for i in range(n.value)]
        if ch:
            self.x.XFree(ch)
        return out

    def find(self, depth=3):
        """(window, title) of the first viewable window whose title matches, or None.  Looks three
        levels down, so that it also works under a window manager that reparents into frames."""
        level = self._children(self.root)
        for _ in range(depth):
            nxt = []
            for w in level:
                a = _XWA()
                if not self.x.XGetWindowAttributes(self.d, w, ctypes.byref(a)):
                    continue
                if a.map_state != self.IS_VIEWABLE:
                    continue
                name = self._name(w)
                if name and self.rx.search(name):
                    return w, name
                nxt += self._children(w)
            level = nxt
        return None

    def close(self):
        """Ask the matching window to close, as a window manager's close button does: a
        WM_PROTOCOLS/WM_DELETE_WINDOW client message.  False if no such window is mapped."""
        found = self.find()
        if not found:
            return False
        x, w = self.x, found[0]
        ev = _XEvent()
        ev.xclient.type = 33                                   # ClientMessage
        ev.xclient.window = w
        ev.xclient.message_type = x.XInternAtom(self.d, b'WM_PROTOCOLS', 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = x.XInternAtom(self.d, b'WM_DELETE_WINDOW', 0)
        ev.xclient.l[1] = 0                                    # CurrentTime
        x.XSendEvent(self.d, w, 0, 0, ctypes.byref(ev))
        x.XFlush(self.d)
        return True

    def titles(self):
        out = []
        for w in self._children(self.root):
            a = _XWA()
            if self.x.XGetWindowAttributes(self.d, w, ctypes.byref(a)) and a.map_state == self.IS_VIEWABLE:
                out.append(f'{self._name(w) or "?"} ({a.width}x{a.height})')
        return out


# ---------------------------------------------------------------- FLV follower on nginx's recording
class FlvFollower(threading.Thread):
    """Follows every FLV that nginx-rtmp records for a key, as it grows.  Counts video frames (not
    the codec config), audio frames and bytes, and notes when the first video frame arrived."""

    def __init__(self, rec_dir, key, key_file=None):
        super().__init__(daemon=True)
        self.rec_dir, self.key, self.key_file = rec_dir, key, key_file
        self.told_key = None                 # the key the client wrote to key_file, once it did
        self.since = time.time() - 1.0       # recordings older than the phase are not ours
        self.pattern = os.path.join(rec_dir, glob.escape(key) + '-*.flv')
        self.lock = threading.Lock()
        self.first_video_t = None
        self.video = self.audio = self.bytes = 0
        self.files = {}                      # path -> [offset, header_done, pending bytes]
        self.halt = False

    def snapshot(self):
        with self.lock:
            return time.monotonic(), self.video, self.audio, self.bytes

    def _feed(self, st, data):
        buf = st[2] + data
        pos = 0
        if not st[1]:
            if len(buf) < 13:
                st[2] = buf
                return
            pos, st[1] = 13, True              # 9-byte header + PreviousTagSize0
        while len(buf) - pos >= 11:
            size = int.from_bytes(buf[pos + 1:pos + 4], 'big')
            end = pos + 11 + size + 4
            if len(buf) < end:
                break
            ttype = buf[pos] & 0x1f
            body = buf[pos + 11:pos + 11 + size]
            with self.lock:
                self.bytes += 11 + size + 4
                if ttype == 9 and size >= 2:
                    codec = body[0] & 0x0f
                    is_config = codec in (7, 12) and body[1] == 0   # AVC/HEVC sequence header
                    if not is_config:
                        self.video += 1
                        if self.first_video_t is None:
                            self.first_video_t = time.monotonic()
                elif ttype == 8 and size >= 2:
                    if not ((body[0] >> 4) == 10 and body[1] == 0):  # skip AAC config
                        self.audio += 1
            pos = end
        st[2] = buf[pos:]

    def live_key(self):
        return self.told_key or self.key

    def _patterns(self):
        if self.told_key is None and self.key_file and os.path.exists(self.key_file):
            try:
                k = open(self.key_file).read().strip()
            except OSError:
                k = ''
            if k:
                self.told_key = k
        out = [self.pattern]
        if self.told_key:
            out.append(os.path.join(self.rec_dir, glob.escape(self.told_key) + '-*.flv'))
        return out

    def run(self):
        while not self.halt:
            grew = False
            for path in sorted(p for pat in self._patterns() for p in glob.glob(pat)):
                if path not in self.files:
                    try:
                        if os.stat(path).st_mtime < self.since:
                            continue
                    except OSError:
                        continue
                st = self.files.setdefault(path, [0, False, b''])
                try:
                    with open(path, 'rb') as f:
                        f.seek(st[0])
                        data = f.read()
                except OSError:
                    continue
                if data:
                    st[0] += len(data)
                    self._feed(st, data)
                    grew = True
            if not grew:
                time.sleep(0.004)


# ---------------------------------------------------------------- OBS log
def parse_obs_log(log_dir):
    if os.path.isfile(log_dir):
        logs = [log_dir]
    else:
        logs = sorted(glob.glob(os.path.join(log_dir, '*.txt')), key=os.path.getmtime)
    if not logs:
        return {}, None
    text = open(logs[-1], encoding='utf-8', errors='replace').read()
    r = {}
    m = re.search(r"Output '([^']+)': Total frames output: (\d+)(?: \((\d+) attempted\))?", text)
    if m:
        r['obs_output'] = m.group(1)
        r['obs_frames_output'] = int(m.group(2))
        m2 = re.search(r"Total drawn frames: (\d+)(?: \((\d+) attempted\))?", text)
        if m2:
            r['obs_frames_drawn'] = int(m2.group(1))
        m2 = re.search(r'Number of lagged frames due to rendering lag/stalls: (\d+)', text)
        r['obs_frames_lagged'] = int(m2.group(1)) if m2 else 0      # only logged when > 0
        m2 = re.search(r'Number of dropped frames due to insufficient bandwidth/connection stalls: (\d+)',
                       text)
        r['obs_frames_dropped'] = int(m2.group(1)) if m2 else 0     # only logged when > 0
        m2 = re.search(r'skipped frames due to encoding lag: (\d+)/(\d+)', text)
        r['obs_frames_skipped'] = int(m2.group(1)) if m2 else 0     # only logged when > 0
    m = re.search(r'\] settings:\n((?:[^\n]*\t[^\n]*\n){3,30})', text)   # x264 settings block
    if m:
        kv = dict(re.findall(r'\t(\w+):\s+(\S+)', m.group(1)))
        for k in ('preset', 'profile'):
            m2 = re.search(r"\[x264 encoder: '[^']*'\] " + k + r': (\S+)', text)
            if m2:
                kv[k] = m2.group(1)
        r['obs_x264'] = ' '.join(f'{k}={kv[k]}' for k in
                                 ('rate_control', 'bitrate', 'preset', 'profile', 'keyint', 'width',
                                  'height', 'fps_num', 'fps_den') if k in kv)
    m = re.search(r"aac encoder: '[^']*'\] bitrate: (\d+), channels: (\d+)", text)
    if m:
        r['obs_aac'] = f'bitrate={m.group(1)} channels={m.group(2)}'
    m = re.search(r'Loading up OpenGL on adapter ([^\n]+)', text)
    if m:
        r['obs_renderer'] = m.group(1).strip()
    m = re.search(r'OBS (\d[^\n]*\(linux\))', text)
    if m:
        r['obs_version'] = m.group(1)
    return r, logs[-1]


# ---------------------------------------------------------------- when a client said it was ready
def ready_from_file(path, t_spawn):
    """Spawn-to-ready seconds from B's report (CLOCK_MONOTONIC ms), or None."""
    try:
        for line in open(path):
            key, _, value = line.partition(' ')
            if key == 'ready_monotonic_ms':
                return float(value) / 1000.0 - t_spawn
    except (OSError, ValueError):
        pass
    return None


def ready_from_obs_log(log_dir, wall_spawn):
    """Spawn-to-ready seconds from OBS's "Startup complete" line (local time of day), or None."""
    _, path = parse_obs_log(log_dir) if log_dir else ({}, None)
    if not path:
        return None
    m = re.search(r'^(\d\d):(\d\d):(\d\d)\.(\d\d\d): =+ Startup complete', open(path, errors='replace').read(), re.M)
    if not m:
        return None
    h, mi, sec, ms = map(int, m.groups())
    lt = time.localtime(wall_spawn)
    midnight = wall_spawn - (lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec + (wall_spawn % 1))
    t = midnight + h * 3600 + mi * 60 + sec + ms / 1000.0
    if t < wall_spawn - 1:
        t += 86400
    return t - wall_spawn


# ---------------------------------------------------------------- ffprobe of the live URL
def probe_live(url, timeout=25):
    try:
        out = subprocess.run(['ffprobe', '-v', 'error', '-rw_timeout', '15000000', '-show_entries',
                              'stream=codec_type,codec_name,profile,width,height,r_frame_rate,'
                              'avg_frame_rate,sample_rate,channels', '-of', 'json', url],
                             capture_output=True, timeout=timeout, text=True).stdout
        streams = json.loads(out or '{}').get('streams', [])
    except (subprocess.TimeoutExpired, ValueError):
        return 'none', 'none'
    v = next((s for s in streams if s.get('codec_type') == 'video'), None)
    a = next((s for s in streams if s.get('codec_type') == 'audio'), None)
    vs = (f"{v.get('codec_name')} {v.get('profile', '?').replace(' ', '_')} "
          f"{v.get('width')}x{v.get('height')} {v.get('r_frame_rate')}") if v else 'none'
    au = (f"{a.get('codec_name')} {a.get('sample_rate')}Hz {a.get('channels')}ch") if a else 'none'
    return vs, au


# ---------------------------------------------------------------- one measured phase
class Emit:
    def __init__(self, label, client, run, tsv):
        self.label, self.client, self.run, self.tsv = label, client, run, tsv

    def __call__(self, metric, value, unit=''):
        if isinstance(value, float):
            value = f'{value:.3f}'
        line = f'{self.label}.{metric}: {value} {unit}'.rstrip()
        print(line, flush=True)
        if self.tsv:
            with open(self.tsv, 'a') as f:
                f.write(f'{self.client}\t{self.run}\t{metric}\t{value}\t{unit}\n')


def cmd_phase(a):
    emit = Emit(a.label, a.client, a.run, a.tsv)
    env = os.environ.copy()
    for kv in a.env:
        k, v = kv.split('=', 1)
        env[k] = v
    argv = a.argv[1:] if a.argv and a.argv[0] == '--' else a.argv
    if a.taskset:
        argv = ['taskset', '-c', a.taskset] + argv           # taskset execs: the pid stays
    xw = XWatch(a.window)
    follower = None
    if a.mode == 'stream':
        follower = FlvFollower(a.rec_dir, a.key, a.key_file)
        follower.start()

    def on_term(*_):
        raise SystemExit(143)
    signal.signal(signal.SIGTERM, on_term)

    log = open(a.subject_log, 'wb')
    t_spawn, wall_spawn = time.monotonic(), time.time()
    p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                         start_new_session=True, cwd=env.get('HOME', '/'))
    with open(a.pidfile, 'w') as f:
        f.write(str(p.pid))
    t_window = None
    try:
        def poll_window():
            nonlocal t_window
            if t_window is None and xw.find():      # polled every 5-10 ms
                t_window = time.monotonic()

        if a.mode == 'idle':
            deadline = t_spawn + a.idle_wait
            half = t_spawn + a.idle_wait / 2
            cpu_half = None
            while time.monotonic() < deadline and p.poll() is None:
                poll_window()
                if cpu_half is None and time.monotonic() >= half:
                    cpu_half = (time.monotonic(), tree_cpu(p.pid), machine_busy(), pid_cpu(a.xvfb_pid))
                time.sleep(0.005)
            if p.poll() is not None:
                emit('error', f'exited early with code {p.returncode}')
                return 1
            t_end, cpu_end, busy_end = time.monotonic(), tree_cpu(p.pid), machine_busy()
            rss, pss = tree_mem(p.pid)
            emit('startup_window', t_window - t_spawn if t_window else 'none', 's' if t_window else '')
            emit('idle_rss', rss / MiB, 'MiB')
            emit('idle_pss', pss / MiB, 'MiB')
            emit('idle_cpu', cpu_end, 's')
            if cpu_half:
                emit('idle_cpu_pct', (cpu_end - cpu_half[1]) / (t_end - cpu_half[0]) * 100, '%')
                # everything else on the machine meanwhile (harness infrastructure and foreign jobs)
                emit('idle_others_cpu_pct', ((busy_end - cpu_half[2]) - (cpu_end - cpu_half[1]))
                     / (t_end - cpu_half[0]) * 100, '%')
                if a.xvfb_pid:      # the X server's share of it: drawing and copying for the client
                    emit('idle_xvfb_cpu_pct', (pid_cpu(a.xvfb_pid) - cpu_half[3]) / (t_end - cpu_half[0]) * 100, '%')
            if a.shot:
                subprocess.run(['ffmpeg', '-v', 'error', '-f', 'x11grab', '-i', os.environ['DISPLAY'],
                                '-frames:v', '1', '-y', a.shot + '-screen.png'], timeout=20)
        else:
            deadline = t_spawn + a.start_timeout
            while follower.first_video_t is None and p.poll() is None and time.monotonic() < deadline:
                poll_window()
                time.sleep(0.005)
            if follower.first_video_t is None:
                emit('error', 'no video frame reached the ingest'
                     + (f' (exited with code {p.returncode})' if p.poll() is not None else ''))
                return 1
            t0, v0, au0, b0 = follower.snapshot()
            cpu0 = tree_cpu(p.pid)
            busy0, x0 = machine_busy(), pid_cpu(a.xvfb_pid)
            t_first = follower.first_video_t
            peak_rss = peak_pss = 0
            t1 = t0 + a.duration
            next_mem = t0
            while p.poll() is None:
                now = time.monotonic()
                if now >= t1:
                    break
                poll_window()
                if now >= next_mem:
                    rss, pss = tree_mem(p.pid)
                    peak_rss, peak_pss = max(peak_rss, rss), max(peak_pss, pss)
                    next_mem = now + 0.25
                time.sleep(0.01)
            if p.poll() is not None:
                emit('error', f'exited during the window with code {p.returncode}')
                return 1
            cpu1 = tree_cpu(p.pid)
            busy1, x1 = machine_busy(), pid_cpu(a.xvfb_pid)
            t1r, v1, au1, b1 = follower.snapshot()
            hwm = vmhwm(p.pid)
            win = t1r - t0
            emit('startup_window_streaming', t_window - t_spawn if t_window else 'none',
                 's' if t_window else '')
            emit('startup_first_frame', t_first - t_spawn, 's')
            emit('startup_cpu', cpu0, 's')
            emit('stream_window', win, 's')
            emit('stream_cpu', cpu1 - cpu0, 's')
            emit('stream_cpu_pct', (cpu1 - cpu0) / win * 100, '%')
            # everything else on the machine meanwhile: nginx, Xvfb, PulseAudio, the site, and any
            # foreign job; a high value means the run was disturbed
            emit('stream_others_cpu_pct', ((busy1 - busy0) - (cpu1 - cpu0)) / win * 100, '%')
            if a.xvfb_pid:
                emit('stream_xvfb_cpu_pct', (x1 - x0) / win * 100, '%')
            emit('stream_peak_rss', peak_rss / MiB, 'MiB')
            emit('stream_peak_pss', peak_pss / MiB, 'MiB')
            if hwm:
                emit('stream_vmhwm_main', hwm / MiB, 'MiB')
            emit('ingest_fps', (v1 - v0) / win, 'fps')
            emit('ingest_audio_pps', (au1 - au0) / win, 'packets/s')
            emit('ingest_kbps', (b1 - b0) * 8 / win / 1000, 'kbit/s')
            live_key = follower.live_key()
            emit('stream_key_told', 'yes' if follower.told_key else 'no')
            vs, au = probe_live(a.rtmp_url + '/' + live_key)
            emit('ingest_video', vs)
            emit('ingest_audio', au)
            if a.shot:
                subprocess.run(['ffmpeg', '-v', 'error', '-i', a.rtmp_url + '/' + live_key, '-frames:v', '1',
                                '-y', a.shot + '-ingest.png'], timeout=30)
                subprocess.run(['ffmpeg', '-v', 'error', '-f', 'x11grab', '-i', os.environ['DISPLAY'],
                                '-frames:v', '1', '-y', a.shot + '-screen.png'], timeout=20)
        if a.titles:
            emit('windows', ' | '.join(xw.titles()) or 'none')
        # Ask the client to quit the way a user does: "close" sends WM_DELETE_WINDOW to its main
        # window (the title-bar close button); otherwise the named signal goes to its process group.
        # If it is still running after --stop-timeout: SIGTERM, 10 s more, then SIGKILL (finally).
        sfx = '' if a.mode == 'stream' else '_idle'
        t_stop = time.monotonic()
        how = a.stop
        if how == 'close' and not xw.close():
            how = 'TERM'
            emit('note' + sfx, 'no window to close; sent SIGTERM')
        if how != 'close':
            try:
                os.killpg(p.pid, getattr(signal, 'SIG' + how))
            except ProcessLookupError:
                pass
        try:
            p.wait(timeout=a.stop_timeout)
        except subprocess.TimeoutExpired:
            emit('error', f'still running {a.stop_timeout:.0f} s after stop ({a.stop}); sent SIGTERM')
            try:
                os.killpg(p.pid, signal.SIGTERM)
                p.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        if p.poll() is not None:
            emit('shutdown' + sfx, time.monotonic() - t_stop, 's')
            emit('exit_code' + sfx, p.returncode)   # negative: killed by that signal (-11: SIGSEGV)
        ready = (ready_from_file(a.ready_file, t_spawn) if a.ready_file
                 else ready_from_obs_log(a.obs_log_dir, wall_spawn))
        if ready is not None and t_window is not None:     # ready includes a window on screen
            ready = max(ready, t_window - t_spawn)
        emit('startup_ready' + ('' if a.mode == 'idle' else '_streaming'),
             ready if ready is not None else 'none', 's' if ready is not None else '')
        if a.mode == 'stream' and a.obs_log_dir:
            r, path = parse_obs_log(a.obs_log_dir)
            for k in ('obs_frames_output', 'obs_frames_drawn', 'obs_frames_dropped', 'obs_frames_lagged',
                      'obs_frames_skipped'):
                if k in r:
                    emit(k, r[k], 'frames')
            for k in ('obs_x264', 'obs_aac', 'obs_renderer', 'obs_version'):
                if k in r:
                    emit(k, r[k])
            if 'obs_frames_output' not in r:
                emit('error', f'no output statistics in the log {path}')
        return 0
    finally:
        if follower:
            follower.halt = True
        if p.poll() is None:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait()
        try:
            os.killpg(p.pid, signal.SIGKILL)    # stragglers left in the client's own group
        except (ProcessLookupError, PermissionError):
            pass
        try:
            os.unlink(a.pidfile)
        except OSError:
            pass


# ---------------------------------------------------------------- the bench scene, for every client
def scene_item(name, iid, x, y, bounds=None):
    """A scene item in libobs's collection format, at x,y, scaled into bounds when given."""
    it = {'name': name, 'id': iid, 'visible': True, 'locked': False, 'rot': 0.0,
          'pos': {'x': float(x), 'y': float(y)}, 'scale': {'x': 1.0, 'y': 1.0}, 'align': 5,
          'bounds_type': 0, 'bounds_align': 0, 'bounds': {'x': 0.0, 'y': 0.0},
          'crop_left': 0, 'crop_top': 0, 'crop_right': 0, 'crop_bottom': 0,
          'scale_filter': 'disable', 'blend_method': 'default', 'blend_type': 'normal',
          'private_settings': {}}
    if bounds:
        it['bounds_type'] = 2                              # OBS_BOUNDS_SCALE_INNER
        it['bounds'] = {'x': float(bounds[0]), 'y': float(bounds[1])}
    return it


def bench_scene_items(W, H):
    """Colour (full canvas), image (480x270 at 40,40), clip (480x270 top right), text at 40,H-160."""
    return [scene_item('Colour', 1, 0, 0), scene_item('Image', 2, 40, 40, (480, 270)),
            scene_item('Media', 3, W - 40 - 480, 40, (480, 270)), scene_item('Text', 4, 40, H - 160)]


def abgr_of(argb_hex):
    """0xAARRGGBB text as the 0xAABBGGRR number libobs's colour source keeps."""
    argb = int(argb_hex, 16)
    return (argb & 0xFF00FF00) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF)


# ---------------------------------------------------------------- OBS configuration files
def semver(ver):
    m = re.match(r'(\d+)\.(\d+)\.(\d+)', ver)
    return (int(m.group(1)) << 24) | (int(m.group(2)) << 16) | int(m.group(3))


def cmd_obs_config(a):
    root = a.dir                                   # $XDG_CONFIG_HOME/obs-studio
    prof = os.path.join(root, 'basic', 'profiles', 'Bench')
    scenes = os.path.join(root, 'basic', 'scenes')
    os.makedirs(prof, exist_ok=True)
    os.makedirs(scenes, exist_ok=True)
    os.makedirs(a.rec_path, exist_ok=True)
    # global.ini: keys read by OBS 29.0.2 (UI/obs-app.cpp, UI/window-basic-main.cpp at that tag):
    #  FirstRun=true + LastVersion  -> no auto-configuration wizard (it runs when FirstRun is unset
    #                                  and LastVersion absent); the Pre*Defaults keys are what OBS
    #                                  itself writes on a first start.
    #  EnableAutoUpdates=false       -> no update check (there is none on Linux anyway).
    #  ConfirmOnExit=false           -> no "still streaming, exit?" box when we ask it to quit.
    #  WarnBefore*=false             -> no confirmation boxes on the stream/record buttons.
    #  [OBSWebSocket] FirstLoad=false, ServerEnabled=false -> no first-load set-up, no server.
    # The "What's New" page needs the browser plug-in, absent from Debian: nothing to disable.
    with open(os.path.join(root, 'global.ini'), 'w') as f:
        f.write(f"""[General]
Pre19Defaults=false
Pre21Defaults=false
Pre23Defaults=false
Pre24.1Defaults=false
FirstRun=true
LastVersion={semver(a.version)}
EnableAutoUpdates=false
ConfirmOnExit=false
Language=en-US

[Basic]
Profile=Bench
ProfileDir=Bench
SceneCollection=Bench
SceneCollectionFile=Bench

[BasicWindow]
WarnBeforeStartingStream=false
WarnBeforeStoppingStream=false
WarnBeforeStoppingRecord=false
SysTrayEnabled=true

[OBSWebSocket]
FirstLoad=false
ServerEnabled=false
AlertsEnabled=false
""")
    # Profile: advanced output mode with x264 (obs_x264) at veryfast, CBR 2500 kb/s, keyframe every
    # 2 s, AAC 160 kb/s on track 1, 1280x720 base and output, 30 fps.  Advanced mode, because OBS's
    # simple mode sets no keyframe interval for a custom server: x264 then uses its default of 250
    # frames (8.3 s), which no platform accepts.  (Simple mode otherwise gives the same encoder:
    # [SimpleOutput] StreamEncoder=x264, Preset=veryfast, VBitrate, ABitrate, rate_control=CBR.)
    with open(os.path.join(prof, 'basic.ini'), 'w') as f:
        f.write(f"""[General]
Name=Bench

[Output]
Mode=Advanced
Reconnect=true
RetryDelay=2
MaxRetries=25

[AdvOut]
Encoder=obs_x264
ApplyServiceSettings=true
Rescale=false
TrackIndex=1
Track1Bitrate={a.abitrate}
RecType=Standard
RecEncoder=none
RecFilePath={a.rec_path}
RecFormat=mkv

[SimpleOutput]
StreamEncoder=x264
VBitrate={a.vbitrate}
ABitrate={a.abitrate}
Preset={a.preset}
FilePath={a.rec_path}

[Video]
BaseCX={a.width}
BaseCY={a.height}
OutputCX={a.width}
OutputCY={a.height}
FPSType=0
FPSCommon={a.fps}
ScaleType=bicubic
ColorFormat=NV12
ColorSpace=709
ColorRange=Partial

[Audio]
SampleRate=48000
ChannelSetup=Stereo
""")
    with open(os.path.join(prof, 'streamEncoder.json'), 'w') as f:
        json.dump({'rate_control': 'CBR', 'bitrate': a.vbitrate, 'keyint_sec': a.keyint,
                   'preset': a.preset, 'profile': 'high', 'tune': ''}, f)
    write_service(prof, a.server, a.key)
    # Scene collection "Bench": one scene with a colour source, an image, Chinese FreeType text and
    # a looping media file; plus the desktop-audio and mic sources a normal install creates.
    W, H = a.width, a.height

    def src(sid, vid, name, settings, **extra):
        d = {'id': sid, 'versioned_id': vid, 'name': name, 'settings': settings,
             'prev_ver': semver(a.version), 'enabled': True, 'muted': False, 'volume': 1.0,
             'mixers': 255 if sid != 'scene' else 0, 'flags': 0, 'sync': 0, 'balance': 0.5,
             'hotkeys': {}, 'filters': []}
        d.update(extra)
        return d

    abgr = abgr_of(a.color)
    sources = [
        src('color_source', 'color_source_v3', 'Colour', {'color': abgr, 'width': W, 'height': H}),
        src('image_source', 'image_source', 'Image', {'file': a.image, 'unload': False}),
        src('text_ft2_source', 'text_ft2_source_v2', 'Text',
            {'text': a.text, 'font': {'face': a.font, 'style': 'Regular', 'size': 56, 'flags': 0},
             'color1': 0xFFFFFFFF, 'color2': 0xFFFFFFFF, 'outline': True, 'drop_shadow': True,
             'antialiasing': True}),
        src('ffmpeg_source', 'ffmpeg_source', 'Media',
            {'is_local_file': True, 'local_file': a.media, 'looping': True, 'restart_on_activate': True,
             'hw_decode': False, 'close_when_inactive': False, 'clear_on_media_end': True}),
        src('scene', 'scene', 'Scene',
            {'id_counter': 4, 'custom_size': False,
             'items': bench_scene_items(W, H)}),
    ]
    coll = {'name': 'Bench', 'current_scene': 'Scene', 'current_program_scene': 'Scene',
            'scene_order': [{'name': 'Scene'}], 'sources': sources, 'groups': [],
            'current_transition': 'Fade', 'transition_duration': 300, 'transitions': [],
            'quick_transitions': [], 'saved_projectors': [], 'preview_locked': False,
            'scaling_enabled': False, 'modules': {}}
    if a.audio:
        coll['DesktopAudioDevice1'] = src('pulse_output_capture', 'pulse_output_capture',
                                          'Desktop Audio', {'device_id': 'default'})
        coll['AuxAudioDevice1'] = src('pulse_input_capture', 'pulse_input_capture', 'Mic/Aux',
                                      {'device_id': 'default'})
    with open(os.path.join(scenes, 'Bench.json'), 'w', encoding='utf-8') as f:
        json.dump(coll, f, ensure_ascii=False, indent=1)
    return 0


def write_service(prof, server, key):
    with open(os.path.join(prof, 'service.json'), 'w') as f:
        json.dump({'type': 'rtmp_custom',
                   'settings': {'server': server, 'key': key, 'use_auth': False, 'bwtest': False}}, f)


def cmd_set_key(a):
    write_service(a.profile, a.server, a.key)
    return 0


# ---------------------------------------------------------------- medians over runs
def cmd_summary(a):
    rows = [l.rstrip('\n').split('\t') for l in open(a.tsv) if l.strip()]
    clients, metrics, units, vals = [], [], {}, {}
    for client, run, metric, value, unit in rows:
        if client not in clients:
            clients.append(client)
        if metric not in metrics:
            metrics.append(metric)
        units[metric] = unit
        vals.setdefault((client, metric), []).append(value)
    med = {}
    for c in clients:
        for m in metrics:
            v = vals.get((c, m))
            if not v:
                continue
            if m.startswith('exit_code'):        # a median of exit codes means nothing: list them
                print(f'{c}.{m.replace("exit_code", "exit_codes")}: {" ".join(v)}')
                continue
            try:
                nums = [float(x) for x in v]
                med[(c, m)] = (statistics.median(nums), min(nums), max(nums), len(nums))
                print(f'{c}.median.{m}: {statistics.median(nums):.3f} {units[m]}'.rstrip())
            except ValueError:
                common = max(set(v), key=v.count)
                print(f'{c}.{m}: {common}' + ('' if len(set(v)) == 1 else f' (and {len(set(v)) - 1} other)'))
    # A readable side-by-side table (median [min..max]).
    print('\n# medians [min..max] over runs' + ('' if len(clients) == 1 else ', side by side'))
    two = len(clients) == 2
    print('# ' + 'metric'.ljust(26) + ''.join(c.ljust(40) for c in clients)
          + (f'ratio {clients[1]}/{clients[0]}' if two else ''))
    for m in metrics:
        cells = []
        for c in clients:
            if (c, m) in med:
                md, lo, hi, n = med[(c, m)]
                cells.append(f'{md:.3f} [{lo:.3f}..{hi:.3f}] {units[m]}'.ljust(40))
            elif not m.startswith('exit_code'):
                cells.append('-'.ljust(40))
        if two and (clients[0], m) in med and (clients[1], m) in med and med[(clients[0], m)][0]:
            cells.append(f'{med[(clients[1], m)][0] / med[(clients[0], m)][0]:.2f}')
        if cells and any(c.strip() != '-' for c in cells):
            print('# ' + m.ljust(26) + ''.join(cells))
    return 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest='cmd', required=True)
    p = sub.add_parser('phase')
    p.add_argument('--mode', choices=['idle', 'stream'], required=True)
    p.add_argument('--label', required=True)
    p.add_argument('--client', required=True)
    p.add_argument('--run', required=True)
    p.add_argument('--tsv')
    p.add_argument('--window', default='.')
    p.add_argument('--stop', default='close', help='close (WM_DELETE_WINDOW) or a signal name')
    p.add_argument('--stop-timeout', type=float, default=30)
    p.add_argument('--start-timeout', type=float, default=90)
    p.add_argument('--idle-wait', type=float, default=10)
    p.add_argument('--duration', type=float, default=60)
    p.add_argument('--rec-dir')
    p.add_argument('--key')
    p.add_argument('--key-file')
    p.add_argument('--xvfb-pid', type=int)
    p.add_argument('--rtmp-url')
    p.add_argument('--obs-log-dir')
    p.add_argument('--ready-file')
    p.add_argument('--subject-log', required=True)
    p.add_argument('--pidfile', required=True)
    p.add_argument('--taskset')
    p.add_argument('--shot')
    p.add_argument('--titles', action='store_true')
    p.add_argument('--env', action='append', default=[])
    p.add_argument('argv', nargs=argparse.REMAINDER)
    p = sub.add_parser('obs-config')
    for k in ('dir', 'server', 'key', 'image', 'media', 'text', 'font', 'color', 'version', 'rec_path',
              'preset'):
        p.add_argument('--' + k.replace('_', '-'), dest=k, required=True)
    for k in ('width', 'height', 'fps', 'vbitrate', 'abitrate', 'keyint'):
        p.add_argument('--' + k, type=int, required=True)
    p.add_argument('--audio', type=int, default=1)
    p = sub.add_parser('set-key')
    p.add_argument('--profile', required=True)
    p.add_argument('--server', required=True)
    p.add_argument('--key', required=True)
    p = sub.add_parser('summary')
    p.add_argument('--tsv', required=True)
    a = ap.parse_args()
    return {'phase': cmd_phase, 'obs-config': cmd_obs_config, 'set-key': cmd_set_key,
            'summary': cmd_summary}[a.cmd](a)


if __name__ == '__main__':
    sys.exit(main())
