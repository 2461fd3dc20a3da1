#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# load_bench.sh: loading as a user meets it, in whole fresh processes.
#   bench/load_bench.sh [--build DIR] [--cli FILE] [--editor FILE] [--runs N] [DEMO]
# Runs, alternately and N times each (default 21): a plain read of DEMO (cat to /dev/null),
# `reelwick-cli info DEMO`, and the window's open of DEMO under the offscreen platform
# (REELWICK_LOAD_TIMING=1 makes it print the open's own time, block list complete), then
# prints the medians and the targets:
#   info / plain read               at most 12x (whole processes, start and exit included)
#   window open / CLI load          at most 1.5x (the open's time against the whole info run)
# Without DEMO it generates the synthetic demo of 32501 blocks with DIR/bench/gen-demo.
# DIR defaults to build-release beside this script's folder; --cli and --editor name other
# binaries (the ones of an older build, to compare).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-release"
cli="" editor="" runs=21 demo=""
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    --editor) editor=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "load_bench.sh: unknown option $1" >&2; exit 2 ;;
    *) demo=$1; shift ;;
    esac
done
cli=${cli:-$build/src/cli/reelwick-cli}
editor=${editor:-$build/src/editor/reelwick}

work=$(mktemp -d "${TMPDIR:-/tmp}/load_bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$demo" ]; then
    demo="$work/synthetic.dem"
    "$build/bench/gen-demo" "$demo" >/dev/null
fi
[ -r "$demo" ] || { echo "load_bench.sh: cannot read $demo" >&2; exit 1; }

# The editor keeps its settings and work file in a home of its own here.
export HOME="$work/home" REELWICK_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$REELWICK_CONFIG_DIR" "$XDG_RUNTIME_DIR" "$work/workdir"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Config]\nWorkDir=%s\n' "$work/workdir" >"$REELWICK_CONFIG_DIR/Reelwick.ini"

now() { date +%s%N; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.3f\n", ns / 1e6 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/read" && : >"$work/info" && : >"$work/open"
have_editor=0
if [ -x "$editor" ]; then have_editor=1; fi
cat "$demo" >/dev/null # the file in the page cache, as for every run after it
for ((i = 0; i < runs; ++i)); do
    t0=$(now); cat "$demo" >/dev/null; t1=$(now)
    ms $((t1 - t0)) >>"$work/read"
    t0=$(now); "$cli" info "$demo" >/dev/null; t1=$(now)
    ms $((t1 - t0)) >>"$work/info"
    if [ $have_editor = 1 ]; then
        log="$work/editor.log"
        : >"$log"
        REELWICK_LOAD_TIMING=1 QT_QPA_PLATFORM=offscreen "$editor" "$demo" 2>"$log" >/dev/null &
        pid=$!
        # The window stays open after the load: it is ended once its line is out.
        for ((w = 0; w < 1200; ++w)); do
            grep -q '^Open: ' "$log" && break
            kill -0 $pid 2>/dev/null || break
            sleep 0.05
        done
        kill $pid 2>/dev/null || true
        wait $pid 2>/dev/null || true
        line=$(grep '^Open: ' "$log" || true)
        if [ -z "$line" ]; then
            echo "load_bench.sh: the window printed no open time:" >&2
            cat "$log" >&2
            exit 1
        fi
        echo "$line" | awk '{ print $2 }' >>"$work/open"
    fi
done

read_ms=$(median <"$work/read")
info_ms=$(median <"$work/info")
echo "Demo: $demo ($(stat -c %s "$demo") bytes), $runs runs each, medians"
printf '  %-36s %9.2f ms\n' "plain read (cat)" "$read_ms"
printf '  %-36s %9.2f ms\n' "reelwick-cli info (whole process)" "$info_ms"
verdict() {
    awk -v what="$1" -v v="$2" -v t="$3" 'BEGIN {
        printf "  %-36s %8.2fx  (target <= %gx)  %s\n", what, v, t, (v <= t) ? "ok" : "MISSED" }'
}
echo "Targets:"
verdict "info / plain read" "$(awk -v a="$info_ms" -v b="$read_ms" 'BEGIN { print a / b }')" 12
if [ $have_editor = 1 ]; then
    open_ms=$(median <"$work/open")
    printf '  %-36s %9.2f ms\n' "window open, block list complete" "$open_ms"
    verdict "window open / CLI load" "$(awk -v a="$open_ms" -v b="$info_ms" 'BEGIN { print a / b }')" 1.5
fi
