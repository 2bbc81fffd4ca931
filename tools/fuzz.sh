#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, AddressSanitizer + UBSan) into build-fuzz/ and runs each one
# for the given number of seconds, in parallel, starting from the shipped assets as seeds.
#   tools/fuzz.sh [SECONDS] [HARNESS...]      e.g. tools/fuzz.sh 600 scene store
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings/HARNESS/; each harness's
# log is build-fuzz/findings/HARNESS.log and ends with the number of inputs it tried.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(scene input store settings anim obj)

ARC_SETUP_FUZZ=1 bash tools/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DARC_FUZZ=ON -DARC_BUILD_TESTS=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

seeds_for() {
  case "$1" in
    scene) echo assets/levels assets/prefabs assets/scenes ;;
    anim) echo assets/anim ;;
    settings) echo assets/settings ;;
    obj) echo assets/meshes ;;
    *) echo "fuzz/seeds/$1" ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for h in "${harnesses[@]}"; do
  out="$root/build-fuzz/findings/$h"
  corpus="$root/build-fuzz/corpus/$h"
  mkdir -p "$out" "$corpus"
  args=(-max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=20
    -print_final_stats=1)
  [ -f "fuzz/$h.dict" ] && args+=(-dict="$root/fuzz/$h.dict")
  args+=("$corpus")  # new inputs are written to the first folder only
  for d in $(seeds_for "$h"); do [ -d "$d" ] && args+=("$root/$d"); done
  (cd "$out" && exec "$root/build-fuzz/fuzz/fuzz_$h" "${args[@]}" >"$out.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz_${harnesses[$i]}: FOUND A FAULT (see build-fuzz/findings/${harnesses[$i]}.log)"
    status=1
  fi
done
for h in "${harnesses[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/findings/$h.log" | grep -o '[0-9]*$' || true)
  echo "fuzz_$h: ${runs:-?} inputs"
done
exit $status
