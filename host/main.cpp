// The console host: loads the kernel from its own directory, starts the application, waits
// for its end and returns the exit code that the application left in the registry. Objects
// that did not stop within the bound of the application's stop are named on FATAL lines, and
// the process then ends at once with that code, the kernel still loaded.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <thread>

#include "host/consoleoutput.h"
#include "host/exepath.h"
#include "host/kernelport.h"

using Corvantis::Framework::Kernel::IApplicationHost;
using Corvantis::Framework::Kernel::KernelPort;
using Corvantis::Framework::Kernel::SmartPointer;

namespace {

// Exit code of a run whose application did not start and left no code of its own.
constexpr int NotStartedExitCode = 1;

}  // namespace

bool g_Verbose = true;
// Empty whenever main returns: releasing it during static destruction would call into a
// kernel whose own statics are already gone.
SmartPointer<IApplicationHost> host;
// Where a host object goes when an exception ends the run: the kernel stays loaded then and
// the object is left to the process's end, still reachable.
IApplicationHost* g_AbandonedHost = nullptr;
// Set when objects of the application did not stop: their workers may still run in the
// kernel and in the modules, so the host object is abandoned, the kernel stays loaded and the
// process ends at once (EndAtOnce).
bool g_ObjectsLeftRunning = false;

// Ends the process without running the destructors of its statics or of the libraries it
// loaded, which a worker that still runs may be using; what the streams hold is written first.
[[noreturn]] void EndAtOnce(int rc) {
  std::fflush(nullptr);
  std::_Exit(rc);
}

int RunKernelPort(int argc, char** argv) {
  KernelPort port;
  if (g_Verbose) SystemMessage("HOST", "Loading core..", StatusWhite);

  if (!port.Load(GetProgramRoot(argc > 0 ? argv[0] : nullptr))) {
    SystemMessage("FATAL", "Core was not loaded!..", StatusRed);
    return 1;
  }

  if (argc >= 2 && std::strcmp(argv[1], "-version") == 0) {
    char const* image = argc >= 3 ? argv[2] : "Corvantis.Framework.Kernel.Host";
    SystemMessage("HOST", port.PrintProductVersionInfo(image), StatusGreen);
    return 0;
  }

  if (g_Verbose) SystemMessage("HOST", "Starting application..", StatusWhite);
  host <<= port.StartApplication(argc, argv);
  bool const started = host != nullptr;
  if (!started) {
    SystemMessage("FATAL", " Application could not be started! (Host is null).", StatusRed);
  } else {
    if (g_Verbose) SystemMessage("HOST", "Application started successfully.", StatusGreen);
    host->WaitForExist();
  }

  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int rc = port.GetProcessExitCode();
  if (rc != 0) SystemMessage("FATAL", port.GetErrorDetails(), StatusRed);
  // A run that never started is a failure even when nothing wrote a code.
  if (!started && rc == 0) rc = NotStartedExitCode;

  for (KernelPort::NotStoppedObject const& object : port.GetNotStopped()) {
    SystemMessage("FATAL", "Объект " + object.type + " с адресом " + object.address + " не остановился!..",
                  StatusRed);
    g_ObjectsLeftRunning = true;
  }
  if (g_ObjectsLeftRunning) {
    g_AbandonedHost = host.Detach();
    return rc;
  }

  host.Release();
  if (g_Verbose) SystemMessage("HOST", "Unloading core..", StatusWhite);
  port.Unload();
  return rc;
}

int main(int argc, char** argv) {
  g_Verbose = !(argc >= 2 && std::strcmp(argv[1], "-silent") == 0);
  tzset();
  if (g_Verbose) {
    clear();
    std::fputs(
        "[CORE] Corvantis.Framework.Kernel : Standard Console Host\n"
        "       Version    : 1.0.2\n"
        "       Generation : 1\n"
        "\n\n",
        stdout);
  }

  try {
    int const rc = RunKernelPort(argc, argv);
    if (g_Verbose)
      SystemMessage("HOST", "Exit with code " + std::to_string(rc), rc == 0 ? StatusGreen : StatusRed);
    if (g_ObjectsLeftRunning) EndAtOnce(rc);
    return rc;
  } catch (std::exception const& error) {
    g_AbandonedHost = host.Detach();
    if (g_Verbose) {
      SystemMessage("HOST", "Exit with code -4 [KernelException]", StatusRed);
      SystemMessage("FATAL", std::string("Details: ") + error.what(), StatusRed);
    }
    return -4;
  } catch (...) {
    g_AbandonedHost = host.Detach();
    if (g_Verbose) SystemMessage("HOST", "Exit with code -5 [FATAL EXCEPTION]", StatusRed);
    return -5;
  }
}
