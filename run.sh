#!/usr/bin/env bash
# Builds the project and starts the desktop application on the bundled installation.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
morv_install_packages
morv_build
cd "$MORV_BUILD/morv"
if [ -x ./morv ]; then
    exec ./morv "$@"
fi
exec ./morv-cli "$@"
