// The kernel library as the console host and the units use it: loaded from the output
// folder, entered through its exports, running applications whose main objects are fixture
// units, and its facade's registry, reflection, metadata files, endpoint and Stop.

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kernel/api/istatemachine.h"
#include "kernel/core/exceptions.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/ioplatformapi.h"
#include "kernel/registry/registry.h"
#include "testing/basics.h"
#include "testing/countingids.h"
#include "testing/loadedkernel.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace Testing;

class KernelLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (char const* unit : {"/Fixture.Leaver.so", "/Fixture.Stayer.so"})
      KeepUnitMapped(std::string(BUS_FIXTURES_DIR) + unit);
    // Attach takes over the reference that the load hands out and adds none, which is why the test
    // below can count exactly two.
    api.Attach(library.load());
  }

  void TearDown() override {
    // Both pointers let go before the unload, so none is left to release an object after the
    // library has given up the kernel. Either may already be empty, as several tests never start a
    // host.
    host.Release();
    api.Release();
    library.unload();
  }

  // Starts an application in the fixture system root; the host, or null.
  void Start(std::vector<std::string> given) {
    // Holds the argument vector until Start returns, so the pointers stay valid for the whole
    // StartApplication call.
    Arguments arguments(std::move(given));
    SmartPointer<IFactory> factory;
    factory.Attach(api->GetStandardFactory());
    // Has to come before StartApplication, which already loads the main object's unit.
    factory->SetSystemRoot(BUS_FIXTURES_DIR);
    SmartPointer<CountingIds> ids;
    // Ids count up in order of creation, which lets a test predict the id of a child object.
    ids.Attach(new CountingIds());
    // When StartApplication throws, Attach is not reached and host keeps its earlier value, null
    // in a fresh test.
    host.Attach(api->StartApplication(factory, ids, arguments.Count(), arguments.Vector()));
  }

  std::string Text(char const* path) { return RegistryText(api, path); }

  // Declared before the two pointers, so it is destroyed after them.
  LoadedKernel library;
  SmartPointer<IKernelApi> api;
  SmartPointer<IApplicationHost> host;
};

// One command line and the texts expected under Kernel/Host/Environment once the application has
// ended.
struct RunCase {
  std::vector<std::string> arguments;
  char const* exitCode;
  char const* details;
  char const* child;
};

// All cases run on one loaded kernel, one after another.
TEST_F(KernelLibraryTest, RunsAnApplicationToItsEnd) {
  RunCase const cases[] = {
      {{"-host", "Fixture.Leaver"}, "0", "", "<none>"},
      {{"-host", "Fixture.Leaver", "-exit", "3", "-details", "x"}, "3", "x", "<none>"},
      // The main object is "1", its child bus "2", the child inside it "3".
      {{"-host", "Fixture.Leaver", "-child", "Fixture.Stayer"}, "0", "", "3"},
  };
  for (auto const& c : cases) {
    Start(c.arguments);
    ASSERT_TRUE(host);
    // The main object ends without a Terminate call, so the host must still count as started here
    // even if that object is already leaving.
    EXPECT_TRUE(host->GetIsStarted());
    // Without an argument the wait lasts until the application has ended; the exit code and
    // details are read only after it.
    host->WaitForExist();
    EXPECT_FALSE(host->GetIsStarted());
    EXPECT_EQ(Text("Kernel/Host/Environment/ExitCode"), c.exitCode);
    EXPECT_EQ(Text("Kernel/Host/Environment/ErrorDetails"), c.details);
    EXPECT_EQ(Text("Kernel/Host/Environment/Child"), c.child);
    EXPECT_EQ(Text("Kernel/Host/CommandLine/Options/host"), "Fixture.Leaver");
    // The unit's metadata and the package it depends on were merged.
    EXPECT_EQ(Text("Corvantis/Images/Fixture.Leaver/Version"), "1.0.0");
    // Only the presence of a value is checked, not its text.
    EXPECT_NE(Text("Kernel/Protocols/Kernel"), "<none>");
    host.Release();
    // Clears the registry, so the next case cannot pass on values left by this one, for example
    // exit code "3" from the second case.
    api->Stop();
  }
}

TEST_F(KernelLibraryTest, AMainObjectThatStaysEndsWhenTerminated) {
  Start({"-host", "Fixture.Stayer", "-exit", "4"});
  ASSERT_TRUE(host);
  // With an argument the wait gives up and returns true while the application still runs. Even 0
  // must report it as running.
  EXPECT_TRUE(host->WaitForExist(0));
  EXPECT_TRUE(host->WaitForExist(1));
  // The exit code is not in the registry before the end, although "-exit 4" was given at the
  // start.
  EXPECT_EQ(Text("Kernel/Host/Environment/ExitCode"), "<none>");
  host->Terminate();
  host->WaitForExist();
  EXPECT_FALSE(host->GetIsStarted());
  // Ending through Terminate still yields the code from the command line.
  EXPECT_EQ(Text("Kernel/Host/Environment/ExitCode"), "4");
}

TEST_F(KernelLibraryTest, AStartThatCannotCreateTheMainObjectFails) {
  try {
    Start({"-host", "Fixture.Missing"});
    // Reached only if Start returns normally; without it a missing exception would go unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (std::exception const& e) {
    EXPECT_STREQ(e.what(), "Не удалось загрузить модуль Fixture.Missing. Код проблемы 2.");
  }
  EXPECT_FALSE(host);
  // A start records its command line beside what an earlier start left; Stop clears it.
  api->Stop();
  // Without dash and value, "host" is still recorded as an option, with an empty text. It names no
  // main object, and the start gives null instead of throwing.
  Start({"host"});
  EXPECT_FALSE(host);
  EXPECT_EQ(Text("Kernel/Host/CommandLine/Options/host"), "");
}

// Linux lists one folder per thread of the process there; the entries "." and ".." are skipped.
// The result is 0 when the folder cannot be opened.
size_t ThreadCount() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// Every cycle loads the library, runs an application to its end and unloads again, so a thread
// left by any of these steps adds up over 200 cycles.
TEST_F(KernelLibraryTest, RepeatedStartAndStopLeavesNoThreadBehind) {
  // One cycle first, so that threads a runtime starts once and keeps (a sanitizer's own,
  // for one) are in the baseline.
  Start({"-host", "Fixture.Leaver"});
  ASSERT_TRUE(host);
  host->WaitForExist();
  host.Release();
  api.Release();
  library.unload();
  // Taken with the library unloaded, the same state in which the count is compared at the end.
  size_t const baseline = ThreadCount();
  for (int cycle = 0; cycle < 200; ++cycle) {
    api.Attach(library.load());
    // The code changes from one cycle to the next (cycle 6 gives 6, cycle 7 gives 0), so a value
    // left by the previous cycle would fail the check.
    Start({"-host", "Fixture.Leaver", "-exit", std::to_string(cycle % 7)});
    ASSERT_TRUE(host) << cycle;
    host->WaitForExist();
    ASSERT_EQ(Text("Kernel/Host/Environment/ExitCode"), std::to_string(cycle % 7)) << cycle;
    host.Release();
    api.Release();
    library.unload();
  }
  // Threads that ended themselves may still be on their way out.
  auto const giveUp = std::chrono::steady_clock::now() + HangGuard;
  while (ThreadCount() > baseline && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  // Fewer threads than the baseline are fine, since one counted there may have ended since.
  EXPECT_LE(ThreadCount(), baseline);
  // Restores what SetUp made, so TearDown finds a loaded kernel as after the other tests.
  api.Attach(library.load());
}

TEST_F(KernelLibraryTest, EveryLoadHandsOutTheOneKernelObject) {
  SmartPointer<IKernelApi> second;
  second.Attach(library.load());
  EXPECT_EQ(second, static_cast<IKernelApi*>(api));
  // While second is held the count would be 3.
  second.Release();
  // Only the library's own reference is left besides this test's.
  EXPECT_EQ(RefCount(api), 2);
}

// The first unload drops the kernel object; the second finds none and must return without effect.
// A later load then creates a new one.
TEST_F(KernelLibraryTest, UnloadWithoutAKernelDoesNothing) {
  api.Release();
  library.unload();
  library.unload();
  api.Attach(library.load());
  EXPECT_TRUE(api);
}

TEST_F(KernelLibraryTest, TheRegistryLivesUntilStop) {
  SmartPointer<IRegistry> first;
  first.Attach(api->GetRegistry());
  SmartPointer<IRegistry> again;
  again.Attach(api->GetRegistry());
  EXPECT_EQ(first, static_cast<IRegistry*>(again));
  Variant marker(1);
  SmartPointer<IRegistryKey> key;
  // The true asks for the key to be created, as the path does not exist yet.
  key.Attach(first->Open("Test/Marker", true));
  key->SetValue(&marker);
  key.Release();
  SmartPointer<IProtocolReflection> reflection;
  // Held across Stop, so a new reflector could not get the same address and pass the comparison by
  // chance.
  reflection.Attach(api->GetReflector());
  api->Stop();
  EXPECT_EQ(Text("Test/Marker"), "<none>");
  SmartPointer<IProtocolReflection> afterStop;
  afterStop.Attach(api->GetReflector());
  // Unlike the registry content, the reflector survives Stop as the same object.
  EXPECT_EQ(reflection, static_cast<IProtocolReflection*>(afterStop));
}

TEST_F(KernelLibraryTest, TheKernelsOwnMetadataComesFromQueryVendorMetaData) {
  SmartPointer<IVendorDataSource> source;
  // The handle is an arbitrary number: QueryVendorMetaData ignores its first parameter.
  source.Attach(library.query(reinterpret_cast<void*>(0x1234), api));
  ASSERT_TRUE(source);
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  std::vector<std::string> roots;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    // The root is copied into a string before hive gives up its reference at the end of the pass.
    roots.emplace_back(hive->GetRoot());
  }
  EXPECT_EQ(roots,
            (std::vector<std::string>{"Corvantis\\Images", "Corvantis\\Images", "Corvantis\\ImageInfo"}));
}

// A file-access object of the test's own, to see which object the kernel hands back.
class OwnFileAccess : public Exportable<Io::IIoPlatformApi> {
 public:
  // The tests compare only identity and reference counts, so no method here touches a file.
  // Opening reports an error and leaves a null file, and feof says the end is reached, so a read
  // loop would stop.
  int fopen_s(FILE** file, char const*, char const*) override {
    *file = nullptr;
    return 2;
  }
  unsigned int fread(void*, unsigned int, unsigned int, FILE*) override { return 0; }
  int feof(FILE*) override { return 1; }
  int fclose(FILE*) override { return 0; }
  int fseek(FILE*, long, int) override { return -1; }
  long ftell(FILE*) override { return -1; }
  void rewind(FILE*) override {}
  unsigned int fwrite(void const*, unsigned int, unsigned int, FILE*) override { return 0; }
  int fflush(FILE*) override { return 0; }
  FILE* _fsopen(char const*, char const*, int) override { return nullptr; }
  int _chdir(char const*) override { return -1; }
};

TEST_F(KernelLibraryTest, ApiEndpointSwapsTheFileAccessObjectForFileSystemOnly) {
  SmartPointer<OwnFileAccess> own;
  own.Attach(new OwnFileAccess());
  // Near misses in case and length: the id must match exactly.
  for (char const* other : {"filesystem", "FileSystemX", "File", "", "CommonApi"})
    EXPECT_EQ(library.endpoint(other, own), nullptr) << other;
  EXPECT_EQ(library.endpoint(nullptr, own), nullptr);
  // A refused id must not keep a reference to the object passed with it.
  EXPECT_EQ(RefCount(own), 1);

  SmartPointer<IExportable> previous;
  previous.Attach(library.endpoint("FileSystem", own));
  ASSERT_TRUE(previous);
  // One reference is the test's, the other the kernel's for the installed object.
  EXPECT_EQ(RefCount(own), 2);
  SmartPointer<IExportable> mine;
  // Null installs a new default object and hands back own together with the kernel's reference.
  mine.Attach(library.endpoint("FileSystem", nullptr));
  // Pointers to different bases of one object can differ, so own is converted through
  // IIoPlatformApi before the comparison.
  EXPECT_EQ(mine, static_cast<IExportable*>(static_cast<Io::IIoPlatformApi*>(own)));
  mine.Release();
  SmartPointer<IExportable> installedDefault;
  // Gets back the default that the previous null call installed, which shows that null never
  // leaves the kernel without an object.
  installedDefault.Attach(library.endpoint("FileSystem", nullptr));
  ASSERT_TRUE(installedDefault);
  EXPECT_NE(installedDefault, static_cast<IExportable*>(static_cast<Io::IIoPlatformApi*>(own)));

  // Stop lets go of an installed object and puts a default one in its place.
  installedDefault.Attach(library.endpoint("FileSystem", own));
  EXPECT_EQ(RefCount(own), 2);
  api->Stop();
  EXPECT_EQ(RefCount(own), 1);
  SmartPointer<IExportable> afterStop;
  afterStop.Attach(library.endpoint("FileSystem", nullptr));
  ASSERT_TRUE(afterStop);
  EXPECT_NE(afterStop, static_cast<IExportable*>(static_cast<Io::IIoPlatformApi*>(own)));
}

// Adds a parser shortcut and a temporary folder for the files that the tests write.
class KernelFilesTest : public KernelLibraryTest {
 protected:
  // The result owns the enumeration, so a call such as WriteTreeTextFile can take it as a
  // temporary, which lives until that call has returned.
  SmartPointer<IEnumeration<IRegistryHive*>> Parse(char const* text) {
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(api->ParseTreeText(text));
    return hives;
  }

  // Must stay declared before folder, which is initialized from it.
  TemporaryFolder const files{"kernelfiles"};
  std::string const folder = files.Path();
};

// Indentation makes Port a child of Device, so a key can hold a value and children: Device is
// "Printer" and Device/Port is 3.
constexpr char SampleText[] = "<root>: Test/Sample\nDevice : \"Printer\"\n  Port : 3\n";

// A duplicate key does not throw: the hive is still returned and carries the error code and
// message itself.
TEST_F(KernelFilesTest, ParseTreeTextReportsDamageInTheHivesAndMergesNothing) {
  auto hives = Parse("<root>: Test/Bad\nA : 1\nA : 2\n");
  ASSERT_EQ(hives->GetCount(), 1);
  SmartPointer<IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  EXPECT_EQ(hive->GetParseResult(), TreeTextParserErrors::DuplicateKey);
  EXPECT_STRNE(hive->GetParserMessage(), "");
  EXPECT_EQ(Text("Test/Bad/A"), "<none>");
}

TEST_F(KernelFilesTest, TreeTextFilesAreWrittenReadAndMerged) {
  std::string const path = folder + "/sample.ytx";
  api->WriteTreeTextFile(path.c_str(), Parse(SampleText));
  SmartPointer<IEnumeration<IRegistryHive*>> read;
  read.Attach(api->LoadTreeTextFile(path.c_str()));
  ASSERT_EQ(read->GetCount(), 1);
  // LoadTreeTextFile only reads; the registry changes first with LoadTreeTextDataSource below.
  EXPECT_EQ(Text("Test/Sample/Device"), "<none>");
  api->LoadTreeTextDataSource(path.c_str());
  EXPECT_EQ(Text("Test/Sample/Device"), "Printer");
  EXPECT_EQ(Text("Test/Sample/Device/Port"), "3");
}

TEST_F(KernelFilesTest, YbcFilesAreWrittenReadAndMerged) {
  std::string const path = folder + "/sample.ybc";
  api->WriteYbcFile(path.c_str(), Parse(SampleText));
  SmartPointer<IEnumeration<IRegistryHive*>> read;
  read.Attach(api->LoadYbcFile(path.c_str()));
  ASSERT_EQ(read->GetCount(), 1);
  SmartPointer<IRegistryHive> hive;
  hive.Attach(read->GetItem(0));
  EXPECT_STREQ(hive->GetRoot(), "Test/Sample");
  EXPECT_EQ(Text("Test/Sample/Device"), "<none>");
  api->LoadYbcDataSource(path.c_str());
  EXPECT_EQ(Text("Test/Sample/Device/Port"), "3");
}

// Texts are compared for the tree text calls; for the others it is enough that something is
// thrown.
TEST_F(KernelFilesTest, FailuresNameTheFile) {
  std::string const missing = folder + "/missing.ytx";
  // The parent folders do not exist, so the file cannot be created.
  std::string const unwritable = folder + "/no/such/folder/out.ytx";
  EXPECT_EQ(ThrownText([&] {
              SmartPointer<IEnumeration<IRegistryHive*>> h;
              h.Attach(api->LoadTreeTextFile(missing.c_str()));
            }),
            "Файл '" + missing + "' [TreeText ресурс] не содержит источников метаданных");
  EXPECT_EQ(ThrownText([&] { api->LoadTreeTextDataSource(missing.c_str()); }),
            "Файл '" + missing + "' [TreeText ресурс] не содержит источников метаданных");
  EXPECT_EQ(ThrownText([&] { api->WriteTreeTextFile(unwritable.c_str(), Parse(SampleText)); }),
            "Не удалось записать файл " + unwritable + ". Код ошибки: 2");
  EXPECT_NE(ThrownText([&] {
              SmartPointer<IEnumeration<IRegistryHive*>> h;
              h.Attach(api->LoadYbcFile(missing.c_str()));
            }),
            "<no exception>");
  EXPECT_NE(ThrownText([&] { api->LoadPackage("Fixture.NoSuchPackage"); }), "<no exception>");
  EXPECT_NE(ThrownText([&] {
              SmartPointer<IStateMachine> m;
              m.Attach(api->LoadStateMachine("No.Such.Machine"));
            }),
            "<no exception>");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
