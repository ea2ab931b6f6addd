"""Prints the side-by-side figures of bench/vs-obs-studio with the goals they are held to.

Usage: goals.py SIZE=RESULTS.tsv...   (SIZE: a label such as "equal" or "first")
Each RESULTS.tsv is the harness's table (client, run, metric, value, unit). For every size it
prints the median of each figure for both clients, the ratio orvelle/obs and, where the figure
has one, the goal and whether it is met.
"""
import statistics
import sys

REFERENCE, CLIENT = 'obs', 'orvelle'

# metric -> (goal per size label, or one for all; 'ratio' or 'absolute', text)
GOALS = {
    'stream_cpu': ({'equal': 0.9, 'first': 1.0}, 'ratio', 'streaming CPU'),
    'idle_cpu_pct': (0.8, 'ratio', 'idle CPU'),
    'idle_rss': (0.8, 'ratio', 'idle RSS'),
    'stream_peak_rss': (0.9, 'ratio', 'streaming peak RSS'),
    'startup_ready': (0.7, 'ratio', 'start-up to ready'),
    'shutdown': (0.5, 'absolute', 'quit while live (s)'),
}
# Shown without a goal: what explains the figures above, or says a run was disturbed.
OTHERS = ['startup_window', 'startup_ready_streaming', 'startup_first_frame', 'idle_pss', 'stream_peak_pss',
          'stream_cpu_pct', 'idle_xvfb_cpu_pct', 'stream_xvfb_cpu_pct', 'idle_others_cpu_pct',
          'stream_others_cpu_pct', 'ingest_fps', 'obs_frames_dropped', 'obs_frames_lagged', 'obs_frames_skipped',
          'shutdown_idle']


def read(path):
    values, units = {}, {}
    for line in open(path):
        parts = line.rstrip('\n').split('\t')
        if len(parts) != 5:
            continue
        client, _, metric, value, unit = parts
        try:
            number = float(value)
        except ValueError:
            continue
        values.setdefault((client, metric), []).append(number)
        units[metric] = unit
    return {k: statistics.median(v) for k, v in values.items()}, units


def cell(value, unit):
    return '-' if value is None else f'{value:.3f} {unit}'.strip()


def report(size, path):
    medians, units = read(path)
    print(f'\n== {size} window: medians over the runs ({path})')
    print(f'{"figure":26}{REFERENCE:>18}{CLIENT:>18}{"ratio":>8}  goal')
    met_all = True
    for metric in list(GOALS) + OTHERS:
        ref, own = medians.get((REFERENCE, metric)), medians.get((CLIENT, metric))
        if ref is None and own is None and metric not in GOALS:
            continue
        unit = units.get(metric, '')
        ratio = own / ref if ref and own is not None else None
        goal_text = ''
        if metric in GOALS:
            limit, kind, text = GOALS[metric]
            if isinstance(limit, dict):
                limit = limit.get(size)
            if limit is not None:
                figure = ratio if kind == 'ratio' else own
                met = figure is not None and figure <= limit
                met_all &= met
                bound = f'<= {limit}x' if kind == 'ratio' else f'<= {limit} s'
                verdict = 'met' if met else ('MISSED' if figure is not None else 'NOT MEASURED')
                goal_text = f'{text} {bound}: {verdict}'
        ratio_text = '-' if ratio is None else f'{ratio:.2f}'
        print(f'{metric:26}{cell(ref, unit):>18}{cell(own, unit):>18}{ratio_text:>8}  {goal_text}')
    return met_all


def main(argv):
    if not argv:
        print(__doc__.strip())
        return 2
    met = True
    for arg in argv:
        size, _, path = arg.partition('=')
        met &= report(size, path)
    print('\nevery goal met' if met else '\nsome goals missed or not measured (see above)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
