// The structure section of a generation block: one class per structure, with its fields as
// members, accessors, defaults and the conversion to and from a list of values.

#include <set>
#include <string>

#include "kernel/core/utils.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/sourcetext.h"
#include "modules/protocolgenerator/typemapping.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

// The field types that a setter takes by constant reference.
bool PassedByReference(std::string const& type) {
  // These are names as UpdateArgumentType returns them, because the caller passes the mapped type
  // and not the description's spelling. A type that is not listed is taken by value.
  static std::set<std::string> const heavy = {"string", "StringList", "StringSet",    "IntList",
                                              "IntSet", "ByteVector", "VariantVector"};
  return heavy.count(type) != 0;
}

// The line of InitializeStructure that gives the field its default.
std::string DefaultLine(std::string const& field, std::string const& writtenType, std::string const& value) {
  std::string const member = "    m_" + field + " = ";
  // Quoting comes last, so that it works on the text that Update returns and not on the one the
  // description holds.
  if (writtenType == "string") return member + "\"" + QuoteStringLiteral(Update(value)) + "\";";
  if (writtenType == "timestamp_t") {
    // Dots become "::" before Update sees the value, so a.b is handed on as a::b. The comparison
    // with "Now" is made on what Update returns.
    std::string const time = Update(Utils::ReplaceAll(value, ".", "::"));
    if (time == "Now") return member + "std::chrono::system_clock::now();";
    // Whatever is not "Now" is pasted in as a count of milliseconds since the clock's epoch: if
    // Update leaves 5000 as it is, the line ends in milliseconds(5000)).
    return member + "std::chrono::system_clock::time_point(std::chrono::milliseconds(" + time + "));";
  }
  // Cast to the generated name: a description spelling such as list<string> names no C++ type.
  return member + MakeDefaultValue(UpdateArgumentType(writtenType), value) + ";";
}

}  // namespace

// Walks two levels: the children of a structure are its generations, and the children of a
// generation are its fields. The same fields are visited once for each part of the class, and
// their order is part of the format, since GetFields and ParseFields match values to members by
// position alone.
void ProtocolExporter::ExportStructures(RegistryKeyWrapper const& protocol, int generation) {
  script.WriteLine(Utf8(u8"//Структуры"));
  protocol.QuerySubKey("Structures").VisitChildren([&](RegistryKeyWrapper const& structure) {
    std::string const name = NameOf(structure);
    structure.VisitChildren([&](RegistryKeyWrapper const& fields) {
      // A structure without a block for this generation leaves nothing in the header, not even its
      // documentation.
      if (GenerationOf(fields) != generation) return;
      std::string const documentation = DocumentationOf(structure);
      if (!documentation.empty()) WriteComment(script, "// ", documentation);
      script.WriteLine("class " + name);
      script.WriteLine("{");

      script.WriteLine("  /// <summary>");
      script.WriteLine(Utf8(u8"  /// Инициализация структуры"));
      script.WriteLine("  /// </summary>");
      script.WriteLine("  void InitializeStructure()");
      script.WriteLine("  {");
      // The written class gets no constructor, so the defaults take effect only when
      // InitializeStructure is called. A field without a Default key gets no line, and the call
      // leaves its member as it was.
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        RegistryKeyWrapper const initial = field.QuerySubKey("Default");
        if (initial) script.WriteLine(DefaultLine(NameOf(field), TextOf(field), TextOf(initial)));
      });
      script.WriteLine("  }");

      script.WriteLine("private:");
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        std::string comment = Utils::ReplaceAll(DocumentationOf(field), ",", "");
        // Tested after the commas are gone, so a documentation of commas alone gets the
        // placeholder too. The comment is therefore never empty here, and each member carries one.
        if (comment.empty()) comment = Utf8(u8"Документации нет");
        WriteWithComment(script, "  " + UpdateArgumentType(TextOf(field)) + " m_" + NameOf(field) + ";",
                         " // ", comment);
      });

      script.WriteLine("public:");
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        std::string const type = UpdateArgumentType(TextOf(field));
        std::string const member = NameOf(field);
        script.WriteLine("  " + type + " Get" + member + "() const");
        script.WriteLine("  {");
        script.WriteLine("    return m_" + member + ";");
        script.WriteLine("  }");
        // The mapped type decides how the value is passed: an int field gives "int value", a
        // string field "const string &value".
        script.WriteLine("  void Set" + member + "(" +
                         (PassedByReference(type) ? "const " + type + " &" : type) + " value)");
        script.WriteLine("  {");
        script.WriteLine("    m_" + member + " = value;");
        script.WriteLine("  }");
      });

      script.WriteLine(Utf8(u8"  // Сериализация"));
      script.WriteLine("  VariantVector GetFields()");
      script.WriteLine("  {");
      script.WriteLine("    VariantVector result;");
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        // Braces of its own for each field let every block declare the same name val in one
        // function.
        script.WriteLine("  {");
        script.WriteLine("    SmartPointer<IVariant> val;");
        script.WriteLine("    val <<= new Variant(m_" + NameOf(field) + ");");
        script.WriteLine("    result.push_back(val);");
        script.WriteLine("  }");
      });
      script.WriteLine("    return result;");
      script.WriteLine("  }");

      script.WriteLine("  void ParseFields(const VariantVector & data)");
      script.WriteLine("  {");
      // Declared outside the blocks of the fields, because the position has to live on from one
      // block to the next.
      script.WriteLine("    int i = 0;");
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        script.WriteLine("  {");
        script.WriteLine("    SmartPointer<IVariant> val;");
        script.WriteLine("    val <<= data.GetItem(i);");
        // The value comes back in the same mapped type that the member was declared with, so both
        // must go through UpdateArgumentType. The list is expected in the order that GetFields
        // writes: inserting a field in the middle of a description shifts each value behind it.
        script.WriteLine("    m_" + NameOf(field) + " = Variant::ConvertTo<" +
                         UpdateArgumentType(TextOf(field)) + ">(val.p);");
        script.WriteLine("  }");
        // Written behind the closing brace, once per field, so three fields read the items 0, 1
        // and 2.
        script.WriteLine("  ++i;");
      });
      script.WriteLine("  }");

      script.WriteLine("}; // " + name);
      script.NewLine();
    });
  });
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
