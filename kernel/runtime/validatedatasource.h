#pragma once

// The check that every piece of loaded metadata passes before it is merged.

#include <string>

#include "kernel/core/enumeration.h"
#include "kernel/registry/iregistrydatasource.h"
#include "kernel/registry/registryhive.h"

namespace Corvantis::Framework::Kernel {

// What a metadata source is, as the validation messages name it.
namespace MetadataLabels {
inline constexpr char ModuleMetadata[] = "Метаданные модуля";
inline constexpr char SchemeHostMetadata[] = "Метаданные загрузчика схем";
inline constexpr char YbcPackage[] = "Пакет ybc";
inline constexpr char ApplicationPackage[] = "Пакет приложений ybc";
inline constexpr char TreeTextResource[] = "TreeText ресурс";
}  // namespace MetadataLabels

// The source's hives with one reference for the caller, once the list is known to hold at
// least one hive and every hive was read without error. Otherwise throws KernelException
// naming path and label (and the reader's message for a bad hive); exceptions of the source
// itself pass through unchanged.
IEnumeration<IRegistryHive*>* ValidateDataSource(IRegistryDataSource* source, char const* label,
                                                 std::string const& path);

}  // namespace Corvantis::Framework::Kernel
