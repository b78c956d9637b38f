#pragma once
// Progress of a long gamepack run (building or publishing many bundles), and the printer that
// shows it: on a terminal one live line redrawn in place (the log's status line, so log
// messages meanwhile land above it), elsewhere plain lines, the first at once, then at most one
// a second, and always the last state. The printer ends its live line when finished or
// destroyed. Main thread only.
#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace gamepack {

struct Progress {
    std::size_t done = 0;
    std::size_t total = 0;
    long long bytes = 0;  // bytes of the items done
};
using ProgressFn = std::function<void(const Progress&)>;

class ProgressPrinter {
public:
    // what: the verb and the items ("building", "bundles" -> "building: 12/300 bundles, 1.20 MB").
    ProgressPrinter(std::string verb, std::string items, bool live, std::ostream& plain);
    ~ProgressPrinter();
    ProgressPrinter(const ProgressPrinter&) = delete;
    ProgressPrinter& operator=(const ProgressPrinter&) = delete;

    void Show(const Progress& p);
    ProgressFn Fn() {
        return [this](const Progress& p) { Show(p); };
    }
    // Ends the live line (the last state stays on screen); prints a pending plain line.
    void Finish();

    static std::string FormatBytes(long long bytes);

private:
    std::string _Line(const Progress& p) const;

    std::string _verb, _items;
    bool _live;
    std::ostream& _plain;
    bool _liveOpen = false;
    bool _printedPlain = false;
    std::string _pending;  // a plain line not yet printed
    std::chrono::steady_clock::time_point _lastPlain;
};

}  // namespace gamepack
