// Conversions between UTF-8 (std::string), UTF-16 (string16) and wide
// (std::wstring, UTF-32 on Linux). Invalid input (bad bytes, lone
// surrogates, code points beyond U+10FFFF) becomes U+FFFD; the
// bool-returning forms also report it.
#pragma once

#include <string>
#include <string_view>

#include "base/strings/string16.h"

namespace base {

bool UTF8ToUTF16(const char* src, size_t src_len, string16* output);
string16 UTF8ToUTF16(std::string_view utf8);
bool UTF16ToUTF8(const char16* src, size_t src_len, std::string* output);
std::string UTF16ToUTF8(std::u16string_view utf16);

bool WideToUTF8(const wchar_t* src, size_t src_len, std::string* output);
std::string WideToUTF8(std::wstring_view wide);
bool UTF8ToWide(const char* src, size_t src_len, std::wstring* output);
std::wstring UTF8ToWide(std::string_view utf8);

string16 WideToUTF16(std::wstring_view wide);
std::wstring UTF16ToWide(std::u16string_view utf16);

// For text known to be ASCII (checked in debug).
string16 ASCIIToUTF16(std::string_view ascii);
std::string UTF16ToASCII(std::u16string_view utf16);
std::wstring ASCIIToWide(std::string_view ascii);

bool IsStringUTF8(std::string_view str);
bool IsStringASCII(std::string_view str);
bool IsStringASCII(std::u16string_view str);

}  // namespace base
