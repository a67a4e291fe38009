#pragma once

// The registry that a unit's metadata is judged against, merged as the kernel merges it when
// it creates the unit: the kernel's own metadata and the units it depends on first, then the
// unit's file, then every unit its image names under "Dependencies" and the units those
// name, depth first. The units' TreeText sources are found by name in the unit index that the
// build writes (cmake/CorvantisMetadata.cmake): one line a unit, its name, a tab and the path
// of its source.
//
// Threading: single-threaded, like the tool.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/registry/iregistry.h"
#include "tools/ybcc/metadatasource.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

// The unit that every application loads first, and so every unit's metadata may name.
inline constexpr char KernelUnit[] = "Corvantis.Framework.Kernel";

class UnitIndex {
 public:
  // The index of the text of an index file; throws CompileError for a line that is not a
  // name, a tab and a path.
  static UnitIndex Parse(std::string const& text);

  void Add(std::string const& unit, std::string const& path) { paths[unit] = path; }
  // The path of the unit's source; null for a unit the build does not describe.
  std::string const* Find(std::string const& unit) const;

 private:
  std::map<std::string, std::string> paths;
};

// Reads the source at a path as the build stores it (Windows-1251); throws CompileError.
using SourceReader = std::function<std::string(std::string const& path)>;

struct MergedMetadata {
  SmartPointer<IRegistry> registry;
  std::vector<std::string> read;     // the paths of the sources merged beside the file
  std::vector<std::string> missing;  // units named that the index does not know
};

MergedMetadata MergeWithDependencies(MetadataSource const& file, UnitIndex const& index,
                                     SourceReader const& reader);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
