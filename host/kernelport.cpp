/*
 * Opens the kernel library at run time, finds its entry points by name and passes the host's
 * requests on through the interface that LoadKernelApi returns. Load stores the library handle,
 * the root folder and that interface, and the other calls build on them. What a run leaves behind
 * comes back through the registry, which the getters read by way of OpenKey, so they have to run
 * before Unload.
 */
#include "host/kernelport.h"

#include <dlfcn.h>

#include <cstdio>

#include "host/inprocunicalidgenerator.h"
#include "kernel/api/ifactory.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

namespace {

using LoadKernelApiFunction = IKernelApi* (*)();
using UnloadKernelApiFunction = void (*)();

// dlerror clears the error it reports and returns null when none is pending, so call this once per
// failure; the fallback text keeps a null pointer out of printf's %s.
char const* LoaderError() {
  char const* error = dlerror();
  return error ? error : "(null)";
}

RegistryKeyWrapper OpenKey(IKernelApi* kernel, char const* path) {
  SmartPointer<IRegistry> registry;
  registry <<= kernel->GetRegistry();
  return RegistryKeyWrapper::Adopt(registry->Open(path, true));
}

}  // namespace

bool KernelPort::Load(std::string const& rootPath) {
  root = rootPath;
  std::string const path = root + "/Corvantis.Framework.Kernel.so";
  library = dlopen(path.c_str(), RTLD_LAZY);
  if (!library) {
    std::printf("[KERNEL] Load error: %s\r\n", LoaderError());
    return false;
  }
  // Drops any older loader error, so that a message printed below concerns this dlsym.
  dlerror();
  auto const load = reinterpret_cast<LoadKernelApiFunction>(dlsym(library, "LoadKernelApi"));
  if (!load) {
    std::printf("[KERNEL] Function location error: %s\r\n", LoaderError());
    return false;
  }
  kernel <<= load();
  return true;
}

IApplicationHost* KernelPort::StartApplication(int argc, char** argv) {
  SmartPointer<IFactory> factory;
  factory <<= kernel->GetStandardFactory();
  SmartPointer<IUnicalIdGenerator> ids;
  ids <<= new InprocUnicalIdGenerator();
  // Units are loaded from this folder, so it is set before the application starts asking for them.
  factory->SetSystemRoot(root.c_str());
  return kernel->StartApplication(factory, ids, argc, argv);
}

void KernelPort::Unload() {
  // The kernel object's code lies in the library, so this reference has to go before dlclose.
  kernel.Release();
  if (!library) return;
  dlerror();
  if (auto const unload = reinterpret_cast<UnloadKernelApiFunction>(dlsym(library, "UnloadKernelApi")))
    unload();
  dlclose(library);
  library = nullptr;
}

int KernelPort::GetProcessExitCode() {
  return OpenKey(kernel, HostEnvironmentKey).GetSubKeyValue<int>("ExitCode", 0);
}

std::string KernelPort::GetErrorDetails() {
  return OpenKey(kernel, HostEnvironmentKey).GetSubKeyValue<std::string>("ErrorDetails", std::string());
}

std::vector<KernelPort::NotStoppedObject> KernelPort::GetNotStopped() {
  std::string const path = std::string(HostEnvironmentKey) + "/" + NotStoppedKey;
  RegistryKeyWrapper const record = OpenKey(kernel, path.c_str());
  std::vector<NotStoppedObject> objects;
  if (record.IsEmpty()) return objects;
  // With two records, places 0 and 1 yield objects and place 2 comes back empty, which ends the
  // loop.
  for (int place = 0;; ++place) {
    RegistryKeyWrapper const object = record[place];
    if (object.IsEmpty()) break;
    objects.push_back({object.GetSubKeyValue<std::string>("Type", std::string()),
                       object.GetSubKeyValue<std::string>("Address", std::string())});
  }
  return objects;
}

std::string KernelPort::PrintProductVersionInfo(std::string const& image) {
  SmartPointer<IFactory> factory;
  factory <<= kernel->GetStandardFactory();
  factory->SetSystemRoot(root.c_str());
  // Brings the image's metadata into the registry, where its key is looked up next; an image that
  // cannot be loaded throws here instead of giving "Error".
  factory->ColdLoad(image.c_str(), 1);

  std::string const path = "Corvantis/ImageInfo/" + image;
  RegistryKeyWrapper const info = OpenKey(kernel, path.c_str());
  if (info.IsEmpty()) return "Error";
  return "Продукт " +
         info.GetSubKeyValue<std::string>("ProductName",
                                          std::string("Corvantis.Framework.Kernel.ConsoleHost")) +
         " " + info.GetSubKeyValue<std::string>("ProductGoal", std::string("t0500")) +
         " Версия: " + info.GetSubKeyValue<std::string>("ProductVersion");
}

}  // namespace Corvantis::Framework::Kernel
