include(${CMAKE_CURRENT_LIST_DIR}/CorvantisIds.cmake)

# Embedded unit metadata, built from TreeText at build time.
#
#   corvantis_embed_metadata(<target> <treetext-file> [RAW])
#
# Compiles <treetext-file> (relative paths are taken from the calling directory) with the
# metadata build tool into the unit's Ybc image and adds to <target> a generated C++ source
# that exports the image as `metadata` (unsigned char const[]) and its length as
# `metadata_size` (std::uint32_t const), both extern "C" with default visibility; declare
# them with kernel/unit/unitmetadata.h. The TreeText file is UTF-8 and its texts are stored as
# Windows-1251; RAW takes a file that is Windows-1251 already. The image is rebuilt whenever
# the file or the tool changes; its path is in the target property CORVANTIS_METADATA_IMAGE.
# Call it from the directory that defines <target>. A syntax-only build (CORVANTIS_SYNTAX_ONLY)
# embeds nothing: the tool that compiles the image is itself only checked there.
function(corvantis_embed_metadata target treetext)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "RAW" "" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvantis_embed_metadata: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(source ${treetext} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_metadata)
  set(image ${out_dir}/${target}.ybc)
  set(cpp ${out_dir}/${target}_metadata.cpp)
  set_target_properties(${target} PROPERTIES CORVANTIS_METADATA_IMAGE ${image})
  if(CORVANTIS_SYNTAX_ONLY)
    return()
  endif()
  set(raw)
  if(ARG_RAW)
    set(raw --raw)
  endif()
  add_custom_command(
    OUTPUT ${image} ${cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND corvantis_ybcc ${raw} --ybc ${image} --cpp ${cpp} ${source}
    DEPENDS ${source} corvantis_ybcc
    COMMENT "Building the Ybc metadata of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()

# corvantis_ybc_images(<target> <what> <source.ytx>...): compiles each TreeText source into
# <name>.ybc in the output folder, where the kernel's factory finds it, under one target built
# with everything. <what> names the kind of image in the build log. The number of every protocol
# a source describes must be its own in cmake/taken-ids.txt (cmake/CorvantisIds.cmake). A
# syntax-only build makes the target without images.
function(corvantis_ybc_images target what)
  foreach(source ${ARGN})
    corvantis_check_protocol_numbers(${source})
  endforeach()
  if(CORVANTIS_SYNTAX_ONLY)
    add_custom_target(${target})
    return()
  endif()
  set(images)
  foreach(source ${ARGN})
    # Names hold dots, so only the last extension is taken off.
    get_filename_component(name ${source} NAME)
    string(REGEX REPLACE "\\.ytx$" "" name ${name})
    set(image ${CORVANTIS_OUTPUT_DIR}/${name}.ybc)
    add_custom_command(
      OUTPUT ${image}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANTIS_OUTPUT_DIR}
      COMMAND corvantis_ybcc --ybc ${image} ${source}
      DEPENDS ${source} corvantis_ybcc
      COMMENT "Building the ${what} ${name}"
      VERBATIM)
    list(APPEND images ${image})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${images})
endfunction()
