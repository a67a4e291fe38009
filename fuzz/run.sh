#!/usr/bin/env bash
# Builds the TreeText reader's fuzzer in build/fuzz and runs it for a bounded time
# (FUZZ_SECONDS, 60 by default). Fails when the fuzzer finds a crash, a sanitizer report,
# a hang or a memory blow-up; the input that did it is left in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build=build/fuzz
cxx="$(command -v clang++-14 || command -v clang++)"

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

# New inputs go to the build folder; the seed corpus in the tree is only read.
mkdir -p "$build/corpus" "$build/artifacts"
"$build/treetext_fuzzer" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/treetext.dict -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" fuzz/corpus/treetext
echo "treetext fuzzer: no crash in ${seconds} s"
