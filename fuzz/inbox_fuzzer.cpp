// The worker's priority inbox against a plain model of it, a list scanned from the front
// (testing/inboxmodel.h): every script of queued messages, filters put in use, changed in
// place and replaced while the inbox is looked at takes, drops and leaves the same messages in
// the same order from both.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzsupport.h"
#include "testing/inboxmodel.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  Corvantis::Framework::Kernel::Testing::InboxDrive drive;
  FuzzSupport::Require(drive.Run(data, size).empty());
  return 0;
}
