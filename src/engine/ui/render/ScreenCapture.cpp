/*
 * Renders the screen into a texture, either at once or for paths queued until the end of the
 * frame. Both immediate calls update the canvases before drawing, and the queue is emptied through
 * WriteScreenshot, so queued pictures take that route too.
 */
#include "engine/ui/render/ScreenCapture.h"

#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/ui/render/UiRenderer.h"

namespace engine {
namespace {

// Allocated once and never destroyed, so the queue stays usable during static destruction.
std::vector<std::string>& Pending() {
    static auto* pending = new std::vector<std::string>();
    return *pending;
}

}  // namespace

// True means queued, not written; a later write failure shows only in the log.
bool ScreenCapture::CaptureScreenshot(const std::string& path) {
    if (path.empty() || !Files::SafeRelativePath(path)) {
        Log::Errorf("ScreenCapture.CaptureScreenshot: \"{}\" is no relative path inside the writable data directory", path);
        return false;
    }
    UiRenderer::Install();  // the end-of-frame pass writes it
    Pending().push_back(Paths::WritableFile(path));
    return true;
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    // The 1 x 1 size is a placeholder: RenderScreen resizes the texture to the screen.
    auto out = std::make_shared<Texture2D>(1, 1);
    Canvas::ForceUpdateCanvases();
    UiRenderer::RenderScreen(*out);
    out->Apply();
    return out;
}

bool ScreenCapture::WriteScreenshot(const std::string& file) {
    Texture2D image(1, 1);
    Canvas::ForceUpdateCanvases();
    UiRenderer::RenderScreen(image);
    const std::string dir = Files::GetDirectoryName(file);
    // A bare file name has no directory part and needs none created.
    if (!dir.empty() && !Files::CreateDirectories(dir)) {
        Log::Errorf("screenshot {}: cannot create its directory: {}", file, Files::LastError());
        return false;
    }
    if (!Files::WriteAllBytesAtomic(file, image.EncodeToPNG())) {
        Log::Errorf("screenshot {}: cannot write: {}", file, Files::LastError());
        return false;
    }
    return true;
}

void ScreenCapture::FlushPending() {
    if (Pending().empty()) return;
    std::vector<std::string> files;
    // Emptying the queue first means a failed file is not retried, and a request added during the
    // writes waits for the next flush.
    files.swap(Pending());
    for (const std::string& f : files)
        if (WriteScreenshot(f)) Log::Info("screenshot written to " + f);
}

}  // namespace engine
