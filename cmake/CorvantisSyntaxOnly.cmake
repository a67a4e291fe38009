# A build that only checks the code (the `clang` preset): with CORVANTIS_SYNTAX_ONLY every
# source is compiled with -fsyntax-only, so the compiler parses it, instantiates its templates
# and reports its diagnostics (-Wthread-safety among them), but generates no code. The object
# files, libraries and programs are empty stand-ins, so that every target builds in its usual
# order, and the metadata build tool is not run (cmake/CorvantisMetadata.cmake): nothing such
# a build makes can be run.
#
# Included from the top-level list, so the rules below hold in every directory.
option(CORVANTIS_SYNTAX_ONLY "Compile every source for its diagnostics only: no code, nothing linked or run" OFF)

if(CORVANTIS_SYNTAX_ONLY)
  if(CORVANTIS_BUILD_TESTS)
    # The test fixtures are made by running what the build makes.
    message(FATAL_ERROR "CORVANTIS_SYNTAX_ONLY checks the code without the tests: configure it with "
                        "CORVANTIS_BUILD_TESTS=OFF")
  endif()
  set(stand_in "${CMAKE_COMMAND} -E touch <TARGET>")
  foreach(lang C CXX)
    # -fsyntax-only stands before the flags: the precompiled headers' own source adds
    # "-Xclang -emit-pch" among them and the later of the two actions wins, so that source
    # alone is compiled in full, into the set that the others then read. The output is named
    # to the compiler proper, since the driver passes none on with -fsyntax-only.
    set(CMAKE_${lang}_COMPILE_OBJECT
      "<CMAKE_${lang}_COMPILER> <DEFINES> <INCLUDES> -fsyntax-only <FLAGS> -Xclang -o -Xclang <OBJECT> <SOURCE>"
      "${CMAKE_COMMAND} -E touch <OBJECT>")
    set(CMAKE_${lang}_CREATE_STATIC_LIBRARY ${stand_in})
    set(CMAKE_${lang}_ARCHIVE_CREATE ${stand_in})
    set(CMAKE_${lang}_ARCHIVE_APPEND ${stand_in})
    set(CMAKE_${lang}_ARCHIVE_FINISH "")
    set(CMAKE_${lang}_CREATE_SHARED_LIBRARY ${stand_in})
    set(CMAKE_${lang}_CREATE_SHARED_MODULE ${stand_in})
    set(CMAKE_${lang}_LINK_EXECUTABLE ${stand_in})
  endforeach()
  unset(stand_in)
endif()
