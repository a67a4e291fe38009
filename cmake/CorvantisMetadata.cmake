include(${CMAKE_CURRENT_LIST_DIR}/CorvantisIds.cmake)

# The metadata check. The build checks the metadata of every unit of the tree as it compiles
# it (tools/ybcc/metadatacheck.h): the state machines against the protocols and handlers that
# the unit loads, the protocol descriptions against the keys that their readers read, the
# quoted texts for a quote left open. A fault stops the build, named as
# "<file>:<line>: error: <key>: ...". The units a unit depends on are found by name in the unit
# index, ${CMAKE_BINARY_DIR}/corvantis-units.txt, which lists every unit source that these
# functions compile with the check (a unit's name is its file's name without ".ytx"); it is
# written once the whole tree is configured, and rewritten only when it changes. Each check
# names the sources it read in a depfile, so that an edit of a protocol checks its users
# again.
set(CORVANTIS_UNIT_INDEX ${CMAKE_BINARY_DIR}/corvantis-units.txt)

# _corvantis_unit_name(<variable> <source.ytx>): the unit a source describes, by its file
# name. Names hold dots, so only the last extension is taken off.
function(_corvantis_unit_name variable source)
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE "\\.ytx$" "" name ${name})
  set(${variable} ${name} PARENT_SCOPE)
endfunction()

# A unit is one source: two sources of one name would leave the index to the last of them.
function(_corvantis_index_unit source)
  _corvantis_unit_name(name ${source})
  get_property(known GLOBAL PROPERTY CORVANTIS_UNIT_SOURCE_${name})
  if(known AND NOT known STREQUAL source)
    message(FATAL_ERROR "Two sources describe the unit ${name}: ${known} and ${source}. Rename one.")
  endif()
  if(NOT known)
    set_property(GLOBAL PROPERTY CORVANTIS_UNIT_SOURCE_${name} ${source})
    set_property(GLOBAL APPEND PROPERTY CORVANTIS_UNIT_SOURCES "${name}\t${source}")
  endif()
endfunction()

# Written as it is (a path may hold "@"), and replaced only when it changes.
function(_corvantis_write_unit_index)
  get_property(entries GLOBAL PROPERTY CORVANTIS_UNIT_SOURCES)
  list(JOIN entries "\n" text)
  file(WRITE ${CORVANTIS_UNIT_INDEX}.new "${text}\n")
  file(COPY_FILE ${CORVANTIS_UNIT_INDEX}.new ${CORVANTIS_UNIT_INDEX} ONLY_IF_DIFFERENT)
  file(REMOVE ${CORVANTIS_UNIT_INDEX}.new)
endfunction()
if(NOT CMAKE_SCRIPT_MODE_FILE AND NOT CORVANTIS_SYNTAX_ONLY)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _corvantis_write_unit_index)
endif()

# _corvantis_check_arguments(<variable> <depfile> <source>): the tool's arguments that check the
# source's metadata and write the sources it read to <depfile>, and enter the source in the unit
# index.
function(_corvantis_check_arguments variable depfile source)
  _corvantis_index_unit(${source})
  set(${variable} --check ${CORVANTIS_UNIT_INDEX} --depfile ${depfile} PARENT_SCOPE)
endfunction()

# Embedded unit metadata, built from TreeText at build time.
#
#   corvantis_embed_metadata(<target> <treetext-file> [RAW] [CHECK])
#
# Compiles <treetext-file> (relative paths are taken from the calling directory) with the
# metadata build tool into the unit's Ybc image and adds to <target> a generated C++ source
# that exports the image as `metadata` (unsigned char const[]) and its length as
# `metadata_size` (std::uint32_t const), both extern "C" with default visibility; declare
# them with kernel/unit/unitmetadata.h. The TreeText file is UTF-8 and its texts are stored as
# Windows-1251; RAW takes a file that is Windows-1251 already. CHECK checks the metadata first
# (the metadata check above) and makes the unit one that others may depend on: the units of the
# tree pass it, test fixtures whose metadata is wrong on purpose do not. The image is rebuilt
# whenever the file or the tool changes (with CHECK, or a source the check read); its path is
# in the target property CORVANTIS_METADATA_IMAGE. Call it from the directory that defines
# <target>. A syntax-only build (CORVANTIS_SYNTAX_ONLY) embeds nothing: the tool that compiles
# the image is itself only checked there.
function(corvantis_embed_metadata target treetext)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "RAW;CHECK" "" "")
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
  set(check)
  set(checked)
  set(checked_index)
  if(ARG_CHECK)
    _corvantis_check_arguments(check ${image}.d ${source})
    set(checked DEPFILE ${image}.d)
    set(checked_index ${CORVANTIS_UNIT_INDEX})
  endif()
  add_custom_command(
    OUTPUT ${image} ${cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND corvantis_ybcc ${raw} ${check} --ybc ${image} --cpp ${cpp} ${source}
    DEPENDS ${source} corvantis_ybcc ${checked_index}
    ${checked}
    COMMENT "Building the Ybc metadata of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()

# corvantis_ybc_images(<target> <what> <source.ytx>... [EXCLUDE_FROM_ALL]): checks each TreeText
# source (the metadata check above) and compiles it into <name>.ybc in the output folder, where
# the kernel's factory finds it, under one target built with everything (or, EXCLUDE_FROM_ALL,
# only when asked for). <what> names the kind of image in the build log. The number of every
# protocol a source describes must be its own in cmake/taken-ids.txt (cmake/CorvantisIds.cmake).
# A syntax-only build makes the target without images.
function(corvantis_ybc_images target what)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "EXCLUDE_FROM_ALL" "" "")
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    corvantis_check_protocol_numbers(${source})
  endforeach()
  if(CORVANTIS_SYNTAX_ONLY)
    add_custom_target(${target})
    return()
  endif()
  set(images)
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    _corvantis_unit_name(name ${source})
    set(image ${CORVANTIS_OUTPUT_DIR}/${name}.ybc)
    # The depfile stays in the build tree: the output folder holds deliverables only.
    set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${name}.ybc.d)
    _corvantis_check_arguments(check ${depfile} ${source})
    add_custom_command(
      OUTPUT ${image}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANTIS_OUTPUT_DIR}
      COMMAND corvantis_ybcc ${check} --ybc ${image} ${source}
      DEPENDS ${source} corvantis_ybcc ${CORVANTIS_UNIT_INDEX}
      DEPFILE ${depfile}
      COMMENT "Building the ${what} ${name}"
      VERBATIM)
    list(APPEND images ${image})
  endforeach()
  set(all ALL)
  if(ARG_EXCLUDE_FROM_ALL)
    set(all)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${images})
endfunction()
