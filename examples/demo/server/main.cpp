// demo_server: the game server the demo lobby talks to.
//
// Protocol: a stream of messages, each a 4-byte little-endian body length followed by that many
// bytes of UTF-8 text. The server answers
//   "hello NAME"  with "welcome NAME, you are visitor #N"
//   "ping"        with "pong N" (N counts this client's pings)
//   "say TEXT"    with "you said: TEXT"
//   anything else with "unknown command: TEXT"
// A body longer than 64 KiB, or a stream that ends inside a message, closes that client.
// Usage: demo_server [--host 127.0.0.1] [--port 9100]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

constexpr std::uint32_t kMaxBody = 64 * 1024;
// A signal handler may portably write this type, so OnSignal only sets the flag and the main loop
// does the closing.
volatile std::sig_atomic_t gStop = 0;
extern "C" void OnSignal(int) { gStop = 1; }

// Per-connection state, keyed by socket number in main. The string holds received bytes not yet
// consumed: after Handle returns true, that is at most the beginning of one message.
struct Client {
    std::string in;
    int pings = 0;
};

// Writes the length lowest byte first by shifting, whatever the machine's byte order: a 300-byte
// body (0x12C) gets the prefix 2C 01 00 00.
std::string Frame(const std::string& body) {
    std::string out(4, '\0');
    auto n = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return out + body;
}

// send may take only part of the data, so the loop resumes at done until everything is out.
// MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE.
bool SendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// visitors is shared by all clients and grows per hello message, not per connection, so one client
// greeting twice gets two numbers. The prefixes include the space: a bare "hello" is an unknown
// command, while "hello " is welcomed with an empty name.
std::string Answer(const std::string& body, Client& c, int& visitors) {
    if (body.rfind("hello ", 0) == 0) return "welcome " + body.substr(6) + ", you are visitor #" + std::to_string(++visitors);
    if (body == "ping") return "pong " + std::to_string(++c.pings);
    if (body.rfind("say ", 0) == 0) return "you said: " + body.substr(4);
    return "unknown command: " + body;
}

// Handles every whole message in the client's buffer; false when the client must go.
bool Handle(int fd, Client& c, int& visitors) {
    while (c.in.size() >= 4) {
        std::uint32_t n = 0;
        // The step through unsigned char keeps bytes of 0x80 and above from sign-extending: 0xC8
        // must add 200, not 0xFFFFFFC8.
        for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[static_cast<std::size_t>(i)])) << (8 * i);
        // Checked before waiting for the body, so a huge announced length never makes the buffer
        // grow towards it. Exactly 65536 bytes still pass.
        if (n > kMaxBody) {
            std::fprintf(stderr, "demo_server: client %d announced %u bytes, more than %u; closing it\n", fd, n, kMaxBody);
            return false;
        }
        if (c.in.size() < 4 + static_cast<std::size_t>(n)) break;
        std::string body = c.in.substr(4, n);
        c.in.erase(0, 4 + static_cast<std::size_t>(n));
        std::string reply = Answer(body, c, visitors);
        std::printf("demo_server: client %d: \"%s\" -> \"%s\"\n", fd, body.c_str(), reply.c_str());
        std::fflush(stdout);
        if (!SendAll(fd, Frame(reply))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The demo lobby's game server"};
    std::string host = "127.0.0.1";
    int port = 9100;
    app.add_option("--host", host, "numeric address to listen on");
    app.add_option("--port", port, "TCP port")->check(CLI::Range(1, 65535));
    CLI11_PARSE(app, argc, argv);

    bool v6 = host.find(':') != std::string::npos;
    int listener = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET6, host.c_str(), &a->sin6_addr) != 1) { std::fprintf(stderr, "demo_server: bad address %s\n", host.c_str()); return 2; }
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET, host.c_str(), &a->sin_addr) != 1) { std::fprintf(stderr, "demo_server: bad address %s\n", host.c_str()); return 2; }
        len = sizeof *a;
    }
    if (::bind(listener, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(listener, 64) != 0) {
        std::fprintf(stderr, "demo_server: cannot listen on %s:%d: %s\n", host.c_str(), port, std::strerror(errno));
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("demo_server: listening on %s:%d\n", host.c_str(), port);
    std::fflush(stdout);

    std::map<int, Client> clients;
    int visitors = 0;
    while (!gStop) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto& [fd, c] : clients) fds.push_back({fd, POLLIN, 0});
        // The timeout bounds the wait between two looks at gStop to half a second. An interrupted
        // poll returns -1, and continue goes straight back to the gStop test without reading
        // revents.
        if (::poll(fds.data(), fds.size(), 500) < 0) continue;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                clients[fd] = Client{};
                std::printf("demo_server: client %d connected\n", fd);
            }
        }
        // A client accepted above is not in fds yet and waits for the next pass. Accepting before
        // this loop also means a socket number closed here cannot be reused by a new client while
        // fds still lists it.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            char buf[4096];
            // One chunk per client per pass; poll reports the client again while unread bytes
            // remain, so a longer message gathers over several passes.
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            Client& c = clients[fd];
            bool keep = n > 0;
            if (keep) {
                c.in.append(buf, static_cast<std::size_t>(n));
                keep = Handle(fd, c, visitors);
            } else if (!c.in.empty()) {
                std::fprintf(stderr, "demo_server: client %d left inside a message\n", fd);
            }
            if (!keep) {
                std::printf("demo_server: client %d gone\n", fd);
                ::close(fd);
                // Ends the life of c, and keeps the closed number out of the next poll.
                clients.erase(fd);
            }
        }
        std::fflush(stdout);
    }
    for (auto& [fd, c] : clients) ::close(fd);
    ::close(listener);
    return 0;
}
