# One way to build a plug-in module.
#
#   corvantis_module(<target> UNIT <Unit.Name>
#                    [LINK <library>...] [TEST_LINK <library>...] [TEST_DEPENDS <target>...])
#
# Called from modules/<folder>/CMakeLists.txt, it expects the folder's usual shape:
#   exports.cpp                    the unit's exported entry points (see modulebase/moduleexports.h)
#   *.cpp                          the module's code, kept in the static library <target>_core so
#                                  that its tests link the very same code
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

  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(REMOVE_ITEM sources ${dir}/exports.cpp)
  if(NOT sources)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_core_empty.cpp "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_core_empty.cpp)
  endif()
  add_library(${target}_core STATIC ${sources})
  corvantis_defaults(${target}_core)
  target_link_libraries(${target}_core PUBLIC corvantis_modulebase corvantis_framework ${ARG_LINK})

  corvantis_unit_library(${target} ${ARG_UNIT} ${dir}/exports.cpp)
  target_link_libraries(${target} PRIVATE ${target}_core)
  corvantis_embed_metadata(${target} ${dir}/metadata/${ARG_UNIT}.ytx)
  add_dependencies(${target} corvantis_protocol_packages)

  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(CORVANTIS_BUILD_TESTS AND tests)
    corvantis_test(${target}_tests ${tests})
    target_link_libraries(${target}_tests PRIVATE ${target}_core corvantis_testing ${ARG_TEST_LINK})
    add_dependencies(${target}_tests ${target} ${ARG_TEST_DEPENDS})
  endif()
endfunction()
