# The build-target ids and protocol numbers that units hold, checked against the one table of
# them, cmake/taken-ids.txt, so that no two units share one:
#
#   corvantis_check_target_id(<unit> <id> <metadata.ytx>)
#       the module <unit>, whose metadata gives <id>, holds it by its line of the table
#   corvantis_check_protocol_numbers(<description.ytx>)
#       every protocol the description numbers (under "Kernel\Protocols") holds its number by
#       its line of the table
#
# Each fails configure, naming both units, when the id or number is another unit's; and when the
# unit or protocol has no line, or a line that gives another id or number. The table is read once
# a configure, and two lines that give one id or one number fail it as well, with one message
# that names both units and an id or number still free; the first line keeps what it gives, and
# the unit of the second is not blamed again for it. Configure goes on after such a failure, so
# that it names every collision at once, and then stops before it generates anything.
include_guard(GLOBAL)

set(CORVANTIS_IDS_TABLE ${CMAKE_CURRENT_LIST_DIR}/taken-ids.txt)

# _corvantis_shown(<variable> <path>): the path as a message shows it, from the source tree's
# root when it lies in the tree.
function(_corvantis_shown variable path)
  string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()

# _corvantis_number(<variable> <number>): a protocol number as one text for its value, in
# hexadecimal ("0x23" and "35" both give "0x23").
function(_corvantis_number variable number)
  math(EXPR value "${number}" OUTPUT_FORMAT HEXADECIMAL)
  string(TOUPPER "${value}" value)
  string(REPLACE "0X" "0x" value "${value}")
  set(${variable} ${value} PARENT_SCOPE)
endfunction()

# The table, into global properties: CORVANTIS_ID_<id> names the unit that holds each id (the
# first line that gives it), CORVANTIS_NUMBER_<number> the protocol and unit that hold each number
# ("<protocol> of <unit>") and CORVANTIS_NUMBER_PROTOCOL_<number> the protocol alone;
# CORVANTIS_UNIT_ID_<unit> and CORVANTIS_PROTOCOL_NUMBER_<protocol> give each unit's id and each
# protocol's number. CORVANTIS_ID_TWICE_<id> and CORVANTIS_NUMBER_TWICE_<number> list the units and
# protocols of later lines that give an id or a number again, which the table's message names.
function(_corvantis_read_ids)
  get_property(read GLOBAL PROPERTY CORVANTIS_IDS_READ)
  if(read)
    return()
  endif()
  set_property(GLOBAL PROPERTY CORVANTIS_IDS_READ TRUE)
  # An edit of the table configures again, so that every unit is checked anew.
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVANTIS_IDS_TABLE})
  endif()
  _corvantis_shown(table ${CORVANTIS_IDS_TABLE})
  file(STRINGS ${CORVANTIS_IDS_TABLE} lines REGEX "^[^#]")
  set(twice_ids)
  set(twice_numbers)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ ]+) +([^ ]+) +([^ ]+) +([^ ]+) *$")
      message(SEND_ERROR "${table}: a line of other than four columns (unit, "
                         "build-target id, protocol, number): '${line}'")
      continue()
    endif()
    set(unit ${CMAKE_MATCH_1})
    set(id ${CMAKE_MATCH_2})
    set(protocol ${CMAKE_MATCH_3})
    set(number ${CMAKE_MATCH_4})
    if(NOT id STREQUAL "-")
      if(NOT id MATCHES "^t[0-9][0-9][0-9][0-9]$")
        message(SEND_ERROR "${table}: ${unit}'s build-target id '${id}' is not \"t\" and four digits")
      endif()
      get_property(holder GLOBAL PROPERTY CORVANTIS_ID_${id})
      if(holder)
        list(APPEND twice_ids "${id}|${holder}|${unit}")
        set_property(GLOBAL APPEND PROPERTY CORVANTIS_ID_TWICE_${id} ${unit})
      else()
        set_property(GLOBAL PROPERTY CORVANTIS_ID_${id} ${unit})
      endif()
      set_property(GLOBAL PROPERTY CORVANTIS_UNIT_ID_${unit} ${id})
    endif()
    if(NOT protocol STREQUAL "-")
      _corvantis_number(value ${number})
      get_property(holder GLOBAL PROPERTY CORVANTIS_NUMBER_${value})
      if(holder)
        list(APPEND twice_numbers "${value}|${number}|${holder}|${protocol}|${unit}")
        set_property(GLOBAL APPEND PROPERTY CORVANTIS_NUMBER_TWICE_${value} ${protocol})
      else()
        set_property(GLOBAL PROPERTY CORVANTIS_NUMBER_${value} "${protocol} of ${unit}")
        set_property(GLOBAL PROPERTY CORVANTIS_NUMBER_PROTOCOL_${value} ${protocol})
      endif()
      set_property(GLOBAL PROPERTY CORVANTIS_PROTOCOL_NUMBER_${protocol} ${value})
    endif()
  endforeach()
  # Named once the whole table is read, so that the free one named is free of every line.
  foreach(twice IN LISTS twice_ids)
    string(REPLACE "|" ";" twice "${twice}")
    list(GET twice 0 id)
    list(GET twice 1 holder)
    list(GET twice 2 unit)
    _corvantis_free_id(free ${id})
    message(SEND_ERROR "${table} gives the build-target id ${id} to both ${holder} and ${unit}: "
                       "give ${unit} a free one, such as ${free}")
  endforeach()
  foreach(twice IN LISTS twice_numbers)
    string(REPLACE "|" ";" twice "${twice}")
    list(GET twice 0 value)
    list(GET twice 1 number)
    list(GET twice 2 holder)
    list(GET twice 3 protocol)
    list(GET twice 4 unit)
    _corvantis_free_number(free ${value})
    message(SEND_ERROR "${table} gives the protocol number ${number} to both ${holder} and ${protocol} of "
                       "${unit}: give ${protocol} a free one, such as ${free}")
  endforeach()
endfunction()

# _corvantis_free_id(<variable> <id>): the first build-target id after <id> that no line of the
# table gives, counting on from t0001 past t9999; empty when all are taken.
function(_corvantis_free_id variable id)
  set(start 0)
  if(id MATCHES "^t0*([0-9]+)$")
    set(start ${CMAKE_MATCH_1})
  endif()
  foreach(step RANGE 1 9999)
    math(EXPR candidate "(${start} + ${step} - 1) % 9999 + 1")
    string(LENGTH "${candidate}" length)
    math(EXPR pad "4 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    get_property(holder GLOBAL PROPERTY CORVANTIS_ID_t${zeros}${candidate})
    if(NOT holder)
      set(${variable} t${zeros}${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# _corvantis_free_number(<variable> <number>): the first protocol number after <number> (as
# _corvantis_number writes it) that no line of the table gives, counting on from 0 past 0xFFFF.
function(_corvantis_free_number variable number)
  math(EXPR start "${number}")
  foreach(step RANGE 1 65536)
    math(EXPR candidate "(${start} + ${step}) % 65536")
    _corvantis_number(candidate ${candidate})
    get_property(holder GLOBAL PROPERTY CORVANTIS_NUMBER_${candidate})
    if(NOT holder)
      set(${variable} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# _corvantis_judge(<said> <name> <value> <holder> <taken> <own> <table>): fails configure when
# the <value> of <name> that <said> tells of is <taken> by <holder>, when <name> has no line
# (<own> is empty), or when its line gives another value.
function(_corvantis_judge said name value holder taken own table)
  if(taken)
    set(remedy "take a free one and add a line for ${name}")
    if(own)
      set(remedy "its own line there gives ${own}")
    endif()
    message(SEND_ERROR "${said}, which ${holder} holds (${table}): ${remedy}")
  elseif(NOT own)
    message(SEND_ERROR "${said}, and ${name} has no line in ${table}: add one")
  elseif(NOT own STREQUAL value)
    message(SEND_ERROR "${said}, which is not its own: ${table} gives ${own}")
  endif()
endfunction()

function(corvantis_check_target_id unit id metadata)
  _corvantis_read_ids()
  # The table's own message has named this unit and the one that holds the id.
  get_property(twice GLOBAL PROPERTY CORVANTIS_ID_TWICE_${id})
  if(unit IN_LIST twice)
    return()
  endif()
  _corvantis_shown(table ${CORVANTIS_IDS_TABLE})
  _corvantis_shown(metadata ${metadata})
  get_property(holder GLOBAL PROPERTY CORVANTIS_ID_${id})
  get_property(own GLOBAL PROPERTY CORVANTIS_UNIT_ID_${unit})
  set(taken FALSE)
  if(holder AND NOT holder STREQUAL unit)
    set(taken TRUE)
  endif()
  _corvantis_judge("${unit} (${metadata}) gives the build-target id ${id}" ${unit} ${id} "${holder}" ${taken}
    "${own}" ${table})
endfunction()

function(corvantis_check_protocol_numbers description)
  _corvantis_read_ids()
  file(STRINGS ${description} lines ENCODING UTF-8 REGEX "^[^ ;]")
  _corvantis_shown(table ${CORVANTIS_IDS_TABLE})
  _corvantis_shown(description ${description})
  set(root)
  set(package)
  foreach(line IN LISTS lines)
    if(line MATCHES "^<root>: *(.*)$")
      set(root "${CMAKE_MATCH_1}")
    elseif(root STREQUAL "Corvantis\\Images" AND NOT package AND line MATCHES "^([^ :]+)")
      set(package ${CMAKE_MATCH_1})
    elseif(root MATCHES "^Kernel[\\/]Protocols$" AND line MATCHES "^([^ :]+) *: *([0-9][0-9A-Fa-fxX]*)")
      set(protocol ${CMAKE_MATCH_1})
      _corvantis_number(number ${CMAKE_MATCH_2})
      if(package)
        set(whose "${protocol} of ${package}")
      else()
        set(whose "${protocol}")
      endif()
      get_property(twice GLOBAL PROPERTY CORVANTIS_NUMBER_TWICE_${number})
      if(protocol IN_LIST twice)
        continue()  # the table's own message has named it and the one that holds the number
      endif()
      get_property(holder GLOBAL PROPERTY CORVANTIS_NUMBER_${number})
      get_property(holding GLOBAL PROPERTY CORVANTIS_NUMBER_PROTOCOL_${number})
      get_property(own GLOBAL PROPERTY CORVANTIS_PROTOCOL_NUMBER_${protocol})
      set(taken FALSE)
      if(holder AND NOT holding STREQUAL protocol)
        set(taken TRUE)
      endif()
      _corvantis_judge("${description} numbers the protocol ${whose} ${number}" ${protocol} ${number}
        "${holder}" ${taken} "${own}" ${table})
    endif()
  endforeach()
endfunction()
