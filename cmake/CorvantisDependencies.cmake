# What configure needs from the machine, checked before anything uses it, so that a missing
# tool or library stops configure with one line that names its Debian package and the command
# of tools/install-deps.sh that installs it (tools/dependencies.txt maps each to its package),
# rather than with a raw error of the compiler test or of a find further down.
#
#   corvantis_check_tools()      before project(): the build tool of the generator, the
#                                compilers and the linker that the settings name
#   corvantis_check_libraries()  after the options: pkg-config and PCRE2, GoogleTest where the
#                                tests are built (and git, which the tests of the README's
#                                commands run), Google Benchmark where the benchmarks are
#
# Programs are looked for on PATH alone, where the compiler driver and CMake look for them.
# The command named is tools/install-deps.sh with the preset configured (CORVANTIS_PRESET, which
# every preset sets), or dev or release by whether the tests are built.

set(CORVANTIS_DEPENDENCIES_TABLE ${CMAKE_CURRENT_LIST_DIR}/../tools/dependencies.txt)

# The name tools/install-deps.sh takes for this configuration; read as the file is included, so
# that the preset's setting always counts as used.
if(CORVANTIS_PRESET)
  set(CORVANTIS_INSTALL_NAME ${CORVANTIS_PRESET})
elseif(DEFINED CORVANTIS_BUILD_TESTS AND NOT CORVANTIS_BUILD_TESTS)
  set(CORVANTIS_INSTALL_NAME release)
else()
  set(CORVANTIS_INSTALL_NAME dev)
endif()

# _corvantis_missing(<kind> <name> [<install name>]): stops configure for the missing <name> of
# the table's <kind>, naming its packages and the script.
function(_corvantis_missing kind name)
  set(install ${CORVANTIS_INSTALL_NAME})
  if(ARGC GREATER 2)
    set(install ${ARGV2})
  endif()
  file(STRINGS ${CORVANTIS_DEPENDENCIES_TABLE} lines REGEX "^[a-z]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[^ ]+ +([^ ]+) +([^ ]+) +([^ ]+) +(.*)$")
      continue()
    endif()
    set(row_kind ${CMAKE_MATCH_1})
    string(REPLACE "," ";" row_names "${CMAKE_MATCH_2}")
    string(REPLACE "," " " packages "${CMAKE_MATCH_3}")
    set(why "${CMAKE_MATCH_4}")
    if(row_kind STREQUAL kind AND name IN_LIST row_names)
      # The blank in front keeps CMake from wrapping the line.
      message(FATAL_ERROR " Missing ${name}, ${why} (Debian: ${packages}). Run: tools/install-deps.sh ${install}")
    endif()
  endforeach()
  message(FATAL_ERROR " Missing ${name}, which this configuration names: install it, or configure without it")
endfunction()

# _corvantis_need_program(<program>): the program, by its name on PATH or by its path.
function(_corvantis_need_program program)
  if(IS_ABSOLUTE "${program}")
    if(NOT EXISTS "${program}")
      get_filename_component(name "${program}" NAME)
      _corvantis_missing(program ${name})
    endif()
    return()
  endif()
  find_program(found NAMES ${program} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT found)
    _corvantis_missing(program ${program})
  endif()
endfunction()

function(corvantis_check_tools)
  if(CMAKE_GENERATOR MATCHES "Ninja" AND NOT CMAKE_MAKE_PROGRAM)
    _corvantis_need_program(ninja)
  elseif(CMAKE_GENERATOR MATCHES "Makefiles" AND NOT CMAKE_MAKE_PROGRAM)
    _corvantis_need_program(make)
  endif()
  foreach(compiler IN ITEMS "${CMAKE_C_COMPILER}" "${CMAKE_CXX_COMPILER}")
    if(compiler)
      _corvantis_need_program(${compiler})
    endif()
  endforeach()
  foreach(flags IN ITEMS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS)
    if(" ${${flags}} " MATCHES " -fuse-ld=lld ")
      _corvantis_need_program(ld.lld)
      break()
    endif()
  endforeach()
endfunction()

function(corvantis_check_libraries)
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    _corvantis_missing(program pkg-config)
  endif()
  pkg_check_modules(CORVANTIS_PCRE2_PROBE QUIET libpcre2-8)
  if(NOT CORVANTIS_PCRE2_PROBE_FOUND)
    _corvantis_missing(pkgconfig libpcre2-8)
  endif()
  if(CORVANTIS_BUILD_TESTS)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND OR NOT TARGET GTest::gmock)
      _corvantis_missing(cmake GTest)
    endif()
    if(NOT CORVANTIS_THREADED_TESTS_ONLY)
      _corvantis_need_program(git)
    endif()
  endif()
  if(CORVANTIS_BUILD_BENCHMARKS)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      _corvantis_missing(cmake benchmark bench)
    endif()
  endif()
endfunction()
