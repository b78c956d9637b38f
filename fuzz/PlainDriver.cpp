// The replay driver: a main() for a fuzz target without a fuzzing engine. It feeds every file
// of the given directories to LLVMFuzzerTestOneInput, one call per file, each in a buffer of
// exactly the file's size so the sanitizers catch a read past the end.
//
//   replay_<Name> SEEDS [--optional DIR...]
//
// SEEDS must hold at least one file (an empty or missing seed corpus is a broken build, not a
// pass); directories after --optional may be missing or empty (saved crash inputs exist only
// for targets that had crashes). A target that crashes aborts the run with the sanitizer's
// report; the driver names each file before it runs it, so the report says which input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fresh allocation of exactly this size (an empty input gets a null pointer, as
    // libFuzzer passes one).
    std::unique_ptr<std::uint8_t[]> copy(bytes.empty() ? nullptr : new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEEDS [--optional DIR...]\n", argv[0]);
        return 2;
    }
    const std::vector<fs::path> seeds = FilesIn(argv[1]);
    if (seeds.empty()) {
        std::fprintf(stderr, "replay: no seed inputs in %s\n", argv[1]);
        return 1;
    }
    std::vector<fs::path> inputs = seeds;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--optional") continue;
        for (auto& f : FilesIn(argv[i])) inputs.push_back(f);
    }
    for (const auto& f : inputs)
        if (!Replay(f)) return 1;
    std::printf("replay: %zu inputs (%zu seeds) ran clean\n", inputs.size(), seeds.size());
    return 0;
}
