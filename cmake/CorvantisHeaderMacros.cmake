# corvantis_header_macros(<target> <repository root>): gives <target> the file headermacros.inc
# on its include path: the names of all macros that the framework's protocol wrapper header
# (kernel/protocolwrapper.h) defines, with everything it includes and all the compiler
# predefines, as this build's compiler sees them in the standard mode (-std=c++20) and in the
# GNU mode (-std=gnu++20, which adds unix and linux), one per line as {"<name>", <kind>}, with
# the kind MacroKind::Called for a function-like macro, MacroKind::OwnName for one defined as
# its own name (stdin), and MacroKind::Replacing for every other. The protocol header generator
# refuses names that such a macro would replace where the header it writes stands them, since
# that header includes the wrapper header.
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
    if(NOT definition MATCHES "^#define ([A-Za-z_][A-Za-z0-9_]*)(.*)$")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    set(body "${CMAKE_MATCH_2}")
    if(body MATCHES "^\\(")
      set(kind Called)
    elseif(body STREQUAL " ${name}")
      set(kind OwnName)
    else()
      set(kind Replacing)
    endif()
    # A name that one mode defines one way and the other another way takes the stricter kind.
    if(DEFINED kind_${name} AND NOT kind_${name} STREQUAL kind)
      set(kind Replacing)
    endif()
    if(NOT DEFINED kind_${name})
      list(APPEND macros ${name})
    endif()
    set(kind_${name} ${kind})
  endforeach()
  set(names "")
  foreach(macro IN LISTS macros)
    string(APPEND names "{\"${macro}\", MacroKind::${kind_${macro}}},\n")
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
