# tools/install-deps.sh on a machine made up for each case: the machine's programs mirrored into
# a fake prefix (links in <folder>/bin, PATH alone), with those a case hides taken out, and in
# place of apt-get, sudo, dpkg-query and id small stand-ins that say what a case wants and write
# down how they were called. Nothing is installed.
#
#   cmake -D WORK_DIR=<folder> -D SOURCE_DIR=<tree> -P installdeps.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable WORK_DIR SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "installdeps.cmake: ${variable} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
set(bin ${WORK_DIR}/bin)
set(calls ${WORK_DIR}/calls)
find_program(bash NAMES bash REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/fakeprefix.cmake)
fake_prefix_programs(${bin})

# stand_in(<name> <shell text>): a program of that name in the prefix, in place of the machine's.
function(stand_in name text)
  file(REMOVE ${bin}/${name})
  file(WRITE ${bin}/${name} "#!${bash}\n${text}\n")
  file(CHMOD ${bin}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
# apt-get fails an install when FAIL_APT is set, as it does for a package it cannot find.
stand_in(apt-get [=[echo "apt-get $*" >> "$CALLS"
if [ "$1" = install ] && [ -n "$FAIL_APT" ]; then echo "E: Unable to locate package $FAIL_APT" >&2; exit 100; fi]=])
stand_in(sudo [=[echo "sudo $*" >> "$CALLS"; exec "$@"]=])
# The packages of MISSING_PACKAGES are not installed, every other one is.
stand_in(dpkg-query [=[for package in $MISSING_PACKAGES; do [ "$package" = "${@: -1}" ] && exit 1; done
printf 'install ok installed']=])
# id -u gives USER_ID.
stand_in(id [=[echo "${USER_ID:-0}"]=])

# expect(<case> NAMES <name>... [HIDE <program>...] [MISSING <package>...] [SETTINGS <VAR=value>...]
#        RESULT <code> [CALLS <call>...] [SAYS <text>...]): the script, given the names on a
#        machine without the programs HIDE and the packages MISSING, ends with RESULT, calls
#        apt-get and sudo exactly as CALLS lists, and prints each text SAYS.
function(expect case)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "RESULT" "NAMES;HIDE;MISSING;SETTINGS;CALLS;SAYS")
  foreach(program IN LISTS ARG_HIDE)
    if(EXISTS ${bin}/${program} OR IS_SYMLINK ${bin}/${program})
      file(RENAME ${bin}/${program} ${WORK_DIR}/${program}.hidden)
    endif()
  endforeach()
  file(REMOVE ${calls})
  string(REPLACE ";" " " missing "${ARG_MISSING}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PATH=${bin} CALLS=${calls} "MISSING_PACKAGES=${missing}" ${ARG_SETTINGS}
      ${bash} ${SOURCE_DIR}/tools/install-deps.sh ${ARG_NAMES}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  foreach(program IN LISTS ARG_HIDE)
    if(EXISTS ${WORK_DIR}/${program}.hidden OR IS_SYMLINK ${WORK_DIR}/${program}.hidden)
      file(RENAME ${WORK_DIR}/${program}.hidden ${bin}/${program})
    endif()
  endforeach()
  set(made)
  if(EXISTS ${calls})
    file(STRINGS ${calls} made)
  endif()
  if(NOT result EQUAL ARG_RESULT OR NOT "${made}" STREQUAL "${ARG_CALLS}")
    message(SEND_ERROR "${case}: expected the exit code ${ARG_RESULT} and the calls\n  ${ARG_CALLS}\n"
                       "got ${result} and\n  ${made}\n${out}${err}")
  endif()
  foreach(text IN LISTS ARG_SAYS)
    string(FIND "${out}${err}" "${text}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${case}: expected the script to say '${text}':\n${out}${err}")
    endif()
  endforeach()
endfunction()

# What only the tests, the lock-contract check, the benchmarks, the format check and the fuzzers
# need.
set(hide_extras ld.lld clang clang++ clang-format)
set(missing_extras libgtest-dev libgmock-dev libbenchmark-dev libcaf-dev libclang-rt-14-dev)
set(install "apt-get install -y -q --no-install-recommends")

expect(release_with_all NAMES release RESULT 0 SAYS "for release, everything is installed")
expect(release_needs_none_of_the_extras NAMES release HIDE ${hide_extras} MISSING ${missing_extras}
  RESULT 0 SAYS "for release, everything is installed")
expect(dev_installs_its_own NAMES dev HIDE ${hide_extras} MISSING ${missing_extras} RESULT 0
  CALLS "apt-get update -q" "${install} lld libgtest-dev libgmock-dev libbenchmark-dev"
  SAYS "lld: the linker of the sanitized presets" "Installing them with apt-get.")
expect(bench_and_format_together NAMES bench format HIDE ${hide_extras} MISSING ${missing_extras} RESULT 0
  CALLS "apt-get update -q" "${install} libgtest-dev libgmock-dev libbenchmark-dev libcaf-dev clang-format")
expect(through_sudo NAMES tsan HIDE ld.lld SETTINGS USER_ID=1000 RESULT 0
  CALLS "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q" "apt-get update -q"
    "sudo env DEBIAN_FRONTEND=noninteractive ${install} lld" "${install} lld"
  SAYS "which needs root: through sudo")
expect(neither_root_nor_sudo NAMES dev HIDE ld.lld sudo SETTINGS USER_ID=1000 RESULT 1
  SAYS "installing packages needs root" "apt-get install lld")
expect(apt_fails NAMES dev HIDE ld.lld SETTINGS FAIL_APT=lld RESULT 1
  CALLS "apt-get update -q" "${install} lld"
  SAYS "E: Unable to locate package lld" "apt-get could not install lld; its errors are above")
expect(nothing_asked RESULT 2 SAYS "usage: tools/install-deps.sh <name>...")
expect(no_such_preset NAMES debug RESULT 2 SAYS "'debug' is no preset or job of this tree")

stand_in(cmake [=[echo "cmake version 3.18.4"]=])
expect(old_cmake NAMES release RESULT 1 SAYS "the presets need CMake 3.25 or later" "cmake version 3.18.4")
