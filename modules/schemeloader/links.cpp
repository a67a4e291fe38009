/*
 * Connects the instances of a scheme link by link and copies the links of subschemes into the
 * scheme. SetNextLink checks the link under the cursor, resolves both ends to addresses and tells
 * one end about the other, either by a ConnectInstance message or by writing into that end's
 * property record. It sends at most one message a call and raises the autocreating step when the
 * cursor reaches its end. CreateLink prepares links for such a walk by giving their ends the names
 * that Create gave to the copied instances.
 */
#include "modules/schemeloader/clone.h"
#include "modules/schemeloader/keytext.h"
#include "modules/schemeloader/machine.h"
#include "modules/schemeloader/schemeerrors.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

namespace {

// ConnectionKind of every ConnectInstance, for directed and undirected links alike.
constexpr auto SentConnectionKind = static_cast<Protocol::G1::LinkKind>(1);

}  // namespace

void Machine::SetNextLink() {
  while (true) {
    if (cursor == cursorEnd) {
      implementation.RaiseProcessAutocreating();
      return;
    }
    RegistryKeyWrapper const link = *cursor;
    std::string const name = link->GetName();
    if (link->IsSubKeyExists("Create")) {
      // The count tells two empty results apart: if it has grown, the condition has already
      // reported its failure and a second report is not raised.
      int const before = failsRaised;
      // Passing false makes typeof ask for the type of a live instance through its address, not
      // for the type declared in the scheme.
      std::string const condition = EvalOption(TextOf(link, "Create"), false);
      if (condition == "False") {
        ++cursor;
        continue;
      }
      if (condition.empty()) {
        if (failsRaised == before)
          RaiseFail(ErrorNumber(Errors::InvalidRequest),
                    "Условие Create связи " + name + " не дало значения");
        return;
      }
    }
    LinkKind const kind = g_LinkKindParser[link.GetValue<std::string>()];
    if (kind == LinkKind::Unknown) {
      RaiseFail(ErrorNumber(Errors::InvalidLinkKind), "Указан ошибочный вид связи");
      return;
    }
    std::string role = TextOf(link, "Role");
    std::string const from = TextOf(link, "From");
    std::string const to = TextOf(link, "To");
    if (role.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidRole), "Для связи " + name + " указано неверное значение роли");
      return;
    }
    if (from.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidLink), "Поле From связи " + name + " не задано");
      return;
    }
    if (to.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidLink), "Поле To связи " + name + " не задано");
      return;
    }
    role = EvalOption(role, false);
    // The empty fallback marks a name that no scheme holds; it is turned into a failure below,
    // before any end is told about the link.
    std::string const fromAddress = FindInstance(from, "");
    std::string const toAddress = FindInstance(to, "");
    if (fromAddress.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidLink),
                "Поле From связи " + name + " (значение: " + from + ", роль: " + role + ", To:" + to +
                    ") не является правильным идентификатором объекта для подключения");
      return;
    }
    if (toAddress.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidLink),
                "Поле To связи " + name + " (значение: " + to + ", роль: " + role + ", From: " + from +
                    ") не является правильным идентификатором объекта для подключения");
      return;
    }

    // The end that is told about the other: From first, then To for an undirected link.
    bool const second = kind == LinkKind::Undirected && secondDirectionPending;
    std::string const& source = second ? to : from;
    std::string const& sourceAddress = second ? toAddress : fromAddress;
    std::string const& peerAddress = second ? fromAddress : toAddress;
    // An undirected link between A and B takes two rounds. In the first, source is A, the flag
    // becomes true and advance is false; in the second, source is B, the flag returns to false and
    // advance is true. The flag must be false when the cursor comes to a new link, or that link
    // would start with its To end.
    if (kind == LinkKind::Undirected) secondDirectionPending = !secondDirectionPending;
    bool const advance = kind == LinkKind::Directed || second;

    // Records are found by the instance's name as the link gives it, while the peer is stored by
    // address. No message is sent here, so the loop goes straight on to the next direction or
    // link.
    if (auto record = propertyRecords.find(source); record != propertyRecords.end()) {
      record->second->AddLink(peerAddress, role, QueryType(peerAddress));
      if (advance) ++cursor;
      continue;
    }
    // This path leaves the cursor where it is. Once a link has been sent in full, the cursor must
    // be moved on before the next call, or the link would be sent again.
    implementation.SendConnectInstance(sourceAddress.c_str(), SentConnectionKind, peerAddress,
                                       QueryType(peerAddress), role);
    return;
  }
}

void Machine::CreateLink(RegistryKeyWrapper const& subscheme, std::string const& owner,
                         std::string const& option, RegistryKeyWrapper const& item) {
  std::string const itemName = ItemName(item);
  RegistryKeyWrapper const links = subscheme["Links"];
  if (!links || links->GetSubKeysCount() == 0) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme),
              "Подсхема " + option + " не содержит связей в секции Links");
    return;
  }
  RegistryKeyWrapper const declared = subscheme["Instances"];
  RegistryKeyWrapper const target = SubKey(scheme, "Links");
  // New links are numbered after the ones present: with 3 links in the scheme, the first copy is
  // named "4". The number grows only for links that pass the checks.
  unsigned int count = target->GetSubKeysCount();
  std::string const prefix = owner + "_" + option + "_" + itemName + "_";
  // Set by fail to make the callback ignore the links that follow; those copied before the fault
  // remain in the scheme.
  bool stopped = false;
  links.VisitChildren([&](RegistryKeyWrapper const& link) {
    if (stopped) return;
    std::string const name = link->GetName();
    auto fail = [&](Errors error, std::string const& text) {
      RaiseFail(ErrorNumber(error), text);
      stopped = true;
    };
    if (g_LinkKindParser[link.GetValue<std::string>()] == LinkKind::Unknown)
      return fail(Errors::InvalidLinkKind, "Указан ошибочный вид связи");
    if (!link->IsSubKeyExists("From"))
      return fail(Errors::InvalidLink, "Поле From связи " + name + "схемы не задано");
    if (!link->IsSubKeyExists("To"))
      return fail(Errors::InvalidLink, "Поле To связи " + name + "схемы не задано");
    std::string const from = TextOf(link, "From");
    std::string const to = TextOf(link, "To");
    // Both ends must be instances of this same subscheme, because the prefix added below is valid
    // only for the names that Create has copied from it.
    if (!declared || from.empty() || !declared->IsSubKeyExists(from.c_str()))
      return fail(Errors::InvalidLink, "Поле From связи " + name + "схемы неверно");
    if (to.empty() || !declared->IsSubKeyExists(to.c_str()))
      return fail(Errors::InvalidLink, "Поле To связи " + name + "схемы неверно");
    RegistryKeyWrapper const copy = Clone(link);
    Variant fromText(prefix + from);
    Variant toText(prefix + to);
    copy->SetSubKeyValue("From", &fromText);
    copy->SetSubKeyValue("To", &toText);
    AddRenamed(target, copy, std::to_string(++count));
  });
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
