#pragma once
// HttpDownload: the hot update's HTTP client, a static class with two services.
//
// Whole-file fetch (_Download, or Download(url, cb) on the holder): a small file (a manifest,
// a file list) is fetched into memory on the main thread: the response is awaited for at most
// 5000 ms, blocking the frame, then the body arrives in pieces of at most 256 bytes, one per
// frame. The callback runs exactly once, with the bytes, or with nullopt when the request
// failed or the body was empty.
//
// Verified download (Download(filename, md5, size, ...)): one file-list entry is fetched into
// downloadDir with an asynchronous ranged GET whose callbacks run on the thread pool and write
// straight to the partial file; an attempt resumes from the bytes on disk when the marker
// "<dir>/<stem>.dc" holds the same digest. The main thread polls once per fixed step (the
// progress callback gets the bytes present) and, once the attempt has ended, verifies the MD5
// of the whole file; any failure starts a new attempt, without limit. The verification reads
// the file from disk behind the writer, on the pool (DigestReader), one catch-up per fixed
// step, so at the end only the tail is left to read and hash. The completion callback
// gets the verified bytes and is never called with nothing.
//
// Choices where the behaviour was open:
// - A failure while reading the body of a whole-file fetch is logged like a failed request
//   ("下载失败：") and calls back with nullopt; the pieces read so far are dropped. Reads of
//   the body give up after the same 5000 ms without data, so a stalled server cannot hold the
//   frame for long.
// - A marker that cannot be read (missing, damaged) counts as a marker of another digest: the
//   data file restarts from zero.
// - The completion callback runs outside the verification's error guard: an exception it
//   throws is logged and does not start the file again (the file was good; refetching it
//   would not change the callback).
// - A file-list name that is not a safe relative path (absolute, "..", backslash, NUL) is
//   refused with an error in the log before anything touches the disk; no attempt starts.
// - Preparing an attempt (creating the directory or the file) that fails is logged and
//   retried at the next fixed step.
//
// Threading: every member is main-thread only except what the network callbacks touch inside
// RequestState (see there).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/ObjectRef.h"
#include "engine/net/AsyncHttpRequest.h"

namespace host {

class DigestReader;

// The component of the download holder, the scene object "HttpDownload" that survives scene
// loads and runs the downloader's frame tasks.
class HttpDownloadObject : public engine::Component {
public:
    const char* TypeName() const override { return "HttpDownloadObject"; }
};

class HttpDownload {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Completion: the whole file, or nullopt where the operation says so.
    using OnRecv = std::function<void(std::optional<Bytes> buf)>;
    // Progress: bytes of the file present so far, the part kept from earlier attempts included.
    using OnRecvProgress = std::function<void(int size)>;

    static constexpr int BUFFER_SIZE = 3072;
    static constexpr int kResponseTimeoutMs = 5000;
    static constexpr std::size_t kPieceSize = 256;

    // The state of one attempt at a verified download, shared by the main thread and the
    // network callbacks. While the attempt runs only the callbacks touch the request's answer
    // and the file; the main thread reads readLen and polls ok(). ok is published last, with
    // release ordering, and read with acquire ordering, so every write to the file happens
    // before the main thread closes it.
    struct RequestState {
        RequestState() { Reset(); }
        ~RequestState();
        RequestState(const RequestState&) = delete;
        RequestState& operator=(const RequestState&) = delete;

        std::shared_ptr<engine::AsyncHttpRequest> request;
        std::optional<engine::AsyncHttpRequest::ResponseInfo> response;
        std::FILE* fs = nullptr;
        std::atomic<std::int32_t> readLen{0};
        std::atomic<bool> failed{false};

        bool ok() const { return _ok.load(std::memory_order_acquire); }
        void SetOk() { _ok.store(true, std::memory_order_release); }
        // Aborts the request if any, drops the answer, clears failed and ok; readLen and fs stay.
        void Reset();

    private:
        std::atomic<bool> _ok{false};
    };

    // URL of the remote bundle directory (no trailing '/'); set by the resource update.
    static inline std::string downloadUrl;
    // The writable data directory followed by "/temp/"; set by Init.
    static inline std::string downloadDir;
    static inline engine::ObjectRef<HttpDownloadObject> httpObject;

    // Sets downloadDir and creates it; must run before any verified download.
    static void Init();

    // Verified download of a file-list entry; starts a frame task on the holder and returns.
    static void Download(const std::string& filename, const std::string& md5, int size, OnRecv finishCallback,
                         OnRecvProgress grogressCallback);
    // Whole-file fetch of the URL as a frame task on the holder.
    static void Download(const std::string& url, OnRecv finishCallback);
    // Whole-file fetch for a caller that awaits it inside its own frame task.
    [[nodiscard]] static engine::FrameTask _Download(std::string url, OnRecv finishCallback);

    // Where a file-list entry is kept while it downloads, and its marker.
    static std::string DataFilePath(const std::string& filename);
    static std::string MarkerPath(const std::string& filename);
    // The digest a marker holds; nullopt when it is missing or cannot be read.
    static std::optional<std::string> ReadMarker(const std::string& markerPath);
    static bool WriteMarker(const std::string& markerPath, const std::string& md5);

    // Lower-case hex MD5 of bytes; throws std::runtime_error "GetMD5HashFromFile() fail,error:..."
    static std::string GetMD5HashFromFile(const Bytes& bytes);

private:
    struct Job;
    static HttpDownloadObject* _Holder();
    static engine::FrameTask _Verified(std::shared_ptr<Job> job);
    // Verification of a finished attempt: true with the bytes when the digest matches.
    static bool _FinishDownload(Job& job, Bytes& bytes);
    static void _Start(std::shared_ptr<Job> job);
    static void _Retry(const std::shared_ptr<Job>& job);
    static inline int _nesting = 0;  // attempts started from inside another attempt's step
};

}  // namespace host
