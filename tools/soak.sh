#!/usr/bin/env bash
# The long soak: the autoplayer plays LEVELS levels in a row (default 500) in each control mode,
# each mode in its own process with a random seed, and reports every process's resident memory
# at the start and at the end (and its largest), with the wins and the crashes.
#   tools/soak.sh [--levels N] [--modes "trajectory drawing balloon"] [--build DIR] [--keep DIR]
# Not part of CI: it takes minutes. Needs jq.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
levels=500
modes="trajectory drawing balloon"
build="$root/build"
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) levels="$2"; shift 2 ;;
    --modes) modes="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
bin="$build/app/arcblade"
[ -x "$bin" ] || { echo "soak.sh: build first ($bin missing)" >&2; exit 2; }
command -v jq >/dev/null || { echo "soak.sh: needs jq (tools/setup.sh installs it)" >&2; exit 2; }

work="${keep:-$(mktemp -d)}"
mkdir -p "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

pids=()
for mode in $modes; do
  seed=$(( (RANDOM << 15) | RANDOM ))
  echo "$seed" > "$work/$mode.seed"
  "$bin" --headless --autoplay "$mode" --levels "1-$levels" --seed "$seed" \
    --save-dir "$work/$mode" --report "$work/$mode.json" > "$work/$mode.out" 2> "$work/$mode.err" &
  pids+=("$!")
done

status=0
i=0
for mode in $modes; do
  code=0
  wait "${pids[$i]}" || code=$?
  i=$((i + 1))
  seed="$(cat "$work/$mode.seed")"
  if [ "$code" -gt 1 ] || [ ! -s "$work/$mode.json" ]; then
    echo "$mode (seed $seed): exit $code, no report: a crash"; tail -5 "$work/$mode.err"; status=1
    continue
  fi
  jq -r --arg mode "$mode" --arg seed "$seed" --arg code "$code" '
    (.autoplay | map(select(.result == "win")) | map(.level) | unique | length) as $won
    | (.autoplay | map(.level) | unique | length) as $played
    | "\($mode) (seed \($seed), exit \($code)): \($won)/\($played) levels won, "
      + "\(.autoplay | length) attempts, \(.frames) frames; memory "
      + "\(.memory.startKB) KB at the start, \(.memory.endKB) KB at the end, "
      + "\(.memory.maxKB) KB at most"' "$work/$mode.json"
done
exit $status
