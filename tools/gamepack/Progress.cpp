/*
 * Formats each progress update as one line, then either sets it as the log's status line or sends
 * it to a plain stream, where updates that come too fast are held back. Ending the run closes the
 * status line or prints what is still held.
 */
#include "Progress.h"

#include <ostream>

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace gamepack {

ProgressPrinter::ProgressPrinter(std::string verb, std::string items, bool live, std::ostream& plain)
    : _verb(std::move(verb)), _items(std::move(items)), _live(live), _plain(plain) {}

ProgressPrinter::~ProgressPrinter() { Finish(); }

std::string ProgressPrinter::FormatBytes(long long bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    if (bytes < 1024 * 1024) return fmt::format("{:.2f} KB", bytes / 1024.0);
    if (bytes < 1024LL * 1024 * 1024) return fmt::format("{:.2f} MB", bytes / (1024.0 * 1024));
    return fmt::format("{:.2f} GB", bytes / (1024.0 * 1024 * 1024));
}

std::string ProgressPrinter::_Line(const Progress& p) const {
    return fmt::format("{}: {}/{} {}, {}", _verb, p.done, p.total, _items, FormatBytes(p.bytes));
}

void ProgressPrinter::Show(const Progress& p) {
    const std::string line = _Line(p);
    if (_live) {
        _plain.flush();  // what was printed before stays above the line
        engine::Log::SetStatusLine(line);
        _liveOpen = true;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // With updates at 0, 0.4, 0.9 and 1.2 s, the first and last print; the one at 0.9 replaces the
    // one at 0.4 and is dropped at 1.2.
    if (!_printedPlain || p.done == p.total || now - _lastPlain >= std::chrono::seconds(1)) {
        _plain << line << "\n" << std::flush;
        _printedPlain = true;
        _lastPlain = now;
        _pending.clear();
    } else {
        _pending = line;
    }
}

// Both parts reset their state, so the destructor prints nothing twice after an explicit call.
void ProgressPrinter::Finish() {
    if (_liveOpen) {
        engine::Log::EndStatusLine();
        _liveOpen = false;
    }
    if (!_pending.empty()) {
        _plain << _pending << "\n" << std::flush;
        _pending.clear();
    }
}

}  // namespace gamepack
