#!/usr/bin/env bash
# Installs the build and test tools the project needs, only those that are missing.
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v clang++ >/dev/null || need+=(clang)
# The format check of CI (the tree's .clang-format).
command -v clang-format >/dev/null || need+=(clang-format)
# The generator and linker of the presets.
command -v ninja >/dev/null || need+=(ninja-build)
command -v ld.lld >/dev/null || need+=(lld)
[ -f /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake ] || need+=(libgtest-dev libgmock-dev)
[ -f /usr/lib/x86_64-linux-gnu/cmake/benchmark/benchmarkConfig.cmake ] || need+=(libbenchmark-dev)
# The peer of bench/peers_bench.cpp; the benchmark is skipped without it.
[ -f /usr/include/caf/all.hpp ] || need+=(libcaf-dev)
# The regular-expression engine of kernel/core/wholematch.cpp, found through pkg-config.
pkg-config --exists libpcre2-8 2>/dev/null || need+=(libpcre2-dev pkg-config)
ls /usr/lib/llvm-14/lib/clang/14*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-14-dev)

if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
