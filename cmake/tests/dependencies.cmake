# Configure's dependency checks (cmake/CorvantisDependencies.cmake), tried on the real tree with
# one dependency hidden at a time:
#
#   cmake -D WORK_DIR=<folder> -D SOURCE_DIR=<tree> -P dependencies.cmake
#
# The machine's programs, pkg-config modules and CMake packages are mirrored into a fake prefix
# (links in <folder>/prefix) that stands in for the system's: PATH holds its bin/ alone,
# PKG_CONFIG_LIBDIR its pkg-config folder, and CMake searches no system folder. Each case takes
# one thing out of the prefix, configures a preset into a folder of its own, and expects
# configure to fail with the one line that names the thing's Debian package and the command of
# tools/install-deps.sh.
cmake_minimum_required(VERSION 3.25)
foreach(variable WORK_DIR SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "dependencies.cmake: ${variable} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/fakeprefix.cmake)
fake_prefix_programs(${prefix}/bin)
execute_process(COMMAND pkg-config --variable pc_path pkg-config OUTPUT_VARIABLE pc_path
  OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE ":" ";" pc_path "${pc_path}")
foreach(folder IN LISTS pc_path)
  file(GLOB modules ${folder}/*.pc)
  fake_prefix_links(${prefix}/lib/pkgconfig ${modules})
endforeach()
foreach(root /usr/local /usr)
  file(GLOB packages LIST_DIRECTORIES true ${root}/lib/*/cmake/* ${root}/lib/cmake/* ${root}/share/cmake/*)
  fake_prefix_links(${prefix}/lib/cmake ${packages})
endforeach()

# expect_missing(<case> <preset> <hidden> <line> [<cache setting>...]): configuring <preset>
# with the prefix's entries <hidden> (a list, relative to the prefix) taken out fails, and the
# output holds <line> whole on one line of its own.
function(expect_missing case preset hidden line)
  set(moved ${WORK_DIR}/hidden/${case})
  # What the machine lacks is missing anyway.
  set(taken)
  foreach(entry IN LISTS hidden)
    if(EXISTS ${prefix}/${entry} OR IS_SYMLINK ${prefix}/${entry})
      get_filename_component(folder ${moved}/${entry} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(RENAME ${prefix}/${entry} ${moved}/${entry})
      list(APPEND taken ${entry})
    endif()
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG --unset=CMAKE_PREFIX_PATH
      PATH=${prefix}/bin PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig
      ${CMAKE_COMMAND} -S ${SOURCE_DIR} --preset ${preset} -B ${WORK_DIR}/${case}
        -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  foreach(entry IN LISTS taken)
    file(RENAME ${moved}/${entry} ${prefix}/${entry})
  endforeach()
  string(REPLACE ";" "," output "${out}${err}")
  string(REPLACE "\n" ";" output "${output}")
  set(found FALSE)
  foreach(written IN LISTS output)
    string(STRIP "${written}" written)
    if(written STREQUAL line)
      set(found TRUE)
    endif()
  endforeach()
  if(result EQUAL 0 OR NOT found)
    message(SEND_ERROR "${case}: expected configure to fail with the line\n  ${line}\n"
                       "got (${result}):\n${out}${err}")
  endif()
endfunction()

# Before the compiler test: the build tool, the compilers, the linker.
expect_missing(ninja dev bin/ninja
  "Missing ninja, the build tool of the presets (Debian: ninja-build). Run: tools/install-deps.sh dev")
expect_missing(gcc dev bin/gcc
  "Missing gcc, the C compiler of the presets (Debian: gcc). Run: tools/install-deps.sh dev")
expect_missing(gxx release bin/g++
  "Missing g++, the C++ compiler of the presets (Debian: g++). Run: tools/install-deps.sh release")
expect_missing(lld tsan bin/ld.lld
  "Missing ld.lld, the linker of the sanitized presets (Debian: lld). Run: tools/install-deps.sh tsan")
# Both compilers are hidden, for a machine without clang lacks both, and the C compiler is
# looked for first.
expect_missing(clang clang "bin/clang;bin/clang++"
  "Missing clang, the compiler of the lock-contract check and of the fuzzers (Debian: clang). Run: tools/install-deps.sh clang")
# After it: the libraries.
expect_missing(pkgconfig dev "bin/pkg-config;bin/pkgconf"
  "Missing pkg-config, finds PCRE2 (Debian: pkg-config). Run: tools/install-deps.sh dev")
expect_missing(pcre2 release lib/pkgconfig/libpcre2-8.pc
  "Missing libpcre2-8, the regular-expression engine of kernel/core/wholematch.cpp (Debian: libpcre2-dev). Run: tools/install-deps.sh release")
expect_missing(gtest dev lib/cmake/GTest
  "Missing GTest, GoogleTest and GoogleMock, for the tests and the test support the benchmarks share (Debian: libgtest-dev libgmock-dev). Run: tools/install-deps.sh dev")
expect_missing(git dev bin/git
  "Missing git, the tests of the README's commands and of the source tree, which compare with git's own list and status (Debian: git). Run: tools/install-deps.sh dev")
expect_missing(benchmark release lib/cmake/benchmark
  "Missing benchmark, Google Benchmark, for the benchmarks and for the tests of their own logic (Debian: libbenchmark-dev). Run: tools/install-deps.sh bench"
  -D CORVANTIS_BUILD_BENCHMARKS=ON)
