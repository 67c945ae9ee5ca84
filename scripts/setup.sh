#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures and builds
# the project in build/. Sourced by run.sh and test.sh.
set -euo pipefail

MORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MORV_BUILD="${MORV_BUILD:-$MORV_ROOT/build}"
MORV_PACKAGES=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev)

morv_install_packages() {
    local missing=()
    for p in "${MORV_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

morv_build() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    cmake -S "$MORV_ROOT" -B "$MORV_BUILD" -DCMAKE_BUILD_TYPE=Release -DMORV_WERROR=$werror >/dev/null
    cmake --build "$MORV_BUILD" -j "$(nproc)"
}
