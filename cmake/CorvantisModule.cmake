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
#   metadata/<Unit.Name>.ytx       the unit's TreeText metadata, compiled to Ybc and embedded
#   tests/*.cpp                    the module's GoogleTest cases, in the program <target>_tests
# and makes the unit library <Unit.Name>.so in the output folder. LINK libraries join the
# core library publicly; the test program links the test-support library (testing/) and the
# TEST_LINK libraries. The protocol packages
# (protocols/) are built before the unit, so a unit that names them among its dependencies
# always finds them beside itself; TEST_DEPENDS names further targets the tests need built.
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
  corvantis_embed_metadata(${target} ${metadata})
  add_dependencies(${target} corvantis_protocol_packages)
endfunction()
