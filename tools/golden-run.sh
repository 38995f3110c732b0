#!/usr/bin/env bash
# Records the golden run's checkpoints (tests/e2e/golden_run.hash) from the test preset's build and
# prints them. Run it when a change of what the game does is meant, and say in the commit why the
# checkpoints moved.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target test_e2e_golden
ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy FL_CONTENT_DIR="$PWD/content" FL_GOLDEN_RECORD=1 \
  build/dev/tests/test_e2e_golden --gtest_filter='GoldenRunTest.*'
