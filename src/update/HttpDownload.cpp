#include "update/HttpDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/ManualResetEvent.h"
#include "engine/net/ThreadPool.h"
#include "engine/net/WebError.h"
#include "engine/platform/BinaryReader.h"
#include "engine/platform/BinaryWriter.h"
#include "engine/platform/FormatError.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"

namespace host {

using engine::Files;
using engine::FrameTask;
using engine::Log;

namespace {

const char* kSource = "HttpDownload";
// A stalled body (no byte for this long) ends the attempt, which is then retried.
constexpr int kStallTimeoutMs = 30000;
// Attempts started from within another attempt's step (a file already complete on disk) nest
// on the C++ stack; past this depth the next one waits for a fixed step first.
constexpr int kMaxNesting = 8;
// Received bytes are written in blocks of about this much: network pieces are small.
constexpr std::size_t kFileBufferSize = 256 * 1024;
// The piece in which a kept part of a file is read back to be hashed.
constexpr std::size_t kHashPiece = 1u << 20;

int gNesting = 0;

// The lines logged for an attempt's network failure, on the pool thread.
void LogAttemptError(const engine::WebError& e) {
    if (e.Source() == "callback") {
        Log::Error("Exception raised!");
        Log::Error("Source : " + e.Source());
        Log::Error(std::string("Message : ") + e.what());
        return;
    }
    Log::Error(std::string("StatusCode:") + e.StatusName());
    Log::Error(std::string("This program is expected to throw WebException on successful run.\n\nException Message :") +
               e.what());
    if (e.Status() == engine::WebErrorStatus::ProtocolError) {
        Log::Error(fmt::format("Status Code : {}", e.HttpStatusCode()));
        Log::Error("Status Description : " + e.HttpStatusDescription());
    }
}

std::runtime_error DigestError(const std::string& cause) {
    return std::runtime_error("GetMD5HashFromFile() fail,error:" + cause);
}

// The digest of the first `length` bytes of a file, read in bounded pieces.
std::unique_ptr<Digest> HashPrefix(Digest::Kind kind, const std::string& path, std::int64_t length) {
    auto digest = std::make_unique<Digest>(kind);
    if (length <= 0) return digest;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw DigestError(fmt::format("cannot open {}: {}", path, std::strerror(errno)));
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::int64_t>(length, kHashPiece)));
    std::int64_t left = length;
    while (left > 0) {
        const ssize_t r = ::read(fd, buf.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, buf.size())));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            const std::string why = r < 0 ? std::strerror(errno) : "the file is shorter than it was";
            ::close(fd);
            throw DigestError(fmt::format("cannot read {}: {}", path, why));
        }
        digest->Update(std::span<const std::uint8_t>(buf.data(), static_cast<std::size_t>(r)));
        left -= r;
    }
    ::close(fd);
    return digest;
}

// Hashes and writes bytes of the state's file; false (writeError set) when the disk refuses.
bool HashAndWrite(HttpDownload::RequestState& s, const HttpDownload::Bytes& bytes) {
    s.digest->Update(bytes);
    const bool ok = Files::WriteAll(s.fs, bytes);
    if (!ok && s.writeError.empty()) s.writeError = Files::LastError();
    return ok;
}

}  // namespace

// Hashes and writes one buffer at a time on a worker of its own, while the receiving thread
// fills the next one: the digest (MD5 runs at about the speed of a fast network) and the disk
// then overlap the transfer instead of following it.
class HttpDownload::WriteBehind {
public:
    explicit WriteBehind(RequestState& s) : _s(s) {}
    ~WriteBehind() { _idle.Wait(); }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Waits for the buffer in flight, then takes `bytes` (left empty); false when a write failed.
    bool Hand(Bytes& bytes) {
        if (!Wait()) {
            bytes.clear();
            return false;
        }
        _buffer.swap(bytes);  // the buffer written last comes back, emptied, to be filled again
        bytes.clear();
        _idle.Reset();
        if (!_worker.Post([this] { _Write(); })) _Write();
        return true;
    }
    // Waits for the buffer in flight; false when a write failed.
    bool Wait() {
        _idle.Wait();
        return _ok;
    }

private:
    void _Write() {
        _ok = HashAndWrite(_s, _buffer) && _ok;
        _idle.Set();  // publishes _ok, the digest and the file to whoever waits
    }

    RequestState& _s;
    Bytes _buffer;  // the buffer in flight, or the one written last
    bool _ok = true;
    engine::ManualResetEvent _idle{true};
    engine::ThreadPool _worker{1, "write-behind"};  // last: joined before the rest goes
};

namespace {

// Hands a full buffer to the write-behind thread (started at the first); false (writeError
// set) when the disk refused this or an earlier buffer.
bool FlushFull(HttpDownload::RequestState& s) {
    if (!s.writer) s.writer = std::make_unique<HttpDownload::WriteBehind>(s);
    return s.writer->Hand(s.pending);
}

// Writes what is left and waits until everything is on its way to disk: the digest then covers
// every byte written. A file shorter than one buffer is hashed and written here.
bool FlushPending(HttpDownload::RequestState& s) {
    bool ok = true;
    if (s.writer) {
        if (!s.pending.empty()) ok = s.writer->Hand(s.pending);
        ok = s.writer->Wait() && ok;
        s.writer.reset();
    } else if (!s.pending.empty()) {
        ok = HashAndWrite(s, s.pending);
    }
    s.pending.clear();
    return ok;
}

double UniformDraw() {
    static std::minstd_rand rng{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

}  // namespace

// One verified download: its arguments, and what is kept across attempts.
struct HttpDownload::Job {
    std::string filename;
    std::string expected;  // the digest the file must have
    Digest::Kind kind = Digest::Kind::Md5;
    std::int64_t size = 0;
    OnVerified finish;
    OnRecvProgress progress;
    OnRetry retry;
    int failures = 0;  // failed attempts in a row
    // The digest of the data file's first `hashed` bytes, handed from a broken attempt to the
    // next so a resumed file is not read back.
    std::unique_ptr<Digest> digest;
    std::int64_t hashed = 0;
};

HttpDownload::RequestState::RequestState() { Reset(); }

HttpDownload::RequestState::~RequestState() {
    writer.reset();  // its buffer in flight goes to the file before the file closes
    if (fs >= 0) ::close(fs);
}

void HttpDownload::RequestState::Reset() {
    if (request) request->Abort();
    request.reset();
    response.reset();
    failed.store(false, std::memory_order_relaxed);
    _ok.store(false, std::memory_order_relaxed);
}

std::string HttpDownload::DownloadDir() { return engine::Paths::persistentDataPath() + "/temp/"; }

void HttpDownload::SetDownloadUrl(std::string url) { _Holder()->downloadUrl = std::move(url); }

std::string HttpDownload::DownloadUrl() {
    const HttpDownloadObject* h = httpObject.Get();
    return h ? h->downloadUrl : std::string();
}

void HttpDownload::Init() {
    const std::string downloadDir = DownloadDir();
    if (!Files::DirectoryExists(downloadDir) && !Files::CreateDirectories(downloadDir))
        Log::Error(fmt::format("HttpDownload.Init: cannot create {}: {}", downloadDir, Files::LastError()));
}

HttpDownloadObject* HttpDownload::_Holder() {
    if (HttpDownloadObject* h = httpObject.Get()) return h;
    engine::GameObject* go = engine::GameObject::Create("HttpDownload");
    HttpDownloadObject* h = go->AddComponent<HttpDownloadObject>();
    engine::DontDestroyOnLoad(go);
    httpObject = h;
    return h;
}

bool HttpDownload::IsDownloadableName(const std::string& filename) {
    return Files::SafeRelativePath(filename) && Files::GetExtension(filename).find(".dc") == std::string::npos;
}

std::string HttpDownload::DataFilePath(const std::string& filename) { return DownloadDir() + filename; }

std::string HttpDownload::MarkerPath(const std::string& filename) {
    std::string dir = Files::GetDirectoryName(filename);
    std::string stem = Files::GetFileNameWithoutExtension(filename) + ".dc";
    const std::string downloadDir = DownloadDir();
    return dir.empty() ? downloadDir + stem : downloadDir + dir + "/" + stem;
}

std::optional<std::string> HttpDownload::ReadMarker(const std::string& markerPath) {
    auto bytes = Files::ReadAllBytes(markerPath);
    if (!bytes) return std::nullopt;
    try {
        engine::BinaryReader r(*bytes);
        return r.ReadString();
    } catch (const engine::FormatError& e) {
        Log::Warning(fmt::format("download marker {} is damaged ({}); the file starts again", markerPath, e.what()));
        return std::nullopt;
    }
}

bool HttpDownload::WriteMarker(const std::string& markerPath, const std::string& md5) {
    engine::BinaryWriter w;
    w.WriteString(md5);
    return Files::WriteAllBytesAtomic(markerPath, w.bytes());
}

std::string HttpDownload::GetMD5HashFromFile(const Bytes& bytes) {
    try {
        return engine::Md5::Hex(std::span<const std::uint8_t>(bytes));
    } catch (const std::exception& e) {
        throw DigestError(e.what());
    }
}

double HttpDownload::RetryDelay(int failures, double u) {
    if (failures <= 0) return 0;
    const double base = std::min(kMaxRetrySeconds, kFirstRetrySeconds * std::ldexp(1.0, std::min(failures, 30) - 1));
    return base * (0.5 + 0.5 * std::clamp(u, 0.0, 1.0));
}

void HttpDownload::Download(const std::string& filename, const std::string& digest, std::int64_t size,
                            OnVerified finishCallback, OnRecvProgress grogressCallback, OnRetry retryCallback) {
    if (!IsDownloadableName(filename) || size < 0) {
        Log::Error(fmt::format("HttpDownload.Download: refused the file name \"{}\" (size {}): not a safe relative path "
                               "outside the markers' names",
                               filename, size));
        _Holder()->StartTask(_Refused(std::move(finishCallback)));
        return;
    }
    auto job = std::make_shared<Job>();
    job->filename = filename;
    job->expected = digest;
    // Any other length matches neither and never verifies, as a wrong MD5 would not.
    job->kind = Digest::KindOfHex(digest).value_or(Digest::Kind::Md5);
    job->size = size;
    job->finish = std::move(finishCallback);
    job->progress = std::move(grogressCallback);
    job->retry = std::move(retryCallback);
    _Start(std::move(job));
}

FrameTask HttpDownload::_Refused(OnVerified finishCallback) {
    co_await engine::WaitForFixedUpdate{};
    finishCallback(std::nullopt);
}

void HttpDownload::_Start(std::shared_ptr<Job> job) {
    ++gNesting;
    struct Unnest {
        ~Unnest() { --gNesting; }
    } unnest;
    _Holder()->StartTask(_Verified(std::move(job)));
}

void HttpDownload::Download(const std::string& url, OnRecv finishCallback) {
    _Holder()->StartTask(_Download(url, std::move(finishCallback)));
}

void HttpDownload::_Retry(const std::shared_ptr<Job>& job) { _Start(job); }

FrameTask HttpDownload::_Download(std::string url, OnRecv finishCallback) {
    std::unique_ptr<engine::HttpResponse> response;
    try {
        engine::HttpGetOptions options;
        options.readTimeoutMs = kResponseTimeoutMs;
        response = engine::HttpClient::Get(url, kResponseTimeoutMs, options);
    } catch (const std::exception& e) {
        Log::Warning("下载失败：" + url + " Exception:" + e.what());
    }
    Bytes buffer;
    if (response) {
        try {
            std::uint8_t piece[kPieceSize];
            std::size_t n = response->Read(piece);
            while (n > 0) {
                buffer.insert(buffer.end(), piece, piece + n);
                n = response->Read(piece);
                co_await engine::WaitForEndOfFrame{};
            }
        } catch (const std::exception& e) {
            Log::Warning("下载失败：" + url + " Exception:" + e.what());
            buffer.clear();
        }
        response->Close();
        response.reset();
    }
    if (buffer.empty())
        finishCallback(std::nullopt);
    else
        finishCallback(std::move(buffer));
}

bool HttpDownload::_Prepare(Job& job, RequestState& state) {
    const std::string dataPath = DataFilePath(job.filename);
    const std::string markerPath = MarkerPath(job.filename);
    const std::string dir = Files::GetDirectoryName(dataPath);
    if (!Files::DirectoryExists(dir) && !Files::CreateDirectories(dir))
        throw std::runtime_error(fmt::format("cannot create {}: {}", dir, Files::LastError()));
    bool append = false;
    if (Files::Exists(dataPath)) {
        append = ReadMarker(markerPath) == job.expected;
        if (append && Files::FileLength(dataPath) > job.size) {
            Log::Info(fmt::format("download {} is longer than its listed {} bytes; it starts again", dataPath, job.size));
            append = false;
        }
    } else if (!WriteMarker(markerPath, job.expected)) {
        throw std::runtime_error(fmt::format("cannot write {}: {}", markerPath, Files::LastError()));
    }
    // A restart makes a new file rather than truncating the old one in place: an installed
    // copy may share the old file's data (the install links files into place).
    if (!append) {
        if (!Files::Delete(dataPath))
            throw std::runtime_error(fmt::format("cannot replace {}: {}", dataPath, Files::LastError()));
        job.digest.reset();
    }
    state.fs = Files::OpenForWriting(dataPath, append);
    if (state.fs < 0) throw std::runtime_error(Files::LastError());
    const std::int64_t length = append ? Files::FileLength(dataPath) : 0;
    if (length < 0) throw std::runtime_error(fmt::format("cannot read the length of {}", dataPath));
    if (job.digest && job.hashed == length)
        state.digest = std::move(job.digest);
    else
        state.digest = HashPrefix(job.kind, dataPath, length);
    job.digest.reset();
    state.path = dataPath;
    state.size = job.size;
    state.rangeFrom = length;
    state.readLen.store(length, std::memory_order_relaxed);
    return true;
}

void HttpDownload::_StartRequest(Job& job, const std::shared_ptr<RequestState>& state) {
    const std::string url = DownloadUrl() + "/" + job.filename;
    Log::Info("download : " + url);
    engine::AsyncHttpRequest::Handlers handlers;
    // The handlers hold the state strongly: it lives until the request has ended.
    handlers.onResponse = [state, url](const engine::AsyncHttpRequest::ResponseInfo& info) {
        state->response = info;
        if (state->rangeFrom == 0 || info.statusCode != 200) return;
        // The whole file, not the range asked for: it is written from the first byte, into a
        // new file (see _Prepare).
        Log::Info(fmt::format("download : {} answered the range with the whole file; it is written from the first byte", url));
        ::close(state->fs);
        state->fs = -1;
        if (Files::Delete(state->path)) state->fs = Files::OpenForWriting(state->path, false);
        if (state->fs < 0) {
            state->writeError = Files::LastError();
            throw engine::WebError(engine::WebErrorStatus::UnknownError, "cannot start " + state->path + " again", kSource);
        }
        state->digest = std::make_unique<Digest>(state->digest->GetKind());
        state->readLen.store(0, std::memory_order_relaxed);
    };
    handlers.onPiece = [state](std::span<const std::uint8_t> piece) {
        const std::int64_t have = state->readLen.load(std::memory_order_relaxed);
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), state->size - have));
        if (n > 0) {
            const auto part = piece.first(n);
            state->pending.insert(state->pending.end(), part.begin(), part.end());
            state->readLen.store(have + static_cast<std::int64_t>(n), std::memory_order_relaxed);
            state->progressed.store(true, std::memory_order_relaxed);
            if (state->pending.size() >= kFileBufferSize && !FlushFull(*state))
                throw engine::WebError(engine::WebErrorStatus::UnknownError, "writing " + state->path + " failed", kSource);
        }
        if (have + static_cast<std::int64_t>(n) >= state->size) {
            // Nothing past the listed size is read: a longer body is cut here.
            state->cut.store(true, std::memory_order_relaxed);
            throw engine::WebError(engine::WebErrorStatus::RequestCanceled, "the listed size is reached", kSource);
        }
    };
    handlers.onEnd = [state](const engine::WebError* error) {
        FlushPending(*state);
        bool failed = false;
        if (!state->writeError.empty()) {
            Log::Error(fmt::format("HttpDownload: writing {} failed: {}", state->path, state->writeError));
            failed = true;
        } else if (error && !state->cut.load(std::memory_order_relaxed)) {
            LogAttemptError(*error);
            failed = true;
        }
        // Synced before anyone trusts it: the install links this very file into place.
        if (!failed && state->readLen.load(std::memory_order_relaxed) == state->size &&
            !Files::SyncDescriptor(state->fs, state->path)) {
            Log::Error(fmt::format("HttpDownload: {}", Files::LastError()));
            failed = true;
        }
        if (state->fs >= 0) ::close(state->fs);
        state->fs = -1;
        state->failed.store(failed, std::memory_order_relaxed);
        state->SetOk();
    };
    engine::HttpGetOptions options;
    options.rangeFrom = state->rangeFrom;
    options.readTimeoutMs = kStallTimeoutMs;
    state->request = engine::HttpClient::GetAsync(url, std::move(handlers), options);
}

FrameTask HttpDownload::_Verified(std::shared_ptr<Job> job) {
    if (job->failures > 0) {
        const double pause = RetryDelay(job->failures, UniformDraw());
        if (job->retry) job->retry(pause, job->failures);
        co_await engine::WaitForSecondsRealtime{static_cast<float>(pause)};
    } else if (gNesting > kMaxNesting) {
        co_await engine::WaitForFixedUpdate{};
    }

    auto state = std::make_shared<RequestState>();
    const std::string dataPath = DataFilePath(job->filename);
    const std::string url = DownloadUrl() + "/" + job->filename;
    bool prepared = false;
    try {
        prepared = _Prepare(*job, *state);
        if (state->readLen.load(std::memory_order_relaxed) < job->size) _StartRequest(*job, state);
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("HttpDownload: preparing {} failed: {}", dataPath, e.what()));
        prepared = false;
    }
    if (!prepared) {
        ++job->failures;
        _Retry(job);
        co_return;
    }

    if (state->request) {
        // Ends the transfer if this task is ended (the holder destroyed) while it runs.
        struct AbortOnExit {
            std::shared_ptr<RequestState> state;
            ~AbortOnExit() {
                if (!state->ok() && state->request) state->request->Abort();
                // The request's handlers hold the state; dropping the request here breaks
                // that cycle once the pool lets go of the request.
                state->request.reset();
            }
        } abortOnExit{state};
        while (!state->ok()) {
            co_await engine::WaitForFixedUpdate{};
            job->progress(state->readLen.load(std::memory_order_relaxed));
        }
        state->response.reset();
    } else {
        // Complete on disk already (left by an earlier run): it is synced before it is trusted.
        ::close(state->fs);
        state->fs = -1;
        if (!Files::SyncFile(dataPath)) {
            Log::Error(fmt::format("HttpDownload: {}", Files::LastError()));
            state->failed.store(true, std::memory_order_relaxed);
        }
    }

    const std::int64_t got = state->readLen.load(std::memory_order_relaxed);
    if (state->failed.load(std::memory_order_relaxed) || got < job->size) {
        Log::Info("download myRequestState.failed : " + url);
        // What arrived stays on disk and in the digest for the next attempt to go on from.
        job->digest = std::move(state->digest);
        job->hashed = got;
        job->failures = state->progressed.load(std::memory_order_relaxed) ? 1 : job->failures + 1;
        _Retry(job);
        co_return;
    }

    const std::string digest = state->digest->FinalHex();
    if (digest != job->expected) {
        Files::Delete(dataPath);
        Log::Info(fmt::format("download {0} {3} error src={1} ser={2}", dataPath, digest, job->expected,
                              Digest::Name(job->kind)));
        ++job->failures;
        _Retry(job);
        co_return;
    }
    try {
        job->finish(dataPath);
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("HttpDownload: the completion callback for {} failed: {}", job->filename, e.what()));
    }
}

}  // namespace host
