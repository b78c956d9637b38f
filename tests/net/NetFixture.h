#pragma once
// The host network tests' own loopback server, beside the shared support (servers on port 0,
// stopped in their destructors; waits on conditions with generous real-time limits, nothing
// sleeping for a fixed time to get a result).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/HttpServer.h"
#include "support/Loopback.h"

namespace nettest {

// A TCP server on 127.0.0.1 or ::1 run by one poll thread. It records what each client sent,
// writes and closes on request, and notices clients that close.
class TcpServer {
public:
    explicit TcpServer(const std::string& host = "127.0.0.1");
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    int Port() const { return _port; }
    // Waits until at least n clients were accepted.
    bool WaitClients(std::size_t n, double seconds = 10);
    std::size_t ClientCount();
    // Waits until client i sent at least n bytes; everything it sent so far.
    bool WaitReceived(std::size_t i, std::size_t n, double seconds = 10);
    std::string Received(std::size_t i);
    // Writes to client i (the call returns once the bytes are in the socket).
    void Write(std::size_t i, const std::string& bytes);
    void CloseClient(std::size_t i);
    // Waits until client i has closed its end (or was closed here).
    bool WaitClientGone(std::size_t i, double seconds = 10);
    // Open client descriptors right now.
    std::size_t OpenClients();

private:
    struct Client {
        int fd = -1;
        std::string received;
        bool gone = false;
    };
    void Run();
    void Wake();

    gh::test::TcpListener _listener;
    int _wake = -1;
    int _port = 0;
    bool _stop = false;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::vector<Client> _clients;  // guarded by _mutex
    std::thread _thread;
};

// Threads of this process and its open descriptors.
int CountThreads();
int CountOpenFds();

}  // namespace nettest
