# The names that a unit library shows the rest of the process (kernel/core/visibility.h), listed
# once: the link of every unit keeps to this list (a version script, corvantis_unit_exports),
# and the test UnitExports (cmake/CheckUnitExports.cmake) fails on any other name that a
# deliverable exports. An entry is a shell-style pattern (* and ?) over the name as `nm -DC`
# prints it.
#
# Compiling with hidden visibility is not enough on its own: the standard library's templates
# are declared with default visibility, so each of their instances over types that are not
# hidden themselves (int, std::string, an interface pointer) would be exported by every unit
# that instantiates it, and a unit could bind its calls to another unit's copy.

# Every unit: the entry points that the kernel finds by name, its metadata and its watermark
# (g_<stem>_Watermark and <stem>_Watermark()).
set(CORVANTIS_UNIT_EXPORT_NAMES
  QueryVendorMetaData CreateInstance CreateInstanceEx ApiEndpoint metadata metadata_size
  "*_Watermark")

# The kernel library, besides: the console host's entry points, what is one per process
# (CORVANTIS_PROCESS_WIDE), and the run-time type information of the types that cross from unit
# to unit (CORVANTIS_SHARED_TYPE: the interfaces and the exception classes, with the members of
# the latter).
set(CORVANTIS_KERNEL_EXPORT_NAMES
  LoadKernelApi UnloadKernelApi
  "Corvantis::Framework::Kernel::RegistryMutex()"
  "Corvantis::Framework::Kernel::RegistryChanges()"
  "Corvantis::Framework::Kernel::TreeTextSharedValues()"
  "Corvantis::Framework::Kernel::SharedInteger(int)"
  "Corvantis::Framework::Kernel::Variant::HolderFactory::*"
  "Corvantis::Framework::Kernel::Message::operator new(*)"
  "Corvantis::Framework::Kernel::Message::operator delete(void*)"
  "Corvantis::Framework::Kernel::Message::Slots::*"
  "Corvantis::Framework::Kernel::PlatformHandles::*"
  "Corvantis::Framework::Kernel::IsCpuCrowded(*)"
  "Corvantis::Framework::Kernel::NoteCpuCrowded(*)"
  "Corvantis::Framework::Kernel::*Exception::*")
foreach(kind "typeinfo for" "typeinfo name for" "vtable for")
  list(APPEND CORVANTIS_KERNEL_EXPORT_NAMES "${kind} Corvantis::Framework::Kernel::I*"
    "${kind} Corvantis::Framework::Kernel::*Exception")
endforeach()

# A sanitized build: the hooks that the sanitizer's instrumentation adds to every library.
set(CORVANTIS_SANITIZER_EXPORT_NAMES
  "__asan_*" "___asan_*" "__odr_asan*" "__ubsan_*" "__tsan_*" "__lsan_*" "__sanitizer_*")

# corvantis_unit_export_patterns(<variable> KERNEL|UNIT [<pattern>...]): the patterns that a unit
# (or the kernel) may export, with the given further ones.
function(corvantis_unit_export_patterns variable kind)
  set(patterns ${CORVANTIS_UNIT_EXPORT_NAMES} ${CORVANTIS_SANITIZER_EXPORT_NAMES} ${ARGN})
  if(kind STREQUAL "KERNEL")
    list(APPEND patterns ${CORVANTIS_KERNEL_EXPORT_NAMES})
  elseif(NOT kind STREQUAL "UNIT")
    message(FATAL_ERROR "corvantis_unit_export_patterns: KERNEL or UNIT, not ${kind}")
  endif()
  set(${variable} ${patterns} PARENT_SCOPE)
endfunction()

# corvantis_unit_exports(<target> KERNEL|UNIT [<pattern>...]): <target> is linked with a version
# script that exports the names of the patterns and makes every other name local.
function(corvantis_unit_exports target kind)
  corvantis_unit_export_patterns(patterns ${kind} ${ARGN})
  set(c_names)
  set(cxx_names)
  foreach(pattern ${patterns})
    # A C++ name has a scope or an argument list; the linker matches those against the
    # demangled name. Its version scripts take a bare pattern of a restricted alphabet only
    # (a quoted one is no pattern), so every other character stands as "?".
    if(pattern MATCHES "[:( ]")
      string(REGEX REPLACE "[^A-Za-z0-9_:.$*?]" "?" pattern "${pattern}")
      string(APPEND cxx_names "      ${pattern};\n")
    else()
      string(APPEND c_names "    ${pattern};\n")
    endif()
  endforeach()
  if(cxx_names)
    set(cxx_names "    extern \"C++\" {\n${cxx_names}    };\n")
  endif()
  set(script ${CMAKE_BINARY_DIR}/exports/${target}.map)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n${c_names}${cxx_names}  local: *;\n};\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# The test UnitExports: the kernel and every unit in the output folder (which holds deliverables
# only) keep to the list.
function(corvantis_unit_exports_test)
  add_test(NAME UnitExports COMMAND ${CMAKE_COMMAND} -D NM=${CMAKE_NM}
    -D KERNEL=$<TARGET_FILE:corvantis_kernel> -D OUTPUT_DIR=${CORVANTIS_OUTPUT_DIR}
    -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckUnitExports.cmake)
endfunction()
