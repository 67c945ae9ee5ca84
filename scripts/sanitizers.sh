#!/usr/bin/env bash
# Builds the whole project with clang, AddressSanitizer and UBSan (build-asan/: also the clang
# build beside g++) and with g++ and ThreadSanitizer (build-tsan/), asserts on in both, and runs
# every test program of each through ctest, the Qt ones on the offscreen platform. Any sanitizer
# report, failed assert or failed test fails the run.
#   MORV_JOBS  parallel compile jobs and tests (default: all processors)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

jobs="${MORV_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

# Without NDEBUG, so that every assert runs; line tables (-g1) are all a report's stack needs and
# keep the build quicker than full debug information.
configure_and_build() {
    local dir="$1" compiler="$2" flags="$3"
    morv_configure "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1" "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" \
        "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags"
    # The build runs morv-cli (the installation data), so it takes the launcher of the tests too.
    "${launcher[@]}" cmake --build "$dir" -j "$jobs"
}

# Runs the whole ctest suite of a build on the given number of programs at once, with the given
# launcher.
run_tests() {
    local dir="$1" label="$2" parallel="$3"
    shift 3
    local start=$SECONDS
    (cd "$dir" && "$@" ctest --output-on-failure --no-tests=error -j "$parallel")
    echo "$label: every test passed in $((SECONDS - start)) s"
}

command -v clang++ >/dev/null || { echo "sanitizers: clang++ not found (scripts/setup.sh installs it)" >&2; exit 1; }

launcher=()
configure_and_build "$MORV_ROOT/build-asan" clang++ "-fsanitize=address,undefined -fno-sanitize-recover=all"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_tests "$MORV_ROOT/build-asan" "ASan+UBSan (clang++)" "$jobs"

# Qt's libraries are not built with ThreadSanitizer: see the suppressions file. The program never
# forks; the tests do, for helper processes that hold a lock or are killed mid-store, and a child of
# a test that has run a window (Qt's threads live on) would otherwise be stopped at its first thread.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$MORV_ROOT/scripts/tsan-qt.supp"
# ThreadSanitizer cannot map its shadow memory under the wide address randomisation of newer
# kernels; running without randomisation avoids "unexpected memory mapping".
command -v setarch >/dev/null && launcher=(setarch "$(uname -m)" -R)
configure_and_build "$MORV_ROOT/build-tsan" g++ "-fsanitize=thread"
# Half as many programs at once: each walks on a thread per processor, ten times slower than
# without the sanitizer, and the tests that time a stop must not wait for a processor.
run_tests "$MORV_ROOT/build-tsan" "TSan (g++)" "$(((jobs + 1) / 2))" "${launcher[@]}"
