#include "update/HttpDownload.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/ThreadPool.h"
#include "engine/net/WebError.h"
#include "engine/platform/BinaryReader.h"
#include "engine/platform/BinaryWriter.h"
#include "engine/platform/FormatError.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"
#include "update/DigestReader.h"

namespace host {

using engine::Files;
using engine::FrameTask;
using engine::Log;

namespace {

// A stalled body (no byte for this long) ends the attempt, which is then retried.
constexpr int kStallTimeoutMs = 30000;
// Attempts started from within another attempt's step (a file already complete on disk) nest
// on the C++ stack; past this depth the next one waits for a fixed step first.
constexpr int kMaxNesting = 8;
// The partial file's stream buffer: network pieces are small, the writes need not be.
constexpr std::size_t kFileBufferSize = 256 * 1024;
// The verification's buffer is reserved for at most this much before the data is there.
constexpr int kMaxReserve = 256 << 20;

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

}  // namespace

// One verified download: its arguments, kept across attempts.
struct HttpDownload::Job {
    std::string filename;
    std::string md5;
    int size = 0;
    OnRecv finish;
    OnRecvProgress progress;
    // Reads and hashes the data file behind the writer, so the verification overlaps the
    // transfer. It goes along to the next attempt while the file is resumed (what it has read
    // stays valid: the file only grows) and is dropped when the file starts again.
    std::shared_ptr<DigestReader> reader;
};

HttpDownload::RequestState::~RequestState() {
    if (fs) std::fclose(fs);
}

void HttpDownload::RequestState::Reset() {
    if (request) request->Abort();
    request.reset();
    response.reset();
    failed.store(false, std::memory_order_relaxed);
    _ok.store(false, std::memory_order_relaxed);
}

void HttpDownload::Init() {
    downloadDir = engine::Paths::persistentDataPath() + "/temp/";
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

std::string HttpDownload::DataFilePath(const std::string& filename) { return downloadDir + filename; }

std::string HttpDownload::MarkerPath(const std::string& filename) {
    std::string dir = Files::GetDirectoryName(filename);
    std::string stem = Files::GetFileNameWithoutExtension(filename) + ".dc";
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
        throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
    }
}

void HttpDownload::Download(const std::string& filename, const std::string& md5, int size, OnRecv finishCallback,
                            OnRecvProgress grogressCallback) {
    if (!Files::SafeRelativePath(filename)) {
        Log::Error(fmt::format("HttpDownload.Download: refused the file name \"{}\": not a safe relative path", filename));
        return;
    }
    auto job = std::make_shared<Job>();
    job->filename = filename;
    job->md5 = md5;
    job->size = size;
    job->finish = std::move(finishCallback);
    job->progress = std::move(grogressCallback);
    _Start(std::move(job));
}

void HttpDownload::_Start(std::shared_ptr<Job> job) {
    ++_nesting;
    struct Unnest {
        ~Unnest() { --_nesting; }
    } unnest;
    _Holder()->StartTask(_Verified(std::move(job)));
}

void HttpDownload::Download(const std::string& url, OnRecv finishCallback) {
    _Holder()->StartTask(_Download(url, std::move(finishCallback)));
}

// A new attempt with the same arguments, as a new frame task; the job (and with it the digest
// reader of a file being resumed) goes along.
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

FrameTask HttpDownload::_Verified(std::shared_ptr<Job> job) {
    if (_nesting > kMaxNesting) co_await engine::WaitForFixedUpdate{};

    auto state = std::make_shared<RequestState>();
    const std::string dataPath = DataFilePath(job->filename);
    const std::string markerPath = MarkerPath(job->filename);
    std::string url;
    bool complete = false;
    bool prepared = false;
    try {
        std::string dir = Files::GetDirectoryName(dataPath);
        if (!Files::DirectoryExists(dir) && !Files::CreateDirectories(dir))
            throw std::runtime_error(fmt::format("cannot create {}: {}", dir, Files::LastError()));
        const char* mode = "wb";
        std::shared_ptr<DigestReader> reader = std::move(job->reader);
        if (Files::Exists(dataPath)) {
            if (ReadMarker(markerPath) == job->md5) mode = "ab";
        } else if (!WriteMarker(markerPath, job->md5)) {
            throw std::runtime_error(fmt::format("cannot write {}: {}", markerPath, Files::LastError()));
        }
        // A restart makes a new file rather than truncating the old one in place: an installed
        // copy may share the old file's data (see UpdateDownload's install).
        if (mode[0] == 'w' && !Files::Delete(dataPath))
            throw std::runtime_error(fmt::format("cannot replace {}: {}", dataPath, Files::LastError()));
        state->fs = std::fopen(dataPath.c_str(), mode);
        if (!state->fs) throw std::runtime_error(fmt::format("cannot open {}", dataPath));
        std::setvbuf(state->fs, nullptr, _IOFBF, kFileBufferSize);
        if (mode[0] == 'w') reader.reset();  // a new file
        if (!reader) {
            try {
                // Room for the whole file up front, up to a bound: the size is the server's word.
                const auto expected = static_cast<std::size_t>(std::clamp(job->size, 0, kMaxReserve));
                reader = std::make_shared<DigestReader>(dataPath, expected);
            } catch (const std::exception& e) {
                throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
            }
        }
        job->reader = std::move(reader);
        long long length = Files::FileLength(dataPath);
        if (length < 0) throw std::runtime_error(fmt::format("cannot read the length of {}", dataPath));
        if (length >= job->size) {
            std::fclose(state->fs);
            state->fs = nullptr;
            complete = true;
        } else {
            url = downloadUrl + "/" + job->filename;
            Log::Info("download : " + url);
            state->readLen.store(static_cast<std::int32_t>(length), std::memory_order_relaxed);
            engine::AsyncHttpRequest::Handlers handlers;
            // The handlers hold the state strongly: it lives until the request has ended.
            handlers.onResponse = [state](const engine::AsyncHttpRequest::ResponseInfo& info) { state->response = info; };
            handlers.onPiece = [state](std::span<const std::uint8_t> piece) {
                if (std::fwrite(piece.data(), 1, piece.size(), state->fs) != piece.size())
                    throw std::runtime_error("writing the partial file failed");
                state->readLen.fetch_add(static_cast<std::int32_t>(piece.size()), std::memory_order_relaxed);
            };
            handlers.onEnd = [state](const engine::WebError* error) {
                if (error) {
                    LogAttemptError(*error);
                    state->failed.store(true, std::memory_order_relaxed);
                }
                state->SetOk();
            };
            engine::HttpGetOptions options;
            options.rangeFrom = length;
            options.readTimeoutMs = kStallTimeoutMs;
            state->request = engine::HttpClient::GetAsync(url, std::move(handlers), options);
        }
        prepared = true;
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("HttpDownload: preparing {} failed: {}", dataPath, e.what()));
        if (state->fs) {
            std::fclose(state->fs);
            state->fs = nullptr;
        }
    }
    if (!prepared) {
        co_await engine::WaitForFixedUpdate{};
        _Retry(job);
        co_return;
    }

    if (!complete) {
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
            job->reader->CatchUpAsync(engine::ThreadPool::Shared());
        }
        bool failed = state->failed.load(std::memory_order_relaxed);
        try {
            if (state->fs) {
                std::FILE* f = state->fs;
                state->fs = nullptr;
                bool flushed = std::fflush(f) == 0;
                if (std::fclose(f) != 0 || !flushed) throw std::runtime_error("closing the partial file failed");
            }
            state->response.reset();
        } catch (const std::exception& e) {
            Log::Exception(fmt::format("HttpDownload: {}: {}", dataPath, e.what()));
            failed = true;
        }
        if (failed) {
            Log::Info("download myRequestState.failed : " + url);
            _Retry(job);
            co_return;
        }
    }

    Bytes bytes;
    bool verified = false;
    try {
        verified = _FinishDownload(*job, bytes);
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("HttpDownload: verifying {} failed: {}", dataPath, e.what()));
    }
    if (!verified) {
        _Retry(job);
        co_return;
    }
    try {
        job->finish(std::move(bytes));
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("HttpDownload: the completion callback for {} failed: {}", job->filename, e.what()));
    }
}

bool HttpDownload::_FinishDownload(Job& job, Bytes& bytes) {
    const std::string dataPath = DataFilePath(job.filename);
    // The reader is used up here, whatever the outcome: a retry after a mismatch or a read
    // error starts on a new file.
    const std::shared_ptr<DigestReader> reader = std::move(job.reader);
    if (!reader) throw std::runtime_error("no digest reader for " + dataPath);
    std::string digest;
    Bytes data = reader->Finish(digest);
    if (digest != job.md5) {
        Files::Delete(dataPath);
        Log::Info(fmt::format("download {0} md5 error src={1} ser={2}", dataPath, digest, job.md5));
        return false;
    }
    bytes = std::move(data);
    return true;
}

}  // namespace host
