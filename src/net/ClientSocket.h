#pragma once
// ClientSocket: one TCP connection of the scripts to the game server. The host adds no framing:
// the bytes a script sends go out unchanged and everything that arrived is handed to the
// receiver table once per frame ("onrecv"), so the game protocol lives in the scripts.
//
// Each connection runs a send thread and a receive thread. They share with the main thread only
// the two byte queues (each under its own lock), the close count (every close adds one
// atomically; IsClosed() once it is non-zero) and the manual-reset event that wakes the send
// thread, all private. No socket call is made while holding either lock, and the threads never
// touch the script runtime: every call into a script table happens on the main thread
// (Process, Close).
//
// Ownership: the connection's ClientSocketBehaviour owns it; scripts reach it through the
// receiver table's "cs" as a weak handle. Destruction closes the socket and joins both threads
// (a close interrupts their blocking calls, so the join is short).
// Threading: Send, Recv, Clear and _Close are safe from any thread; Close, Process, the
// constructor and the destructor run on the main thread (they touch the receiver table).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/IoActivity.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/net/ManualResetEvent.h"
#include "engine/net/TcpSocket.h"
#include "script/ScriptRef.h"

namespace host {

class ClientSocket final : public engine::Object {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Sets target["cs"] = this and target["isConnected"] = true; the threads start with Start().
    ClientSocket(std::shared_ptr<engine::TcpSocket> socket, script::ScriptTable target, std::string hostName,
                 std::string ip, int port);
    ~ClientSocket() override;
    const char* TypeName() const override { return "ClientSocket"; }

    // Starts the send thread, then the receive thread (which connects first).
    void Start();
    // Queues bytes for the send thread; an empty buffer sends nothing.
    void Send(std::span<const std::uint8_t> buf);
    // Everything received and not yet delivered, or an empty optional when nothing arrived.
    std::optional<Bytes> Recv();
    // Drops the received bytes not yet delivered.
    void Clear();
    // Per-frame delivery on the main thread: "onrecv" with what arrived while connected (true),
    // else "onclose" once (false).
    bool Process();
    // The internal close the receive thread uses; also reachable from scripts.
    void _Close();
    // The public close: logs "C# Close Socket"; "onclose" at once only when the scene object is
    // already gone, otherwise the next per-frame poll delivers it.
    void Close();

    // A script that gives an address never needs it translated: returns mHost unchanged.
    static std::string GetIPv6(const std::string& mHost) { return mHost; }

    // True once any close has run (the close count is non-zero).
    bool IsClosed() const { return CloseCount() != 0; }
    // How many closes have run; it can exceed 1 (the connect log line shows it).
    int CloseCount() const { return _closes.load(std::memory_order_acquire); }
    // Bytes received and not yet delivered (safe from any thread).
    std::size_t PendingBytes() const;
    bool SocketConnected() const { return socket && socket->Connected(); }
    // Threads of this connection still running (diagnostics and tests).
    int RunningThreads() const { return _runningThreads.load(std::memory_order_acquire); }

    std::string hostName;
    const std::string ip;
    const int port;
    script::ScriptTable recvTarget;
    const std::shared_ptr<engine::TcpSocket> socket;
    engine::ObjectRef<engine::GameObject> gameObj;
    bool connecting = true;

private:
    // Counts a close and wakes the send thread so that it sees it.
    void _MarkClosed();

    // Blocking connect, first thing on the receive thread.
    void Connect();
    void SendThread();
    void ReceiveThread();
    // Shuts the socket down when connected, then closes it; the already-disposed error is
    // silent, others are logged (with the stack trace when `withTrace`).
    void _CloseSocket(bool withTrace);

    engine::ManualResetEvent _sendDone{false};
    std::mutex _sendLock;
    mutable std::mutex _recvLock;
    Bytes _sendBuffer;  // guarded by _sendLock
    Bytes _recvBuffer;  // guarded by _recvLock
    std::atomic<int> _closes{0};
    // The connect counts as network I/O in flight from Start, not only once the receive thread
    // reaches it: a virtual clock waiting for I/O must not run out the connect limit while the
    // thread is still being scheduled. Finished by the receive thread when its attempt ends.
    std::optional<engine::IoActivity::Pending> _connectInFlight;
    std::thread _sendThread;
    std::thread _receiveThread;
    std::atomic<int> _runningThreads{0};
};

}  // namespace host
