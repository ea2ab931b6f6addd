#include "orvelle/common/ref_counted_dictionary.h"

#include "base/logging.h"

std::unique_ptr<base::DictionaryValue> RefCountedDictionary::GetDictionary(const base::Value* value) {
  const base::DictionaryValue* dictionary = nullptr;
  if (!value || !value->GetAsDictionary(&dictionary)) {
    DCHECK(false) << "Not a dictionary";
    return nullptr;
  }
  return dictionary->DeepCopyDictionary();
}
