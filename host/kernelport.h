#pragma once

// The console host's holder of the kernel library.
#include <string>
#include <vector>

#include "kernel/api/iapplicationhost.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

// Loads the kernel library by file name and talks to it through its facade. Call Load first;
// the other operations need a loaded kernel. Destroying the port releases its kernel
// reference only: Unload is what closes the library.
class KernelPort {
 public:
  // Opens root + "/Corvantis.Framework.Kernel.so" and takes the kernel from LoadKernelApi;
  // writes the loader's complaint and returns false when either is missing.
  bool Load(std::string const& root);
  // Starts the application over the kernel's factory and a new id generator; the host comes
  // back with one reference for the caller, or null when the application did not start.
  IApplicationHost* StartApplication(int argc, char** argv);
  // Releases the kernel, lets it stop through UnloadKernelApi when it has one, closes it.
  void Unload();
  // "ExitCode" under "Kernel/Host/Environment", 0 when absent.
  int GetProcessExitCode();
  // "ErrorDetails" under "Kernel/Host/Environment", "" when absent.
  std::string GetErrorDetails();
  // An object of the application that did not stop within the bound of its stop.
  struct NotStoppedObject {
    std::string type;
    std::string address;
  };
  // What the stop recorded under "Kernel/Host/Environment/NotStopped", in the order of its
  // keys; none when it recorded nothing.
  std::vector<NotStoppedObject> GetNotStopped();
  // The product line of an image's version information, "Error" when it has no key.
  std::string PrintProductVersionInfo(std::string const& image);

 private:
  SmartPointer<IKernelApi> kernel;
  void* library = nullptr;
  std::string root;
};

}  // namespace Corvantis::Framework::Kernel
