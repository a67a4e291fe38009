# The kernel's layers, lowest first: each folder of kernel/ is a library of its own that builds
# on the layers it names and on nothing above them. A source joins its folder's layer by lying
# in it.
#
#   core       values, reference counting, exceptions, locks, texts and paths
#   registry   the registry tree and the whole-file access it loads from
#   formats    the TreeText and Ybc readers and writers of registry trees
#   messages   messages, filters and the kernel protocol's texts
#   expressions the expression functions and value tests that the engine and the tester share
#   api        the interfaces between the kernel, its host and the modules (headers)
#   unit       unit packaging: embedded metadata, vendor sources, watermarks
#   objects    the bus object driven by its state machine, which the kernel's player and the
#              module base build on (headers)
#   engine     the state-machine engine and its declarative handlers
#   inbox      the rooms of an object's inbox: the senders' arrival list, the worker's priority
#              inbox with its filters' memories, the worker's parking, the inbox filter value
#   runtime    buses, receiver threads, the factory, the application host, the kernel object
#
# Two builds read this list, each with a corvantis_kernel_layer of its own: the project's
# (cmake/CorvantisLibrary.cmake, which also has the linker hold each layer to what it names)
# and the fuzzers' (fuzz/CMakeLists.txt). A layer's PROCESS_WIDE sources define what is one per
# process (kernel/core/visibility.h): the project builds them into the kernel library alone,
# the fuzzers, programs of their own, into each fuzzer. The regular-expression engine behind
# kernel/core/wholematch.h keeps its matcher's backtracking state on the heap and stops at the
# limits it is given.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8 libpcre2-32)

corvantis_kernel_layer(core LINK Threads::Threads ${CMAKE_DL_LIBS} PRIVATE_LINK PkgConfig::PCRE2
  PROCESS_WIDE exceptions.cpp sharedholders.cpp cpucrowding.cpp)
corvantis_kernel_layer(registry DEPENDS core PROCESS_WIDE registrylock.cpp registrychanges.cpp)
corvantis_kernel_layer(formats DEPENDS core registry PROCESS_WIDE sharedvalues.cpp)
# The protocol headers, in the form the protocol header generator writes them: included by
# their bare names (as they include each other) from a system path, since their text is the
# generator's and not held to this repository's warnings.
corvantis_kernel_layer(messages DEPENDS core SYSTEM_INCLUDE protocols PROCESS_WIDE messageblocks.cpp)
corvantis_kernel_layer(expressions DEPENDS core messages)
corvantis_kernel_layer(api DEPENDS core)
corvantis_kernel_layer(unit DEPENDS core registry formats api)
corvantis_kernel_layer(objects DEPENDS core registry messages api unit)
corvantis_kernel_layer(engine DEPENDS core registry messages expressions api)
corvantis_kernel_layer(inbox DEPENDS core messages)
corvantis_kernel_layer(runtime DEPENDS core registry formats messages api unit objects engine inbox)
