#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# dump_json_ratio.sh [BUILD_DIR] [RUNS]: times `reelwick-cli dump` and `dump --json` on the
# synthetic demos of gen-demo (32501 blocks, protocols 15, 666 and 999), the best of RUNS runs
# each (default 5), and prints both times and their ratio. dump --json is to take at most three
# times as long as the text dump; the exit status is 1 when it takes longer.
set -euo pipefail
build=${1:-build-release}
runs=${2:-5}
cli=$build/src/cli/reelwick-cli
gen=$build/bench/gen-demo
for p in "$cli" "$gen"; do
    [ -x "$p" ] || { echo "no $p: build first (./dev bench builds $build)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best() { # best RUNS COMMAND...: the shortest wall time of the command in milliseconds
    local n=$1 b= t0 t1 ms
    shift
    for _ in $(seq "$n"); do
        t0=$(date +%s%N)
        "$@" >/dev/null || { echo "dump_json_ratio.sh: failed: $*" >&2; return 1; }
        t1=$(date +%s%N)
        ms=$(((t1 - t0) / 1000000))
        if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
    done
    echo "$b"
}

status=0
for protocol in 15 666 999; do
    demo=$work/gen-$protocol.dem
    "$gen" "$demo" --protocol "$protocol" >/dev/null
    text=$(best "$runs" "$cli" dump "$demo")
    json=$(best "$runs" "$cli" dump "$demo" --json)
    ratio=$(awk -v j="$json" -v t="$text" 'BEGIN { printf "%.2f", j / (t > 0 ? t : 1) }')
    verdict=ok
    if awk -v r="$ratio" 'BEGIN { exit !(r > 3) }'; then
        verdict="OVER 3x"
        status=1
    fi
    printf 'protocol %-3s  dump %5d ms  dump --json %5d ms  ratio %s  %s\n' \
        "$protocol" "$text" "$json" "$ratio" "$verdict"
done
exit $status
