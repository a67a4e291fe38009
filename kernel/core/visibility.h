#pragma once

// What a library of the system shows to the other libraries of the process. Every target is
// compiled with hidden visibility (cmake/CorvantisTargets.cmake), so the framework code that each
// unit compiles in stays the unit's own, and a call in a unit never lands in another unit's copy
// of it. Three kinds of name are shown, each marked where it is declared:
//
//   CORVANTIS_EXPORT        a unit's entry points, which the kernel (or the console host) finds
//                           by name: QueryVendorMetaData, CreateInstance, ApiEndpoint, the
//                           metadata and the watermark, and the kernel's own exports.
//   CORVANTIS_SHARED_TYPE   a type whose run-time type information crosses from one unit into
//                           another: the exception classes, caught by type wherever they are
//                           thrown, and the interfaces that one unit's dynamic_cast asks of
//                           another unit's object.
//   CORVANTIS_PROCESS_WIDE  what must be one per process (the registry's lock, the shared values,
//                           the message blocks' pools, the platform's handles): defined only in
//                           the kernel library, which every unit is linked against, and reached
//                           there; a program that runs without the kernel library (the console
//                           host, the metadata build tool) compiles its own. The sources that
//                           define them are named in the build (PROCESS_WIDE of
//                           corvantis_kernel_layer, or corvantis_process_wide_library) and kept
//                           out of the libraries that units link.
//
// g++ gives the explicit specializations of a function template default visibility, whatever
// -fvisibility says; CORVANTIS_LOCAL on the template's declaration keeps them the library's own.
//
// The check cmake/CheckUnitExports.cmake holds every unit to this list.

#define CORVANTIS_EXPORT __attribute__((visibility("default")))
#define CORVANTIS_SHARED_TYPE __attribute__((visibility("default")))
#define CORVANTIS_PROCESS_WIDE __attribute__((visibility("default")))
#define CORVANTIS_LOCAL __attribute__((visibility("hidden")))
