#!/usr/bin/env bash
# The long soak: the autoplayer plays LEVELS levels in a row (default 500) in each control mode,
# each mode in its own process with a random seed, and reports every process's resident memory
# at the start and at the end (and its largest), with the wins and the crashes.
#   tools/soak.sh [--levels N] [--modes "trajectory drawing balloon"] [--build DIR] [--keep DIR]
#                 [--assets DIR]
# Give it a copy of assets/ (--assets) when the tree may change under a long run.
# Not part of CI: it takes minutes. Needs jq.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/lib/autoplay-args.sh"
levels=500
modes="trajectory drawing balloon"
build="$root/build"
keep=""
assets=""
autoplay_args soak.sh "levels modes build keep assets" "$@"

work="${keep:-$(mktemp -d)}"
mkdir -p "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

pids=()
for mode in $modes; do
  seed=$(( (RANDOM << 15) | RANDOM ))
  echo "$seed" > "$work/$mode.seed"
  (
    started=$SECONDS
    code=0
    "$bin" --headless --autoplay "$mode" --levels "1-$levels" --seed "$seed" "${assets_arg[@]}" \
      --save-dir "$work/$mode" --report "$work/$mode.json" > "$work/$mode.out" \
      2> "$work/$mode.err" || code=$?
    echo $((SECONDS - started)) > "$work/$mode.seconds"
    exit $code
  ) &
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
  jq -r --arg mode "$mode" --arg seed "$seed" --arg code "$code" \
    --arg took "$(cat "$work/$mode.seconds")" '
    (.autoplay | map(select(.result == "win")) | map(.level) | unique | length) as $won
    | (.autoplay | map(.level) | unique | length) as $played
    | "\($mode) (seed \($seed), exit \($code)): \($won)/\($played) levels won, "
      + "\(.autoplay | length) attempts, \(.frames) frames; memory "
      + "\(.memory.startKB) KB at the start, \(.memory.endKB) KB at the end, "
      + "\(.memory.maxKB) KB at most; \($took) s"' "$work/$mode.json"
done
exit $status
