# A configure of this tree with two units added that take what others hold: a module whose
# metadata gives the hex module's build-target id, and a protocol package that numbers its
# protocol with the hex protocol's number. Configure must fail naming, for each, both units.
#
#   cmake -D WORK_DIR=<folder> -D SOURCE_DIR=<tree> -P takenids.cmake
#
# The tree configured is a copy made of links: the source tree's entries, with modules/ and
# protocols/ folders of their own that link the real ones' entries and hold the two units.
cmake_minimum_required(VERSION 3.25)
foreach(variable WORK_DIR SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "takenids.cmake: ${variable} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/tree)

# link_entries(<from> <to> [<except>...]): a link in <to> to each entry of <from>.
function(link_entries from to)
  file(MAKE_DIRECTORY ${to})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${from} ${from}/*)
  foreach(entry IN LISTS entries)
    if(NOT entry IN_LIST ARGN AND NOT entry STREQUAL "build")
      file(CREATE_LINK ${from}/${entry} ${to}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

link_entries(${SOURCE_DIR} ${tree} modules protocols)
link_entries(${SOURCE_DIR}/modules ${tree}/modules)
link_entries(${SOURCE_DIR}/protocols ${tree}/protocols)

# A module that takes the hex module's build-target id.
set(module ${tree}/modules/collide)
file(WRITE ${module}/CMakeLists.txt "corvantis_module(corvantis_collide UNIT Fixture.Collide)\n")
file(WRITE ${module}/exports.cpp "")
file(WRITE ${module}/metadata/Fixture.Collide.ytx [=[<root>: Corvantis\Images
Fixture.Collide
  Dependencies
    Corvantis.Waymark.Kernel : 1
  Generations : {1}
  Goal : "t0301"
  Version : "1.0.0"
]=])
# A package that numbers its protocol with the hex protocol's number.
file(WRITE ${tree}/protocols/Corvantis.Waymark.Fixture.Collide.ytx [=[<root>: Corvantis\Images
Corvantis.Waymark.Fixture.Collide
  Generations : {1}
  Version : "1.0.0"
<root>: Kernel\Protocols
Fixture.Collide : 0x23
  Namespace : "Fixture.Collide"
  Generations : {1}
]=])

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${tree} --preset release -B ${WORK_DIR}/build
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
# The messages come wrapped and indented.
string(REGEX REPLACE "[ \n]+" " " output "${out}${err}")
set(expected
  "Fixture.Collide (modules/collide/metadata/Fixture.Collide.ytx) gives the build-target id t0301, which Corvantis.Framework.Kernel.Hex holds"
  "numbers the protocol Fixture.Collide of Corvantis.Waymark.Fixture.Collide 0x23, which Kernel.Hex of Corvantis.Framework.Kernel.Hex holds")
if(result EQUAL 0)
  message(SEND_ERROR "configure passed with the two units that take others' ids:\n${out}${err}")
endif()
foreach(fragment IN LISTS expected)
  string(FIND "${output}" "${fragment}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "configure did not say '${fragment}':\n${out}${err}")
  endif()
endforeach()
