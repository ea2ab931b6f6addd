/*
 * Turns a tree of base::Values into JSON text by recursion. WriteWithOptions() clears the output
 * and starts a Writer at depth 0; Build() writes scalars itself and hands lists and dictionaries
 * to helpers that call it again one level deeper. All of them append to the same string, and a
 * false from any level is passed straight up, leaving what was written so far.
 */
#include "base/json/json_writer.h"

#include <cmath>

#include "base/strings/string_number_conversions.h"
#include "base/strings/stringprintf.h"

namespace base {

namespace {

class Writer {
 public:
  Writer(int options, std::string* out) : options_(options), out_(out) {}

  bool Build(const Value& node, size_t depth) {
    switch (node.GetType()) {
      case Value::TYPE_NULL:
        out_->append("null");
        return true;
      case Value::TYPE_BOOLEAN: {
        bool value = false;
        node.GetAsBoolean(&value);
        out_->append(value ? "true" : "false");
        return true;
      }
      case Value::TYPE_INTEGER: {
        int value = 0;
        node.GetAsInteger(&value);
        out_->append(IntToString(value));
        return true;
      }
      case Value::TYPE_DOUBLE: {
        double value = 0;
        node.GetAsDouble(&value);
        AppendDouble(value);
        return true;
      }
      case Value::TYPE_STRING: {
        std::string value;
        node.GetAsString(&value);
        EscapeJSONString(value, true, out_);
        return true;
      }
      case Value::TYPE_LIST:
        return BuildList(static_cast<const ListValue&>(node), depth);
      case Value::TYPE_DICTIONARY:
        return BuildDictionary(static_cast<const DictionaryValue&>(node), depth);
      case Value::TYPE_BINARY:
        // Lists and dictionaries skip omitted values before calling Build(), so with the option
        // set only a binary root gets here; it adds no text and succeeds.
        return (options_ & JSONWriter::OPTIONS_OMIT_BINARY_VALUES) != 0;
    }
    return false;
  }

 private:
  bool pretty() const { return options_ & JSONWriter::OPTIONS_PRETTY_PRINT; }
  bool omitted(const Value& value) const {
    return value.IsType(Value::TYPE_BINARY) && (options_ & JSONWriter::OPTIONS_OMIT_BINARY_VALUES);
  }

  void AppendDouble(double value) {
    if (!std::isfinite(value)) {
      out_->append("null");
      return;
    }
    // Below 2^53 whole doubles are exact, so "%.0f" prints 2.0 as 2 without loss; 2.5 goes on to
    // the general form.
    if (options_ & JSONWriter::OPTIONS_OMIT_DOUBLE_TYPE_PRESERVATION && std::fabs(value) < 9007199254740992.0 &&
        value == std::floor(value)) {
      out_->append(StringPrintf("%.0f", value));
      return;
    }
    std::string text = DoubleToString(value);
    // A bare "2" would be read back as an integer. A text such as "1e+20" already marks a double.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    out_->append(text);
  }

  void NewLine(size_t depth) {
    if (!pretty()) return;
    out_->push_back('\n');
    // Three spaces a level: an item at depth 2 is indented by six.
    out_->append(depth * 3, ' ');
  }

  bool BuildList(const ListValue& list, size_t depth) {
    out_->push_back('[');
    bool first = true;
    for (const auto& item : list) {
      // Skipped before the comma is written, and first tracks written items rather than positions,
      // so a binary value followed by 1 gives [1] and not [,1].
      if (omitted(*item)) continue;
      if (!first) out_->push_back(',');
      first = false;
      NewLine(depth + 1);
      if (!Build(*item, depth + 1)) return false;
    }
    // With nothing written the brackets stay together as [], even when pretty-printing.
    if (!first) NewLine(depth);
    out_->push_back(']');
    return true;
  }

  bool BuildDictionary(const DictionaryValue& dict, size_t depth) {
    out_->push_back('{');
    bool first = true;
    for (DictionaryValue::Iterator it(dict); !it.IsAtEnd(); it.Advance()) {
      if (omitted(it.value())) continue;
      if (!first) out_->push_back(',');
      first = false;
      NewLine(depth + 1);
      EscapeJSONString(it.key(), true, out_);
      out_->append(pretty() ? ": " : ":");
      if (!Build(it.value(), depth + 1)) return false;
    }
    if (!first) NewLine(depth);
    out_->push_back('}');
    return true;
  }

  int options_;
  std::string* out_;
};

}  // namespace

void EscapeJSONString(const std::string& str, bool put_in_quotes, std::string* dest) {
  if (put_in_quotes) dest->push_back('"');
  // Bytes are taken as unsigned so that those of multi-byte UTF-8 characters (0x80 and up) pass
  // through unchanged. As signed chars they would be negative and fall under the control-character
  // test below.
  for (unsigned char c : str) {
    switch (c) {
      case '"':
        dest->append("\\\"");
        break;
      case '\\':
        dest->append("\\\\");
        break;
      case '\b':
        dest->append("\\b");
        break;
      case '\f':
        dest->append("\\f");
        break;
      case '\n':
        dest->append("\\n");
        break;
      case '\r':
        dest->append("\\r");
        break;
      case '\t':
        dest->append("\\t");
        break;
      case '<':
        // Keeps "</script>" out of JSON embedded in pages.
        dest->append("\\u003C");
        break;
      default:
        if (c < 0x20)
          dest->append(StringPrintf("\\u%04X", c));
        else
          dest->push_back(static_cast<char>(c));
    }
  }
  if (put_in_quotes) dest->push_back('"');
}

bool JSONWriter::Write(const Value& node, std::string* json) { return WriteWithOptions(node, 0, json); }

bool JSONWriter::WriteWithOptions(const Value& node, int options, std::string* json) {
  json->clear();
  bool ok = Writer(options, json).Build(node, 0);
  // The closing newline is added once, after the whole tree succeeded.
  if (ok && (options & OPTIONS_PRETTY_PRINT)) json->push_back('\n');
  return ok;
}

}  // namespace base
