/*
 * Creates objects through a factory, connects them under addresses in a dispatcher and routes
 * messages between them, with nested buses, interceptors and observers built on the same address
 * table. Operations take counted references to the dispatcher, factory or generator under the lock
 * and then work on those, so a teardown on another thread cannot free what they use. TearDown
 * swaps these members for null, after which operations refuse or throw. A child bus is reached
 * through a LogicBus connected here, and it shares this bus's factory and generator.
 */
#include "kernel/runtime/messagebus.h"

#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

#include "kernel/api/iplatforminterceptor.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/utils.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/interceptorthread.h"
#include "kernel/runtime/logicbus.h"
#include "kernel/runtime/observerthread.h"
#include "kernel/runtime/requestdispatcher.h"
#include "kernel/runtime/stopbound.h"
#include "kernel/runtime/threadwaittable.h"

namespace Corvantis::Framework::Kernel {

namespace {

// How often a generated address may turn out to be taken before CreateInstance gives up.
constexpr int AddressDraws = 1000;

// The size test comes first because the subtraction is unsigned: a text of 2 characters and a tail
// of 9 would wrap to a huge offset and make substr throw.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

MessageBus::MessageBus(IFactory* factory, IUnicalIdGenerator* generator) : factory(factory), ids(generator) {
  // A bus runs a thread per object: waking one must not cost more the more there are.
  UseSystemWideThreadWaitTable();
  dispatcher.Attach(new Dispatcher());
}

MessageBus::~MessageBus() {
  Stop();
}

// The returned reference keeps the dispatcher alive for the caller even if TearDown drops the
// member meanwhile; null means the bus is stopped.
SmartPointer<Dispatcher> MessageBus::GetDispatcher() const {
  MutexLock guard(lock);
  return dispatcher;
}

// The address is free only at the moment of the test, since nothing reserves it; CreateInstance
// and CreateMq therefore draw again when Connect refuses it.
std::string MessageBus::NewAddress(Dispatcher* onDispatcher) {
  SmartPointer<IUnicalIdGenerator> generator;
  {
    MutexLock guard(lock);
    generator = ids;
  }
  std::string address;
  if (!generator) throw NullReferenceException("generator");
  // A generated address is never one that is held already: an object connected under an
  // explicit address earlier must not shadow the new one.
  for (int draw = 0; draw < AddressDraws; ++draw) {
    char const* drawn = generator->GetUnicalId();
    address = drawn ? drawn : "";
    if (!address.empty() && !onDispatcher->Contains(address.c_str())) return address;
  }
  throw KernelException("Объект с адресом %s уже подключен", address.c_str());
}

SmartPointer<ICoreObject> MessageBus::QueryObject(char const* address) const {
  SmartPointer<ICoreObject> object;
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (!routes || !address) return object;
  SmartPointer<IReciverThread> thread;
  thread.Attach(routes->QueryReciver(address));
  if (!thread) return object;
  SmartPointer<IObject> reciver;
  reciver.Attach(thread->GetReciver());
  // The assignment takes its own reference, so the object outlives reciver and thread, which give
  // theirs up on return; a receiver of another kind leaves null.
  object = dynamic_cast<ICoreObject*>(static_cast<IObject*>(reciver));
  return object;
}

bool MessageBus::SendMessage(char const* target, IMessage* message) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  // An empty target passes this test: Stop sends its broadcast that way.
  if (!routes || !target) return false;
  // A message forwarded unchanged is shared with its other receivers: write only a change.
  if (message && std::strcmp(message->GetTargetId(), target) != 0) message->SetTargetId(target);
  return routes->SendMessage(target, message);
}

char const* MessageBus::CreateInstance(char const* type, int generation, char const* address) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  SmartPointer<IFactory> maker;
  {
    MutexLock guard(lock);
    maker = factory;
  }
  if (!type) type = "";
  if (!routes || !maker) throw KernelException("Объект типа %s создать не удалось", type);
  bool const generated = !address || address[0] == '\0';
  std::string name = generated ? NewAddress(routes) : std::string(address);
  // An explicit address is tested before the factory runs, so a taken one costs no object.
  if (!generated && routes->Contains(name.c_str()))
    throw KernelException("Объект с адресом %s уже подключен", name.c_str());

  SmartPointer<IObject> made;
  made.Attach(maker->CreateInstance(type, generation));
  SmartPointer<ICoreObject> object;
  if (made) object = dynamic_cast<ICoreObject*>(static_cast<IObject*>(made));
  if (!object) throw KernelException("Объект типа %s создать не удалось", type);

  // Another thread may take the address between the test and the connection; a generated
  // address is then drawn anew.
  for (int draw = 0; !routes->Connect(name.c_str(), object); ++draw) {
    // An explicit address gets one try. A generated one gets up to 1001: the failures at draw 0 to
    // 999 each fetch a new name, and the failure at draw 1000 throws.
    if (!generated || draw == AddressDraws)
      throw KernelException("Объект с адресом %s уже подключен", name.c_str());
    name = NewAddress(routes);
  }
  return Utils::ExportLocal(name);
}

// Makes a child bus whose master is the owner's existing receiver thread. An owner that is null,
// not connected or not an ICoreObject yields an empty address, as does a stopped bus; running out
// of free addresses throws.
char const* MessageBus::CreateMq(char const* owner) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (!routes || !owner) return Utils::ExportLocal("");
  SmartPointer<IReciverThread> ownerThread;
  ownerThread.Attach(routes->QueryReciver(owner));
  if (!ownerThread) return Utils::ExportLocal("");
  SmartPointer<IObject> ownerReciver;
  ownerReciver.Attach(ownerThread->GetReciver());
  SmartPointer<ICoreObject> ownerObject;
  ownerObject = dynamic_cast<ICoreObject*>(static_cast<IObject*>(ownerReciver));
  if (!ownerObject) return Utils::ExportLocal("");

  SmartPointer<MessageBus> child;
  SmartPointer<LogicBus> logic;
  {
    MutexLock guard(lock);
    if (!factory || !ids) return Utils::ExportLocal("");
    child.Attach(new MessageBus(factory, ids));
  }
  logic.Attach(new LogicBus(child));

  // The logic bus is connected on this bus before the owner joins the child bus as
  // "master", so a refused address leaves the owner's thread untouched.
  std::string address = NewAddress(routes);
  for (int draw = 0; !routes->Connect(address.c_str(), logic); ++draw) {
    if (draw == AddressDraws) throw KernelException("Объект с адресом %s уже подключен", address.c_str());
    address = NewAddress(routes);
  }
  // The cast picks the overload for receiver threads: the child bus gets the owner's own thread,
  // so the child's master and the owner on this bus are one receiver.
  child->ConnectInstance(static_cast<IReciverThread*>(ownerThread));
  ownerObject->SetMqController(address.c_str(), child);
  bool kept = false;
  {
    MutexLock guard(lock);
    // TearDown swaps out dispatcher and children together under this lock. If the dispatcher is
    // still the one used above, the new entry is sure to be in the list that a later TearDown
    // takes; otherwise that list is already gone and nobody would stop this child.
    if (dispatcher == routes) {
      children.push_back(ChildBus{address, logic});
      kept = true;
    }
  }
  if (!kept) {
    // This bus was torn down meanwhile: the new child bus goes with it.
    routes->Disconnect(address.c_str());
    logic->Stop();
    return Utils::ExportLocal("");
  }
  return Utils::ExportLocal(address);
}

bool MessageBus::HasAddress(char const* address) const {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  return routes && address && routes->Contains(address);
}

char const* MessageBus::RegisterAsInterceptor(char const* interceptor, char const* address) {
  SmartPointer<IMessageFilter> all;
  all.Attach(MakeMessageFilter({0}));
  return RegisterAsInterceptor(interceptor, address, all);
}

char const* MessageBus::RegisterAsInterceptor(char const* interceptor, char const* address,
                                              IMessageFilter* filter) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (!routes || !interceptor) return Utils::ExportLocal("");
  SmartPointer<IReciverThread> interceptorThread;
  interceptorThread.Attach(routes->QueryReciver(interceptor));
  if (!interceptorThread) return Utils::ExportLocal("");
  SmartPointer<IObject> reciver;
  reciver.Attach(interceptorThread->GetReciver());
  SmartPointer<ICoreObject> object;
  object = dynamic_cast<ICoreObject*>(static_cast<IObject*>(reciver));
  if (!object) return Utils::ExportLocal("");

  std::string name = address && address[0] ? std::string(address) : NewAddress(routes);
  SmartPointer<RequestDispatcher> handle;
  // The handle serves two sides: the InterceptorThread asks it for the filter at each message, and
  // the interceptor object receives it through SetRequestDispatcher.
  handle.Attach(new RequestDispatcher());
  // Bound and filtered before it is entered, so the filter applies from the first message.
  handle->InitDispatcher(name.c_str(), routes);
  handle->SetFilter(filter);
  SmartPointer<InterceptorThread> thread;
  thread.Attach(new InterceptorThread(interceptorThread, handle));
  routes->Connect(name.c_str(), static_cast<IReciverThread*>(thread));
  object->SetRequestDispatcher(name.c_str(), handle);
  return Utils::ExportLocal(name);
}

bool MessageBus::RegisterObserver(char const* observer, char const* observed) {
  return RegisterObserver(observer, observed, nullptr);
}

// Puts an ObserverThread under the observed address and gives it the receiver found there. Without
// a receiver at that address it returns false; a null observer is accepted and passed on as null.
bool MessageBus::RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (!routes || !observed) return false;
  SmartPointer<IReciverThread> observedThread;
  observedThread.Attach(routes->QueryReciver(observed));
  if (!observedThread) return false;
  SmartPointer<IReciverThread> observerThread;
  if (observer) observerThread.Attach(routes->QueryReciver(observer));
  SmartPointer<ObserverThread> thread;
  thread.Attach(new ObserverThread(observerThread, observedThread, filter));
  routes->Connect(observed, static_cast<IReciverThread*>(thread));
  return true;
}

void MessageBus::RegisterSendTrafficObserver(char const* observer, char const* observed) {
  RegisterSendTrafficObserver(observer, observed, nullptr);
}

void MessageBus::RegisterSendTrafficObserver(char const* observer, char const* observed,
                                             IMessageFilter* filter) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (routes && observer && observed) routes->RegisterSendTrafficObserver(observer, observed, filter);
}

// An address with no ICoreObject behind it is ignored without a report; a null name is passed as
// an empty one.
void MessageBus::MqEmulation(char const* address, char const* name, IMqController* controller) {
  SmartPointer<ICoreObject> object = QueryObject(address);
  if (object) object->SetMqController(name ? name : "", controller);
}

bool MessageBus::IsUnitSupportsGeneration(char const* address, int generation) {
  SmartPointer<ICoreObject> object = QueryObject(address);
  return object && object->IsGenerationSupported(generation);
}

bool MessageBus::IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) {
  SmartPointer<ICoreObject> object = QueryObject(address);
  return object && protocol && object->IsProtocolSupported(protocol, generation);
}

// Needs no dispatcher, but still refuses after a teardown, because that takes the factory too.
bool MessageBus::ColdLoad(char const* type, int generation) {
  SmartPointer<IFactory> maker;
  {
    MutexLock guard(lock);
    maker = factory;
  }
  return maker && type && maker->ColdLoad(type, generation);
}

// Return codes set here: 5 when the bus is stopped, an argument is null or the interceptor is not
// connected; 1 when it is not an ICoreObject or its type has neither suffix; 2 when it is not an
// IPlatformInterceptor. Otherwise the factory's result is returned.
int MessageBus::BindApiEndpoint(char const* interceptor, char const* target, bool connect) {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  SmartPointer<IFactory> maker;
  {
    MutexLock guard(lock);
    maker = factory;
  }
  if (!routes || !maker || !interceptor || !target) return 5;
  SmartPointer<IReciverThread> interceptorThread;
  interceptorThread.Attach(routes->QueryReciver(interceptor));
  if (!interceptorThread) return 5;
  SmartPointer<IObject> reciver;
  reciver.Attach(interceptorThread->GetReciver());
  ICoreObject* object = dynamic_cast<ICoreObject*>(static_cast<IObject*>(reciver));
  if (!object) return 1;
  std::string_view const type = object->GetType();
  // The test is on the end of the type name: Files.Interceptor passes, Interceptor.Files does not.
  if (!EndsWith(type, ".Interceptor") && !EndsWith(type, ".Emulator")) return 1;
  IPlatformInterceptor* platform = dynamic_cast<IPlatformInterceptor*>(object);
  if (!platform) return 2;

  char const* apiId = platform->GetApiId();
  SmartPointer<IExportable> endpoint;
  // A disconnect makes the same factory call below, but with a null endpoint.
  if (connect) endpoint.Attach(platform->GetApiEndpoint());
  SmartPointer<IReciverThread> targetThread;
  targetThread.Attach(routes->QueryReciver(target));
  if (targetThread) {
    SmartPointer<IObject> targetObject;
    targetObject.Attach(targetThread->GetReciver());
    return maker->ConnectToApiEndpoint(apiId, endpoint, static_cast<IExportable*>(targetObject));
  }
  // A target that is no address on this bus is taken as a library name: codec becomes codec.so.
  std::string const library = std::string(target) + ".so";
  return maker->ConnectToApiEndpoint(apiId, endpoint, library.c_str());
}

int MessageBus::ConnectToApiEndpoint(char const* interceptor, char const* target) {
  return BindApiEndpoint(interceptor, target, true);
}

int MessageBus::DisconnectFromApiEndpoint(char const* interceptor, char const* target) {
  return BindApiEndpoint(interceptor, target, false);
}

void MessageBus::Stop() {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (routes) {
    SmartPointer<IMessage> stop;
    stop.Attach(MakeKernelEvent(Protocol::G1::Codes::Stop));
    if (SendMessage("", stop)) {
      // Objects get a moment to act on Stop before their threads are stopped.
      std::this_thread::yield();
      timespec pause{0, StopPauseNanoseconds};
      // 50,000,000 ns is 50 ms. An interrupted nanosleep writes the remaining time back into
      // pause, so the loop sleeps just the rest, not the full time again.
      while (nanosleep(&pause, &pause) != 0) {
      }
      // What was sent before Stop stands ahead of it in every inbox: a thread stopped now
      // would discard it (a console its last lines, say), so the objects work it off first.
      StopBound const* bound = StopBound::Current();
      routes->WaitUntilSettled(bound ? bound->Deadline()
                                     : std::chrono::steady_clock::now() + StopSettleLimit);
    }
  }
  TearDown();
}

void MessageBus::Terminate() {
  TearDown();
}

void MessageBus::TearDown() {
  // From here on every operation finds no dispatcher and refuses.
  SmartPointer<Dispatcher> routes;
  std::vector<ChildBus> stopping;
  SmartPointer<IFactory> oldFactory;
  SmartPointer<IUnicalIdGenerator> oldIds;
  {
    MutexLock guard(lock);
    // The old references sit in locals of the outer block, so they are released after the lock; a
    // second teardown swaps out nulls and an empty list and has nothing left to stop.
    routes.Swap(dispatcher);
    stopping.swap(children);
    oldFactory.Swap(factory);
    oldIds.Swap(ids);
  }
  // Depth first: each child bus is stopped whole before this bus's threads are stopped.
  for (ChildBus& child : stopping) {
    // Disconnected first, so that this bus no longer routes to a logic bus that is being stopped.
    if (routes && routes->Contains(child.address.c_str())) routes->Disconnect(child.address.c_str());
    // This runs the child's full Stop, with its own Stop message and pause, even when this bus is
    // ending through Terminate.
    child.logic->Stop();
  }
  if (routes) routes->Clear();
}

bool MessageBus::ConnectInstance(ICoreObject* object) const {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  return routes && object && routes->Connect("master", object);
}

void MessageBus::ConnectInstance(IReciverThread* thread) const {
  SmartPointer<Dispatcher> routes = GetDispatcher();
  if (routes && thread) routes->Connect("master", thread);
}

}  // namespace Corvantis::Framework::Kernel
