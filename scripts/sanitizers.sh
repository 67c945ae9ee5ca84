#!/usr/bin/env bash
# Builds the engine and jobs test programs with AddressSanitizer + UBSan (build-asan/) and with
# ThreadSanitizer (build-tsan/) and runs them; any sanitizer report fails the run.
#   MORV_JOBS  parallel compile jobs (default: all processors)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${MORV_JOBS:-$(nproc)}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
programs=(morv_engine_tests morv_jobs_tests)

# Line tables (-g1) are all a report's stack needs and keep the build quicker than full debug
# information.
configure_and_build() {
    local dir="$1" flags="$2"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_WERROR=$werror \
        -DMORV_BUILD_SHELL=OFF -DMORV_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" "-DCMAKE_EXE_LINKER_FLAGS=$flags" >/dev/null
    # The build runs morv-cli (the installation data), so it takes the launcher of the tests too.
    "${launcher[@]}" cmake --build "$dir" -j "$jobs" --target "${programs[@]}"
}

# Runs each program of a build with the given launcher; stops at the first failing one.
run_programs() {
    local dir="$1" label="$2"
    shift 2
    local p start
    for p in "${programs[@]}"; do
        start=$SECONDS
        "$@" "$dir/tests/$p" --gtest_brief=1
        echo "$label $p: passed in $((SECONDS - start)) s"
    done
}

launcher=()
configure_and_build "$root/build-asan" "-fsanitize=address,undefined -fno-sanitize-recover=all"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_programs "$root/build-asan" ASan

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# ThreadSanitizer cannot map its shadow memory under the wide address randomisation of newer
# kernels; running without randomisation avoids "unexpected memory mapping".
command -v setarch >/dev/null && launcher=(setarch "$(uname -m)" -R)
configure_and_build "$root/build-tsan" "-fsanitize=thread"
run_programs "$root/build-tsan" TSan "${launcher[@]}"
