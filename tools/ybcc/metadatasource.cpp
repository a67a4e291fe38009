/*
 * Parses the text into hives and fills the map of where each key stood, from which findings later
 * take their lines.
 */
#include "tools/ybcc/metadatasource.h"

#include "kernel/core/codepage.h"
#include "kernel/formats/treetextdatasource.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

MetadataSource::MetadataSource(std::string text) : text(std::move(text)) {
  SmartPointer<TreeTextDataSource> source;
  // Reads the member, since the parameter of the same name has been moved from.
  source.Attach(new TreeTextDataSource(this->text));
  hives.Attach(source->Load(map));
}

Finding MetadataSource::At(IRegistryKey* key, std::string what) const {
  TreeTextKeySpan const* span = Span(key);
  return Finding{span ? map.LineOf(span->name) : 0, Shown(key->GetName()), std::move(what)};
}

std::string Shown(std::string const& name) {
  return CodePage::Cp1251ToUtf8(name);
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
