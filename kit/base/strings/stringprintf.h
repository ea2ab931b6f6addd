// printf-style formatting into std::string (and std::wstring for wide
// formats). Use <cinttypes> macros for fixed-width integers:
//   base::StringPrintf("%" PRId64 " bytes", size).
// string16 formats, whose %ls / %s take const char16* texts, are in
// base/strings/string16_printf.h.
#pragma once

#include <cstdarg>
#include <string>

namespace base {

std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring StringPrintf(const wchar_t* format, ...);
std::string StringPrintV(const char* format, va_list ap) __attribute__((format(printf, 1, 0)));

// Same as StringPrintf but writes into (or appends to) `dst`.
const std::string& SStringPrintf(std::string* dst, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void StringAppendF(std::string* dst, const char* format, ...) __attribute__((format(printf, 2, 3)));
void StringAppendF(std::wstring* dst, const wchar_t* format, ...);
void StringAppendV(std::string* dst, const char* format, va_list ap) __attribute__((format(printf, 2, 0)));
void StringAppendV(std::wstring* dst, const wchar_t* format, va_list ap);

}  // namespace base
