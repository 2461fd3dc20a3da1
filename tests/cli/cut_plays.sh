#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cuts of the real demos play in the engine to their end with the stretch's frames.
#   cut_plays.sh REELWICK_CLI SHARED_FOLDER
# The engine counts a frame for each block of the stretch but one (its count begins at the
# first entity update, which the made block holds), and none for a later level's three signon
# blocks or for a disconnect at the end.
set -euo pipefail
cli=$1
shared=$2
play=$shared/engine/play
[ -x "$play" ] || { echo "FAILED: no engine check at $play" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# demo, stretch, the frames the engine gives its cut
cases=(
    "vektar_demo1.dem 1000-1500 500"
    "modern/libre_demo3_2024a.dem 10-400 390"
    "modern/libre_demo_2020.dem 827-1200 373"
    "modern/libre_medsr.dem 2600-3000 400"
    "modern/libre_medsr.dem 3000-3500 497"
    "modern/libre_medsr.dem 3500-3700 200"
    "modern/libre_swampy.dem 500-906 405"
)
files=()
declare -A expected
for c in "${cases[@]}"; do
    read -r demo stretch frames <<<"$c"
    [ -f "$shared/demos/$demo" ] || { echo "FAILED: the shared demo $shared/demos/$demo is missing" >&2; exit 1; }
    out=$work/$(basename "$demo" .dem)-$stretch.dem
    "$cli" cut "$shared/demos/$demo" "$out" --blocks "$stretch" >/dev/null 2>"$work/err" ||
        { echo "FAILED: cut $demo $stretch: $(cat "$work/err")" >&2; exit 1; }
    files+=("$out")
    expected[$out]=$frames
done

failures=0
while IFS= read -r line; do
    file=${line%%: *}
    want="frames ${expected[$file]:-?}"
    if [ "${line#*: }" = "$want" ]; then
        echo "ok: $line"
    else
        echo "FAILED: $line, expected $want" >&2
        failures=$((failures + 1))
    fi
done < <("$play" "${files[@]}" || true)
[ "$failures" -eq 0 ] && [ ${#files[@]} -eq ${#cases[@]} ]
