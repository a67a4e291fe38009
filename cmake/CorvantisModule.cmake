include(${CMAKE_CURRENT_LIST_DIR}/CorvantisIds.cmake)

# One way to build a plug-in module.
#
#   corvantis_module(<target> UNIT <Unit.Name>
#                    [LINK <library>...] [TEST_LINK <library>...] [TEST_DEPENDS <target>...])
#
# Called from modules/<folder>/CMakeLists.txt with the target named after the folder
# (corvantis_<folder>), it expects the folder's usual shape:
#   exports.cpp                    the unit's exported entry points (see modulebase/moduleexports.h)
#   *.cpp                          the module's code, kept in the static library <target>_core
#                                  (corvantis_library) so that its tests link the very same code
#   metadata/<Unit.Name>.ytx       the unit's TreeText metadata, checked, compiled to Ybc and
#                                  embedded (corvantis_embed_metadata ... CHECK)
#   tests/*.cpp                    the module's GoogleTest cases, in the program <target>_tests
# and makes the unit library <Unit.Name>.so in the output folder. LINK libraries join the
# core library publicly; the test program links the test-support library (testing/) and the
# TEST_LINK libraries. The protocol packages
# (protocols/) are built before the unit, so a unit that names them among its dependencies
# always finds them beside itself; TEST_DEPENDS names further targets the tests need built.
#
# The module's build-target id is the Goal of its image record in the metadata; exports.cpp
# reads it as CORVANTIS_MODULE_TARGET_ID (see corvantis_module_target_id). The id, and the number
# of any protocol the metadata describes, must be the unit's own in cmake/taken-ids.txt
# (cmake/CorvantisIds.cmake).
function(corvantis_module target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "UNIT" "LINK;TEST_LINK;TEST_DEPENDS")
  if(NOT ARG_UNIT)
    message(FATAL_ERROR "corvantis_module(${target}): UNIT <Unit.Name> is required")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(folder ${dir} NAME)
  if(NOT target STREQUAL "corvantis_${folder}")
    message(FATAL_ERROR "corvantis_module(${target}): the module of modules/${folder}/ is corvantis_${folder}")
  endif()
  set(metadata ${dir}/metadata/${ARG_UNIT}.ytx)

  corvantis_library(${target}_core EXCLUDE exports.cpp
    LINK corvantis_modulebase corvantis_framework ${ARG_LINK}
    TESTS ${target}_tests
    TEST_LINK corvantis_testing ${ARG_TEST_LINK}
    TEST_DEPENDS ${target} ${ARG_TEST_DEPENDS})

  corvantis_unit_library(${target} ${ARG_UNIT} ${dir}/exports.cpp)
  target_link_libraries(${target} PRIVATE ${target}_core)
  corvantis_embed_metadata(${target} ${metadata} CHECK)
  # An edit of the metadata configures again, so that the id is read and checked anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metadata})
  corvantis_module_target_id(target_id ${metadata})
  corvantis_check_target_id(${ARG_UNIT} ${target_id} ${metadata})
  corvantis_check_protocol_numbers(${metadata})
  target_compile_definitions(${target} PRIVATE CORVANTIS_MODULE_TARGET_ID="${target_id}")
  add_dependencies(${target} corvantis_protocol_packages)
endfunction()

# corvantis_module_target_id(<variable> <metadata.ytx>): the module's build-target id, "t" and
# four digits, read from the one place that gives it: the Goal of the image record
# (Corvantis\Images). The version record (Corvantis\ImageInfo) repeats it, as its Goal and in
# the text of its Comments, for whoever reads the record; a repeat that disagrees, or an image
# record without the id, stops the configuration (cmake/tests/moduletargetid.cmake tries it).
function(corvantis_module_target_id variable metadata)
  file(STRINGS ${metadata} lines ENCODING UTF-8 REGEX "^(<root>:|  Goal :|  Comments :)")
  set(root)
  set(id)
  set(repeats)
  foreach(line IN LISTS lines)
    if(line MATCHES "^<root>: *(.*)$")
      set(root "${CMAKE_MATCH_1}")
    elseif(root STREQUAL "Corvantis\\Images" AND line MATCHES "^  Goal : \"([^\"]*)\"")
      if(id)
        message(FATAL_ERROR "${metadata}: the image record gives Goal twice")
      endif()
      set(id "${CMAKE_MATCH_1}")
    elseif(root STREQUAL "Corvantis\\ImageInfo" AND line MATCHES "^  Goal : \"([^\"]*)\"")
      list(APPEND repeats "${CMAKE_MATCH_1}")
    elseif(root STREQUAL "Corvantis\\ImageInfo")
      string(REGEX MATCHALL "t[0-9][0-9][0-9][0-9]" mentioned "${line}")
      list(APPEND repeats ${mentioned})
    endif()
  endforeach()
  if(NOT id MATCHES "^t[0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "${metadata}: the image record (Corvantis\\Images) gives no build-target id "
                        "as its Goal (\"t\" and four digits): '${id}'")
  endif()
  foreach(repeat IN LISTS repeats)
    if(NOT repeat STREQUAL id)
      message(FATAL_ERROR "${metadata}: the version record (Corvantis\\ImageInfo) names the "
                          "build-target id ${repeat}, the image record's Goal is ${id}")
    endif()
  endforeach()
  set(${variable} ${id} PARENT_SCOPE)
endfunction()
