/*
 * Implements a tree of typed values: null, booleans, numbers, strings, binary data, dictionaries
 * and lists. Containers own their children through unique_ptr, while lookups hand out raw pointers
 * that stay owned by the tree. Typed getters find a child and then call its virtual GetAs method,
 * so a missing entry and a wrong type both come back as false. Dictionary methods split keys at
 * dots into nested dictionaries, unless their name says WithoutPathExpansion. Copying, comparing
 * and merging recurse through the same virtual methods.
 */
#include "base/values.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"

namespace base {

namespace {

// Copies a tree while dropping lists and dictionaries that hold nothing. A null result means
// "leave this out". Children are pruned before their parent is tested, so emptiness travels
// upward: {a: {b: []}, c: 1} loses b, then a, and becomes {c: 1}. Other values, empty strings
// included, are copied as they are.
std::unique_ptr<Value> CopyWithoutEmptyChildren(const Value& node) {
  if (const ListValue* list = nullptr; node.GetAsList(&list)) {
    auto copy = std::make_unique<ListValue>();
    for (const auto& item : *list) {
      if (auto child = CopyWithoutEmptyChildren(*item)) copy->Append(std::move(child));
    }
    return copy->empty() ? nullptr : std::move(copy);
  }
  if (const DictionaryValue* dict = nullptr; node.GetAsDictionary(&dict)) {
    auto copy = std::make_unique<DictionaryValue>();
    for (DictionaryValue::Iterator it(*dict); !it.IsAtEnd(); it.Advance()) {
      // Keys are copied literally, since one that contains a dot must not be split into a path.
      if (auto child = CopyWithoutEmptyChildren(it.value()))
        copy->SetWithoutPathExpansion(it.key(), std::move(child));
    }
    return copy->empty() ? nullptr : std::move(copy);
  }
  return node.DeepCopy();
}

}  // namespace

// Value ---

Value::~Value() = default;

// Null has no subclass of its own; it is a plain Value with the null tag, which is why the base
// DeepCopy() and Equals() deal with that type.
std::unique_ptr<Value> Value::CreateNullValue() { return std::unique_ptr<Value>(new Value(TYPE_NULL)); }
// The argument type selects the FundamentalValue constructor, and with it the type tag. The
// integer and double versions work the same way.
std::unique_ptr<Value> Value::CreateBooleanValue(bool in_value) {
  return std::make_unique<FundamentalValue>(in_value);
}
std::unique_ptr<Value> Value::CreateIntegerValue(int in_value) {
  return std::make_unique<FundamentalValue>(in_value);
}
std::unique_ptr<Value> Value::CreateDoubleValue(double in_value) {
  return std::make_unique<FundamentalValue>(in_value);
}
std::unique_ptr<Value> Value::CreateStringValue(const std::string& in_value) {
  return std::make_unique<StringValue>(in_value);
}
std::unique_ptr<Value> Value::CreateStringValue(const string16& in_value) {
  return std::make_unique<StringValue>(in_value);
}

// The defaults refuse each conversion and leave the output alone. A subclass overrides those that
// fit what it holds, so callers can try a conversion without checking the type first.
bool Value::GetAsBoolean(bool*) const { return false; }
bool Value::GetAsInteger(int*) const { return false; }
bool Value::GetAsDouble(double*) const { return false; }
bool Value::GetAsString(std::string*) const { return false; }
bool Value::GetAsString(string16*) const { return false; }
bool Value::GetAsList(ListValue**) { return false; }
bool Value::GetAsList(const ListValue**) const { return false; }
bool Value::GetAsDictionary(DictionaryValue**) { return false; }
bool Value::GetAsDictionary(const DictionaryValue**) const { return false; }

// Handles null alone. The other value classes override this, and a new one must do so too or its
// copies would turn into null.
std::unique_ptr<Value> Value::DeepCopy() const {
  DCHECK(IsType(TYPE_NULL));
  return CreateNullValue();
}

bool Value::Equals(const Value* other) const { return other && other->IsType(TYPE_NULL) && IsType(TYPE_NULL); }

// Compares pointers that may be null: two null pointers are equal, but a null pointer does not
// equal a Value of type null.
bool Value::Equals(const Value* a, const Value* b) {
  if (!a || !b) return a == b;
  return a->Equals(b);
}

// FundamentalValue ---

FundamentalValue::FundamentalValue(bool in_value) : Value(TYPE_BOOLEAN), boolean_value_(in_value) {}
// The type tag set here records which member holds the value, and the methods below check it
// before reading one.
FundamentalValue::FundamentalValue(int in_value) : Value(TYPE_INTEGER), integer_value_(in_value) {}
FundamentalValue::FundamentalValue(double in_value) : Value(TYPE_DOUBLE), double_value_(in_value) {}

// A null out_value is allowed and turns the call into a pure type test. The other GetAs overrides
// follow the same rule.
bool FundamentalValue::GetAsBoolean(bool* out_value) const {
  if (!IsType(TYPE_BOOLEAN)) return false;
  if (out_value) *out_value = boolean_value_;
  return true;
}

bool FundamentalValue::GetAsInteger(int* out_value) const {
  if (!IsType(TYPE_INTEGER)) return false;
  if (out_value) *out_value = integer_value_;
  return true;
}

// Integers are accepted as well and widened to double. It does not work the other way:
// GetAsInteger() fails on a double, even on 3.0.
bool FundamentalValue::GetAsDouble(double* out_value) const {
  if (IsType(TYPE_DOUBLE)) {
    if (out_value) *out_value = double_value_;
    return true;
  }
  if (IsType(TYPE_INTEGER)) {
    if (out_value) *out_value = integer_value_;
    return true;
  }
  return false;
}

std::unique_ptr<Value> FundamentalValue::DeepCopy() const {
  switch (GetType()) {
    case TYPE_BOOLEAN:
      return CreateBooleanValue(boolean_value_);
    case TYPE_INTEGER:
      return CreateIntegerValue(integer_value_);
    // The constructors set three tags, so what remains here is a double.
    default:
      return CreateDoubleValue(double_value_);
  }
}

bool FundamentalValue::Equals(const Value* other) const {
  // Types must match exactly, so integer 1 does not equal double 1.0 even though GetAsDouble()
  // returns the same number for both. This check also makes the cast below valid.
  if (!other || other->GetType() != GetType()) return false;
  const auto* that = static_cast<const FundamentalValue*>(other);
  switch (GetType()) {
    case TYPE_BOOLEAN:
      return boolean_value_ == that->boolean_value_;
    case TYPE_INTEGER:
      return integer_value_ == that->integer_value_;
    default:
      return double_value_ == that->double_value_;
  }
}

// StringValue ---

StringValue::StringValue(const std::string& in_value) : Value(TYPE_STRING), value_(in_value) {}
// Text is stored as UTF-8 whichever constructor is used, so equal text compares equal no matter
// how it arrived.
StringValue::StringValue(const string16& in_value) : Value(TYPE_STRING), value_(UTF16ToUTF8(in_value)) {}

bool StringValue::GetAsString(std::string* out_value) const {
  if (out_value) *out_value = value_;
  return true;
}

// Converts on each call, as just the UTF-8 form is stored.
bool StringValue::GetAsString(string16* out_value) const {
  if (out_value) *out_value = UTF8ToUTF16(value_);
  return true;
}

std::unique_ptr<Value> StringValue::DeepCopy() const { return CreateStringValue(value_); }

bool StringValue::Equals(const Value* other) const {
  // The tag is tested before the cast, which would be invalid for another type.
  return other && other->IsType(TYPE_STRING) && static_cast<const StringValue*>(other)->value_ == value_;
}

// BinaryValue ---

BinaryValue::BinaryValue() : Value(TYPE_BINARY) {}
BinaryValue::BinaryValue(std::vector<char> buffer) : Value(TYPE_BINARY), buffer_(std::move(buffer)) {}

// Copies size bytes, so the caller keeps its buffer and may free it afterwards. The buffer must
// hold at least that many bytes.
std::unique_ptr<BinaryValue> BinaryValue::CreateWithCopiedBuffer(const char* buffer, size_t size) {
  return std::make_unique<BinaryValue>(std::vector<char>(buffer, buffer + size));
}

// The stored bytes are copied into the constructor's by-value parameter, so the two values share
// no memory.
std::unique_ptr<Value> BinaryValue::DeepCopy() const { return std::make_unique<BinaryValue>(buffer_); }

bool BinaryValue::Equals(const Value* other) const {
  return other && other->IsType(TYPE_BINARY) && static_cast<const BinaryValue*>(other)->buffer_ == buffer_;
}

// DictionaryValue ---

DictionaryValue::DictionaryValue() : Value(TYPE_DICTIONARY) {}
DictionaryValue::~DictionaryValue() = default;

bool DictionaryValue::GetAsDictionary(DictionaryValue** out_value) {
  if (out_value) *out_value = this;
  return true;
}

bool DictionaryValue::GetAsDictionary(const DictionaryValue** out_value) const {
  if (out_value) *out_value = this;
  return true;
}

// Looks for the literal key at this level; a dot in it is not treated as a path.
bool DictionaryValue::HasKey(const std::string& key) const { return dictionary_.count(key) != 0; }

// Walks the path one dot at a time and creates missing dictionaries on the way. Setting "a.b.c" in
// an empty dictionary makes a, makes b inside it and stores the value under c. A path without dots
// skips the loop and is stored directly.
void DictionaryValue::Set(const std::string& path, std::unique_ptr<Value> in_value) {
  DCHECK(in_value);
  std::string current_path(path);
  DictionaryValue* current = this;
  for (size_t delimiter = current_path.find('.'); delimiter != std::string::npos;
       delimiter = current_path.find('.')) {
    std::string key = current_path.substr(0, delimiter);
    DictionaryValue* child = nullptr;
    // This also fails when the key exists but is not a dictionary, and the old value is then
    // replaced. With {a: 5}, setting "a.b" discards the 5.
    if (!current->GetDictionaryWithoutPathExpansion(key, &child)) {
      auto created = std::make_unique<DictionaryValue>();
      // Taken before the move. Ownership passes to the parent, but the object stays where it is,
      // so the pointer remains good.
      child = created.get();
      current->SetWithoutPathExpansion(key, std::move(created));
    }
    current = child;
    // Drops the step just taken along with its dot, turning "a.b.c" into "b.c".
    current_path.erase(0, delimiter + 1);
  }
  current->SetWithoutPathExpansion(current_path, std::move(in_value));
}

// The typed setters go through Set(), so they expand paths and create dictionaries too.
void DictionaryValue::SetBoolean(const std::string& path, bool in_value) { Set(path, CreateBooleanValue(in_value)); }
void DictionaryValue::SetInteger(const std::string& path, int in_value) { Set(path, CreateIntegerValue(in_value)); }
void DictionaryValue::SetDouble(const std::string& path, double in_value) { Set(path, CreateDoubleValue(in_value)); }
void DictionaryValue::SetString(const std::string& path, const std::string& in_value) {
  Set(path, CreateStringValue(in_value));
}
void DictionaryValue::SetString(const std::string& path, const string16& in_value) {
  Set(path, CreateStringValue(in_value));
}

// Takes ownership and destroys a value already stored under the key, so pointers earlier handed
// out for that value must not be used again.
void DictionaryValue::SetWithoutPathExpansion(const std::string& key, std::unique_ptr<Value> in_value) {
  dictionary_[key] = std::move(in_value);
}
// Like the other setters of this family, stores under the key as given: "a.b" becomes a single
// entry, which a path lookup for "a.b" would not find.
void DictionaryValue::SetBooleanWithoutPathExpansion(const std::string& key, bool in_value) {
  SetWithoutPathExpansion(key, CreateBooleanValue(in_value));
}
void DictionaryValue::SetIntegerWithoutPathExpansion(const std::string& key, int in_value) {
  SetWithoutPathExpansion(key, CreateIntegerValue(in_value));
}
void DictionaryValue::SetDoubleWithoutPathExpansion(const std::string& key, double in_value) {
  SetWithoutPathExpansion(key, CreateDoubleValue(in_value));
}
void DictionaryValue::SetStringWithoutPathExpansion(const std::string& key, const std::string& in_value) {
  SetWithoutPathExpansion(key, CreateStringValue(in_value));
}
void DictionaryValue::SetStringWithoutPathExpansion(const std::string& key, const string16& in_value) {
  SetWithoutPathExpansion(key, CreateStringValue(in_value));
}

// Follows the path as Set() does but creates nothing. It fails when a step is missing or is not a
// dictionary, and then leaves out_value untouched. On success the pointer still belongs to the
// tree.
bool DictionaryValue::Get(const std::string& path, const Value** out_value) const {
  std::string current_path(path);
  const DictionaryValue* current = this;
  for (size_t delimiter = current_path.find('.'); delimiter != std::string::npos;
       delimiter = current_path.find('.')) {
    const DictionaryValue* child = nullptr;
    if (!current->GetDictionaryWithoutPathExpansion(current_path.substr(0, delimiter), &child)) return false;
    current = child;
    current_path.erase(0, delimiter + 1);
  }
  // What is left has no dots, so it is the final key. The value found may be of any type.
  return current->GetWithoutPathExpansion(current_path, out_value);
}

bool DictionaryValue::Get(const std::string& path, Value** out_value) {
  const Value* value = nullptr;
  if (!static_cast<const DictionaryValue*>(this)->Get(path, &value)) return false;
  // Casting const away is sound here because this overload runs on a non-const dictionary, which
  // owns the value.
  if (out_value) *out_value = const_cast<Value*>(value);
  return true;
}

// The lookup must come first: value is still null if it fails, and && then skips the conversion.
// The getters below rely on the same order.
bool DictionaryValue::GetBoolean(const std::string& path, bool* out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsBoolean(out_value);
}
bool DictionaryValue::GetInteger(const std::string& path, int* out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsInteger(out_value);
}
// Succeeds for integers too, because GetAsDouble() widens them.
bool DictionaryValue::GetDouble(const std::string& path, double* out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsDouble(out_value);
}
bool DictionaryValue::GetString(const std::string& path, std::string* out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsString(out_value);
}
bool DictionaryValue::GetString(const std::string& path, string16* out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsString(out_value);
}

// Reads into a local first, so that out_value is left alone when the string turns out not to be
// ASCII.
bool DictionaryValue::GetStringASCII(const std::string& path, std::string* out_value) const {
  std::string out;
  if (!GetString(path, &out) || !IsStringASCII(out)) return false;
  if (out_value) *out_value = out;
  return true;
}

bool DictionaryValue::GetBinary(const std::string& path, const BinaryValue** out_value) const {
  const Value* value = nullptr;
  // Binary data has no GetAs method, so the type tag is checked directly and makes the cast below
  // valid.
  if (!Get(path, &value) || !value->IsType(TYPE_BINARY)) return false;
  if (out_value) *out_value = static_cast<const BinaryValue*>(value);
  return true;
}

bool DictionaryValue::GetDictionary(const std::string& path, const DictionaryValue** out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsDictionary(out_value);
}
// Gives a pointer into the tree itself, so changes made through it alter this dictionary. The
// const overload gives read access.
bool DictionaryValue::GetDictionary(const std::string& path, DictionaryValue** out_value) {
  Value* value = nullptr;
  return Get(path, &value) && value->GetAsDictionary(out_value);
}
bool DictionaryValue::GetList(const std::string& path, const ListValue** out_value) const {
  const Value* value = nullptr;
  return Get(path, &value) && value->GetAsList(out_value);
}
bool DictionaryValue::GetList(const std::string& path, ListValue** out_value) {
  Value* value = nullptr;
  return Get(path, &value) && value->GetAsList(out_value);
}

// The basic lookup under the other const getters. The returned pointer is good until the entry is
// replaced or removed, or the dictionary is destroyed.
bool DictionaryValue::GetWithoutPathExpansion(const std::string& key, const Value** out_value) const {
  auto it = dictionary_.find(key);
  if (it == dictionary_.end()) return false;
  if (out_value) *out_value = it->second.get();
  return true;
}
bool DictionaryValue::GetWithoutPathExpansion(const std::string& key, Value** out_value) {
  auto it = dictionary_.find(key);
  if (it == dictionary_.end()) return false;
  if (out_value) *out_value = it->second.get();
  return true;
}
// Same pattern as the path getters, but the key is looked up literally at this level.
bool DictionaryValue::GetBooleanWithoutPathExpansion(const std::string& key, bool* out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsBoolean(out_value);
}
bool DictionaryValue::GetIntegerWithoutPathExpansion(const std::string& key, int* out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsInteger(out_value);
}
bool DictionaryValue::GetDoubleWithoutPathExpansion(const std::string& key, double* out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsDouble(out_value);
}
bool DictionaryValue::GetStringWithoutPathExpansion(const std::string& key, std::string* out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsString(out_value);
}
bool DictionaryValue::GetStringWithoutPathExpansion(const std::string& key, string16* out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsString(out_value);
}
bool DictionaryValue::GetDictionaryWithoutPathExpansion(const std::string& key,
                                                        const DictionaryValue** out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsDictionary(out_value);
}
// Set(), RemovePath() and MergeDictionary() use this to step into a child they may modify. It
// fails both for a missing key and for a value of another type.
bool DictionaryValue::GetDictionaryWithoutPathExpansion(const std::string& key, DictionaryValue** out_value) {
  Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsDictionary(out_value);
}
bool DictionaryValue::GetListWithoutPathExpansion(const std::string& key, const ListValue** out_value) const {
  const Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsList(out_value);
}
bool DictionaryValue::GetListWithoutPathExpansion(const std::string& key, ListValue** out_value) {
  Value* value = nullptr;
  return GetWithoutPathExpansion(key, &value) && value->GetAsList(out_value);
}

// Splits at the last dot, so "a.b.c" looks up the dictionary "a.b" and removes c from it. Parents
// stay in place even if that leaves them empty; RemovePath() is the variant that cleans them up.
bool DictionaryValue::Remove(const std::string& path, std::unique_ptr<Value>* out_value) {
  size_t delimiter = path.rfind('.');
  if (delimiter == std::string::npos) return RemoveWithoutPathExpansion(path, out_value);
  DictionaryValue* parent = nullptr;
  if (!GetDictionary(path.substr(0, delimiter), &parent)) return false;
  return parent->RemoveWithoutPathExpansion(path.substr(delimiter + 1), out_value);
}

bool DictionaryValue::RemoveWithoutPathExpansion(const std::string& key, std::unique_ptr<Value>* out_value) {
  auto it = dictionary_.find(key);
  if (it == dictionary_.end()) return false;
  // The value is moved out before the entry is erased, which hands ownership to the caller. With a
  // null out_value the erase destroys it.
  if (out_value) *out_value = std::move(it->second);
  dictionary_.erase(it);
  return true;
}

// Removes a value and then the dictionaries that this empties. It recurses one step per dot and
// prunes on the way back: removing "a.b.c" from {a: {b: {c: 1}}} takes out c, then b, then a. With
// a sibling d beside c, the pruning would stop at b.
bool DictionaryValue::RemovePath(const std::string& path, std::unique_ptr<Value>* out_value) {
  size_t delimiter = path.find('.');
  if (delimiter == std::string::npos) return RemoveWithoutPathExpansion(path, out_value);
  std::string subdict_path = path.substr(0, delimiter);
  DictionaryValue* subdict = nullptr;
  if (!GetDictionaryWithoutPathExpansion(subdict_path, &subdict)) return false;
  bool removed = subdict->RemovePath(path.substr(delimiter + 1), out_value);
  // Runs only after a successful removal, so a failed call changes nothing, not even a dictionary
  // that was empty before. The pruned dictionary is not wanted by the caller, hence the null.
  if (removed && subdict->empty()) RemoveWithoutPathExpansion(subdict_path, nullptr);
  return removed;
}

// Merges key by key, with the source winning. Dictionaries present on both sides are merged
// recursively, and anything else is replaced, lists included. Merging {a: {y: 3}, b: 4} into {a:
// {x: 1}, b: 2} gives {a: {x: 1, y: 3}, b: 4}. The source must not be null.
void DictionaryValue::MergeDictionary(const DictionaryValue* dictionary) {
  for (Iterator it(*dictionary); !it.IsAtEnd(); it.Advance()) {
    const DictionaryValue* source_dict = nullptr;
    DictionaryValue* target_dict = nullptr;
    if (it.value().GetAsDictionary(&source_dict) && GetDictionaryWithoutPathExpansion(it.key(), &target_dict)) {
      target_dict->MergeDictionary(source_dict);
      continue;
    }
    // Stores a copy because the source keeps ownership of its own values.
    SetWithoutPathExpansion(it.key(), it.value().DeepCopy());
  }
}

std::unique_ptr<DictionaryValue> DictionaryValue::DeepCopyWithoutEmptyChildren() const {
  std::unique_ptr<Value> copy = CopyWithoutEmptyChildren(*this);
  // The helper returns null if nothing survives, but callers of this method get an empty
  // dictionary instead.
  if (!copy) return std::make_unique<DictionaryValue>();
  // A dictionary passed to the helper comes back as a dictionary, so the downcast holds. release()
  // hands ownership over to the new pointer.
  return std::unique_ptr<DictionaryValue>(static_cast<DictionaryValue*>(copy.release()));
}

std::unique_ptr<Value> DictionaryValue::DeepCopy() const { return DeepCopyDictionary(); }

// Gives the copy its exact type, so callers need no cast; the virtual DeepCopy() forwards here.
std::unique_ptr<DictionaryValue> DictionaryValue::DeepCopyDictionary() const {
  auto result = std::make_unique<DictionaryValue>();
  for (const auto& [key, value] : dictionary_) {
    if (auto copy = value->DeepCopy()) result->SetWithoutPathExpansion(key, std::move(copy));
  }
  return result;
}

bool DictionaryValue::Equals(const Value* other) const {
  const DictionaryValue* that = nullptr;
  // Sizes are compared first because std::equal below is given no end for the second range and
  // would run past a shorter one.
  if (!other || !other->GetAsDictionary(&that) || that->size() != size()) return false;
  // Walks both dictionaries in step and compares key and value of each pair; values are compared
  // by content, to any depth.
  return std::equal(dictionary_.begin(), dictionary_.end(), that->dictionary_.begin(),
                    [](const auto& a, const auto& b) { return a.first == b.first && a.second->Equals(b.second.get()); });
}

// ListValue ---

ListValue::ListValue() : Value(TYPE_LIST) {}
ListValue::~ListValue() = default;

bool ListValue::GetAsList(ListValue** out_value) {
  if (out_value) *out_value = this;
  return true;
}

bool ListValue::GetAsList(const ListValue** out_value) const {
  if (out_value) *out_value = this;
  return true;
}

// Overwrites a slot, first growing the list with null values if needed. Setting index 3 in a list
// of one item appends three nulls, making the size 4, and then replaces the last of them. A null
// in_value is refused before the list is touched.
bool ListValue::Set(size_t index, std::unique_ptr<Value> in_value) {
  if (!in_value) return false;
  while (list_.size() <= index) list_.push_back(CreateNullValue());
  list_[index] = std::move(in_value);
  return true;
}

void ListValue::Append(std::unique_ptr<Value> in_value) {
  // Items must not be null pointers, since searching, comparing and copying dereference them
  // unchecked. Use a Value of type null for an empty slot.
  DCHECK(in_value);
  list_.push_back(std::move(in_value));
}
void ListValue::AppendBoolean(bool in_value) { Append(CreateBooleanValue(in_value)); }
void ListValue::AppendInteger(int in_value) { Append(CreateIntegerValue(in_value)); }
void ListValue::AppendDouble(double in_value) { Append(CreateDoubleValue(in_value)); }
void ListValue::AppendString(const std::string& in_value) { Append(CreateStringValue(in_value)); }
void ListValue::AppendString(const string16& in_value) { Append(CreateStringValue(in_value)); }

// Returns false if an equal item is already there, and in_value is then destroyed. Equality is by
// type and content, so integer 1 and double 1.0 can both be in the list. The pointer must not be
// null, as it is dereferenced straight away.
bool ListValue::AppendIfNotPresent(std::unique_ptr<Value> in_value) {
  if (Find(*in_value) != end()) return false;
  Append(std::move(in_value));
  return true;
}

bool ListValue::Insert(size_t index, std::unique_ptr<Value> in_value) {
  // An index equal to the size is allowed and appends. Unlike Set(), a larger one fails without
  // padding, and the value passed in is destroyed.
  if (index > list_.size()) return false;
  list_.insert(list_.begin() + static_cast<ptrdiff_t>(index), std::move(in_value));
  return true;
}

// The returned pointer still belongs to the list. An index past the end fails and leaves out_value
// unchanged.
bool ListValue::Get(size_t index, const Value** out_value) const {
  if (index >= list_.size()) return false;
  if (out_value) *out_value = list_[index].get();
  return true;
}
bool ListValue::Get(size_t index, Value** out_value) {
  if (index >= list_.size()) return false;
  if (out_value) *out_value = list_[index].get();
  return true;
}
// Fails for an index out of range as well as for an item of another type, like the typed getters
// after it.
bool ListValue::GetBoolean(size_t index, bool* out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsBoolean(out_value);
}
bool ListValue::GetInteger(size_t index, int* out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsInteger(out_value);
}
// Integer items are accepted too and come back as double.
bool ListValue::GetDouble(size_t index, double* out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsDouble(out_value);
}
bool ListValue::GetString(size_t index, std::string* out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsString(out_value);
}
bool ListValue::GetString(size_t index, string16* out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsString(out_value);
}
bool ListValue::GetDictionary(size_t index, const DictionaryValue** out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsDictionary(out_value);
}
// The item can be modified in place through the returned pointer.
bool ListValue::GetDictionary(size_t index, DictionaryValue** out_value) {
  Value* value = nullptr;
  return Get(index, &value) && value->GetAsDictionary(out_value);
}
bool ListValue::GetList(size_t index, const ListValue** out_value) const {
  const Value* value = nullptr;
  return Get(index, &value) && value->GetAsList(out_value);
}
bool ListValue::GetList(size_t index, ListValue** out_value) {
  Value* value = nullptr;
  return Get(index, &value) && value->GetAsList(out_value);
}

// Moves the item to the caller, or destroys it if out_value is null. Later items shift down by
// one, so indexes held from before need adjusting.
bool ListValue::Remove(size_t index, std::unique_ptr<Value>* out_value) {
  if (index >= list_.size()) return false;
  if (out_value) *out_value = std::move(list_[index]);
  list_.erase(list_.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

// Removes just the first item equal to the value; later duplicates stay. The index reported is the
// item's position before the removal.
bool ListValue::Remove(const Value& value, size_t* index) {
  auto it = std::find_if(list_.begin(), list_.end(), [&value](const auto& item) { return item->Equals(&value); });
  if (it == list_.end()) return false;
  // Worked out before the erase, which invalidates the iterator.
  if (index) *index = static_cast<size_t>(it - list_.begin());
  list_.erase(it);
  return true;
}

// Searches from the front by content and returns end() when nothing matches. The cost grows with
// the list length and the depth of its items.
ListValue::const_iterator ListValue::Find(const Value& value) const {
  return std::find_if(list_.begin(), list_.end(), [&value](const auto& item) { return item->Equals(&value); });
}

std::unique_ptr<Value> ListValue::DeepCopy() const { return DeepCopyList(); }

// Items are copied in order, so indexes into the original also fit the copy.
std::unique_ptr<ListValue> ListValue::DeepCopyList() const {
  auto result = std::make_unique<ListValue>();
  for (const auto& item : list_) {
    if (auto copy = item->DeepCopy()) result->Append(std::move(copy));
  }
  return result;
}

bool ListValue::Equals(const Value* other) const {
  const ListValue* that = nullptr;
  // As with dictionaries, the size check has to precede std::equal, which trusts the second list
  // to be long enough.
  if (!other || !other->GetAsList(&that) || that->GetSize() != GetSize()) return false;
  // Order matters: items are compared position by position, so [1, 2] does not equal [2, 1].
  return std::equal(list_.begin(), list_.end(), that->list_.begin(),
                    [](const auto& a, const auto& b) { return a->Equals(b.get()); });
}

}  // namespace base
