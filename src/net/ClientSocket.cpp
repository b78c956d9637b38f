// GCC 12 reports the ScriptValue arguments of script calls as maybe-uninitialized (a false
// positive inside std::variant's copy); every value is constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "net/ClientSocket.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "engine/net/IpAddress.h"
#include "engine/net/ObjectDisposedError.h"
#include "engine/net/SocketError.h"
#include "engine/platform/Log.h"

namespace host {

using engine::Log;

namespace {

// One read of at most 2048 bytes followed by a 10 ms pause caps receiving at about 100 reads, or
// 204,800 bytes, per second.
constexpr std::size_t kReadSize = 2048;
constexpr auto kReadPause = std::chrono::milliseconds(10);

// Logs a socket error in the fixed format: an interrupted call (what a close from another
// thread causes) is expected and only a warning.
void LogSocketError(const engine::SocketError& e) {
    std::string text = fmt::format("ErrorCode={0} Source={1} Message={2}", e.CodeName(), e.Source(), e.what());
    if (e.Code() == engine::SocketError::kInterrupted) Log::Warning(text);
    else Log::Error(text);
}

// Counts a thread of the connection for as long as it runs.
class ThreadCount {
public:
    // Does not raise the count: Start has already done so. The destructor lowers it however the
    // thread function is left.
    explicit ThreadCount(std::atomic<int>& n) : _n(n) {}
    ~ThreadCount() { _n.fetch_sub(1, std::memory_order_acq_rel); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

private:
    std::atomic<int>& _n;
};

}  // namespace

ClientSocket::ClientSocket(std::shared_ptr<engine::TcpSocket> s, script::ScriptTable target, std::string host,
                           std::string ipText, int portNumber)
    : hostName(std::move(host)), ip(std::move(ipText)), port(portNumber), recvTarget(std::move(target)),
      socket(std::move(s)) {
    recvTarget.Set("cs", script::ScriptValue(this));
    // Set before any connection exists. This flag is what lets "onclose" be delivered once, so a
    // connect that fails is reported to the scripts too.
    recvTarget.Set("isConnected", true);
}

ClientSocket::~ClientSocket() {
    // Whoever owned the connection is done with it: make sure both threads end, then wait.
    _MarkClosed();
    if (socket) socket->Close();
    // joinable() is false when Start never ran or failed to create the thread. Destroying a
    // std::thread that is still joinable would terminate the process.
    if (_sendThread.joinable()) _sendThread.join();
    if (_receiveThread.joinable()) _receiveThread.join();
}

void ClientSocket::Start() {
    // Both threads are counted before either exists, so a thread that ends at once cannot take the
    // count below zero.
    _runningThreads.fetch_add(2, std::memory_order_acq_rel);
    _sendThread = std::thread([this] { SendThread(); });
    // Set before the receive thread is created, since that thread resets it without a lock.
    _connectInFlight.emplace();
    try {
        _receiveThread = std::thread([this] { ReceiveThread(); });
    } catch (...) {
        // Takes back the share of the thread that never started. The send thread is already
        // running and is ended by the destructor.
        _runningThreads.fetch_sub(1, std::memory_order_acq_rel);
        _connectInFlight.reset();
        throw;
    }
}

void ClientSocket::Connect() {
    // A guard object, so the pending mark is cleared when the connect throws as well as when it
    // succeeds.
    struct EndsTheAttempt {
        std::optional<engine::IoActivity::Pending>& inFlight;
        ~EndsTheAttempt() { inFlight.reset(); }
    } ends{_connectInFlight};
    Log::Info("C# Socket Connect");
    socket->Connect(engine::IpAddress::Parse(ip), port);
}

void ClientSocket::SendThread() {
    ThreadCount count(_runningThreads);
    std::shared_ptr<engine::TcpSocket> s = socket;
    try {
        while (!IsClosed()) {
            _sendDone.Wait();
            // Reset comes before the queue is taken: a Send that arrives later sets the event
            // again, whereas resetting after the take could erase its wake-up. A close signalled
            // just before the reset is not lost either, because the loop condition reads the close
            // count.
            _sendDone.Reset();
            Bytes taken;
            bool took = false;
            {
                // The lock covers only the copy, so callers of Send never wait for the network.
                // Sends queued before a wake-up go out together: three of 10 bytes become one
                // write of 30.
                std::lock_guard lock(_sendLock);
                if (!_sendBuffer.empty()) {
                    taken.assign(_sendBuffer.begin(), _sendBuffer.end());
                    _sendBuffer.clear();
                    took = true;
                }
            }
            if (s && took && s->Connected()) s->Send(taken);
        }
    } catch (const engine::SocketError& e) {
        LogSocketError(e);
    } catch (const engine::ObjectDisposedError&) {
        // Closed between the connected check and the write: the loop ends like any close.
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("SendThread: unknown exception");
    }
    Log::Info("SendThread End");
}

void ClientSocket::ReceiveThread() {
    ThreadCount count(_runningThreads);
    std::vector<std::uint8_t> buffer(kReadSize);
    try {
        // A failed connect throws past the loop to the handlers below, and the _Close at the end
        // still runs.
        Connect();
        while (!IsClosed() && socket->Connected()) {
            std::size_t n = socket->Receive(buffer);
            if (n > 0) {
                Bytes piece(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
                // Held to the end of this branch, so it is released before the pause.
                std::lock_guard lock(_recvLock);
                _recvBuffer.insert(_recvBuffer.end(), piece.begin(), piece.end());
            } else {
                Log::Info("C# Client Receive bytes==0");
                {
                    // The inner scope frees the lock before _Close, whose Clear takes the same
                    // non-recursive mutex and would otherwise deadlock.
                    std::lock_guard lock(_recvLock);
                    _recvBuffer.clear();
                }
                _Close();
            }
            std::this_thread::sleep_for(kReadPause);
        }
    } catch (const engine::SocketError& e) {
        LogSocketError(e);
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("ReceiveThread: unknown exception");
    }
    // Runs on every way out. After a zero-byte read it is the second _Close here, which is one way
    // the close count reaches 2.
    _Close();
    Log::Info("ReceiveThread End");
}

void ClientSocket::Send(std::span<const std::uint8_t> buf) {
    {
        std::lock_guard lock(_sendLock);
        _sendBuffer.insert(_sendBuffer.end(), buf.begin(), buf.end());
    }
    // Set after the lock is released, so the woken thread does not run straight into it. An empty
    // buffer still wakes the thread, which finds nothing to take.
    _sendDone.Set();
}

void ClientSocket::_MarkClosed() {
    // The count goes up before the event is set, so the send thread sees the close when it wakes.
    _closes.fetch_add(1, std::memory_order_acq_rel);
    _sendDone.Set();
}

std::size_t ClientSocket::PendingBytes() const {
    std::lock_guard lock(_recvLock);
    return _recvBuffer.size();
}

std::optional<ClientSocket::Bytes> ClientSocket::Recv() {
    std::lock_guard lock(_recvLock);
    if (_recvBuffer.empty()) return std::nullopt;
    Bytes out(_recvBuffer.begin(), _recvBuffer.end());
    _recvBuffer.clear();
    return out;
}

void ClientSocket::Clear() {
    std::lock_guard lock(_recvLock);
    _recvBuffer.clear();
}

bool ClientSocket::Process() {
    if (SocketConnected()) {
        // Recv has released its lock by the time the script runs, so "onrecv" may itself call
        // Send, Recv or Clear. Everything queued arrives in one call, with no regard to message
        // boundaries.
        if (auto bytes = Recv()) {
            auto r = recvTarget.Call("onrecv", std::string(bytes->begin(), bytes->end()));
            if (r.status == script::ScriptResult::Status::Missing)
                Log::Error("ClientSocket: the receiver table has no function \"onrecv\"");
        }
        return true;
    }
    if (!recvTarget.Get("isConnected").Truthy()) return false;
    // Cleared before the call, so neither a nested Process or Close inside "onclose" nor a later
    // poll delivers it again.
    recvTarget.Set("isConnected", false);
    auto r = recvTarget.Call("onclose");
    if (r.status == script::ScriptResult::Status::Missing)
        Log::Error("ClientSocket: the receiver table has no function \"onclose\"");
    return false;
}

void ClientSocket::_CloseSocket(bool withTrace) {
    try {
        if (socket) {
            // Shutdown applies only to a connected socket; one whose connect failed or never
            // finished is just closed.
            if (socket->Connected()) socket->Shutdown(engine::SocketShutdown::Both);
            socket->Close();
        }
    } catch (const engine::ObjectDisposedError&) {
        // Another close got there first.
    } catch (const std::exception& e) {
        if (withTrace) Log::Error(std::string(e.what()) + "\n" + Log::CurrentStackTrace());
        else Log::Exception(e);
    }
}

void ClientSocket::_Close() {
    Log::Info("C#  ReceiveThread Close Socket");
    _MarkClosed();
    Clear();
    _CloseSocket(false);
}

void ClientSocket::Close() {
    Log::Info("C# Close Socket");  // a close is routine: no stack trace
    connecting = false;
    _MarkClosed();
    Clear();
    // With the scene object alive, the flag stays true for the next Process to act on. Once it is
    // gone, the event is delivered here, and the flag is again cleared first to keep it single.
    if (!gameObj && recvTarget.Get("isConnected").Truthy()) {
        recvTarget.Set("isConnected", false);
        recvTarget.Call("onclose");
    }
    _CloseSocket(true);
}

}  // namespace host
