# Common compile settings of every target of the project.
#
# Message texts of the kernel and the modules are Windows-1251 bytes; sources stay UTF-8 and
# the compiler produces the code page. Texts that must stay UTF-8 are written as u8 literals.
#
# The deliverables are built with g++. clang (the `clang` preset) builds the same code only to
# check its lock contracts (-Wthread-safety, see kernel/core/threadannotations.h); it reads
# only UTF-8 as the execution character set, so what it builds is not run. The fuzzers'
# project (fuzz/) builds with these settings too.
get_filename_component(CORVANTIS_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/CorvantisUnitExports.cmake)
function(corvantis_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror -Wformat=2 -Wformat-security
    $<$<CXX_COMPILER_ID:GNU>:-fexec-charset=CP1251>
    $<$<CXX_COMPILER_ID:Clang>:-Wthread-safety>
    # Two clang-only diagnostics that g++ does not share: ObjectBase<I> overrides SetFilter
    # only for the I that declare it, and SmartPointer comparisons meet C++20's reversed
    # candidates.
    $<$<CXX_COMPILER_ID:Clang>:-Wno-inconsistent-missing-override>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-ambiguous-reversed-operator>
    # g++ 12 reports std::string concatenation in optimised builds as overlapping copies
    # (a known false positive of its -Wrestrict analysis).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  target_include_directories(${target} PUBLIC ${CORVANTIS_SOURCE_ROOT})
  # A library shows the other libraries of the process only what kernel/core/visibility.h
  # marks: the framework code that each unit compiles in stays its own.
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # File sizes and offsets above 2 GiB on 32-bit builds too, alike in every target, so that
  # no two of them disagree on the size of off_t.
  target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    corvantis_precompiled_headers(${target} corvantis_pch_library)
  elseif(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    target_sources(${target} PRIVATE ${CORVANTIS_SOURCE_ROOT}/cmake/sanitizer/asandefaultoptions.cpp)
  endif()
endfunction()

# Parsing the standard library's headers, and GoogleTest's in a test, is most of what checking
# one of this project's sources costs. With CORVANTIS_PRECOMPILED_HEADERS (the clang preset's
# syntax-only check sets it; g++'s precompiled sets are so large that loading one costs more
# than the parsing it saves) every library and every test program reuses one precompiled set:
# the libraries that of corvantis_pch_library, the test programs, which are compiled as
# position-independent executables and so need a set of their own, that of corvantis_pch_test.
# The sets hold system headers only, so a source still has to include what it uses of the
# project's own.
option(CORVANTIS_PRECOMPILED_HEADERS "Compile the system headers once for every library and test program" OFF)
set(CORVANTIS_PCH_HEADERS
  <algorithm> <atomic> <cerrno> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <exception> <filesystem> <fstream> <functional> <list> <map> <memory> <mutex>
  <optional> <set> <sstream> <stdexcept> <string> <string_view> <thread> <unordered_map>
  <utility> <vector>)

# corvantis_precompiled_headers(<target> <donor>): <target> compiles with <donor>'s set.
function(corvantis_precompiled_headers target donor)
  if(CORVANTIS_PRECOMPILED_HEADERS AND TARGET ${donor} AND NOT target STREQUAL donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# A shared library named exactly as the system names its units: no "lib" prefix, ".so".
#
#   corvantis_unit_library(<target> <output_name> <source>... [KERNEL] [EXPORTS <pattern>...])
#
# Every name it uses is bound at its link (the kernel's process-wide state to the kernel
# library, which lies beside it), so that a unit never loads with a name left for whatever else
# the process holds. It exports the names that cmake/CorvantisUnitExports.cmake gives a unit (or,
# with KERNEL, the kernel library) and those of the EXPORTS patterns (a fixture's own), no other,
# and its own uses of them stay its own: every unit exports a `metadata`, and a unit must read
# its own, not the first that the process happens to hold (-Bsymbolic). The kernel library binds
# only its calls so (-Bsymbolic-functions): a program linked to it may copy the type information
# of the exception classes into itself, and the kernel must then use that copy as every unit
# does, or a unit's throw would carry another type information than the program's catch. A
# kernel library holds the state of the whole process, so it stays loaded until the process ends
# (-z nodelete).
function(corvantis_unit_library target output_name)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "KERNEL" "" "EXPORTS")
  add_library(${target} SHARED ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name} SUFFIX ".so"
    BUILD_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(ARG_KERNEL)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions -Wl,-z,nodelete)
    corvantis_unit_exports(${target} KERNEL ${ARG_EXPORTS})
  else()
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
    corvantis_unit_exports(${target} UNIT ${ARG_EXPORTS})
  endif()
  corvantis_defaults(${target})
endfunction()

# A GoogleTest program, whose suites CTest runs; sources are the given files.
function(corvantis_test target)
  add_executable(${target} ${ARGN})
  corvantis_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  corvantis_precompiled_headers(${target} corvantis_pch_test)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  corvantis_suite_tests(${target} ${CMAKE_BINARY_DIR}/tests "CORVANTIS_BIN=${CORVANTIS_OUTPUT_DIR}")
endfunction()

# corvantis_suite_tests(<target> <working folder> <VAR=value>): one CTest test per GoogleTest
# suite of the test program, "<target>.<suite>", which runs the suite's cases in one process.
# A process per case would start the program (and, under a sanitizer, its runtime) some two
# thousand times a run; a process per suite keeps a test small enough to name and to run on
# its own. The suites are listed once the program is linked (cmake/CorvantisListSuites.cmake).
function(corvantis_suite_tests target folder environment)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(suites_file ${base}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D TEST_WORKING_DIR=${folder}
      -D TEST_ENVIRONMENT=${environment} -D TEST_NAME_PREFIX=${target} -D CTEST_FILE=${suites_file}
      -P ${PROJECT_SOURCE_DIR}/cmake/CorvantisListSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # Read by CTest: a program that is not built yet stands as one failing test.
  file(WRITE ${base}_include.cmake
    "if(EXISTS [==[${suites_file}]==])\n"
    "  include([==[${suites_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# A Google Benchmark program: built with the project, never run as a test.
function(corvantis_benchmark target)
  add_executable(${target} ${ARGN})
  corvantis_defaults(${target})
  target_link_libraries(${target} PRIVATE benchmark::benchmark Threads::Threads)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

find_package(Threads REQUIRED)

# The two donors of the precompiled sets, made before any target that reuses them.
if(CORVANTIS_PRECOMPILED_HEADERS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/pchlibrary.cpp CONTENT "")
  add_library(corvantis_pch_library STATIC ${CMAKE_BINARY_DIR}/pch/pchlibrary.cpp)
  corvantis_defaults(corvantis_pch_library)
  target_precompile_headers(corvantis_pch_library PRIVATE ${CORVANTIS_PCH_HEADERS})
  if(CORVANTIS_BUILD_TESTS)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/pchtest.cpp CONTENT "int main() { return 0; }")
    add_executable(corvantis_pch_test ${CMAKE_BINARY_DIR}/pch/pchtest.cpp)
    corvantis_defaults(corvantis_pch_test)
    target_link_libraries(corvantis_pch_test PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    target_precompile_headers(corvantis_pch_test PRIVATE ${CORVANTIS_PCH_HEADERS} <gtest/gtest.h>
      <gmock/gmock.h>)
  endif()
endif()
