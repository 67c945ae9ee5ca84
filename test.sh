#!/usr/bin/env bash
# Builds the project and runs every test; exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
morv_install_packages
morv_build
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$MORV_BUILD"
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
# Every test program again in the sanitizer builds (clang with ASan+UBSan, g++ with TSan, asserts
# on in both), then a short run of every fuzz target. MORV_QUICK=1 leaves them out on a
# developer's machine; CI always runs them.
if [ "${MORV_QUICK:-}" != 1 ] || [ "${CI:-}" = true ]; then
    "$MORV_ROOT/scripts/sanitizers.sh"
    "$MORV_ROOT/scripts/fuzz.sh"
fi
