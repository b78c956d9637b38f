#pragma once
// SocketError: a failed socket operation, with the platform's socket error code (the numbers
// scripts and logs know: 10004 interrupted, 10061 connection refused, ...), the code's name,
// the operation that failed (source) and a message. Threading: a value type; copies share
// nothing, so one can be handed to another thread.
#include <exception>
#include <string>

namespace engine {

class SocketError : public std::exception {
public:
    static constexpr int kInterrupted = 10004;
    static constexpr int kAddressFamilyNotSupported = 10047;
    static constexpr int kAddressNotAvailable = 10049;
    static constexpr int kNetworkUnreachable = 10051;
    static constexpr int kConnectionReset = 10054;
    static constexpr int kIsConnected = 10056;
    static constexpr int kNotConnected = 10057;
    static constexpr int kTimedOut = 10060;
    static constexpr int kConnectionRefused = 10061;
    static constexpr int kHostUnreachable = 10065;
    static constexpr int kUnknown = -1;

    SocketError(int code, std::string source, std::string message)
        : _message(std::move(message)), _code(code), _source(std::move(source)) {}
    const char* what() const noexcept override { return _message.c_str(); }

    // From an errno value: its code, and the system's text as the message.
    static SocketError FromErrno(int err, std::string source);

    int Code() const { return _code; }
    // "Interrupted", "ConnectionRefused", ...; "SocketError" for kUnknown.
    const char* CodeName() const { return NameForCode(_code); }
    const std::string& Source() const { return _source; }

    static int CodeForErrno(int err);
    static const char* NameForCode(int code);

private:
    std::string _message;
    int _code;
    std::string _source;
};

}  // namespace engine
