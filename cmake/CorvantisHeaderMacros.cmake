# corvantis_header_macros(<target> <repository root>): gives <target> the file headermacros.inc
# on its include path: the names of all macros that the framework's protocol wrapper header
# (kernel/protocolwrapper.h) defines, with everything it includes and all the compiler
# predefines, as this build's compiler sees them in the standard mode (-std=c++20) and in the
# GNU mode (-std=gnu++20, which adds unix and linux), one string literal and a comma per line.
# The protocol header generator refuses such names, since the header it writes includes that
# one, and the preprocessor would replace them wherever they stood.
# (-w: the header, read as the main file, would be warned of its #pragma once.)
#
# Run as a script (cmake -DIN=<macros> -DGNU_IN=<macros> -DOUT=<file> -P this file), it turns
# the compiler's two lists of definitions into that file.
if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${IN} definitions REGEX "^#define ")
  file(STRINGS ${GNU_IN} gnuDefinitions REGEX "^#define ")
  list(APPEND definitions ${gnuDefinitions})
  set(macros "")
  foreach(definition IN LISTS definitions)
    string(REGEX MATCH "^#define ([A-Za-z_][A-Za-z0-9_]*)" name "${definition}")
    if(name)
      list(APPEND macros ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES macros)
  set(names "")
  foreach(macro IN LISTS macros)
    string(APPEND names "\"${macro}\",\n")
  endforeach()
  file(WRITE ${OUT} "${names}")
  return()
endif()

set(CORVANTIS_HEADER_MACROS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(corvantis_header_macros target root)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_headermacros)
  set(list ${folder}/headermacros.inc)
  add_custom_command(OUTPUT ${list}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -w -dM -E -I ${root} -isystem ${root}/kernel/protocols
            -x c++ ${root}/kernel/protocolwrapper.h -o ${folder}/definitions.txt
    COMMAND ${CMAKE_CXX_COMPILER} -std=gnu++20 -w -dM -E -I ${root} -isystem ${root}/kernel/protocols
            -x c++ ${root}/kernel/protocolwrapper.h -o ${folder}/gnu-definitions.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${folder}/definitions.txt -DGNU_IN=${folder}/gnu-definitions.txt -DOUT=${list}
            -P ${CORVANTIS_HEADER_MACROS_SCRIPT}
    DEPENDS ${root}/kernel/protocolwrapper.h ${CORVANTIS_HEADER_MACROS_SCRIPT}
    COMMENT "Listing the macros of the protocol wrapper header"
    VERBATIM)
  target_sources(${target} PRIVATE ${list})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
