#pragma once
// BuildError: a problem with the source tree or the output that stops a build. The message
// names the file (relative to the source tree where possible) and what is wrong with it.
#include <stdexcept>
#include <string>

namespace gamepack {

class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gamepack
