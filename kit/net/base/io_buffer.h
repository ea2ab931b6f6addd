// IOBuffer: a reference-counted byte buffer that a read lands in; it lives
// as long as a pending read may still write to it.
#pragma once

#include <cstddef>
#include <memory>

#include "base/memory/ref_counted.h"

namespace net {

class IOBuffer : public base::RefCountedThreadSafe<IOBuffer> {
 public:
  explicit IOBuffer(size_t size) : data_(new char[size]), size_(size) {}

  char* data() { return data_.get(); }
  size_t size() const { return size_; }

 private:
  friend class base::RefCountedThreadSafe<IOBuffer>;
  ~IOBuffer() = default;

  std::unique_ptr<char[]> data_;
  size_t size_;
};

}  // namespace net
