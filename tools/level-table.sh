#!/usr/bin/env bash
# Plays every shipped level with the autoplayer in the three control modes over a few seeds
# and prints a Markdown table, level by mode: "wins/tries, median seconds of the wins".
#   tools/level-table.sh [--seeds "1 2 3"] [--levels all|A-B] [--modes "balloon"]
#                        [--build DIR] [--out FILE] [--assets DIR]
# Runs in parallel (one process per mode and seed at once). Needs jq.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/lib/autoplay-args.sh"
seeds="1 2 3"
levels="all"
build="$root/build"
out=""
assets=""
modes="trajectory drawing balloon"
autoplay_args level-table.sh "seeds levels modes build out assets" "$@"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for mode in $modes; do
  for seed in $seeds; do
    "$bin" --headless --autoplay "$mode" --levels "$levels" --seed "$seed" "${assets_arg[@]}" \
      --save-dir "$work/$mode-$seed" --report "$work/$mode-$seed.json" >/dev/null 2>&1 &
  done
done
wait || true

# Every attempt of every run, then one row per level.
jq -s '[.[] | .autoplay[]]' "$work"/*.json > "$work/all.json"
table="$(jq -r --arg modes "$modes" '
  def median: sort | if length == 0 then null
    elif length % 2 == 1 then .[length / 2 | floor]
    else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  ($modes | split(" ")) as $ms
  | (map(.level) | unique) as $levels
  | "| level | " + ($ms | join(" | ")) + " |",
    "|---|" + ($ms | map("---") | join("|")) + "|",
    ($levels[] as $l
      | "| \($l) | " + ([ $ms[] as $m
          | [ .[] | select(.level == $l and .mode == $m) ] as $a
          | ($a | map(select(.result == "win"))) as $w
          | if ($a | length) == 0 then "–"
            else "\($w | length)/\($a | length)"
              + (if ($w | length) > 0 then ", \($w | map(.seconds) | median) s" else "" end)
            end ] | join(" | ")) + " |")
' "$work/all.json")"
if [ -n "$out" ]; then printf '%s\n' "$table" > "$out"; fi
printf '%s\n' "$table"
