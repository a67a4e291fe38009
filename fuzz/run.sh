#!/usr/bin/env bash
# Builds the fuzzers of the parsers a user's text reaches, and of the inbox, in build/fuzz and
# runs each for a bounded time (FUZZ_SECONDS, 60 by default). Fails when a fuzzer finds a
# crash, a sanitizer report, a hang or a memory blow-up; the input that did it is left in
# build/fuzz/artifacts/<name>.
#
#   fuzz/run.sh [name...]   only the fuzzers named (treetext, tester, ...); all by default
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build=build/fuzz
cxx="$(command -v clang++-14 || command -v clang++)"

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# New inputs go to the build folder; the seed corpus in the tree is only read. A fuzzer with a
# dictionary fuzz/<name>.dict gets it.
# run <name> [extra libFuzzer options...]: seeds in fuzz/corpus/<name>.
run() {
  local name="$1"
  shift
  local options=()
  [ -f "fuzz/$name.dict" ] && options+=("-dict=fuzz/$name.dict")
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  "$build/${name}_fuzzer" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" "${options[@]}" "$@" \
    "$build/corpus/$name" "fuzz/corpus/$name"
  echo "$name fuzzer: no crash in ${seconds} s"
}

names=("$@")
[ ${#names[@]} -gt 0 ] || names=(treetext ybc literal tester pattern expressions conditions properties description metadatacheck paths pathguard dates hex template inbox)
for name in "${names[@]}"; do
  run "$name"
done
