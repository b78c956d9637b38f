// ThirdChannel: the shared picture (capture, QR block, "share.png").
#include <memory>

#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/device/NativeActivity.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/RenderTexture.h"
#include "net/ThirdChannel.h"

namespace host {

namespace {

constexpr int kQrSize = 256;
// The QR image's outer band of this width is left out, so the drawn block is 216 x 216. The
// code is rendered inside the band: from version 8 on its own quiet zone is narrower than the
// band, and a crop of the full-size image would cut its finder patterns.
constexpr int kQrBorder = 20;

// The camera's target texture as a 24-bit image, or null without camera or target.
std::unique_ptr<engine::Texture2D> CaptureNameCamera() {
    engine::GameObject* go = engine::GameObject::Find("NameCanvas/NameCamera");
    engine::Camera* camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    if (!camera || !camera->targetTexture) return nullptr;
    engine::RenderTexture& target = *camera->targetTexture;
    const int w = target.Width(), h = target.Height();
    auto image = std::make_unique<engine::Texture2D>(w, h, engine::TextureFormat::RGB24, false);
    engine::RenderTexture* previous = engine::RenderTexture::GetActive();
    engine::RenderTexture::SetActive(&target);
    engine::RenderTexture::ReadPixels(*image, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    image->Apply();
    engine::RenderTexture::SetActive(previous);
    return image;
}

}  // namespace

std::string ThirdChannel::GenShareImage(const std::string& url, int qrCodeX, int qrCodeY,
                                        const engine::Texture2D& backgroundTex) {
    engine::Texture2D qr(kQrSize, kQrSize);
    qr.SetPixels32(QRCode(url, kQrSize, kQrSize, kQrBorder));
    qr.Apply();

    engine::Texture2D out(backgroundTex.Width(), backgroundTex.Height());
    out.SetPixels32(backgroundTex.GetPixels32());
    if (_config.openInviteRoom) {
        for (int x = kQrBorder; x < kQrSize - kQrBorder; ++x)
            for (int y = kQrBorder; y < kQrSize - kQrBorder; ++y)
                out.SetPixel32(qrCodeX + x, qrCodeY + y, qr.GetPixel32(x, y));
    }
    out.Apply();

    const std::string path = engine::Paths::WritableFile("share.png");
    if (!engine::Files::WriteAllBytesAtomic(path, out.EncodeToPNG())) {
        engine::Log::Errorf("cannot write the share picture {}: {}", path, engine::Files::LastError());
        return {};
    }
    engine::Log::Info("save to " + path);
    return path;
}

void ThirdChannel::_ShareImage(const std::string& url, int qrCodeX, int qrCodeY, const std::string& tile,
                               const std::string& description, int scene) {
    std::unique_ptr<engine::Texture2D> background = CaptureNameCamera();
    if (!background) {
        engine::Log::Error("_ShareImage NameCanvas 未找到！");
        Kra_OnWXShareFailed("");
        return;
    }
    const std::string written = GenShareImage(url, qrCodeX, qrCodeY, *background);
    background.reset();
    // The native side reads the picture from the file; without it there is nothing to share.
    if (written.empty()) {
        Kra_OnWXShareFailed("");
        return;
    }
    _Activity().Call(IsUseWXShare() ? "ShareImage" : "QQShareImage", {url, tile, description, scene});
}

}  // namespace host
