#pragma once

// Protocol descriptions for the generator's tests, read from TreeText texts the way the
// generator reads a description file: the data key of the "Kernel\Protocols" hive.

#include <gtest/gtest.h>

#include <string>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing {

// The root key of the text's first hive, whose children are its protocols.
inline RegistryKeyWrapper ProtocolsOf(std::string const& text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  EXPECT_EQ(hives->GetCount(), 1);
  SmartPointer<IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  EXPECT_EQ(hive->GetParseResult(), TreeTextParserErrors::NoError) << hive->GetParserMessage();
  return RegistryKeyWrapper::Adopt(hive->GetData());
}

// The one protocol of the text.
inline RegistryKeyWrapper ProtocolOf(std::string const& text) {
  RegistryKeyWrapper const protocols = ProtocolsOf(text);
  EXPECT_EQ(protocols->GetSubKeysCount(), 1u);
  return protocols[0];
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing
