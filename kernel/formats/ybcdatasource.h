#pragma once

// The Ybc binary form of registry hives: reader and writer.
//
// An image is the magic "YBC" followed by hive records back to back. A hive record is the
// root path (u32 length, bytes) and one key record. A key record is the name (u32 length,
// bytes), a flag byte (bits 0-5 value tag, 0x40 a sibling follows the subtree, 0x80 children
// follow) and the tag's payload. All integers are little-endian.
//
// Threading: a source is used by one thread at a time and holds no lock. Load builds each
// hive's key tree without the registry mutex, since no other thread can reach it before Load
// returns it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/registry/iregistrydatasource.h"

namespace Corvantis::Framework::Kernel {

class YbcDataSource : public Exportable<IRegistryDataSource> {
 public:
  // Keys and arrays nested deeper than this are refused by the reader and the writer: a
  // crafted image could otherwise exhaust the stack of the thread that loads it or frees it.
  // The data key is the first level of keys, a key's own array the first level of arrays. The
  // reader gives its format error; the writer names the limit with the texts below.
  static constexpr std::uint32_t MaxNestingDepth = 1024;
  static constexpr char KeysTooDeep[] = "Превышена допустимая глубина вложенности ключей (1024 уровня).";
  static constexpr char ArraysTooDeep[] = "Превышена допустимая глубина вложенности массивов (1024 уровня).";

  // A source for the named file: Load reads it, Save writes it.
  explicit YbcDataSource(char const* path);
  // A source over a copy of size bytes (a negative size is taken as 0). Save of such a
  // source has no file to write.
  YbcDataSource(unsigned char const* image, int size);
  ~YbcDataSource() override;

  // The hives of the image in image order, with one reference for the caller. Throws
  // KernelException for an image that is missing, short or damaged.
  IEnumeration<IRegistryHive*>* Load() override;
  // Writes the hives to the file of this source. Throws KernelException on failure.
  void Save(IEnumeration<IRegistryHive*>* hives) override;

  // The image that Save writes for the hives. Throws KernelException for an empty list and
  // for hives that the format cannot hold (texts of 4 GiB or more; nesting too deep, with
  // KeysTooDeep or ArraysTooDeep).
  static std::vector<unsigned char> BuildImage(IEnumeration<IRegistryHive*>* hives);

 private:
  [[noreturn]] void FormatError() const;
  void ReadFile();
  void Need(std::uint32_t count) const;
  unsigned char ReadByte();
  std::string GetName(std::uint32_t length);
  std::int32_t ReadIntegerValue();
  std::uint32_t ReadUnsignedIntegerValue();
  std::int64_t ReadInt64Value();
  void ReadStringValue(Variant& target);
  std::chrono::system_clock::time_point ReadTimePointValue();
  std::vector<unsigned char> ReadByteArrayValue();
  void SkipExportableValue();
  void ReadArrayValue(Variant& target, std::uint32_t depth);
  void ReadValue(Variant& target, unsigned char tag, std::uint32_t depth);
  IRegistryKey* ReadKeys();
  void ReadRoot();

  std::string path;
  SmartPointer<ExportableEnumeration<IRegistryHive>> hives;
  // The image followed by one zero byte, or empty when there is none.
  std::vector<unsigned char> data;
  std::uint32_t position = 0;
  // The image size plus one: the trailing zero byte may be read as a flag or tag byte.
  std::uint32_t limit = 0;
  // During Load: String values read so far, by a hash of their bytes (ReadStringValue).
  static constexpr std::size_t RepeatedTextSlots = 64;
  static constexpr std::uint32_t RepeatedTextMaxLength = 64;
  std::unique_ptr<Variant[]> repeatedTexts;
};

}  // namespace Corvantis::Framework::Kernel
