#include "kernel/formats/ybcdatasource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "kernel/core/exceptions.h"
#include "kernel/core/loadarena.h"
#include "kernel/core/variant.h"
#include "kernel/core/variantlist.h"
#include "kernel/formats/littleendian.h"
#include "kernel/formats/sharedvalues.h"
#include "kernel/registry/ioplatformapi.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"
#include "kernel/registry/registrytreebuilder.h"

namespace Corvantis::Framework::Kernel {

namespace {

constexpr unsigned char Magic[] = {'Y', 'B', 'C'};
constexpr std::size_t MagicSize = sizeof(Magic);

namespace Flag {
constexpr unsigned char TagMask = 0x3F;
constexpr unsigned char Sibling = 0x40;
constexpr unsigned char Children = 0x80;
}  // namespace Flag

namespace Tag {
constexpr unsigned char Empty = 0;
constexpr unsigned char Int32 = 1;
constexpr unsigned char True = 2;
constexpr unsigned char False = 3;
constexpr unsigned char String = 4;
constexpr unsigned char Array = 5;
constexpr unsigned char Exportable = 6;
constexpr unsigned char TimePoint = 7;
constexpr unsigned char Int64 = 8;
constexpr unsigned char UInt32 = 9;
constexpr unsigned char ByteVector = 10;
constexpr unsigned char Int8 = 11;
}  // namespace Tag

// An exported object is never stored: its payload is a one-byte placeholder.
constexpr unsigned char ExportablePayload[] = {0x01, 0x00, 0x00, 0x00, 0x00};

void SetSharedInteger(Variant& target, int value) {
  if (Variant::IValueHolder* shared = SharedInteger(value))
    target.ShareHolder(shared);
  else
    target.SetInArena<Variant::IntegerHolder>(value);
}

[[noreturn]] void WriteError() {
  throw KernelException("Не удалось записать ybc-файл");
}

// A tree deeper than the reader takes is refused before any file is touched, with a text that
// says so rather than the text of a failed write.
[[noreturn]] void KeysTooDeep() {
  throw KernelException(std::string(YbcDataSource::KeysTooDeep));
}
[[noreturn]] void ArraysTooDeep() {
  throw KernelException(std::string(YbcDataSource::ArraysTooDeep));
}

// --- writing ------------------------------------------------------------------------------

class ImageWriter {
 public:
  explicit ImageWriter(std::vector<unsigned char>& out) : out(out) {}

  void Length(std::size_t length) {
    if (length > std::numeric_limits<std::uint32_t>::max()) WriteError();
    LittleEndian::Append(out, static_cast<std::uint32_t>(length));
  }

  void Bytes(void const* bytes, std::size_t count) {
    auto const* first = static_cast<unsigned char const*>(bytes);
    out.insert(out.end(), first, first + count);
  }

  void Text(std::string const& text) {
    Length(text.size());
    Bytes(text.data(), text.size());
  }

  // The tag of a value: Boolean by its truth, String up to ByteVector their code plus one,
  // Empty and every code without a payload of its own 0.
  static unsigned char TagOf(Variant* value) {
    if (!value) return Tag::Empty;
    switch (value->GetType()) {
      case VariantType::Int32:
        return Tag::Int32;
      case VariantType::Boolean:
        return value->ConvertTo<bool>() ? Tag::True : Tag::False;
      case VariantType::String:
        return Tag::String;
      case VariantType::Array:
        return Tag::Array;
      case VariantType::Exportable:
        return Tag::Exportable;
      case VariantType::TimePoint:
        return Tag::TimePoint;
      case VariantType::Int64:
        return Tag::Int64;
      case VariantType::UInt32:
        return Tag::UInt32;
      case VariantType::ByteVector:
        return Tag::ByteVector;
      default:
        return Tag::Empty;
    }
  }

  void Payload(unsigned char tag, Variant* value, std::uint32_t depth) {
    switch (tag) {
      case Tag::Int32:
        LittleEndian::Append(out, static_cast<std::int32_t>(value->ConvertTo<int>()));
        break;
      case Tag::UInt32:
        LittleEndian::Append(out, static_cast<std::uint32_t>(value->ConvertTo<unsigned int>()));
        break;
      case Tag::Int64:
        LittleEndian::Append(out, static_cast<std::int64_t>(value->ConvertTo<long long>()));
        break;
      case Tag::TimePoint: {
        // Stored as nanoseconds since 1970, the unit in which the reader takes it back.
        auto since = value->ConvertTo<std::chrono::system_clock::time_point>().time_since_epoch();
        auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
        LittleEndian::Append(out, static_cast<std::int64_t>(nanoseconds));
        break;
      }
      case Tag::String:
        Text(value->ConvertTo<std::string>());
        break;
      case Tag::ByteVector: {
        std::vector<unsigned char> bytes = value->ConvertTo<std::vector<unsigned char>>();
        Length(bytes.size());
        Bytes(bytes.data(), bytes.size());
        break;
      }
      case Tag::Exportable:
        Bytes(ExportablePayload, sizeof(ExportablePayload));
        break;
      case Tag::Array:
        Array(value, depth + 1);
        break;
      default:
        break;
    }
  }

  void Array(Variant* value, std::uint32_t depth) {
    if (depth > YbcDataSource::MaxNestingDepth) ArraysTooDeep();
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(value->ConvertTo<IEnumeration<IVariant*>*>());
    std::int32_t count = items ? items->GetCount() : 0;
    Length(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (std::int32_t i = 0; i < count; ++i) {
      SmartPointer<IVariant> item;
      item.Attach(items->GetItem(i));
      auto* itemValue = static_cast<Variant*>(static_cast<IVariant*>(item));
      unsigned char tag = TagOf(itemValue);
      out.push_back(tag);
      Payload(tag, itemValue, depth);
    }
  }

  void Key(IRegistryKey* key, bool hasSibling, std::uint32_t depth) {
    if (depth > YbcDataSource::MaxNestingDepth) KeysTooDeep();
    char const* name = key->GetName();
    Text(name ? std::string(name) : std::string());

    SmartPointer<IVariant> value;
    value.Attach(key->PeekValue());
    auto* keyValue = static_cast<Variant*>(static_cast<IVariant*>(value));
    unsigned char tag = TagOf(keyValue);
    bool hasChildren = key->GetSubKeysCount() > 0;
    out.push_back(static_cast<unsigned char>(tag | (hasSibling ? Flag::Sibling : 0) |
                                             (hasChildren ? Flag::Children : 0)));
    Payload(tag, keyValue, 0);
    value.Release();
    if (!hasChildren) return;

    // Every child but the last carries the sibling bit, so each child is written once the
    // next one is known.
    SmartPointer<IRegistryKeyIterator> it, end;
    it.Attach(key->Begin());
    end.Attach(key->End());
    SmartPointer<IRegistryKey> pending;
    for (; !it->IsEqualTo(end); it->MoveNext()) {
      SmartPointer<IRegistryKey> child;
      child.Attach(it->GetValue());
      if (!child) continue;
      if (pending) Key(pending, true, depth + 1);
      pending = child;
    }
    if (pending) Key(pending, false, depth + 1);
  }

  void Hive(IRegistryHive* hive) {
    char const* root = hive->GetRoot();
    Text(root ? std::string(root) : std::string());
    SmartPointer<IRegistryKey> data;
    data.Attach(hive->GetData());
    if (data) {
      Key(data, false, 1);
    } else {
      // A hive without data is written as an unnamed Empty key without children: it
      // merges nothing, as the hive itself would.
      Text(std::string());
      out.push_back(Tag::Empty);
    }
  }

 private:
  std::vector<unsigned char>& out;
};

}  // namespace

// --- the source ---------------------------------------------------------------------------

YbcDataSource::YbcDataSource(char const* path) : path(path ? path : "") {}

YbcDataSource::YbcDataSource(unsigned char const* image, int size) {
  std::size_t count = (image && size > 0) ? static_cast<std::size_t>(size) : 0;
  // One block for the image and the zero byte after it.
  data.reserve(count + 1);
  data.assign(image, image + count);
  data.push_back(0);
  limit = static_cast<std::uint32_t>(count) + 1;
}

YbcDataSource::~YbcDataSource() = default;

void YbcDataSource::FormatError() const {
  throw KernelException("Нарушен формат бинарного файла '%s'", path.c_str());
}

void YbcDataSource::ReadFile() {
  if (path.empty()) return;  // a memory image parses what it holds
  // A file that cannot be read leaves no image, not the one of an earlier Load.
  data.clear();
  limit = 0;
  FILE* file = nullptr;
  if (Io::Platform->fopen_s(&file, path.c_str(), "rb") != 0 || !file) return;
  bool ok = Io::Platform->fseek(file, 0, SEEK_END) == 0;
  long size = ok ? Io::Platform->ftell(file) : -1;
  // The limit (size + 1) is a 32-bit number; ftell reports failure as -1.
  if (size < 0 || static_cast<unsigned long>(size) >= std::numeric_limits<std::uint32_t>::max()) {
    Io::Platform->fclose(file);
    return;
  }
  Io::Platform->rewind(file);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size) + 1, 0);
  unsigned int count = static_cast<unsigned int>(size);
  unsigned int read = count ? Io::Platform->fread(bytes.data(), 1, count, file) : 0;
  Io::Platform->fclose(file);
  if (read != count) return;
  data.swap(bytes);
  limit = count + 1;
}

IEnumeration<IRegistryHive*>* YbcDataSource::Load() {
  hives.Attach(new ExportableEnumeration<IRegistryHive>());
  ReadFile();
  std::uint32_t size = limit ? limit - 1 : 0;
  if (data.empty() || size < MagicSize || !std::equal(Magic, Magic + MagicSize, data.begin()))
    throw KernelException("Некорректный бинарный файл '%s'.", path.c_str());
  position = MagicSize;
  repeatedTexts.reset();
  // A hive record must follow the magic; any byte after a record starts another one.
  do {
    ReadRoot();
  } while (position < size);
  repeatedTexts.reset();
  return hives.Detach();
}

void YbcDataSource::Save(IEnumeration<IRegistryHive*>* list) {
  std::vector<unsigned char> image = BuildImage(list);
  FILE* file = nullptr;
  if (Io::Platform->fopen_s(&file, path.c_str(), "wb") != 0 || !file) WriteError();
  unsigned int count = static_cast<unsigned int>(image.size());
  bool written = Io::Platform->fwrite(image.data(), 1, count, file) == count;
  // A failing flush or close loses the tail of the file: that is a failed write too.
  written = Io::Platform->fflush(file) == 0 && written;
  written = Io::Platform->fclose(file) == 0 && written;
  if (!written) WriteError();
}

std::vector<unsigned char> YbcDataSource::BuildImage(IEnumeration<IRegistryHive*>* list) {
  std::int32_t count = list ? list->GetCount() : 0;
  if (count <= 0) throw KernelException("Источник данных не содержит ни одного ROOT");
  std::vector<unsigned char> image(Magic, Magic + MagicSize);
  ImageWriter writer(image);
  for (std::int32_t i = 0; i < count; ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(list->GetItem(i));
    if (hive) writer.Hive(hive);
  }
  // Save writes the image with one call whose count is 32 bits wide.
  if (image.size() > std::numeric_limits<std::uint32_t>::max()) WriteError();
  return image;
}

// --- reading ------------------------------------------------------------------------------

// Bounds rule: count payload bytes at the position must lie within the image. Written as a
// subtraction so that a huge count read from the image cannot wrap around.
void YbcDataSource::Need(std::uint32_t count) const {
  std::uint32_t size = limit - 1;
  if (position > size || count > size - position) FormatError();
}

// A flag, tag or one-byte value. At the very end of the image this reads the zero byte that
// follows it; past that nothing is read.
unsigned char YbcDataSource::ReadByte() {
  if (position >= limit) FormatError();
  return data[position++];
}

std::string YbcDataSource::GetName(std::uint32_t length) {
  Need(length);
  std::string text(reinterpret_cast<char const*>(data.data()) + position, length);
  position += length;
  return text;
}

std::int32_t YbcDataSource::ReadIntegerValue() {
  Need(4);
  auto value = LittleEndian::Read<std::int32_t>(data.data() + position);
  position += 4;
  return value;
}

std::uint32_t YbcDataSource::ReadUnsignedIntegerValue() {
  Need(4);
  auto value = LittleEndian::Read<std::uint32_t>(data.data() + position);
  position += 4;
  return value;
}

std::int64_t YbcDataSource::ReadInt64Value() {
  Need(8);
  auto value = LittleEndian::Read<std::int64_t>(data.data() + position);
  position += 8;
  return value;
}

// Texts repeat in metadata (state, message and protocol names): within one Load a short
// text met again shares the holder of the value read first. The table is indexed by a hash
// of the bytes and a miss takes the slot over, so a text met only once costs its hash and no
// allocation of its own.
void YbcDataSource::ReadStringValue(Variant& target) {
  std::uint32_t length = ReadUnsignedIntegerValue();
  Need(length);
  std::string_view const text(reinterpret_cast<char const*>(data.data()) + position, length);
  position += length;
  if (length == 0 || length > RepeatedTextMaxLength) {
    target.SetInArena<Variant::StringHolder>(std::string(text));
    return;
  }
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  if (!repeatedTexts) repeatedTexts = std::make_unique<Variant[]>(RepeatedTextSlots);
  Variant& slot = repeatedTexts[hash % RepeatedTextSlots];
  if (slot.GetType() == VariantType::String &&
      static_cast<Variant::StringHolder*>(slot.GetHolder())->GetValue() == text) {
    target = slot;
    return;
  }
  target.SetInArena<Variant::StringHolder>(std::string(text));
  slot = target;
}

std::chrono::system_clock::time_point YbcDataSource::ReadTimePointValue() {
  // Nanoseconds since 1970, as the writer stores them.
  std::chrono::nanoseconds since(ReadInt64Value());
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

std::vector<unsigned char> YbcDataSource::ReadByteArrayValue() {
  std::uint32_t count = ReadUnsignedIntegerValue();
  Need(count);
  auto first = data.begin() + position;
  std::vector<unsigned char> bytes(first, first + count);
  position += count;
  return bytes;
}

void YbcDataSource::SkipExportableValue() {
  std::uint32_t count = ReadUnsignedIntegerValue();
  Need(count);
  position += count;
}

void YbcDataSource::ReadArrayValue(Variant& target, std::uint32_t depth) {
  if (depth > MaxNestingDepth) FormatError();
  std::uint32_t count = ReadUnsignedIntegerValue();
  // Every item takes at least its tag byte.
  Need(count);
  SmartPointer<VariantList> items;
  items.Attach(VariantList::Make(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char tag = ReadByte() & Flag::TagMask;  // bits 6 and 7 mean nothing in an item
    Variant& item = (*items)[i];
    if (tag == Tag::Exportable) {
      SkipExportableValue();
      SmartPointer<IVariant> placeholder;
      placeholder.Attach(new Variant());
      item.SetExportableValue(placeholder);
    } else {
      ReadValue(item, tag, depth);
    }
  }
  // The list was made for this value alone, so the value holds it rather than a copy.
  target.SetInArena<Variant::ArrayHolder>(static_cast<IEnumeration<IVariant*>*>(items));
}

// Sets target to the value of a tag, reading its payload; an Exportable is read as Empty
// here (arrays treat it themselves). Target is Empty on entry.
void YbcDataSource::ReadValue(Variant& target, unsigned char tag, std::uint32_t depth) {
  switch (tag) {
    case Tag::Int32:
      SetSharedInteger(target, static_cast<int>(ReadIntegerValue()));
      break;
    case Tag::True:
      target = true;
      break;
    case Tag::False:
      target = false;
      break;
    case Tag::String:
      ReadStringValue(target);
      break;
    case Tag::Array:
      ReadArrayValue(target, depth + 1);
      break;
    case Tag::Exportable:
      SkipExportableValue();
      break;
    case Tag::TimePoint:
      target.SetInArena<Variant::TimePointHolder>(ReadTimePointValue());
      break;
    case Tag::Int64:
      target.SetInArena<Variant::Int64Holder>(static_cast<long long>(ReadInt64Value()));
      break;
    case Tag::UInt32:
      target.SetInArena<Variant::UintHolder>(static_cast<unsigned int>(ReadUnsignedIntegerValue()));
      break;
    case Tag::ByteVector:
      target.SetInArena<Variant::ByteArrayHolder>(ReadByteArrayValue());
      break;
    case Tag::Int8:
      SetSharedInteger(target, static_cast<int>(static_cast<signed char>(ReadByte())));
      break;
    default:
      break;
  }
}

// One key record with its subtree and, through the sibling bits, the rest of its level, in
// pre-order. Siblings and children are read in a loop: the depth of the tree, not the
// number of keys, bounds the work list, and the depth itself is capped. The tree is the
// reader's own until Load hands it out, so it is built without the registry mutex.
IRegistryKey* YbcDataSource::ReadKeys() {
  struct OpenKey {
    RegistryKey* key;  // further children of this key follow; held by its parent
    std::uint32_t depth;
  };
  std::vector<OpenKey> open;
  SmartPointer<RegistryKey> dataKey;
  std::vector<SmartPointer<RegistryKey>> strayRoots;
  std::string dataName;
  bool first = true;
  bool moreTopLevel = true;
  bool anotherRoot = false;

  while (moreTopLevel || !open.empty()) {
    std::uint32_t nameLength = ReadUnsignedIntegerValue();
    std::string name = GetName(nameLength);
    unsigned char flag = ReadByte();
    unsigned char tag = flag & Flag::TagMask;

    bool const hiveLevel = open.empty();
    std::uint32_t depth = hiveLevel ? 1 : open.back().depth + 1;
    if (hiveLevel) {
      // The hive's own level: records of the data key's name replace each other, the last
      // one winning; a record of another name is a second root.
      if (first) dataName = name;
      first = false;
      if (name != dataName) anotherRoot = true;
    }
    SmartPointer<RegistryKey> key;
    key.Attach(RegistryTreeBuilder::NewKey(std::move(name)));
    RegistryKey* const made = key;  // once under its parent, held by the parent
    if (tag != Tag::Empty) ReadValue(RegistryTreeBuilder::Value(*key), tag, 0);

    if (hiveLevel) {
      if (!anotherRoot) dataKey = key;
      moreTopLevel = (flag & Flag::Sibling) != 0;
    } else {
      RegistryTreeBuilder::AdoptChild(*open.back().key, key.Detach());
      if (!(flag & Flag::Sibling)) open.pop_back();
    }
    if (flag & Flag::Children) {
      if (depth >= MaxNestingDepth) FormatError();
      // A key of the hive's level that is no data key is held here until its subtree is read.
      if (hiveLevel && anotherRoot) strayRoots.push_back(key);
      open.push_back({made, depth});
    }
  }
  if (anotherRoot) throw KernelException("Файл '%s' содержит более одного корневого ключа", path.c_str());
  return dataKey.Detach();
}

void YbcDataSource::ReadRoot() {
  // The hive's keys and values are cut from chunks of their own, freed with the last of them.
  LoadArena::Scope arena;
  SmartPointer<RegistryHive> hive;
  hive.Attach(new RegistryHive());
  std::uint32_t rootLength = ReadUnsignedIntegerValue();
  hive->SetRoot(GetName(rootLength).c_str());
  SmartPointer<IRegistryKey> dataKey;
  dataKey.Attach(ReadKeys());
  hive->SetData(dataKey);
  hives->Add(hive);
}

}  // namespace Corvantis::Framework::Kernel
