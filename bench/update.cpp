// The hot update against a local nginx: 8 bundles of 32 MiB each. Three figures, each with
// its baseline or limit measured in the same run (the ratio in wall time, from interleaved
// pairs of one update and one shell run each):
//   ratio update_8x32MiB V limit 1.25       the whole update (download, verify, install)
//                                           against a shell that does what the host does, file
//                                           after file: `curl URL | tee FILE | md5sum` (the
//                                           digest computed while the bytes arrive)
//   bytes refetch_after_half V limit 65536  bytes fetched again after a download stopped at
//                                           about half, beyond the part that was missing
//   bytes peak_rss_growth V limit 16 MiB    peak resident size during the update above the
//                                           size before it: it must not grow with file size
//   ratio update_8x32MiB_signed V limit 1.25  the same update signed and verified (SHA-256)
//                                           against the shell with sha256sum (SignWorld below)
// nginx runs in the foreground on a free 127.0.0.1 port (the test support's launcher), and is
// stopped at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TimeZone.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "update/Digest.h"
#include "update/Ed25519Key.h"
#include "update/FileVerInfo.h"
#include "update/HttpDownload.h"
#include "update/UpdateDownload.h"
#include "update/UpdateSigning.h"
#include "update/UpdateUi.h"
#include "update/UpdateVerifier.h"
#include "bench/support/Goals.h"
#include "support/NginxServer.h"

using engine::Files;

namespace {

constexpr int kFiles = 8;
constexpr std::size_t kFileSize = 32u << 20;

long long ProcStatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    return -1;
}

struct World {
    gh::test::TempDir tmp{"gamehost-bench-update"};
    std::string dir = tmp.path();
    gh::test::NginxServer nginx{dir + "/srv"};
    std::vector<std::string> names;
    std::vector<std::string> urls;

    bool Setup() {
        Files::CreateDirectories(dir + "/srv");
        std::string error;
        if (!nginx.Start(error)) {
            std::fprintf(stderr, "update benchmark: %s\n", error.c_str());
            return false;
        }
        const std::string base = nginx.Url("/app");
        host::FileVerInfo::Map list;
        std::vector<std::uint8_t> data(kFileSize);
        for (int f = 0; f < kFiles; ++f) {
            std::uint32_t x = 0x9e3779b9u * static_cast<std::uint32_t>(f + 1);
            for (auto& b : data) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                b = static_cast<std::uint8_t>(x);
            }
            std::string name = fmt::format("bundle{}.ab", f);
            names.push_back(name);
            urls.push_back(base + "/1.0.2/pc/AssetBundle/" + name);
            std::FILE* out = std::fopen((dir + "/srv/app/1.0.2/pc/AssetBundle/" + name).c_str(), "wb");
            if (!out) {
                Files::CreateDirectories(dir + "/srv/app/1.0.2/pc/AssetBundle");
                out = std::fopen((dir + "/srv/app/1.0.2/pc/AssetBundle/" + name).c_str(), "wb");
            }
            std::fwrite(data.data(), 1, data.size(), out);
            std::fclose(out);
            list.Add({name, engine::Md5::Hex(std::span<const std::uint8_t>(data)), static_cast<std::int32_t>(kFileSize)});
        }
        host::FileVerInfo::Write(dir + "/srv/app/1.0.2/pc/filelist.bytes", list);
        auto manifest = [&](const char* resVer) {
            return fmt::format(R"({{"appVer":"1.1.3","resVer":"{}","updateUrl":"{}","updateUrl2":"{}"}})", resVer, base, base);
        };
        Files::WriteAllTextAtomic(dir + "/srv/app/update.json", manifest("1.0.2"));
        // The package: resource version 1.0.1 with no bundles of its own.
        Files::WriteAllTextAtomic(dir + "/pkg/update.json", manifest("1.0.1"));
        host::FileVerInfo::Write(dir + "/pkg/filelist.bytes", host::FileVerInfo::Map{});
        Files::WriteAllTextAtomic(dir + "/pkg/Icon.png", "icon");
        engine::Paths::SetPackageDir(dir + "/pkg");
        engine::Paths::SetWritableDir(dir + "/writable");
        return true;
    }
    void ResetWritable() {
        Files::DeleteDirectory(dir + "/writable");
        Files::CreateDirectories(dir + "/writable");
    }
};

World* gWorld = nullptr;

// The launcher side of the benchmark's screen: no texts, no answers (on a LAN nothing is
// asked), and the hand-over ends the run.
struct BenchUi final : host::UpdateUi {
    bool finished = false;
    std::string GetText(Text) const override { return {}; }
    void AppOutdated(const std::string&, std::function<void()>) override {}
    void ConfirmDownload(const std::string&, std::function<void(bool)>) override {}
    bool Repair(std::function<void(bool)>) override { return false; }
    void Repaired(std::function<void()> onOk) override { onOk(); }
    void HandOver() override { finished = true; }
};

// Runs one update screen on a fresh engine until it hands over (or stop() says to end early).
bool RunUpdate(const std::function<bool()>& stop = nullptr) {
    engine::Engine engine;
    auto ui = std::make_shared<BenchUi>();
    const bool& finished = ui->finished;
    engine::GameObject* go = engine::GameObject::Create("UpdateDownload", true);
    auto* u = go->AddComponent<host::UpdateDownload>();
    u->SetUi(ui);
    auto child = [&](const char* name) {
        engine::GameObject* c = engine::GameObject::Create(name, true);
        c->GetTransform()->SetParent(go->GetTransform(), false);
        return c;
    };
    u->slider = child("slider")->AddComponent<engine::Slider>();
    u->percent = child("percent")->AddComponent<engine::Text>();
    u->downloadString = child("download")->AddComponent<engine::Text>();
    u->loadString = child("load")->AddComponent<engine::Text>();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        if (stop && stop()) return false;
        engine.Frame();
        // The frame loop paces itself on a device; here a short yield keeps one core free.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    host::HttpDownload::httpObject = nullptr;
    return finished;
}

void BM_HotUpdate8x32MiB(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gWorld->ResetWritable();
        state.ResumeTiming();
        if (!RunUpdate()) {
            state.SkipWithError("the update did not finish");
            return;
        }
    }
}

// The shell baseline: every bundle through `curl | tee FILE | SUM`, file after file.
void CurlTee(benchmark::State& state, const char* sum) {
    const std::string out = gWorld->dir + "/curl";
    std::string script = "set -o pipefail";
    for (int f = 0; f < kFiles; ++f)
        script += fmt::format(" && curl -sS --fail '{}' | tee '{}/{}' | {} >/dev/null", gWorld->urls[f], out,
                              gWorld->names[f], sum);
    const std::string cmd = "bash -c \"" + script + "\"";
    for (auto _ : state) {
        state.PauseTiming();
        Files::DeleteDirectory(out);
        Files::CreateDirectories(out);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(fmt::format("curl, tee or {} failed", sum).c_str());
            return;
        }
    }
}

void BM_CurlTeeMd5sum(benchmark::State& state) { CurlTee(state, "md5sum"); }

// With verification on: the release signed as gamepack publish --sign-key signs it, the
// device holding the public key, so every bundle is checked against its signed SHA-256 as it
// streams in. Its baseline is the same shell with sha256sum.
//   ratio update_8x32MiB_signed V limit 1.25
void SignWorld() {
    static std::string publicPem;
    if (publicPem.empty()) {
        const std::string srv = gWorld->dir + "/srv/app";
        const std::string version = srv + "/1.0.2/pc";
        host::FileVerInfo::Map table;
        for (const host::FileVerInfo& e : host::FileVerInfo::Read(version + "/filelist.bytes"))
            table.Add({e.filename, host::Digest::HexOfFile(host::Digest::Kind::Sha256, version + "/AssetBundle/" + e.filename).value(),
                       e.size});
        const auto tableBytes = host::FileVerInfo::Serialize(table);
        const auto list = Files::ReadAllBytes(version + "/filelist.bytes").value();
        const auto manifest = Files::ReadAllBytes(srv + "/update.json").value();
        const host::Ed25519Key key = host::Ed25519Key::Generate();
        auto writeSig = [](const std::string& path, const std::vector<std::uint8_t>& sig) {
            Files::WriteAllTextAtomic(path, host::UpdateSigning::SignatureText(sig));
        };
        Files::WriteAllBytesAtomic(version + "/filelist.sha256", tableBytes);
        writeSig(version + "/filelist.bytes.sig",
                 key.Sign(host::UpdateSigning::FileListMessage("1.0.2", "pc", list, tableBytes)));
        writeSig(srv + "/update.json.sig", key.Sign(host::UpdateSigning::ManifestMessage(manifest)));
        publicPem = key.PublicPem();
    }
    engine::Settings::Override(host::UpdateVerifier::PublicKeySetting, publicPem);
}

void BM_HotUpdate8x32MiBSigned(benchmark::State& state) {
    SignWorld();
    for (auto _ : state) {
        state.PauseTiming();
        gWorld->ResetWritable();
        state.ResumeTiming();
        if (!RunUpdate()) {
            state.SkipWithError("the signed update did not finish");
            break;
        }
    }
    engine::Settings::Override(host::UpdateVerifier::PublicKeySetting, "");
}

void BM_CurlTeeSha256sum(benchmark::State& state) { CurlTee(state, "sha256sum"); }

// Stops an update once the first bundle is about half downloaded, then starts again and
// counts what nginx sends for that bundle beyond the part that was missing.
double RefetchAfterHalf() {
    gWorld->ResetWritable();
    const std::string partial = gWorld->dir + "/writable/temp/" + gWorld->names[0];
    RunUpdate([&] { return Files::FileLength(partial) >= static_cast<long long>(kFileSize / 2); });
    // Let the aborted transfer settle: the length stops changing once its last piece is written.
    long long length = Files::FileLength(partial);
    for (int still = 0; still < 20;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        long long now = Files::FileLength(partial);
        still = now == length ? still + 1 : 0;
        length = now;
    }
    const std::size_t from = gWorld->nginx.AccessLogSize();
    if (!RunUpdate()) return -1;
    const long long fetched = gWorld->nginx.BytesSent(gWorld->names[0], from);
    return static_cast<double>(fetched - (static_cast<long long>(kFileSize) - length));
}

double PeakRssGrowth() {
    gWorld->ResetWritable();
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";  // resets the peak resident size to the current one
    }
    const long long before = ProcStatusKb("VmRSS:");
    if (!RunUpdate()) return -1;
    return static_cast<double>((ProcStatusKb("VmHWM:") - before) * 1024);
}

}  // namespace

int main(int argc, char** argv) {
    engine::TimeZone::PinLocal();  // as gamehost does
    engine::Log::SetMainThread();
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    World world;
    if (!world.Setup()) {
        std::fprintf(stderr, "update benchmark: cannot set up nginx and the files (is nginx installed?)\n");
        return 1;
    }
    gWorld = &world;
    gh::bench::Ratio("update_8x32MiB", 1.25, BM_CurlTeeMd5sum, BM_HotUpdate8x32MiB,
                     {.pairs = 5, .iterations = 1, .unit = benchmark::kMillisecond, .wallTime = true});
    gh::bench::Ratio("update_8x32MiB_signed", 1.25, BM_CurlTeeSha256sum, BM_HotUpdate8x32MiBSigned,
                     {.pairs = 5, .iterations = 1, .unit = benchmark::kMillisecond, .wallTime = true});
    gh::bench::Figure("bytes", "refetch_after_half", 65536, RefetchAfterHalf);
    gh::bench::Figure("bytes", "peak_rss_growth", 16 << 20, PeakRssGrowth);
    return gh::bench::Main(argc, argv);
}
