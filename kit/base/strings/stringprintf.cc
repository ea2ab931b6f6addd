/*
 * Formats printf-style text into narrow and wide strings. The variadic functions and StringPrintV
 * leave the work to the StringAppendV overload of their character type. The narrow overload learns
 * the exact length from its first pass, while the wide one retries with larger buffers.
 */
#include "base/strings/stringprintf.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace base {

void StringAppendV(std::string* dst, const char* format, va_list ap) {
  char stack_buf[1024];
  va_list ap_copy;
  // Formatting uses up a va_list, so each pass works on a copy and ap stays usable for the second
  // one.
  va_copy(ap_copy, ap);
  int result = vsnprintf(stack_buf, sizeof(stack_buf), format, ap_copy);
  va_end(ap_copy);
  if (result < 0) return;
  // The result excludes the terminating null: 1023 characters still fit the stack buffer, 1024 go
  // to the heap.
  if (static_cast<size_t>(result) < sizeof(stack_buf)) {
    dst->append(stack_buf, result);
    return;
  }
  std::vector<char> heap_buf(static_cast<size_t>(result) + 1);
  va_copy(ap_copy, ap);
  vsnprintf(heap_buf.data(), heap_buf.size(), format, ap_copy);
  va_end(ap_copy);
  dst->append(heap_buf.data(), result);
}

void StringAppendV(std::wstring* dst, const wchar_t* format, va_list ap) {
  // vswprintf does not say how long the output would be: grow until it fits.
  // It also fails on texts it cannot convert; give up past 32 MiB.
  for (size_t size = 1024; size <= (32u << 20); size *= 4) {
    // Sizes count wide characters and run 1024, 4096 and so on to 16777216; the next step would
    // pass the limit. If none works, dst stays unchanged.
    std::vector<wchar_t> buf(size);
    va_list ap_copy;
    va_copy(ap_copy, ap);
    int result = vswprintf(buf.data(), buf.size(), format, ap_copy);
    va_end(ap_copy);
    if (result >= 0 && static_cast<size_t>(result) < size) {
      dst->append(buf.data(), result);
      return;
    }
  }
}

std::string StringPrintV(const char* format, va_list ap) {
  std::string result;
  StringAppendV(&result, format, ap);
  return result;
}

std::string StringPrintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string result;
  StringAppendV(&result, format, ap);
  va_end(ap);
  return result;
}

std::wstring StringPrintf(const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::wstring result;
  StringAppendV(&result, format, ap);
  va_end(ap);
  return result;
}

const std::string& SStringPrintf(std::string* dst, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  // The old text goes before the arguments are read, so no argument may point into dst.
  dst->clear();
  StringAppendV(dst, format, ap);
  va_end(ap);
  return *dst;
}

void StringAppendF(std::string* dst, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  StringAppendV(dst, format, ap);
  va_end(ap);
}

void StringAppendF(std::wstring* dst, const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  StringAppendV(dst, format, ap);
  va_end(ap);
}

}  // namespace base
