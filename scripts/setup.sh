#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures and builds
# the project in build/. Sourced by run.sh and test.sh.
set -euo pipefail

MORV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MORV_BUILD="${MORV_BUILD:-$MORV_ROOT/build}"
# Qt Charts on this Debian release is found by CMake only with the OpenGL development files;
# clang and its runtime give the clang build (with the sanitizers) and the fuzz targets; dpkg-dev
# (shlibdeps), lintian and the desktop and AppStream validators check the installation and the
# Debian package; nlohmann-json3-dev writes the results documents of morv-cli --json; qt6-svg-dev
# draws the SVG pictures of --plot.
MORV_PACKAGES=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
               libqt6opengl6-dev qt6-charts-dev qt6-svg-dev nlohmann-json3-dev clang libclang-rt-14-dev
               dpkg-dev lintian desktop-file-utils appstream)

# Prints the packages of the list that dpkg does not report as installed, one a line.
morv_missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

morv_install_packages() {
    local missing
    mapfile -t missing < <(morv_missing_packages "${MORV_PACKAGES[@]}")
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    # Through env, because sudo drops the caller's environment.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# Configures a build folder: morv_configure DIR [CMAKE ARGUMENTS]. Warnings are errors in CI;
# ccache, when installed, serves the compiles it has seen (nothing needs it).
morv_configure() {
    local dir="$1"
    shift
    local werror=OFF launcher=()
    [ "${CI:-}" = "true" ] && werror=ON
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$MORV_ROOT" -B "$dir" -DMORV_WERROR=$werror "${launcher[@]}" "$@" >/dev/null
}

morv_build() {
    morv_configure "$MORV_BUILD" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$MORV_BUILD" -j "$(nproc)"
}
