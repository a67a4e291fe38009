/*
 * Serves four conversion requests from the bus. LoadHandlers ties each request code to a handler,
 * which reads the argument, converts it and answers the sender through the shared protocol object.
 * Where a handler reads its argument decides what a bad one leads to: inside the try block it ends
 * as a Fail, outside it the exception leaves the handler.
 */
#include "modules/hex/machine.h"

#include <exception>
#include <string>
#include <vector>

#include "modules/hex/conversion.h"

namespace Corvantis::Framework::Kernel::Hex {

namespace Codes = Protocol::G1::Codes;
using Protocol::G1::HexConverterErrors;

Machine::Machine(IKernelApi* api) : SystemObject(UnitName, api) {}

void Machine::OnConnected() {
  SystemObject::OnConnected();
  BindToSelf(protocol);
}

void Machine::LoadHandlers() {
  AddEventHandler("Init", "Init", Codes::HexStringToVector,
                  &Machine::Adapt<&Machine::HexStringToVectorHandler>);
  AddEventHandler("Init", "Init", Codes::StringToVector, &Machine::Adapt<&Machine::StringToVectorHandler>);
  AddEventHandler("Init", "Init", Codes::VectorToHexString,
                  &Machine::Adapt<&Machine::VectorToHexStringHandler>);
  AddEventHandler("Init", "Init", Codes::StringToHexString,
                  &Machine::Adapt<&Machine::StringToHexStringHandler>);
}

void Machine::HexStringToVectorHandler(Protocol::G1::HexStringToVector const& request) {
  std::string const data = request.GetData();
  char const* requester = request.GetSourceId();
  // fromHexAppend refuses an odd length too, and the catch below would send the same code; this
  // test answers before any conversion starts.
  if (data.size() % 2 != 0) {
    protocol.SendFail(requester, HexConverterErrors::HexStringNotConverted);
    return;
  }
  try {
    // Local to the request, so bytes appended before a bad digit are dropped with it: "0a0G" sends
    // a Fail and no partial vector.
    std::vector<unsigned char> bytes;
    fromHexAppend(data, bytes);
    protocol.SendHexStringToVectorAnswer(requester, bytes);
  } catch (std::exception const&) {
    // A character that is no digit, or no memory for the bytes: the request could not be
    // converted, and that is the answer.
    protocol.SendFail(requester, HexConverterErrors::HexStringNotConverted);
  }
}

void Machine::VectorToHexStringHandler(Protocol::G1::VectorToHexString const& request) {
  // Fetched ahead of the try block because the catch needs it as well.
  char const* requester = request.GetSourceId();
  try {
    protocol.SendVectorToHexStringAnswer(requester, ByteVectorToString(request.GetData()));
  } catch (std::exception const&) {
    // Every failure of this request, reading its argument included, is answered the same way.
    protocol.SendFail(requester, HexConverterErrors::VectorNotConverted);
  }
}

void Machine::StringToHexStringHandler(Protocol::G1::StringToHexString const& request) {
  protocol.SendStringToHexStringAnswer(request.GetSourceId(), TextToHexString(request.GetData()));
}

void Machine::StringToVectorHandler(Protocol::G1::StringToVector const& request) {
  std::string const data = request.GetData();
  char const* requester = request.GetSourceId();
  try {
    // Built from iterators, so a NUL inside the text is kept, and each character becomes an
    // unsigned byte: 0xE9 arrives as 233.
    protocol.SendStringToVectorAnswer(requester, std::vector<unsigned char>(data.begin(), data.end()));
  } catch (std::bad_alloc const&) {
    protocol.SendFail(requester, HexConverterErrors::HexStringNotConverted);
  }
}

}  // namespace Corvantis::Framework::Kernel::Hex
