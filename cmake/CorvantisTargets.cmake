# Common compile settings of every target of the project.
#
# Message texts of the kernel and the modules are Windows-1251 bytes; sources stay UTF-8 and
# the compiler produces the code page. Texts that must stay UTF-8 are written as u8 literals.
#
# The deliverables are built with g++. clang (the `clang` preset) builds the same code only to
# check its lock contracts (-Wthread-safety, see kernel/core/threadannotations.h); it reads
# only UTF-8 as the execution character set, so what it builds is not run.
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
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A shared library named exactly as the system names its units: no "lib" prefix, ".so".
function(corvantis_unit_library target output_name)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name} SUFFIX ".so")
  corvantis_defaults(${target})
endfunction()

# A GoogleTest program whose cases CTest discovers; sources are the given files.
function(corvantis_test target)
  add_executable(${target} ${ARGN})
  corvantis_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "CORVANTIS_BIN=${CORVANTIS_OUTPUT_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# A Google Benchmark program: built with the project, never run as a test.
function(corvantis_benchmark target)
  add_executable(${target} ${ARGN})
  corvantis_defaults(${target})
  target_link_libraries(${target} PRIVATE benchmark::benchmark Threads::Threads)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

find_package(Threads REQUIRED)
