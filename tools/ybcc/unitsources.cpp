/*
 * Builds the one registry that a file's metadata is judged against. MergeWithDependencies reads
 * the file's units and their dependencies from a scratch registry, then has Merger add the kernel,
 * the file and the dependencies, in that order. Merger remembers the units met across these calls,
 * so none is merged twice, and lists a name the index lacks as missing instead of failing.
 */
#include "tools/ybcc/unitsources.h"

#include <set>
#include <sstream>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "tools/ybcc/metadatacompiler.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

namespace {

constexpr char ImagesPath[] = "Corvantis/Images";

// The units that an image names under "Dependencies" with a generation to load, in order: the
// factory skips an entry without one.
std::vector<std::string> DependenciesOf(RegistryKeyWrapper const& image) {
  std::vector<std::string> units;
  RegistryKeyWrapper dependencies = image ? image.QuerySubKey("Dependencies") : RegistryKeyWrapper();
  dependencies.VisitChildren([&](RegistryKeyWrapper const& dependency) {
    SmartPointer<IVariant> value;
    value.Attach(dependency->GetValue());
    // An entry with no value, or with one of another type such as a string, adds no unit.
    if (value && (value->GetType() == VariantType::Int32 || value->GetType() == VariantType::Array))
      units.emplace_back(dependency->GetName());
  });
  return units;
}

class Merger {
 public:
  Merger(UnitIndex const& index, SourceReader const& reader) : index(index), reader(reader) {
    merged.registry.Attach(new Registry());
  }

  void MergeText(std::string const& text) {
    SmartPointer<TreeTextDataSource> source;
    source.Attach(new TreeTextDataSource(text));
    merged.registry->AddSource(source);
  }
  // The very keys of the hives, so that the file's map still finds them.
  void MergeHives(IEnumeration<IRegistryHive*>* hives) { merged.registry->AddHives(hives); }

  // The unit and, depth first, the units it depends on, each once.
  void MergeUnits(std::vector<std::string> const& units) {
    // A stack, filled in reverse so that the first unit is popped first. For units A and B, where
    // A depends on C, it holds B, A, then B, C, then B: the order is A, C, B.
    std::vector<std::string> pending(units.rbegin(), units.rend());
    while (!pending.empty()) {
      std::string const unit = pending.back();
      pending.pop_back();
      // Marked before the lookup, so units that depend on each other end the walk and an unknown
      // unit is reported once.
      if (!seen.insert(unit).second) continue;
      std::string const* path = index.Find(unit);
      if (!path) {
        merged.missing.push_back(unit);
        continue;
      }
      MergeText(reader(*path));
      merged.read.push_back(*path);
      // The image is looked up in the merged registry, so the unit's text must have been merged
      // first.
      std::vector<std::string> const next = DependenciesOf(Image(unit));
      pending.insert(pending.end(), next.rbegin(), next.rend());
    }
  }

  RegistryKeyWrapper Image(std::string const& unit) const {
    return RegistryKeyWrapper::Adopt(
        merged.registry->Open((std::string(ImagesPath) + "/" + unit).c_str(), false));
  }

  void MarkSeen(std::string const& unit) { seen.insert(unit); }
  MergedMetadata Take() { return std::move(merged); }

 private:
  // Held by reference, like the reader: both must outlive the merger.
  UnitIndex const& index;
  SourceReader const& reader;
  std::set<std::string> seen;
  MergedMetadata merged;
};

}  // namespace

UnitIndex UnitIndex::Parse(std::string const& text) {
  UnitIndex index;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    auto const tab = line.find('\t');
    // Only the first tab separates; any later one stays in the path.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
      throw CompileError("the unit index has a line that is not a unit, a tab and a path: " + line);
    index.Add(line.substr(0, tab), line.substr(tab + 1));
  }
  return index;
}

// The pointer leads into the index's own map, so it is valid only while the index lives.
std::string const* UnitIndex::Find(std::string const& unit) const {
  auto const found = paths.find(unit);
  return found == paths.end() ? nullptr : &found->second;
}

MergedMetadata MergeWithDependencies(MetadataSource const& file, UnitIndex const& index,
                                     SourceReader const& reader) {
  Merger merger(index, reader);
  // The file's own units, named by their image records: the kernel merges a unit before the
  // units it names.
  std::vector<std::string> units;
  std::vector<std::string> dependencies;
  {
    // Holds the file's hives alone, so the walk meets no image of another unit.
    SmartPointer<Registry> own;
    own.Attach(new Registry());
    own->AddHives(file.Hives());
    RegistryKeyWrapper images = RegistryKeyWrapper::Adopt(own->Open(ImagesPath, false));
    images.VisitChildren([&](RegistryKeyWrapper const& image) {
      units.emplace_back(image->GetName());
      for (std::string& unit : DependenciesOf(image)) dependencies.push_back(std::move(unit));
    });
  }
  // The index may name the file's own units too; unmarked, their stored source would be merged
  // beside the text under check. When the file is the kernel itself, the next call thus merges
  // nothing, and the kernel's dependencies follow after the file.
  for (std::string const& unit : units) merger.MarkSeen(unit);
  merger.MergeUnits({KernelUnit});
  merger.MergeHives(file.Hives());
  merger.MergeUnits(dependencies);
  return merger.Take();
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
