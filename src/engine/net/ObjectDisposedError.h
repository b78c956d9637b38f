#pragma once
// ObjectDisposedError: an operation on a network object (socket, response) after it was
// closed. Kept apart from SocketError and WebError so callers can silence exactly this case.
#include <stdexcept>
#include <string>

namespace engine {

class ObjectDisposedError : public std::logic_error {
public:
    explicit ObjectDisposedError(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object: " + objectName), _objectName(objectName) {}
    const std::string& ObjectName() const { return _objectName; }

private:
    std::string _objectName;
};

}  // namespace engine
