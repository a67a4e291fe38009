# End-to-end test programs, which run the console host as a child process, and the fixture
# folders that some of them run it from.
#
#   corvantis_e2e_test(<target> <source>... [DEPENDS <target>...])
#
# A test program that runs the console host from the output folder. It sees the folder as
# CORVANTIS_OUTPUT_DIR and its own source folder as E2E_SOURCE_DIR (scripts, fixtures), links
# the program runner corvantis_hostrun (tests/hostrun.h), and is built after the deliverables
# every run needs (host, kernel, host object, protocol packages) and those it names.
function(corvantis_e2e_test target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS")
  corvantis_test(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE corvantis_hostrun)
  target_compile_definitions(${target} PRIVATE CORVANTIS_OUTPUT_DIR="${CORVANTIS_OUTPUT_DIR}"
    E2E_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(${target} corvantis_console_host corvantis_kernel corvantis_host
    corvantis_protocol_packages ${ARG_DEPENDS})
endfunction()

#   corvantis_fixture_folder(<target> <folder> DELIVERABLES <target>... PACKAGES <package>...
#                            [DEPENDS <file>...])
#
# The target <target>, built with everything, that copies the files of the DELIVERABLES targets
# and the compiled protocol packages PACKAGES (their names, Corvantis.Waymark.<protocol>) from
# the output folder into <folder>, so that a test runs them beside fixture units that the
# output folder must not hold. A copy is made again only when it differs; DEPENDS names
# further files to make first.
function(corvantis_fixture_folder target folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "DELIVERABLES;PACKAGES;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvantis_fixture_folder(${target}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(copies)
  foreach(deliverable ${ARG_DELIVERABLES})
    list(APPEND copies $<TARGET_FILE:${deliverable}>)
  endforeach()
  foreach(package ${ARG_PACKAGES})
    list(APPEND copies ${CORVANTIS_OUTPUT_DIR}/${package}.ybc)
  endforeach()
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${copies} ${folder}
    DEPENDS ${ARG_DEPENDS}
    COMMENT "Placing the deliverables into ${folder}"
    VERBATIM)
  add_dependencies(${target} ${ARG_DELIVERABLES} corvantis_protocol_packages)
endfunction()
