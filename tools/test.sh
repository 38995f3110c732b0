#!/usr/bin/env bash
# Sets up, builds and passes the tests on a fresh Debian 12 machine:
#   installs the packages, builds the sanitizer preset (dev) and runs every test under it, then
#   builds the release preset so both keep compiling.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
tools/install-deps.sh

cmake --preset dev
cmake --build --preset dev -j "$jobs"

# Tests never need a sound card or a display of their own; the score server's PostgreSQL tests get
# a throw-away cluster on 127.0.0.1 for the length of the run.
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
tests/server/with-postgres.sh ctest --preset dev -j "$jobs" "$@"

cmake --preset release
cmake --build --preset release -j "$jobs"
echo "All tests passed; the release build is in build/release/bin."
