#!/usr/bin/env bash
# libFuzzer on the three readers of outside input: the scene loader (scene_fuzz), the scenario
# runner (scenario_fuzz) and the save store's reading of stored values (store_fuzz), each from
# its small corpus in tests/long/fuzz/corpus, under ASan and UBSan. The targets are built with
# clang into BUILD_DIR/fuzz (ccache makes a rebuild quick); a crash's input is kept in
# BUILD_DIR/fuzz/artifacts. Usage: fuzz.sh CASINO_BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
SRC=$2
BUILD=$3
scale=${CASINO_HARNESS_SCALE:-1}
budget=$(awk -v s="$scale" 'BEGIN { b = int(90 * s); print (b < 15 ? 15 : b) }')
per=$((budget / 3))
echo "fuzz: budget ${budget} s of fuzzing, ${per} s per target"
command -v clang++ >/dev/null || { echo "fuzz: clang++ missing (scripts/deps.sh installs clang and libclang-rt-14-dev)"; exit 1; }

out="$BUILD/fuzz"
mkdir -p "$out"
started=$(date +%s)
cmake -S "$SRC/tests/long/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >"$out/configure.log" 2>&1 || {
  cat "$out/configure.log"; echo "fuzz: configuring the targets failed"; exit 1; }
cmake --build "$out" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log"; echo "fuzz: building the targets failed"; exit 1; }
echo "fuzz: targets built in $(( $(date +%s) - started )) s"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/artifacts"
export CASINO_FUZZ_ASSETS="$SRC/assets"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
total=0
summary=()
for t in scene scenario store; do
  mkdir -p "$work/$t"
  cp "$SRC/tests/long/fuzz/corpus/$t/"* "$work/$t/"
  seeds=$(ls "$work/$t" | wc -l)
  set +e
  "$out/${t}_fuzz" -max_total_time="$per" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/${t}-" "$work/$t" >"$work/$t.log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)
  runs=${runs:-0}
  units=$(ls "$work/$t" | wc -l)
  total=$((total + runs))
  if [ "$rc" -ne 0 ]; then
    tail -60 "$work/$t.log"
    echo "fuzz: ${t}_fuzz failed (exit $rc); the input is in $out/artifacts/"
    status=1
  fi
  summary+=("fuzz: ${t}_fuzz: ${runs} executions in ${per} s, corpus ${seeds} -> ${units} inputs, exit ${rc}")
done
printf '%s\n' "${summary[@]}"
echo "fuzz: ${total} executions in all"
exit "$status"
