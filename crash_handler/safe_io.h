#ifndef CRASH_HANDLER_SAFE_IO_H_
#define CRASH_HANDLER_SAFE_IO_H_

// Helpers that are safe to call from a signal handler: no allocation, no
// locks, no stdio, only async-signal-safe system calls.

#include <cstddef>
#include <cstdint>

namespace crash_handler {

// Writes all of |data|, retrying on EINTR and short writes.
bool SafeWriteAll(int fd, const void* data, size_t size);
// Reads exactly |size| bytes unless the peer or file ends first.
bool SafeReadAll(int fd, void* data, size_t size);

size_t SafeStrLen(const char* text);

// Text built in a fixed buffer; silently truncates, always NUL-terminated.
class SafeString {
 public:
  SafeString(char* buffer, size_t capacity);

  SafeString& Append(const char* text);
  SafeString& Append(const char* text, size_t length);
  SafeString& AppendChar(char c);
  SafeString& AppendDecimal(uint64_t value);
  SafeString& AppendSigned(int64_t value);
  // Lower-case hexadecimal without prefix.
  SafeString& AppendHex(uint64_t value);
  // At least |width| digits, zero-padded.
  SafeString& AppendPadded(uint64_t value, int width);

  const char* c_str() const { return buffer_; }
  size_t size() const { return size_; }
  bool truncated() const { return truncated_; }

 private:
  char* buffer_;
  size_t capacity_;
  size_t size_ = 0;
  bool truncated_ = false;
};

// Local calendar time from a UTC time stamp and a fixed offset (taken when
// the handler was installed, since localtime() is not signal safe).
struct SafeCivilTime {
  int year, month, day, hour, minute, second;
};
SafeCivilTime SafeLocalTime(int64_t utc_seconds, int64_t utc_offset_seconds);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_SAFE_IO_H_
