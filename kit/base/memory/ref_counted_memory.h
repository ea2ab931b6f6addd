// Bytes shared by reference count across threads: a view of bytes that
// live as long as the process (a mapped pack) or an owned string.
#pragma once

#include <cstddef>
#include <string>

#include "base/memory/ref_counted.h"

namespace base {

class RefCountedMemory : public RefCountedThreadSafe<RefCountedMemory> {
 public:
  virtual const unsigned char* front() const = 0;
  virtual size_t size() const = 0;

 protected:
  friend class RefCountedThreadSafe<RefCountedMemory>;
  RefCountedMemory() = default;
  virtual ~RefCountedMemory() = default;
};

// Bytes that outlive every reference; nothing is copied.
class RefCountedStaticMemory : public RefCountedMemory {
 public:
  RefCountedStaticMemory(const void* data, size_t length)
      : data_(static_cast<const unsigned char*>(data)), length_(length) {}
  const unsigned char* front() const override { return data_; }
  size_t size() const override { return length_; }

 private:
  ~RefCountedStaticMemory() override = default;
  const unsigned char* data_;
  size_t length_;
};

// Owned bytes.
class RefCountedString : public RefCountedMemory {
 public:
  explicit RefCountedString(std::string data) : data_(std::move(data)) {}
  const unsigned char* front() const override {
    return reinterpret_cast<const unsigned char*>(data_.data());
  }
  size_t size() const override { return data_.size(); }
  const std::string& data() const { return data_; }

 private:
  ~RefCountedString() override = default;
  std::string data_;
};

}  // namespace base
