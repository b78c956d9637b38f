#pragma once
// HttpDownload: the hot update's HTTP client, a static class with two services.
//
// Whole-file fetch (_Download, or Download(url, cb) on the holder): a small file (a manifest,
// a file list) is fetched into memory on the main thread: the response is awaited for at most
// 5000 ms, blocking the frame, then the body arrives in pieces of at most 256 bytes, one per
// frame. The callback runs exactly once, with the bytes, or with nullopt when the request
// failed or the body was empty.
//
// Verified download (Download(filename, digest, size, ...)): one file-list entry is fetched into
// DownloadDir() with an asynchronous ranged GET whose callbacks run on the thread pool and write
// straight to the partial file; an attempt resumes from the bytes on disk when the marker
// "<dir>/<stem>.dc" holds the same digest. The digest is MD5 or SHA-256, as the expected one's
// length says (32 or 64 hex digits: the file list's, or a signed digest table's); it is
// computed as the bytes arrive (a resumed file's kept part is hashed once, when the attempt
// starts), so neither the verification nor the transfer ever holds the file in memory. Reading stops at the listed size: a longer body
// is cut there. A server that answers a ranged request with the whole file (200, not 206)
// has its body written from the first byte instead of appended. The main thread polls once per
// fixed step (the progress callback gets the bytes present); once the attempt has ended and
// the file holds its listed size, the digest decides. A verified file is synced to disk
// before the completion callback hears of it, which gets the file's path (not its bytes).
//
// Failed attempts are repeated without limit, after a pause that backs off: about 1 s after
// the first failure, doubling up to 60 s, each pause drawn at random from its upper half
// (jitter), on the engine's unscaled clock. An attempt that brought new bytes before it broke
// starts the pauses again from the first. The retry callback hears of every pause.
//
// Choices where the behaviour was open:
// - A failure while reading the body of a whole-file fetch is logged like a failed request
//   ("下载失败：") and calls back with nullopt; the pieces read so far are dropped. Reads of
//   the body give up after the same 5000 ms without data, so a stalled server cannot hold the
//   frame for long.
// - A marker that cannot be read (missing, damaged) counts as a marker of another digest: the
//   data file restarts from zero. A data file longer than its listed size restarts too.
// - The completion callback runs outside the verification's error guard: an exception it
//   throws is logged and does not start the file again.
// - A name that is not downloadable (not a safe relative path, or an extension containing
//   ".dc", which would make the data file a marker) is refused with an error in the log
//   before anything touches the disk: the completion callback gets nullopt at the next step.
// - Preparing an attempt (creating the directory or the file) that fails is a failed attempt.
//
// Threading: every member is main-thread only except what the network callbacks touch inside
// RequestState (see there).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/ObjectRef.h"
#include "engine/net/AsyncHttpRequest.h"
#include "update/Digest.h"

namespace host {

// The component of the download holder, the scene object "HttpDownload" that survives scene
// loads and runs the downloader's frame tasks. It keeps the remote bundle directory, so that
// dies with the engine that ran the downloads.
class HttpDownloadObject : public engine::Component {
public:
    const char* TypeName() const override { return "HttpDownloadObject"; }

    std::string downloadUrl;  // the remote bundle directory, no trailing '/'
};

class HttpDownload {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Whole-file fetch completion: the whole file, or nullopt when it failed or was empty.
    using OnRecv = std::function<void(std::optional<Bytes> buf)>;
    // Verified download completion: the path of the verified data file, or nullopt when the
    // download was refused (a name that is not downloadable).
    using OnVerified = std::function<void(std::optional<std::string> dataPath)>;
    // Progress: bytes of the file present so far, the part kept from earlier attempts included.
    using OnRecvProgress = std::function<void(std::int64_t size)>;
    // A failed attempt: the next one starts after `seconds`; `failures` counts them in a row.
    using OnRetry = std::function<void(double seconds, int failures)>;

    static constexpr int BUFFER_SIZE = 3072;
    static constexpr int kResponseTimeoutMs = 5000;
    static constexpr std::size_t kPieceSize = 256;
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kMaxRetrySeconds = 60.0;

    class WriteBehind;

    // The state of one attempt at a verified download, shared by the main thread and the
    // network callbacks. While the attempt runs only the callbacks (and, for a file longer than
    // one write buffer, the attempt's write-behind thread, which hashes and writes each full
    // buffer while the next one arrives) touch the file, the write buffer and the digest; the
    // main thread reads readLen and polls ok(). The last callback waits for the write-behind
    // thread, and ok is published last, with release ordering, and read with acquire ordering,
    // so everything the callbacks and that thread did happens before the main thread looks at
    // the file or the digest.
    struct RequestState {
        RequestState();
        ~RequestState();
        RequestState(const RequestState&) = delete;
        RequestState& operator=(const RequestState&) = delete;

        std::shared_ptr<engine::AsyncHttpRequest> request;
        std::optional<engine::AsyncHttpRequest::ResponseInfo> response;
        int fs = -1;                         // the partial file, open for writing
        std::string path;                    // its path
        std::int64_t size = 0;               // the listed size: nothing is written past it
        std::int64_t rangeFrom = 0;          // the offset the request asked from
        std::unique_ptr<Digest> digest;      // of the file's bytes [0, readLen), once written
        Bytes pending;                       // received bytes not yet hashed and written
        std::unique_ptr<WriteBehind> writer; // started at the first full buffer
        std::string writeError;              // why the file could not be written, "" if it could
        std::atomic<std::int64_t> readLen{0};
        std::atomic<bool> failed{false};
        std::atomic<bool> cut{false};        // reading stopped at the listed size
        std::atomic<bool> progressed{false}; // this attempt brought new bytes

        bool ok() const { return _ok.load(std::memory_order_acquire); }
        void SetOk() { _ok.store(true, std::memory_order_release); }
        // Aborts the request if any, drops the answer, clears failed and ok; the file stays.
        void Reset();

    private:
        std::atomic<bool> _ok{false};
    };

    static inline engine::ObjectRef<HttpDownloadObject> httpObject;

    // The URL of the remote bundle directory (no trailing '/') that verified downloads fetch
    // from, kept by the holder (made when missing); set by the resource update. "" without a
    // holder.
    static void SetDownloadUrl(std::string url);
    static std::string DownloadUrl();
    // Where verified downloads are kept: the writable data directory followed by "/temp/".
    static std::string DownloadDir();
    // Creates DownloadDir(); runs before the verified downloads of an update.
    static void Init();

    // Verified download of a file-list entry; starts a frame task on the holder and returns.
    // `digest` is the lower-case hex MD5 or SHA-256 the file must have.
    static void Download(const std::string& filename, const std::string& digest, std::int64_t size,
                         OnVerified finishCallback, OnRecvProgress grogressCallback, OnRetry retryCallback = nullptr);
    // Whole-file fetch of the URL as a frame task on the holder.
    static void Download(const std::string& url, OnRecv finishCallback);
    // Whole-file fetch for a caller that awaits it inside its own frame task.
    [[nodiscard]] static engine::FrameTask _Download(std::string url, OnRecv finishCallback);

    // A file-list name the verified download takes: a safe relative path whose extension
    // does not contain ".dc" (such a data file would be, or be taken for, a marker).
    static bool IsDownloadableName(const std::string& filename);
    // Where a file-list entry is kept while it downloads, and its marker.
    static std::string DataFilePath(const std::string& filename);
    static std::string MarkerPath(const std::string& filename);
    // The digest a marker holds; nullopt when it is missing or cannot be read.
    static std::optional<std::string> ReadMarker(const std::string& markerPath);
    static bool WriteMarker(const std::string& markerPath, const std::string& md5);

    // Lower-case hex MD5 of bytes; throws std::runtime_error "GetMD5HashFromFile() fail,error:..."
    static std::string GetMD5HashFromFile(const Bytes& bytes);
    // The pause before attempt number failures + 1, for a random draw u in [0, 1].
    static double RetryDelay(int failures, double u);

private:
    struct Job;
    static HttpDownloadObject* _Holder();
    static engine::FrameTask _Verified(std::shared_ptr<Job> job);
    static engine::FrameTask _Refused(OnVerified finishCallback);
    // Opens the data file for this attempt and brings the digest up to its length; false
    // (logged) when that fails.
    static bool _Prepare(Job& job, RequestState& state);
    static void _StartRequest(Job& job, const std::shared_ptr<RequestState>& state);
    // Ends an attempt that did not verify: the next attempt after a pause.
    static void _Retry(const std::shared_ptr<Job>& job);
    static void _Start(std::shared_ptr<Job> job);
};

}  // namespace host
