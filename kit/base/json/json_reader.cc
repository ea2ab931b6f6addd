// Parsing uses nlohmann-json's SAX interface, building base::Values
// directly (no intermediate document) and stopping at the nesting limit.
#include "base/json/json_reader.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace base {

namespace {

// The root container counts as level 1, so 100 nested containers are accepted and the 101st is
// refused.
const size_t kMaxDepth = 100;

// Receives the parser's events in text order and grows the tree from the root down. A container is
// attached to its parent while still empty and then filled through stack_. A callback that returns
// false ends the parse.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::unique_ptr<Value> TakeRoot() { return std::move(root_); }
  bool too_deep() const { return too_deep_; }
  const std::string& error() const { return error_; }

  bool null() override { return Add(Value::CreateNullValue()); }
  bool boolean(bool val) override { return Add(Value::CreateBooleanValue(val)); }
  bool number_integer(number_integer_t val) override {
    // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 arrives as
    // 9007199254740992.
    if (val >= std::numeric_limits<int>::min() && val <= std::numeric_limits<int>::max())
      return Add(Value::CreateIntegerValue(static_cast<int>(val)));
    return Add(Value::CreateDoubleValue(static_cast<double>(val)));
  }
  bool number_unsigned(number_unsigned_t val) override {
    if (val <= static_cast<number_unsigned_t>(std::numeric_limits<int>::max()))
      return Add(Value::CreateIntegerValue(static_cast<int>(val)));
    return Add(Value::CreateDoubleValue(static_cast<double>(val)));
  }
  bool number_float(number_float_t val, const string_t&) override { return Add(Value::CreateDoubleValue(val)); }
  bool string(string_t& val) override { return Add(Value::CreateStringValue(val)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(std::make_unique<DictionaryValue>()); }
  bool key(string_t& val) override {
    key_ = val;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(std::make_unique<ListValue>()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = ex.what();
    return false;
  }

 private:
  // Puts a finished value into the open container (or makes it the root)
  // and returns it.
  Value* Place(std::unique_ptr<Value> value) {
    // The raw pointer is taken before ownership moves away; Open() needs it to keep filling a
    // container that its parent already owns.
    Value* raw = value.get();
    if (stack_.empty()) {
      root_ = std::move(value);
      return raw;
    }
    Value* parent = stack_.back();
    if (parent->IsType(Value::TYPE_DICTIONARY))
      static_cast<DictionaryValue*>(parent)->SetWithoutPathExpansion(key_, std::move(value));
    else
      static_cast<ListValue*>(parent)->Append(std::move(value));
    return raw;
  }
  bool Add(std::unique_ptr<Value> value) {
    Place(std::move(value));
    return true;
  }
  bool Open(std::unique_ptr<Value> container) {
    // Checked before Place(), so a refused container is never attached. The parser does not call
    // parse_error() for this stop, hence the message is set here.
    if (stack_.size() >= kMaxDepth) {
      too_deep_ = true;
      error_ = "too much nesting";
      return false;
    }
    stack_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  std::unique_ptr<Value> root_;
  // The containers still open, innermost last; not owned, since each hangs below root_.
  std::vector<Value*> stack_;
  // One key is enough at any depth: a value is placed as soon as it starts, before an inner key
  // can overwrite this. In {"a":{"b":1}} the inner dictionary is stored under "a" before "b"
  // arrives.
  std::string key_;
  bool too_deep_ = false;
  std::string error_;
};

// Drops commas that stand right before a closing bracket, outside strings.
std::string StripTrailingCommas(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool in_string = false;
  for (size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (in_string) {
      out.push_back(c);
      // An escaped character is copied along with its backslash, so the quote in \" does not end
      // the string.
      if (c == '\\' && i + 1 < json.size()) {
        out.push_back(json[++i]);
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') in_string = true;
    if (c == ',') {
      // Looks past white space to the next character: [1, ] becomes [1 ]. In [1,,] only the second
      // comma goes, and the parser still rejects the rest.
      size_t next = json.find_first_not_of(" \t\r\n", i + 1);
      if (next != std::string_view::npos && (json[next] == ']' || json[next] == '}')) continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::unique_ptr<Value> JSONReader::Read(std::string_view json, int options) {
  return ReadAndReturnError(json, options, nullptr, nullptr);
}

std::unique_ptr<Value> JSONReader::ReadAndReturnError(std::string_view json, int options, int* error_code_out,
                                                      std::string* error_msg_out) {
  // Declared outside the if because json may point into it until parsing ends.
  std::string stripped;
  if (options & JSON_ALLOW_TRAILING_COMMAS) {
    stripped = StripTrailingCommas(json);
    json = stripped;
  }
  ValueBuilder builder;
  // The final true makes the parser reject text after the first value. Syntax errors reach
  // parse_error() instead of being thrown.
  bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &builder, nlohmann::json::input_format_t::json, true);
  // Success leaves error_msg_out untouched; on failure the partial tree dies with the builder.
  if (ok) {
    if (error_code_out) *error_code_out = JSON_NO_ERROR;
    return builder.TakeRoot();
  }
  if (error_code_out) *error_code_out = builder.too_deep() ? JSON_TOO_MUCH_NESTING : JSON_SYNTAX_ERROR;
  if (error_msg_out) *error_msg_out = builder.error();
  return nullptr;
}

}  // namespace base
