# A fake prefix for the tests that take something away from the machine: links to the
# machine's own files, of which a test then removes the ones it hides.
#
#   fake_prefix_links(<folder> <entry>...)   a link in <folder> to each entry, the first of a
#                                            name winning
#   fake_prefix_programs(<folder>)           a link in <folder> to each program on PATH, as PATH
#                                            would find it
include_guard(GLOBAL)

function(fake_prefix_links folder)
  file(MAKE_DIRECTORY ${folder})
  foreach(entry IN LISTS ARGN)
    get_filename_component(name ${entry} NAME)
    if(NOT EXISTS ${folder}/${name} AND NOT IS_SYMLINK ${folder}/${name})
      file(CREATE_LINK ${entry} ${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(fake_prefix_programs folder)
  string(REPLACE ":" ";" path "$ENV{PATH}")
  foreach(searched IN LISTS path)
    # Not "[", which a CMake list cannot hold.
    file(GLOB programs LIST_DIRECTORIES true ${searched}/[A-Za-z0-9_]*)
    fake_prefix_links(${folder} ${programs})
  endforeach()
endfunction()
