#pragma once
// UTF-16 views of the UTF-8 strings that cross into scripts. Positions and lengths that
// scripts see through the String class, and the picture-cache hash, count UTF-16 code units,
// as on the phones the scripts were written for. Invalid UTF-8 decodes to U+FFFD per bad
// byte; lone surrogates encode as U+FFFD. Pure functions, any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace host::utf16 {

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view units);
// h = h * 31 + unit over the code units, wrapping as a signed 32-bit integer.
std::int32_t Hash(std::string_view utf8);

}  // namespace host::utf16
