/*
 * Turns the collected body bytes into text and lets a subclass decode them when the answer ends.
 */
#include "engine/net/DownloadHandler.h"

namespace engine {

std::string DownloadHandler::Text() const {
    std::size_t start = 0;
    if (_data.size() >= 3 && _data[0] == 0xEF && _data[1] == 0xBB && _data[2] == 0xBF) start = 3;
    return std::string(reinterpret_cast<const char*>(_data.data()) + start, _data.size() - start);
}

std::string DownloadHandler::Complete(bool succeeded) {
    // Later calls return "" even if the first decode failed.
    if (_done) return {};
    _done = true;
    return succeeded ? Decode() : std::string();
}

}  // namespace engine
