#pragma once

// The test-support library (corvantis_testing), in one include. Every test program of a
// module links it (corvantis_module does so); kernel and module-base tests and the benchmarks
// link it too. Use these instead of writing a fake of your own; add here what a third test
// folder would otherwise copy. Everything is in Corvantis::Framework::Kernel::Testing.
//
// Running code without a kernel or a bus:
//   NullKernelApi          the kernel facade: a registry of its own, vendor data sources, a
//                          reflection when set; every other call null (or a logic_error)
//   RecordingDispatcher    an own send handle that keeps what is sent and lets a test wait
//   NullDispatcher         a send handle that keeps nothing (benchmarks)
//   RecordingMqController  a bus controller that records creations, child buses, observers
//                          and sends, and lets objects leave or types fail
//   NullMachineContext     the owner of a state machine started without a bus object
//
// Running code on a real bus (new MessageBus(factory, ids) or a Dispatcher):
//   RecordingObject        a peer or master that keeps what it gets; owner of a child bus
//   MachineObject          an object driven by a declarative machine, logging transitions
//   MachineFactory         the bus's factory of machine objects, with makers for other types
//   CountingIds            the bus's source of addresses: "1", "2", ... (or a prefix)
//   BusLog                 the lines objects write as they work, for a test to wait on
//   InProcessUnit          a unit the test program serves itself, for the standard factory
//
// Registries and small pieces:
//   MergeTreeText, RegistryFromTreeText, LoadProtocolPackage, ReflectedRegistry
//                          registries from TreeText texts and compiled protocol packages
//   HangGuard, NewMessage, NewFilter, RefCount
//                          the one time limit of every wait, and one-call helpers
//   Arguments              argv as the console host hands it over (testing/programarguments.h)
//
// Files that misbehave, each a header of its own that this one does not include:
//   NamedPipe              a pipe nobody writes to, for readers that must refuse it at once
//                          (testing/namedpipe.h)
//   ShortWrites, SmallDisk a platform object whose writes run out of space, and a small
//                          tmpfs to fill (testing/shortwrites.h; needs corvantis_platform)
//   FolderSnapshot         everything below a folder, links not followed, to compare before
//                          and after a request (testing/foldersnapshot.h)
//   ExpectNullArgumentsRefused
//                          the null streams, paths and modes that every file-access object
//                          refuses (testing/nullstreams.h; uses GoogleTest)
//
// The real kernel and real modules, each a header of its own that this one does not include:
//   LoadedKernel           the kernel library loaded from the output folder and entered
//                          through its exports (testing/loadedkernel.h)
//   ModuleBusTest          a module made by the kernel's factory, on a bus beside a peer and
//                          a master (testing/modulebus.h)
//   InterceptorBusTest     an interceptor module installed by a stand-in tester
//                          (testing/interceptorbus.h)
//
// Threading: each header states its own contract; every fake may be used from any thread.

#include "testing/basics.h"
#include "testing/buslog.h"
#include "testing/countingids.h"
#include "testing/inprocessunit.h"
#include "testing/machinefactory.h"
#include "testing/machineobject.h"
#include "testing/nullkernelapi.h"
#include "testing/nullmachinecontext.h"
#include "testing/recordingmqcontroller.h"
#include "testing/recordingobject.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"
