#!/usr/bin/env bash
# Fuzzes the byte parsers with libFuzzer.
#
#   tools/fuzz.sh [target|all] [seconds]     (default: all, 60 seconds each)
#
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (installing clang first when it
# is missing), then runs each target for its time budget, one process at a
# time. The seed corpus in fuzz/corpus/<target>/ is only read: new inputs go
# to fuzz-findings/<target>/corpus/, and an input that crashes, fails a check
# or draws a sanitizer report is saved in fuzz-findings/<target>/ . Once its
# fault is mended, copy that input into the seed corpus: the ordinary test
# run then replays it for good.
#
# Targets: the names of fuzz/fuzz_<name>.cpp. Environment: FUZZ_BUILD_DIR,
# FUZZ_WORK_DIR, JOBS (build jobs, default 3), and ASAN_OPTIONS /
# UBSAN_OPTIONS, which replace the defaults below when set.
set -euo pipefail
cd "$(dirname "$0")/.."

TARGET="${1:-all}"
SECS="${2:-60}"
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
WORK_DIR="${FUZZ_WORK_DIR:-fuzz-findings}"

mapfile -t ALL < <(ls fuzz/fuzz_*.cpp | sed 's|fuzz/fuzz_||; s|\.cpp$||')
if [ "$TARGET" = all ]; then
  TARGETS=("${ALL[@]}")
elif [[ " ${ALL[*]} " == *" $TARGET "* ]]; then
  TARGETS=("$TARGET")
else
  echo "unknown target '$TARGET'; targets: ${ALL[*]}" >&2
  exit 2
fi

tools/setup.sh --fuzz --no-build

LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVT_FUZZ=ON -DVT_BUILD_TESTS=OFF -DVT_BUILD_BENCH=OFF \
  "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-3}" --target "${TARGETS[@]/#/fuzz_}"

# A smaller quarantine than the default 256 MB keeps each process well
# under a gigabyte on a shared machine.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen

status=0
for t in "${TARGETS[@]}"; do
  out="$WORK_DIR/$t"
  mkdir -p "$out/corpus"
  bin="$(realpath "$BUILD_DIR/fuzz/fuzz_$t")"
  seeds="$(realpath "fuzz/corpus/$t")"
  echo "== $t: $SECS s"
  # -jobs=1: one fuzzing process, its log in $out/fuzz-0.log.
  if ! (cd "$out" && "$bin" -jobs=1 -workers=1 -max_total_time="$SECS" -timeout=10 \
          -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=./ corpus "$seeds" >/dev/null 2>&1); then
    status=1
  fi
  grep -E '^#[0-9]+.*(DONE|INITED)|stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY|runtime error' \
    "$out/fuzz-0.log" | tail -8 || true
  found=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "   findings saved in $out: $found"
done
exit $status
