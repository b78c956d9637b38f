#pragma once
// Form encoding of text (application/x-www-form-urlencoded): ASCII letters, digits and
// "*-._" stay as they are, a space becomes '+', every other byte of the UTF-8 text becomes
// "%XX" (upper-case hex). Pure functions, safe from any thread.
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kFormUrlEncodedContentType = "application/x-www-form-urlencoded";

std::string UrlEncode(std::string_view utf8);
// The inverse: '+' is a space, "%XX" a byte; a '%' not followed by two hex digits is kept.
std::string UrlDecode(std::string_view encoded);

}  // namespace engine
