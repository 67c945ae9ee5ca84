#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UBSan on) in build-fuzz/ and
# runs each for a short time on a copy of its seed corpus. Fails when a target crashes or reports.
#   MORV_FUZZ_SECONDS  time per target (default 20)
#   MORV_JOBS          parallel compile jobs and targets run at once (default: all processors)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

root="$MORV_ROOT"
build="${MORV_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${MORV_FUZZ_SECONDS:-20}"
jobs="${MORV_JOBS:-$(nproc)}"

# clang without its fuzzer runtime cannot link a target: then there is nothing to run.
probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null || ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    echo "fuzz: clang++ with the libFuzzer runtime not found; fuzz targets skipped"
    exit 0
fi

# Asserts on: without NDEBUG.
morv_configure "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" -DMORV_FUZZ=ON -DMORV_BUILD_SHELL=OFF -DMORV_BUILD_BENCH=OFF
targets=()
for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/morv_fuzz_}"

# One target: its own folder in the build with a corpus copy, the log and any crash input.
run_target() {
    local name="$1" build="$2" root="$3" seconds="$4"
    local work="$build/fuzz-run/$name"
    rm -rf "$work" && mkdir -p "$work/corpus"
    cp "$root/fuzz/corpus/$name/"* "$work/corpus/"
    local extra=()
    [ -d "$root/fuzz/regressions/$name" ] && extra=("$root/fuzz/regressions/$name")
    if "$build/fuzz/morv_fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" "${extra[@]}" >"$work/log.txt" 2>&1; then
        echo "fuzz $name: $(grep -o 'number_of_executed_units: [0-9]*' "$work/log.txt" | grep -o '[0-9]*$') executions, no crash"
    else
        grep -E 'ERROR|property failed|runtime error|SUMMARY' "$work/log.txt" | head -5 || true
        echo "fuzz $name: FAILED, log in $work/log.txt; copy the input $(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -1) into fuzz/regressions/$name/ and fix the reader"
        return 1
    fi
}
export -f run_target
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$build" "$root" "$seconds"
