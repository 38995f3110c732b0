#!/usr/bin/env bash
# Sets up, builds and runs the game: installs the packages, builds the release preset and starts
# build/release/bin/ferrolane with any options given here (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
exec build/release/bin/ferrolane "$@"
