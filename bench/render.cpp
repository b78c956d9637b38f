// Benchmark: the UI renderer on a full frame, in the same run as the baseline it is held
// against. Prints at the end:
//   ratio render_frame_vs_blend_loop V limit 3   drawing a 1280 x 720 screen of one canvas with
//                                                200 images (a 64 x 64 sprite, tinted,
//                                                translucent) and 50 text labels, against
//                                                clearing the same screen and filling the same
//                                                pixel rectangles (every quad of every mesh)
//                                                with a plain nearest-texel blend loop over the
//                                                same textures
// The ratio is the median of interleaved pairs of runs (bench/support/Goals.h), each run a fixed
// number of frames. One function per side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/render/UiRenderer.h"
#include "bench/support/Goals.h"

namespace {

using namespace engine;

// The pointers own nothing; the objects Build creates must outlive both benchmarks. The order of
// graphics, images before labels, is also the order in which BlendLoop paints them.
struct Frame {
    Canvas* canvas = nullptr;
    std::vector<Graphic*> graphics;
};

Frame Build() {
    Frame s;
    GameObject* root = GameObject::Create("Canvas", true);
    s.canvas = root->AddComponent<Canvas>();
    auto tex = std::make_shared<Texture2D>(64, 64);
    // x * 4 and y * 4 reach 252 at index 63, so the gradient fits a byte without wrapping.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex->SetPixel32(x, y, Color32{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 160, 230});
    auto sprite = Sprite::Create(tex, Rect(0, 0, 64, 64));
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::CreateChild("Image" + std::to_string(i), root->GetTransform(), true);
        RectTransform* rt = go->GetRectTransform();
        rt->anchorMin = rt->anchorMax = Vector2(0, 0);
        rt->sizeDelta = Vector2(120, 80);
        // Twenty columns by ten rows: i = 199 is column 19, row 9, at (60 + 1102, 40 + 612) =
        // (1162, 652). The steps of 58 and 68 are smaller than the 120 x 80 size, so neighbours
        // overlap and many pixels are blended more than once.
        rt->anchoredPosition = Vector2(60.0f + static_cast<float>((i % 20) * 58), 40.0f + static_cast<float>((i / 20) * 68));
        auto* img = go->AddComponent<Image>();
        img->SetSprite(sprite);
        img->SetColor(Color(1, 0.9f, 0.8f, 0.85f));
        s.graphics.push_back(img);
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::CreateChild("Label" + std::to_string(i), root->GetTransform(), true);
        RectTransform* rt = go->GetRectTransform();
        rt->anchorMin = rt->anchorMax = Vector2(0, 0);
        rt->sizeDelta = Vector2(240, 30);
        // Five columns by ten rows, with i = 49 at (1130, 660); steps of 250 and 70 keep the 240 x
        // 30 boxes apart.
        rt->anchoredPosition = Vector2(130.0f + static_cast<float>((i % 5) * 250), 30.0f + static_cast<float>((i / 5) * 70));
        auto* text = go->AddComponent<Text>();
        text->SetFontSize(18);
        text->SetText("Player " + std::to_string(i * 37) + " scored " + std::to_string(1000 + i * 91));
        s.graphics.push_back(text);
    }
    // BlendLoop reads the meshes directly and main runs no engine frame first, so they have to be
    // brought up to date here.
    Canvas::ForceUpdateCanvases();
    return s;
}

// Borrowed from main's local scene, because a benchmark function receives nothing but its State.
// It must be set before BM_BlendLoop runs.
const Frame* gScene = nullptr;

void BM_RenderFrame(benchmark::State& state) {
    Texture2D screen(1280, 720);
    for (auto _ : state) {
        UiRenderer::RenderScreen(screen);
        benchmark::DoNotOptimize(screen.PixelData().data());
    }
}

// Computes a * b / 255, rounded, without a division; both inputs must be 0 to 255. For 230 and
// 217: 49910 + 128 = 50038, plus 195 is 50233, and the final shift gives 196. 255 times 255 stays
// 255.
inline std::uint32_t Mul8(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Clears the screen, then every quad's pixel rectangle gets its texture's texels (nearest, by
// the quad's UVs) blended over it.
void BlendLoop(const Frame& s, Texture2D& screen) {
    std::span<Color32> px = screen.PixelData();
    std::fill(px.begin(), px.end(), Color32{0, 0, 0, 255});
    const int W = screen.Width(), H = screen.Height();
    for (Graphic* g : s.graphics) {
        const auto tex = g->GetMainTexture();
        const Color32* texels = tex->GetPixels32().data();
        const int tw = tex->Width(), th = tex->Height();
        const UIMesh& mesh = g->GetMesh();
        // Vertices are relative to the graphic, so its position is added to reach screen pixels.
        // Rotation and scale are not applied, and Build sets neither.
        const Vector3 offset = g->GetTransform()->GetPosition();
        // Four vertices make a quad, and 0 and 2 are taken as its low and high corners. Writing q
        // + 3 on the left keeps the unsigned test right for an empty mesh.
        for (std::size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
            const UIVertex& a = mesh.vertices[q];
            const UIVertex& c = mesh.vertices[q + 2];
            const int x0 = std::max(0, static_cast<int>(a.position.x + offset.x)), x1 = std::min(W, static_cast<int>(c.position.x + offset.x));
            const int y0 = std::max(0, static_cast<int>(a.position.y + offset.y)), y1 = std::min(H, static_cast<int>(c.position.y + offset.y));
            // Skips empty and off-screen quads, which also keeps the divisions below from dividing
            // by zero.
            if (x1 <= x0 || y1 <= y0) continue;
            const float du = (c.uv0.x - a.uv0.x) / static_cast<float>(x1 - x0), dv = (c.uv0.y - a.uv0.y) / static_cast<float>(y1 - y0);
            for (int y = y0; y < y1; ++y) {
                const int ty = std::clamp(static_cast<int>((a.uv0.y + dv * static_cast<float>(y - y0)) * static_cast<float>(th)), 0, th - 1);
                Color32* row = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
                for (int x = x0; x < x1; ++x) {
                    // With u from 0 to 1 over 120 pixels and a 64-texel width, pixel 60 reads
                    // texel 32. The clamp keeps u = 1 from indexing past the row.
                    const int tx = std::clamp(static_cast<int>((a.uv0.x + du * static_cast<float>(x - x0)) * static_cast<float>(tw)), 0, tw - 1);
                    const Color32 t = texels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(tx)];
                    // The first vertex's colour tints the whole quad. Weights al and 255 - al add
                    // up to 255, so the sums below cannot overflow a byte; the target's alpha
                    // stays at the cleared 255.
                    const std::uint32_t al = Mul8(t.a, a.color.a), ia = 255 - al;
                    Color32& d = row[x];
                    d.r = static_cast<std::uint8_t>(Mul8(Mul8(t.r, a.color.r), al) + Mul8(d.r, ia));
                    d.g = static_cast<std::uint8_t>(Mul8(Mul8(t.g, a.color.g), al) + Mul8(d.g, ia));
                    d.b = static_cast<std::uint8_t>(Mul8(Mul8(t.b, a.color.b), al) + Mul8(d.b, ia));
                }
            }
        }
    }
}

void BM_BlendLoop(benchmark::State& state) {
    Texture2D screen(1280, 720);
    for (auto _ : state) {
        BlendLoop(*gScene, screen);
        benchmark::DoNotOptimize(screen.PixelData().data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    RectTransform::SetScreenSize({1280, 720});
    Engine engine;
    const Frame scene = Build();
    // Set before the benchmarks run and cleared after them, since scene is a local of main.
    gScene = &scene;
    gh::bench::Ratio("render_frame_vs_blend_loop", 3, BM_BlendLoop, BM_RenderFrame,
                     {.pairs = 15, .iterations = 8, .unit = benchmark::kMillisecond});
    const int status = gh::bench::Main(argc, argv);
    gScene = nullptr;
    return status;
}
