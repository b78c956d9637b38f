#pragma once
// ScreenCapture: pictures of the screen as the UI renderer draws it (UiRenderer::RenderScreen:
// the canvases over the screen cameras' clears, at the size the canvases are laid out for).
//
// CaptureScreenshot(path) is what scripts call: the picture is taken at the end of the
// current frame, once the canvases are up to date, and written as PNG to `path`, a relative
// path inside the writable data directory (an absolute path, "..", ':' or a backslash is
// refused with an error in the log: a downloaded script names no file outside it). The write
// replaces the file whole. CaptureScreenshotAsTexture() renders now, from the meshes as they
// were last built. WriteScreenshot(file) writes now, to any path (the host's command line).
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "engine/asset/Texture2D.h"

namespace engine {

class ScreenCapture {
public:
    // False (logged) when the path is refused; the picture itself is written at frame end.
    static bool CaptureScreenshot(const std::string& path);
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    // False (logged with the reason) when the file cannot be written.
    static bool WriteScreenshot(const std::string& file);
    // Writes the captures queued this frame (the UI renderer's end-of-frame pass calls it).
    static void FlushPending();
};

}  // namespace engine
