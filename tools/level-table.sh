#!/usr/bin/env bash
# Plays every shipped level with the autoplayer in the three control modes over a few seeds
# and prints a Markdown table, level by mode: "wins/tries, median seconds of the wins".
#   tools/level-table.sh [--seeds "1 2 3"] [--levels all|A-B] [--build DIR] [--out FILE]
# Runs in parallel (one process per mode and seed). Needs jq.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seeds="1 2 3"
levels="all"
build="$root/build"
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "level-table.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
bin="$build/app/arcblade"
[ -x "$bin" ] || { echo "level-table.sh: build first ($bin missing)" >&2; exit 2; }
command -v jq >/dev/null || { echo "level-table.sh: needs jq (tools/setup.sh installs it)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
modes="trajectory drawing balloon"
for mode in $modes; do
  for seed in $seeds; do
    echo "$mode $seed"
  done
done | xargs -P "$(nproc)" -n 2 sh -c '
  "$0" --headless --autoplay "$1" --levels "'"$levels"'" --seed "$2" \
    --save-dir "'"$work"'/$1-$2" --report "'"$work"'/$1-$2.json" >/dev/null 2>&1 || true
' "$bin"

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
