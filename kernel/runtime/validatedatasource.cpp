/*
 * Loads a source once and hands its hives on only after checking the list and then each hive in
 * order. The first bad hive ends the check, and its parse result chooses the exception's text.
 * Until the final hand-over a smart pointer owns the list, so a throw releases it.
 */
#include "kernel/runtime/validatedatasource.h"

#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

namespace {

[[noreturn]] void FailHive(IRegistryHive* hive, char const* label, std::string const& path) {
  char const* message = hive->GetParserMessage();
  // The %s in each format needs a string, so a missing message becomes empty text.
  if (!message) message = "";
  switch (hive->GetParseResult()) {
    case TreeTextParserErrors::DuplicateKey:
      throw KernelException(
          "При чтении метаданных из файла '%s' [%s] произошла ошибка. Дублирующийся ключ. %s", path.c_str(),
          label, message);
    case TreeTextParserErrors::HierarchyError:
      throw KernelException("При чтении метаданных из файла '%s' [%s] произошла ошибка. Ошибка иерархии. %s",
                            path.c_str(), label, message);
    // ValueError alone ends here, since the caller passes on just the results that
    // IsBadParseResult accepts.
    default:
      throw KernelException(
          "При чтении метаданных из файла '%s' [%s] произошла ошибка. Ошибка формата значения ключа. %s",
          path.c_str(), label, message);
  }
}

// A result not listed here counts as good, so a new error value must be added here, and in
// FailHive for its own text.
bool IsBadParseResult(TreeTextParserErrors result) {
  return result == TreeTextParserErrors::DuplicateKey || result == TreeTextParserErrors::HierarchyError ||
         result == TreeTextParserErrors::ValueError;
}

}  // namespace

IEnumeration<IRegistryHive*>* ValidateDataSource(IRegistryDataSource* source, char const* label,
                                                 std::string const& path) {
  if (!label) label = "";
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  if (!hives)
    throw KernelException("Загрузить источники мета-данных из файла '%s' [%s] не удалось", path.c_str(),
                          label);
  int32_t count = hives->GetCount();
  if (count <= 0)
    throw KernelException("Файл '%s' [%s] не содержит источников метаданных", path.c_str(), label);
  for (int32_t index = 0; index < count; ++index) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(index));
    if (!hive)
      throw KernelException("При чтении метаданных из файла '%s' [%s] произошла ошибка", path.c_str(), label);
    if (IsBadParseResult(hive->GetParseResult())) FailHive(hive, label, path);
  }
  // Detach gives the list's reference to the caller; returning the bare pointer would let the
  // smart pointer release it first.
  return hives.Detach();
}

}  // namespace Corvantis::Framework::Kernel
