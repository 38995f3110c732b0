#!/usr/bin/env bash
# Builds the request fuzzer with clang's libFuzzer (plus AddressSanitizer and UBSan) and runs it on a
# working copy of the seed corpus. Independent of the CMake build, so g++ builds never see it.
#   server/fuzz/run-fuzz.sh [SECONDS] [more libFuzzer options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${FL_FUZZ_BUILD:-$root/build/fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
command -v clang++ >/dev/null 2>&1 || { echo "run-fuzz: clang++ is not installed (tools/install-deps.sh)" >&2; exit 1; }
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DBOOST_ASIO_NO_DEPRECATED -DBOOST_BEAST_USE_STD_STRING_VIEW -I"$root" \
    "$root/server/fuzz/RequestFuzzer.cpp" "$root/server/FormFields.cpp" "$root/server/InputRules.cpp" \
    "$root/server/Requests.cpp" "$root/server/RawRequest.cpp" "$root/server/RankingText.cpp" \
    -o "$out/request_fuzzer"
cp -n "$root/server/fuzz/corpus/"* "$out/corpus/"
cd "$out"
exec ./request_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$@" corpus
