// RefCountedDictionary: a dictionary value shared between threads, and the
// helper that copies one out of a value.
#pragma once

#include <memory>

#include "base/memory/ref_counted.h"
#include "base/values.h"

class RefCountedDictionary : public base::RefCountedThreadSafe<RefCountedDictionary> {
 public:
  explicit RefCountedDictionary(std::unique_ptr<base::DictionaryValue> dictionary)
      : dictionary_(std::move(dictionary)) {}

  const base::DictionaryValue* dictionary() const { return dictionary_.get(); }

  // A deep copy of `value` when it is a dictionary, else null (and a debug
  // error).
  static std::unique_ptr<base::DictionaryValue> GetDictionary(const base::Value* value);

 private:
  friend class base::RefCountedThreadSafe<RefCountedDictionary>;
  ~RefCountedDictionary() = default;

  std::unique_ptr<base::DictionaryValue> dictionary_;
};
