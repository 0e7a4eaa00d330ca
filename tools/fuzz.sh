#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a short, bounded
# time over its seed corpus. Extra seconds per target: FUZZ_SECONDS (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
# Every library is built with coverage instrumentation, so targets that link one explore it.
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DMORA_FUZZ=ON -DMORA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$instrument" -DCMAKE_C_FLAGS="$instrument"
targets=$(find fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
cmake --build "$build" -j "$(nproc)" --target $targets
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for t in $targets; do
  work="$build/fuzz/corpus-$t"
  mkdir -p "$work"
  seeds=()
  if [ -d "fuzz/corpus/${t%_fuzz}" ]; then seeds=("fuzz/corpus/${t%_fuzz}"); fi
  echo "fuzzing $t for ${seconds}s"
  "$build/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/" \
    "$work" "${seeds[@]}"
done
