# One way to build a static library of the project and its unit tests.
#
#   corvantis_library(<target> [FOLDERS <folder>...] [EXCLUDE <file>...]
#                     [LINK <library>...] [PRIVATE_LINK <library>...]
#                     [TESTS <program>] [TEST_LINK <library>...] [TEST_DEPENDS <target>...]
#                     [NO_TESTS] [SINGLE_THREADED_TESTS])
#
# The library <target> is made of the *.cpp of the calling folder, or of the FOLDERS below it,
# less the EXCLUDE files (paths relative to the calling folder), and compiles with the project's
# settings (corvantis_defaults). LINK libraries join it publicly, PRIVATE_LINK libraries
# privately. A folder without sources still makes the library, empty, so that its users link.
#
# The tests/*.cpp below each of those folders make the GoogleTest program <program> (TESTS,
# <target>_tests unless named), which links <target> and the TEST_LINK libraries and is built
# after the TEST_DEPENDS targets. NO_TESTS leaves the tests to a program of their own made
# elsewhere; SINGLE_THREADED_TESTS leaves the program out of the build that keeps only the test
# programs that start threads (CORVANTIS_THREADED_TESTS_ONLY).
function(corvantis_library target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NO_TESTS;SINGLE_THREADED_TESTS" "TESTS"
    "FOLDERS;EXCLUDE;LINK;PRIVATE_LINK;TEST_LINK;TEST_DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvantis_library(${target}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS .)
  endif()
  set(source_globs)
  set(test_globs)
  foreach(folder ${ARG_FOLDERS})
    # Taken whole, so that the globbed paths are those that EXCLUDE names.
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${dir})
    list(APPEND source_globs ${folder}/*.cpp)
    list(APPEND test_globs ${folder}/tests/*.cpp)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${source_globs})
  foreach(excluded ${ARG_EXCLUDE})
    get_filename_component(path ${excluded} ABSOLUTE BASE_DIR ${dir})
    if(NOT path IN_LIST sources)
      message(FATAL_ERROR "corvantis_library(${target}): EXCLUDE ${excluded} is none of its sources")
    endif()
    list(REMOVE_ITEM sources ${path})
  endforeach()
  if(NOT sources)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "")
    set(sources ${empty})
  endif()
  add_library(${target} STATIC ${sources})
  corvantis_defaults(${target})
  target_link_libraries(${target} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})

  if(NOT CORVANTIS_BUILD_TESTS OR ARG_NO_TESTS)
    return()
  endif()
  if(ARG_SINGLE_THREADED_TESTS AND CORVANTIS_THREADED_TESTS_ONLY)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(NOT tests)
    return()
  endif()
  set(program ${target}_tests)
  if(ARG_TESTS)
    set(program ${ARG_TESTS})
  endif()
  corvantis_test(${program} ${tests})
  target_link_libraries(${program} PRIVATE ${target} ${ARG_TEST_LINK})
  if(ARG_TEST_DEPENDS)
    add_dependencies(${program} ${ARG_TEST_DEPENDS})
  endif()
endfunction()

# What must be one per process (kernel/core/visibility.h) lives in the kernel library, and the
# sources that define it are kept apart from the libraries that units compile in.
#
#   corvantis_process_wide_library(<target> SOURCES <source>... [LINK <library>...])
#
# makes the static library <target> of those sources, linking the LINK libraries. The kernel
# library takes every object of it and exports what it marks; a program that runs without the
# kernel library (the console host, the metadata build tool, a stand-in kernel) links it through
# corvantis_process_local and has a state of its own; every other target reaches the kernel's
# through corvantis_framework.
add_library(corvantis_process_local INTERFACE)
function(corvantis_process_wide_library target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINK")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "corvantis_process_wide_library(${target}): SOURCES expected, not ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  corvantis_defaults(${target})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  set_property(GLOBAL APPEND PROPERTY CORVANTIS_PROCESS_WIDE_LIBRARIES ${target})
  # Every object: the libraries it serves call it from objects that may come later on the line.
  set_property(TARGET corvantis_process_local APPEND PROPERTY INTERFACE_LINK_LIBRARIES
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  if(TARGET corvantis_kernel)
    corvantis_kernel_takes(${target})
  endif()
endfunction()

# The kernel library takes every object of <library> (made before the kernel or after).
function(corvantis_kernel_takes library)
  target_link_libraries(corvantis_kernel PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()

# Called once the kernel library is made: it takes the process-wide libraries made so far.
function(corvantis_kernel_takes_process_wide)
  get_property(libraries GLOBAL PROPERTY CORVANTIS_PROCESS_WIDE_LIBRARIES)
  foreach(library ${libraries})
    corvantis_kernel_takes(${library})
  endforeach()
endfunction()

# One layer of the kernel: a folder of kernel/ built as a library of its own.
#
#   corvantis_kernel_layer(<folder> [DEPENDS <layer>...] [LINK <library>...]
#                          [PRIVATE_LINK <library>...] [SYSTEM_INCLUDE <folder>...]
#                          [PROCESS_WIDE <source>...] [SOURCE_DIR <dir>] [EXCLUDE_FROM_ALL])
#
# The library corvantis_<folder> is made of the folder's sources (corvantis_library) and links
# the layers it DEPENDS on (their corvantis_<layer>) and the LINK libraries, and nothing else
# of the kernel. SYSTEM_INCLUDE folders (relative to the layer's folder's parent) are given to
# its users as system paths. The folder lies below the calling folder unless SOURCE_DIR names
# its parent. PROCESS_WIDE sources of the folder define what is one per process: they make
# corvantis_<folder>_processwide (corvantis_process_wide_library) instead. The list of layers is
# kernel/layers.cmake; their tests join kernel_tests.
#
# The layers are held by the linker: the shared library corvantis_<folder>_layercheck takes
# every object of the layer, and of the process-wide sources of the layer and of those it builds
# on, and may take no symbol that neither these nor what the layer links define
# (-Wl,--no-undefined), so a source that calls into a layer it does not depend on (an include of
# the wrong way) fails the build. EXCLUDE_FROM_ALL keeps both targets out of the build of everything (for a layer
# that a test builds).
function(corvantis_kernel_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "EXCLUDE_FROM_ALL" "SOURCE_DIR"
    "DEPENDS;LINK;PRIVATE_LINK;SYSTEM_INCLUDE;PROCESS_WIDE")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvantis_kernel_layer(${folder}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(target corvantis_${folder})
  set(parent ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SOURCE_DIR)
    set(parent ${ARG_SOURCE_DIR})
  endif()
  set(layers)
  # The objects of the process-wide sources of this layer and of those below it.
  set(process_wide_objects)
  foreach(layer ${ARG_DEPENDS})
    if(NOT TARGET corvantis_${layer})
      message(FATAL_ERROR "corvantis_kernel_layer(${folder}): the layer ${layer} it builds on comes later")
    endif()
    list(APPEND layers corvantis_${layer})
    get_target_property(objects corvantis_${layer} CORVANTIS_PROCESS_WIDE_OBJECTS)
    list(APPEND process_wide_objects ${objects})
  endforeach()
  set(process_wide)
  foreach(source ${ARG_PROCESS_WIDE})
    list(APPEND process_wide ${parent}/${folder}/${source})
  endforeach()
  corvantis_library(${target} FOLDERS ${parent}/${folder} EXCLUDE ${process_wide} LINK ${layers} ${ARG_LINK}
    PRIVATE_LINK ${ARG_PRIVATE_LINK} NO_TESTS)
  foreach(include ${ARG_SYSTEM_INCLUDE})
    target_include_directories(${target} SYSTEM PUBLIC ${parent}/${include})
  endforeach()
  if(process_wide)
    corvantis_process_wide_library(${target}_processwide SOURCES ${process_wide} LINK ${target})
    list(APPEND process_wide_objects $<TARGET_OBJECTS:${target}_processwide>)
  endif()
  list(REMOVE_DUPLICATES process_wide_objects)
  set_target_properties(${target} PROPERTIES CORVANTIS_PROCESS_WIDE_OBJECTS "${process_wide_objects}")

  set(check ${target}_layercheck)
  add_library(${check} SHARED $<TARGET_OBJECTS:${target}> ${process_wide_objects})
  target_link_libraries(${check} PRIVATE ${target})
  target_link_options(${check} PRIVATE -Wl,--no-undefined)
  set_target_properties(${check} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/layercheck)
  if(ARG_EXCLUDE_FROM_ALL)
    set_target_properties(${target} ${check} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
