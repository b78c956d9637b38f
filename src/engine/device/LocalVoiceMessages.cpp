// LocalVoiceEngine: voice messages (key, recording, store, playback, speech to text).
#include <algorithm>

#include "engine/device/LocalVoiceEngine.h"
#include "engine/device/WavFile.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr int R(VoiceResult r) { return static_cast<int>(r); }
constexpr int C(VoiceCompleteCode c) { return static_cast<int>(c); }
}  // namespace

// The key counts as applied only once Poll raises the answer; until then recording, upload,
// download and speech to text return NoMessageKey. An injected failure or a time-out leaves
// `_messageKey` as it was, so a key applied earlier still holds.
int LocalVoiceEngine::ApplyMessageKey(int msTimeout) {
    if (int r = _Check("ApplyMessageKey", true)) return r;
    const double latency = _server.latency.messageKey;
    if (auto code = _server.TakeFailure("ApplyMessageKey")) {
        _Schedule(latency, 0, [this, c = *code] { OnApplyMessageKeyComplete.Invoke(c); });
        return R(VoiceResult::Ok);
    }
    _Schedule(
        latency, msTimeout,
        [this] {
            // Set before the event, so a handler can start recording straight away.
            _messageKey = true;
            OnApplyMessageKeyComplete.Invoke(C(VoiceCompleteCode::MessageKeyApplied));
        },
        [this] { OnApplyMessageKeyComplete.Invoke(C(VoiceCompleteCode::MessageKeyTimeout)); });
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::SetMaxMessageLength(int msTime) {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (msTime <= 0) return R(VoiceResult::BadArgument);
    if (auto code = _server.TakeFailure("SetMaxMessageLength")) return *code;
    // Used when StopRecording works out the length, so a change during a recording applies to it
    // as well.
    _maxMessageMs = msTime;
    return R(VoiceResult::Ok);
}

// Nothing is written here: the path and start time are kept, and StopRecording makes the file from
// them.
int LocalVoiceEngine::StartRecording(const std::string& filePath) {
    if (int r = _Check("StartRecording", true)) return r;
    if (!_messageKey) return R(VoiceResult::NoMessageKey);
    if (filePath.empty()) return R(VoiceResult::BadArgument);
    if (_recording) return R(VoiceResult::Busy);
    if (auto code = _server.TakeFailure("StartRecording")) return *code;
    _recording = true;
    _recordPath = filePath;
    _recordStart = _server.Now();
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::StopRecording() {
    // No mode is checked, so a recording can be ended after SetMode has left the message modes.
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (!_recording) return R(VoiceResult::NothingToStop);
    // Cleared before the steps that can fail, so a later StartRecording is not Busy. After an
    // injected failure no file is written.
    _recording = false;
    if (auto code = _server.TakeFailure("StopRecording")) return *code;
    const double seconds = std::max(0.0, _server.Now() - _recordStart);
    // Rounded to the nearest millisecond and capped as a double, before the cast, so a very long
    // time cannot overflow int. 1.2346 s gives 1235; 75 s under the default limit gives 60000.
    const int ms = static_cast<int>(std::min<double>(seconds * 1000.0 + 0.5, _maxMessageMs));
    if (!WavFile::WriteSilence(_recordPath, ms)) {
        Log::Errorf("voice: cannot write the recording {}: {}", _recordPath, Files::LastError());
        return R(VoiceResult::FileError);
    }
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::UploadRecordedFile(const std::string& filePath, int msTimeout) {
    if (int r = _Check("UploadRecordedFile", true)) return r;
    if (!_messageKey) return R(VoiceResult::NoMessageKey);
    if (filePath.empty()) return R(VoiceResult::BadArgument);
    // Checked at the call, but Store gets the path only when the answer is due; a refusal then
    // comes as UploadFailed.
    if (!Files::Exists(filePath)) return R(VoiceResult::FileError);
    const double latency = _server.latency.upload;
    if (auto code = _server.TakeFailure("UploadRecordedFile")) {
        _Schedule(latency, 0, [this, filePath, c = *code] { OnUploadFileComplete.Invoke(c, filePath, std::string()); });
        return R(VoiceResult::Ok);
    }
    // A time-out does not call Store and carries UploadFailed too, with an empty file id, so a
    // handler cannot tell the two apart.
    _Schedule(
        latency, msTimeout,
        [this, filePath] {
            if (auto id = _server.Store(filePath))
                OnUploadFileComplete.Invoke(C(VoiceCompleteCode::UploadDone), filePath, *id);
            else
                OnUploadFileComplete.Invoke(C(VoiceCompleteCode::UploadFailed), filePath, std::string());
        },
        [this, filePath] { OnUploadFileComplete.Invoke(C(VoiceCompleteCode::UploadFailed), filePath, std::string()); });
    return R(VoiceResult::Ok);
}

// The event passes the path first and the file id second, the reverse of the parameters here.
// Fetch runs only when the answer is due, and not at all on a time-out.
int LocalVoiceEngine::DownloadRecordedFile(const std::string& fileId, const std::string& filePath, int msTimeout) {
    if (int r = _Check("DownloadRecordedFile", true)) return r;
    if (!_messageKey) return R(VoiceResult::NoMessageKey);
    if (fileId.empty() || filePath.empty()) return R(VoiceResult::BadArgument);
    const double latency = _server.latency.download;
    if (auto code = _server.TakeFailure("DownloadRecordedFile")) {
        _Schedule(latency, 0, [this, fileId, filePath, c = *code] { OnDownloadFileComplete.Invoke(c, filePath, fileId); });
        return R(VoiceResult::Ok);
    }
    _Schedule(
        latency, msTimeout,
        [this, fileId, filePath] {
            const bool ok = _server.Fetch(fileId, filePath);
            OnDownloadFileComplete.Invoke(C(ok ? VoiceCompleteCode::DownloadDone : VoiceCompleteCode::DownloadFailed),
                                          filePath, fileId);
        },
        [this, fileId, filePath] {
            OnDownloadFileComplete.Invoke(C(VoiceCompleteCode::DownloadFailed), filePath, fileId);
        });
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::PlayRecordedFile(const std::string& filePath) {
    if (int r = _Check("PlayRecordedFile", true)) return r;
    if (filePath.empty()) return R(VoiceResult::BadArgument);
    // Read before the current playback is touched, so a file without a readable duration leaves
    // that playback going. No message key is needed.
    const auto ms = WavFile::FileDurationMs(filePath);
    if (!ms) return R(VoiceResult::FileError);
    if (auto code = _server.TakeFailure("PlayRecordedFile")) return *code;
    // A new file replaces the one playing; the replaced one reports no end.
    if (_playEvent) _Cancel(_playEvent);
    // The end is due after the file's length: 2500 ms gives 2.5 s.
    _playEvent = _Schedule(*ms / 1000.0, 0, [this, filePath] {
        // Cleared before the event, as the handler may play another file; clearing it afterwards
        // would wipe the new id.
        _playEvent = 0;
        OnPlayFileComplete.Invoke(C(VoiceCompleteCode::PlayFileDone), filePath);
    });
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::StopPlayFile() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (!_playEvent) return R(VoiceResult::NothingToStop);
    // The cancelled event was the one that raises OnPlayFileComplete, so a stopped file reports no
    // end.
    _Cancel(_playEvent);
    _playEvent = 0;
    return R(VoiceResult::Ok);
}

// The language is ignored: any stored file yields the server's `speechText` as it stands when the
// answer is due. HasFile is asked at that moment too, and a missing file is a service error.
int LocalVoiceEngine::SpeechToText(const std::string& fileId, int /*language*/, int msTimeout) {
    if (int r = _Check("SpeechToText", true)) return r;
    if (!_messageKey) return R(VoiceResult::NoMessageKey);
    if (fileId.empty()) return R(VoiceResult::BadArgument);
    const double latency = _server.latency.speechToText;
    if (auto code = _server.TakeFailure("SpeechToText")) {
        _Schedule(latency, 0, [this, fileId, c = *code] { OnSpeechToText.Invoke(c, fileId, std::string()); });
        return R(VoiceResult::Ok);
    }
    _Schedule(
        latency, msTimeout,
        [this, fileId] {
            if (_server.HasFile(fileId))
                OnSpeechToText.Invoke(C(VoiceCompleteCode::SpeechToTextDone), fileId, _server.speechText);
            else
                OnSpeechToText.Invoke(C(VoiceCompleteCode::SpeechToTextServiceError), fileId, std::string());
        },
        [this, fileId] { OnSpeechToText.Invoke(C(VoiceCompleteCode::SpeechToTextTimeout), fileId, std::string()); });
    return R(VoiceResult::Ok);
}

}  // namespace engine
