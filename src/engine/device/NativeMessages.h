#pragma once
// NativeMessages: messages that the native side sends to a scene object by the object's name
// and a method name, with one string argument or none. They are queued and delivered on the
// main thread at the start of a frame (Engine::Post), in the order sent, each when it falls
// due: the object is looked up by name at delivery (GameObject::Find) and the message goes to
// the components that registered a handler of that name (SendMessage). No object of that name
// or no handler is logged as an error; the message is dropped.
//
// Messages sent while no engine runs stay queued until a later send finds one. Send is safe
// from any thread;
// SendAfter reads the engine clock and is for the main thread.
#include <optional>
#include <string>

namespace engine {

class NativeMessages {
public:
    static void Send(std::string objectName, std::string method, std::optional<std::string> arg = std::nullopt);
    // Delivered once `seconds` of unscaled engine time have passed.
    static void SendAfter(double seconds, std::string objectName, std::string method,
                          std::optional<std::string> arg = std::nullopt);
    // Messages not delivered yet.
    static int PendingCount();
    // Drops every queued message (tests).
    static void Clear();
};

}  // namespace engine
