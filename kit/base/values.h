// base::Value and its kinds: the in-memory form of JSON documents and of
// preferences.
//
//   base::DictionaryValue dict;
//   dict.SetInteger("combo_send.combo_num", 3);    // a dotted key is a path
//   int num = 0;
//   dict.GetInteger("combo_send.combo_num", &num);  // true, num == 3
//
// Reading rules of the typed getters (on dictionaries and lists alike):
//   GetInteger   only an integer value (the JSON reader makes integers only
//                of numbers that fit int32; bigger ones become doubles)
//   GetDouble    an integer or a double
//   GetBoolean   only true/false;  GetString only a string
// A getter that misses (no such key, another type) returns false and leaves
// its output as it was. Keys with dots are paths through nested
// dictionaries; the *WithoutPathExpansion forms take the key literally.
// Setters replace what was there and create missing dictionaries on the
// path. Containers own their children; pass ownership in with
// std::unique_ptr. Values are not thread safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/strings/string16.h"

namespace base {

class DictionaryValue;
class ListValue;

class Value {
 public:
  enum Type {
    TYPE_NULL = 0,
    TYPE_BOOLEAN,
    TYPE_INTEGER,
    TYPE_DOUBLE,
    TYPE_STRING,
    TYPE_BINARY,
    TYPE_DICTIONARY,
    TYPE_LIST,
  };

  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  virtual ~Value();

  static std::unique_ptr<Value> CreateNullValue();
  static std::unique_ptr<Value> CreateBooleanValue(bool in_value);
  static std::unique_ptr<Value> CreateIntegerValue(int in_value);
  static std::unique_ptr<Value> CreateDoubleValue(double in_value);
  static std::unique_ptr<Value> CreateStringValue(const std::string& in_value);
  static std::unique_ptr<Value> CreateStringValue(const string16& in_value);

  Type GetType() const { return type_; }
  bool IsType(Type type) const { return type == type_; }

  // Each returns false (output untouched) for a value of another kind;
  // GetAsDouble also accepts integers.
  virtual bool GetAsBoolean(bool* out_value) const;
  virtual bool GetAsInteger(int* out_value) const;
  virtual bool GetAsDouble(double* out_value) const;
  virtual bool GetAsString(std::string* out_value) const;
  virtual bool GetAsString(string16* out_value) const;
  virtual bool GetAsList(ListValue** out_value);
  virtual bool GetAsList(const ListValue** out_value) const;
  virtual bool GetAsDictionary(DictionaryValue** out_value);
  virtual bool GetAsDictionary(const DictionaryValue** out_value) const;

  // A copy of the whole tree.
  virtual std::unique_ptr<Value> DeepCopy() const;
  // Same kind and same contents (an integer 1 differs from a double 1.0).
  virtual bool Equals(const Value* other) const;
  static bool Equals(const Value* a, const Value* b);

 protected:
  explicit Value(Type type) : type_(type) {}

 private:
  Type type_;
};

// A boolean, integer or double.
class FundamentalValue : public Value {
 public:
  explicit FundamentalValue(bool in_value);
  explicit FundamentalValue(int in_value);
  explicit FundamentalValue(double in_value);

  bool GetAsBoolean(bool* out_value) const override;
  bool GetAsInteger(int* out_value) const override;
  bool GetAsDouble(double* out_value) const override;
  std::unique_ptr<Value> DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  bool boolean_value_ = false;
  int integer_value_ = 0;
  double double_value_ = 0;
};

// Text, held as UTF-8.
class StringValue : public Value {
 public:
  explicit StringValue(const std::string& in_value);
  explicit StringValue(const string16& in_value);

  const std::string& GetString() const { return value_; }
  bool GetAsString(std::string* out_value) const override;
  bool GetAsString(string16* out_value) const override;
  std::unique_ptr<Value> DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  std::string value_;
};

// Raw bytes (never written as JSON).
class BinaryValue : public Value {
 public:
  BinaryValue();
  explicit BinaryValue(std::vector<char> buffer);
  static std::unique_ptr<BinaryValue> CreateWithCopiedBuffer(const char* buffer, size_t size);

  size_t GetSize() const { return buffer_.size(); }
  const char* GetBuffer() const { return buffer_.data(); }
  std::unique_ptr<Value> DeepCopy() const override;
  bool Equals(const Value* other) const override;

 private:
  std::vector<char> buffer_;
};

class DictionaryValue : public Value {
 public:
  typedef std::map<std::string, std::unique_ptr<Value>> Storage;

  DictionaryValue();
  ~DictionaryValue() override;

  bool GetAsDictionary(DictionaryValue** out_value) override;
  bool GetAsDictionary(const DictionaryValue** out_value) const override;

  bool HasKey(const std::string& key) const;  // literal key
  size_t size() const { return dictionary_.size(); }
  bool empty() const { return dictionary_.empty(); }
  void Clear() { dictionary_.clear(); }

  // Setters ---
  void Set(const std::string& path, std::unique_ptr<Value> in_value);
  void SetBoolean(const std::string& path, bool in_value);
  void SetInteger(const std::string& path, int in_value);
  void SetDouble(const std::string& path, double in_value);
  void SetString(const std::string& path, const std::string& in_value);
  void SetString(const std::string& path, const string16& in_value);
  void SetWithoutPathExpansion(const std::string& key, std::unique_ptr<Value> in_value);
  void SetBooleanWithoutPathExpansion(const std::string& key, bool in_value);
  void SetIntegerWithoutPathExpansion(const std::string& key, int in_value);
  void SetDoubleWithoutPathExpansion(const std::string& key, double in_value);
  void SetStringWithoutPathExpansion(const std::string& key, const std::string& in_value);
  void SetStringWithoutPathExpansion(const std::string& key, const string16& in_value);

  // Getters (see the reading rules above) ---
  bool Get(const std::string& path, const Value** out_value) const;
  bool Get(const std::string& path, Value** out_value);
  bool GetBoolean(const std::string& path, bool* out_value) const;
  bool GetInteger(const std::string& path, int* out_value) const;
  bool GetDouble(const std::string& path, double* out_value) const;
  bool GetString(const std::string& path, std::string* out_value) const;
  bool GetString(const std::string& path, string16* out_value) const;
  bool GetStringASCII(const std::string& path, std::string* out_value) const;
  bool GetBinary(const std::string& path, const BinaryValue** out_value) const;
  bool GetDictionary(const std::string& path, const DictionaryValue** out_value) const;
  bool GetDictionary(const std::string& path, DictionaryValue** out_value);
  bool GetList(const std::string& path, const ListValue** out_value) const;
  bool GetList(const std::string& path, ListValue** out_value);

  bool GetWithoutPathExpansion(const std::string& key, const Value** out_value) const;
  bool GetWithoutPathExpansion(const std::string& key, Value** out_value);
  bool GetBooleanWithoutPathExpansion(const std::string& key, bool* out_value) const;
  bool GetIntegerWithoutPathExpansion(const std::string& key, int* out_value) const;
  bool GetDoubleWithoutPathExpansion(const std::string& key, double* out_value) const;
  bool GetStringWithoutPathExpansion(const std::string& key, std::string* out_value) const;
  bool GetStringWithoutPathExpansion(const std::string& key, string16* out_value) const;
  bool GetDictionaryWithoutPathExpansion(const std::string& key, const DictionaryValue** out_value) const;
  bool GetDictionaryWithoutPathExpansion(const std::string& key, DictionaryValue** out_value);
  bool GetListWithoutPathExpansion(const std::string& key, const ListValue** out_value) const;
  bool GetListWithoutPathExpansion(const std::string& key, ListValue** out_value);

  // Removal: true when the path existed; `out_value` (may be null) takes it.
  bool Remove(const std::string& path, std::unique_ptr<Value>* out_value);
  bool RemoveWithoutPathExpansion(const std::string& key, std::unique_ptr<Value>* out_value);
  // Also removes dictionaries on the path that become empty.
  bool RemovePath(const std::string& path, std::unique_ptr<Value>* out_value);

  // Copies every entry of `dictionary` in, merging nested dictionaries.
  void MergeDictionary(const DictionaryValue* dictionary);
  void Swap(DictionaryValue* other) { dictionary_.swap(other->dictionary_); }
  // A copy without empty lists and dictionaries.
  std::unique_ptr<DictionaryValue> DeepCopyWithoutEmptyChildren() const;

  // Iterates over the entries in key order.
  class Iterator {
   public:
    explicit Iterator(const DictionaryValue& target) : target_(target), it_(target.dictionary_.begin()) {}
    bool IsAtEnd() const { return it_ == target_.dictionary_.end(); }
    void Advance() { ++it_; }
    const std::string& key() const { return it_->first; }
    const Value& value() const { return *it_->second; }

   private:
    const DictionaryValue& target_;
    Storage::const_iterator it_;
  };

  std::unique_ptr<Value> DeepCopy() const override;
  std::unique_ptr<DictionaryValue> DeepCopyDictionary() const;
  bool Equals(const Value* other) const override;

 private:
  Storage dictionary_;
};

class ListValue : public Value {
 public:
  typedef std::vector<std::unique_ptr<Value>> Storage;
  typedef Storage::const_iterator const_iterator;
  typedef Storage::iterator iterator;

  ListValue();
  ~ListValue() override;

  bool GetAsList(ListValue** out_value) override;
  bool GetAsList(const ListValue** out_value) const override;

  void Clear() { list_.clear(); }
  size_t GetSize() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

  // Sets the item at `index`, padding with nulls when the list is shorter.
  bool Set(size_t index, std::unique_ptr<Value> in_value);
  void Append(std::unique_ptr<Value> in_value);
  void AppendBoolean(bool in_value);
  void AppendInteger(int in_value);
  void AppendDouble(double in_value);
  void AppendString(const std::string& in_value);
  void AppendString(const string16& in_value);
  // Appends unless an equal value is present; returns whether it did.
  bool AppendIfNotPresent(std::unique_ptr<Value> in_value);
  bool Insert(size_t index, std::unique_ptr<Value> in_value);

  bool Get(size_t index, const Value** out_value) const;
  bool Get(size_t index, Value** out_value);
  bool GetBoolean(size_t index, bool* out_value) const;
  bool GetInteger(size_t index, int* out_value) const;
  bool GetDouble(size_t index, double* out_value) const;
  bool GetString(size_t index, std::string* out_value) const;
  bool GetString(size_t index, string16* out_value) const;
  bool GetDictionary(size_t index, const DictionaryValue** out_value) const;
  bool GetDictionary(size_t index, DictionaryValue** out_value);
  bool GetList(size_t index, const ListValue** out_value) const;
  bool GetList(size_t index, ListValue** out_value);

  bool Remove(size_t index, std::unique_ptr<Value>* out_value);
  // Removes the first value equal to `value`; `index` (may be null) gets
  // where it was.
  bool Remove(const Value& value, size_t* index);
  // The first item equal to `value`, or end().
  const_iterator Find(const Value& value) const;

  void Swap(ListValue* other) { list_.swap(other->list_); }

  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  std::unique_ptr<Value> DeepCopy() const override;
  std::unique_ptr<ListValue> DeepCopyList() const;
  bool Equals(const Value* other) const override;

 private:
  Storage list_;
};

}  // namespace base
