#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# levels_bench.sh: `reelwick-cli levels` of a demo against `reelwick-cli info` of it, in whole
# fresh processes.
#   bench/levels_bench.sh [--build DIR] [--runs N] [--files M] [DEMO]
# Runs `info DEMO` and `levels DEMO` alternately, N times each (default 11), and prints the
# medians and the target: levels / info at most 1.5x. Then `levels` of M copies of the demo
# (default 0: none) against M runs of `levels` one after the other, for the parallel read.
# Without DEMO it generates the synthetic demo of 500000 blocks with DIR/bench/gen-demo. DIR
# defaults to build-release beside this script's folder.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-release"
runs=11 files=0 demo=""
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "levels_bench.sh: unknown option $1" >&2; exit 2 ;;
    *) demo=$1; shift ;;
    esac
done
cli=$build/src/cli/reelwick-cli
[ -x "$cli" ] || { echo "levels_bench.sh: no $cli: build first (./dev bench builds it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/levels_bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$demo" ]; then
    demo="$work/long.dem"
    "$build/bench/gen-demo" "$demo" --blocks 500000 >/dev/null
fi
[ -r "$demo" ] || { echo "levels_bench.sh: cannot read $demo" >&2; exit 1; }

now() { date +%s%N; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.3f\n", ns / 1e6 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
verdict() {
    awk -v what="$1" -v v="$2" -v t="$3" 'BEGIN {
        printf "  %-36s %8.2fx  (target <= %gx)  %s\n", what, v, t, (v <= t) ? "ok" : "MISSED" }'
}

: >"$work/info" && : >"$work/levels"
cat "$demo" >/dev/null # the file in the page cache, as for every run after it
for ((i = 0; i < runs; ++i)); do
    t0=$(now); "$cli" info "$demo" >/dev/null 2>&1; t1=$(now)
    ms $((t1 - t0)) >>"$work/info"
    t0=$(now); "$cli" levels "$demo" >/dev/null 2>&1; t1=$(now)
    ms $((t1 - t0)) >>"$work/levels"
done
info_ms=$(median <"$work/info")
levels_ms=$(median <"$work/levels")
echo "Demo: $demo ($(stat -c %s "$demo") bytes), $runs runs each, medians"
printf '  %-36s %9.2f ms\n' "reelwick-cli info" "$info_ms"
printf '  %-36s %9.2f ms\n' "reelwick-cli levels" "$levels_ms"
echo "Targets:"
verdict "levels / info" "$(awk -v a="$levels_ms" -v b="$info_ms" 'BEGIN { print a / b }')" 1.5

if [ "$files" -gt 0 ]; then
    copies=()
    for ((i = 0; i < files; ++i)); do
        ln -s "$demo" "$work/copy$i.dem"
        copies+=("$work/copy$i.dem")
    done
    t0=$(now)
    for f in "${copies[@]}"; do "$cli" levels "$f" >/dev/null; done
    t1=$(now)
    one_by_one=$(ms $((t1 - t0)))
    t0=$(now); "$cli" levels "${copies[@]}" >/dev/null; t1=$(now)
    together=$(ms $((t1 - t0)))
    echo "$files copies, $(nproc) cores:"
    printf '  %-36s %9.2f ms\n' "levels of each, one after the other" "$one_by_one"
    printf '  %-36s %9.2f ms\n' "levels of all in one run" "$together"
fi
