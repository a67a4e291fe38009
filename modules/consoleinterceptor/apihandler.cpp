/*
 * Carries out each console call by announcing it and blocking the caller until the machine has
 * stored an outcome. Apart from GetStdHandle, which takes no handle, the functions share one path:
 * open a Call, check the handle, raise the message to the interceptor itself, send it to the peer,
 * Await, then read the result code and any out-values. The raise comes before the send because the
 * machine accepts an answer only after it has seen the announcement; an answer that overtook it
 * would be refused as misplaced. The handles given out are remembered here, and later calls are
 * checked against them.
 */
#include "modules/consoleinterceptor/apihandler.h"

#include <exception>

#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::Console {

namespace {

namespace G1 = Interceptor::Protocol::G1;

constexpr char HandleOwner[] = "Kernel.Console.Interceptor";

// Widens a coordinate with its sign kept: -5 is announced as -5, not as 65531.
int Signed(std::int16_t value) {
  return value;
}

}  // namespace

CApiHandler::CApiHandler(InterceptorSender* interceptor) : interceptor(interceptor) {}

template <class Send>
void CApiHandler::Sending(Send&& send) {
  WithSenders([&] {
    try {
      // Both messages of a call share this try, so when the raise throws, the send to the peer is
      // skipped as well.
      send();
    } catch (std::exception const&) {
      // A console function does not throw: a call whose messages are lost is not taken up and
      // gives up on its own.
    }
  });
}

// Only the flag is changed here; the callers go on to read the result code, which holds the
// failure value when no answer replaced it.
void CApiHandler::Await(Call& call) {
  if (!call.Wait()) SetLastCallSuccessful(false);
}

void* CApiHandler::GetStdHandle(std::uint32_t standardHandle) {
  Call call(*this, -1);
  if (!call) return InvalidHandle;
  // The standard ids are small negative numbers held in an unsigned type: STD_OUTPUT_HANDLE,
  // 4294967285, is announced as -11.
  int const id = static_cast<int>(standardHandle);
  std::string const peer = GetPeerId();
  Sending([&] {
    interceptor->RaiseGetStdHandleIntercepted(id);
    interceptor->SendGetStdHandleIntercepted(peer.c_str(), id);
  });
  Await(call);
  int const result = GetResultCode();
  // Only code 1 asks for a real handle. Code 0 becomes null and -1 the value with all bits set,
  // both straight from the number.
  if (result != 1) return ToHandle(result);
  void** slot = nullptr;
  char const* description = nullptr;
  if (standardHandle == STD_OUTPUT_HANDLE) {
    slot = &outputHandle;
    description = "CApiHandler::GetStdHandle::STD_OUTPUT_HANDLE";
  } else if (standardHandle == STD_INPUT_HANDLE) {
    slot = &inputHandle;
    description = "CApiHandler::GetStdHandle::STD_INPUT_HANDLE";
  } else if (standardHandle == STD_ERROR_HANDLE) {
    slot = &errorHandle;
    description = "CApiHandler::GetStdHandle::STD_ERROR_HANDLE";
  } else {
    return InvalidHandle;
  }
  {
    MutexLock guard(DataLock());
    // A handle made earlier is handed out again, so repeated calls for one id give the same value
    // until ClearAllHandles.
    if (*slot) return *slot;
  }
  // Made outside the lock: the common platform object may itself be a replacement object.
  void* const made = CommonApi::Platform->CreateHandle(HandleOwner, description);
  MutexLock guard(DataLock());
  if (!*slot) *slot = made;
  return *slot;
}

bool CApiHandler::VerifyHandleIsValid(void* handle) {
  bool input;
  {
    MutexLock guard(DataLock());
    // A slot not yet made is null, so without the test of handle a null argument would match it
    // and pass as valid.
    if (handle && (handle == outputHandle || handle == errorHandle)) return true;
    input = handle && handle == inputHandle;
  }
  std::string const peer = GetPeerId();
  // The lock has been given up by now, so no message is sent while DataLock is held.
  Sending([&] {
    interceptor->SendInvalidHandle(
        peer.c_str(), FromHandle(handle),
        input ? G1::InvalidHandleReason::InputHandle : G1::InvalidHandleReason::UnknownHandle);
  });
  SetLastCallSuccessful(false);
  return false;
}

int CApiHandler::GetConsoleScreenBufferInfo(void* handle, _CONSOLE_SCREEN_BUFFER_INFO* info) {
  Call call(*this, FALSE);
  // The call is tested first: one that was not admitted returns without a handle check and so
  // without an InvalidHandle message.
  if (!call || !VerifyHandleIsValid(handle)) return FALSE;
  std::string const peer = GetPeerId();
  Sending([&] {
    interceptor->RaiseGetConsoleScreenBufferInfoIntercepted(FromHandle(handle));
    interceptor->SendGetConsoleScreenBufferInfoIntercepted(peer.c_str(), FromHandle(handle));
  });
  Await(call);
  // Copied whatever the result is, so an answer of FALSE still fills info; a null info is skipped.
  if (info) *info = GetOutCsbi();
  return GetResultCode() != 0 ? TRUE : FALSE;
}

int CApiHandler::FillConsoleOutputCharacterA(void* handle, char character, std::uint32_t length,
                                             _COORD position, std::uint32_t* written) {
  Call call(*this, FALSE);
  if (!call || !VerifyHandleIsValid(handle)) return FALSE;
  // Going through signed char gives the same number whether or not the compiler's plain char is
  // signed: byte 0xE9 is announced as -23.
  int const shown = static_cast<signed char>(character);
  std::string const peer = GetPeerId();
  Sending([&] {
    interceptor->RaiseFillConsoleOutputCharacterAIntercepted(shown, Signed(position.X), Signed(position.Y),
                                                             FromHandle(handle), static_cast<int>(length));
    interceptor->SendFillConsoleOutputCharacterAIntercepted(peer.c_str(), shown, Signed(position.X),
                                                            Signed(position.Y), FromHandle(handle),
                                                            static_cast<int>(length));
  });
  Await(call);
  // Both fill functions take their count from this one field, which works because calls run one at
  // a time.
  if (written) *written = writtenCount.load();
  return GetResultCode() != 0 ? TRUE : FALSE;
}

int CApiHandler::FillConsoleOutputAttribute(void* handle, std::uint16_t attribute, std::uint32_t length,
                                            _COORD position, std::uint32_t* written) {
  Call call(*this, FALSE);
  if (!call || !VerifyHandleIsValid(handle)) return FALSE;
  std::string const peer = GetPeerId();
  Sending([&] {
    // The attribute goes last here, while the character goes first in the function above. The
    // arguments are all integers, so a swapped pair would still compile.
    interceptor->RaiseFillConsoleOutputAttributeIntercepted(
        Signed(position.X), Signed(position.Y), FromHandle(handle), static_cast<int>(length), attribute);
    interceptor->SendFillConsoleOutputAttributeIntercepted(peer.c_str(), Signed(position.X),
                                                           Signed(position.Y), FromHandle(handle),
                                                           static_cast<int>(length), attribute);
  });
  Await(call);
  if (written) *written = writtenCount.load();
  return GetResultCode() != 0 ? TRUE : FALSE;
}

int CApiHandler::SetConsoleCursorPosition(void* handle, _COORD position) {
  Call call(*this, FALSE);
  if (!call || !VerifyHandleIsValid(handle)) return FALSE;
  std::string const peer = GetPeerId();
  Sending([&] {
    interceptor->RaiseSetConsoleCursorPositionIntercepted(Signed(position.X), Signed(position.Y),
                                                          FromHandle(handle));
    interceptor->SendSetConsoleCursorPositionIntercepted(peer.c_str(), Signed(position.X), Signed(position.Y),
                                                         FromHandle(handle));
  });
  Await(call);
  return GetResultCode() != 0 ? TRUE : FALSE;
}

int CApiHandler::SetConsoleTextAttribute(void* handle, std::uint16_t attribute) {
  Call call(*this, FALSE);
  if (!call || !VerifyHandleIsValid(handle)) return FALSE;
  std::string const peer = GetPeerId();
  Sending([&] {
    // The attribute widens from unsigned 16 bits, so 0xFFFF is announced as 65535, never as a
    // negative number.
    interceptor->RaiseSetConsoleTextAttributeIntercepted(FromHandle(handle), attribute);
    interceptor->SendSetConsoleTextAttributeIntercepted(peer.c_str(), FromHandle(handle), attribute);
  });
  Await(call);
  return GetResultCode() != 0 ? TRUE : FALSE;
}

// The slots are emptied under the lock and the handles released after it, so GetStdHandle cannot
// hand out one that is being given back. From then on VerifyHandleIsValid refuses the old values,
// and a second call finds only nulls and releases nothing.
void CApiHandler::ClearAllHandles() {
  void* made[3];
  {
    MutexLock guard(DataLock());
    made[0] = inputHandle;
    made[1] = outputHandle;
    made[2] = errorHandle;
    inputHandle = outputHandle = errorHandle = nullptr;
  }
  for (void* handle : made)
    if (handle) CommonApi::Platform->ReleaseHandle(handle);
}

void CApiHandler::SetOutCsbi(_CONSOLE_SCREEN_BUFFER_INFO const& info) {
  MutexLock guard(DataLock());
  storedInfo = info;
}

// Returns a copy taken under the lock, so a reader cannot see a structure that SetOutCsbi has half
// written.
_CONSOLE_SCREEN_BUFFER_INFO CApiHandler::GetOutCsbi() const {
  MutexLock guard(DataLock());
  return storedInfo;
}

}  // namespace Corvantis::Framework::Kernel::Console
