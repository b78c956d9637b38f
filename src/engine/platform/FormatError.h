#pragma once
// FormatError: thrown by parsers of our binary formats when the input is damaged (truncated,
// oversized length, invalid text). Callers that read outside data catch it and log.
#include <stdexcept>
#include <string>

namespace engine {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
