/*
 * Translates errno values into platform socket codes and those codes into names, using two
 * constant tables searched from the front. FromErrno builds the exception from the first table
 * plus the system's error text; the name is not stored but looked up from the code when asked for.
 * An errno without an entry becomes kUnknown, which in turn has no name entry and yields the
 * generic name.
 */
#include "engine/net/SocketError.h"

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// One errno and the code reported for it. The mapping does not reverse: EACCES and EPERM both give
// 10013, so the original errno cannot be recovered from the code.
struct CodeEntry {
    int err;
    int code;
};
// errno -> platform code; several errno values share a code.
constexpr CodeEntry kByErrno[] = {
    {EINTR, 10004},       {EACCES, 10013},        {EPERM, 10013},           {EFAULT, 10014},
    {EINVAL, 10022},      {EMFILE, 10024},        {ENFILE, 10024},          {EAGAIN, 10035},
    {EINPROGRESS, 10036}, {EALREADY, 10037},      {ENOTSOCK, 10038},        {EBADF, 10038},
    {EDESTADDRREQ, 10039},{EMSGSIZE, 10040},      {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045}, {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},{EADDRINUSE, 10048},    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
    {ENETUNREACH, 10051}, {ENETRESET, 10052},     {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {ENOBUFS, 10055},     {ENOMEM, 10055},        {EISCONN, 10056},         {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},   {EPIPE, 10058},         {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
    {EHOSTDOWN, 10064},   {EHOSTUNREACH, 10065},  {ECANCELED, 995},
};
struct NameEntry {
    int code;
    const char* name;
};
// Each code in the errno table has a name here. A code added there without one here would be
// reported as plain "SocketError".
constexpr NameEntry kNames[] = {
    {995, "OperationAborted"},          {10004, "Interrupted"},
    {10013, "AccessDenied"},            {10014, "Fault"},
    {10022, "InvalidArgument"},         {10024, "TooManyOpenSockets"},
    {10035, "WouldBlock"},              {10036, "InProgress"},
    {10037, "AlreadyInProgress"},       {10038, "NotSocket"},
    {10039, "DestinationAddressRequired"}, {10040, "MessageSize"},
    {10041, "ProtocolType"},            {10042, "ProtocolOption"},
    {10043, "ProtocolNotSupported"},    {10044, "SocketNotSupported"},
    {10045, "OperationNotSupported"},   {10046, "ProtocolFamilyNotSupported"},
    {10047, "AddressFamilyNotSupported"}, {10048, "AddressAlreadyInUse"},
    {10049, "AddressNotAvailable"},     {10050, "NetworkDown"},
    {10051, "NetworkUnreachable"},      {10052, "NetworkReset"},
    {10053, "ConnectionAborted"},       {10054, "ConnectionReset"},
    {10055, "NoBufferSpaceAvailable"},  {10056, "IsConnected"},
    {10057, "NotConnected"},            {10058, "Shutdown"},
    {10060, "TimedOut"},                {10061, "ConnectionRefused"},
    {10064, "HostDown"},                {10065, "HostUnreachable"},
};
}  // namespace

// The scan is linear and the first match wins. For example, ECONNREFUSED gives 10061, and ENOENT,
// which is not listed, gives -1.
int SocketError::CodeForErrno(int err) {
    for (const auto& e : kByErrno)
        if (e.err == err) return e.code;
    return kUnknown;
}

// The returned pointer refers to a string literal, so callers may keep it and must not free it.
const char* SocketError::NameForCode(int code) {
    for (const auto& n : kNames)
        if (n.code == code) return n.name;
    return "SocketError";
}

// The message still tells apart errno values that share a code, such as EMFILE and ENFILE under
// 10024. Callers must capture errno before any other call that could change it.
SocketError SocketError::FromErrno(int err, std::string source) {
    return SocketError(CodeForErrno(err), std::move(source), std::strerror(err));
}

}  // namespace engine
