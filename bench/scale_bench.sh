#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scale_bench.sh: how the costs grow with the demo. Runs demo_bench (protocol 15 only) and
# undo_bench on the synthetic demos of SMALL and LARGE blocks (default 32501 and 500000; the
# large one is 15.4 times the small), then prints each benchmark's time at both sizes and the
# target: at most 16x at LARGE what it takes at SMALL, so that nothing grows faster than the
# demo. demo_bench's own targets at LARGE (ReadDemo / walk, the first load, the heap per
# message) are printed by its run, which is shown whole.
#   bench/scale_bench.sh [--build DIR] [--small N] [--large N] [--target X]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-release"
small=32501 large=500000 target=16
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --small) small=$2; shift 2 ;;
    --large) large=$2; shift 2 ;;
    --target) target=$2; shift 2 ;;
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "scale_bench.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/scale_bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One CSV per program and size: name, iterations, real_time, cpu_time, time_unit, ...
for n in "$small" "$large"; do
    echo "== demo_bench at $n blocks"
    "$build/bench/demo_bench" --blocks="$n" --also= --first-loads=5 \
        --benchmark_out="$work/demo-$n.csv" --benchmark_out_format=csv | sed -n '/^Demo:/,$p'
    echo "== undo_bench at $n blocks"
    "$build/bench/undo_bench" --blocks="$n" --benchmark_out="$work/undo-$n.csv" \
        --benchmark_out_format=csv | sed -n '/^Targets/,/^Memory/p' | sed '$d'
done

# The real times in milliseconds by name, from Google Benchmark's CSV.
times() {
    awk -F, 'NR > 1 && $1 ~ /^"/ {
        name = $1; gsub(/"/, "", name); sub(/\/(real|manual)_time$/, "", name)
        t = $3; u = $5
        if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
        print name, t
    }' "$1"
}

echo
echo "Growth from $small to $large blocks (target <= ${target}x):"
missed=0
for prog in demo undo; do
    while read -r name big; do
        base=$(times "$work/$prog-$small.csv" | awk -v n="$name" '$1 == n { print $2 }')
        [ -n "$base" ] || continue
        verdict=$(awk -v a="$base" -v b="$big" -v t="$target" \
            'BEGIN { r = a > 0 ? b / a : 0; printf "%8.2f ms  %9.2f ms  %6.2fx  %s", a, b, r, r <= t ? "ok" : "MISSED" }')
        printf '  %-36s %s\n' "$name" "$verdict"
        case "$verdict" in *MISSED) missed=1 ;; esac
    done < <(times "$work/$prog-$large.csv")
done
exit 0
