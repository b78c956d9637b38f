/*
 * Checks what a raw image takes from its texture: a render texture sets the native size but is not
 * handed on as the main texture, while an ordinary texture is.
 */
#include "engine/ui/RawImage.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/world/render/RenderTexture.h"
#include "support/LogCapture.h"

namespace {

TEST(RawImage, ShowsARenderTextureAtItsSizeWhileItsPixelsFallBackToWhite) {
    gh::test::LogCapture log;
    engine::Engine engine;
    auto* image = engine::GameObject::Create("Portrait", true)->AddComponent<engine::RawImage>();
    auto rt = engine::RenderTexture::Create(256, 128, 16);
    image->SetTexture(rt);
    EXPECT_EQ(image->texture, rt);
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->sizeDelta, engine::Vector2(256, 128));
    // The substitution happens only in this getter; the texture field still holds the render
    // texture, as checked above.
    EXPECT_EQ(image->GetMainTexture(), engine::Graphic::GetDefaultWhiteTexture());

    auto picture = std::make_shared<engine::Texture2D>(8, 4);
    image->SetTexture(picture);
    EXPECT_EQ(image->GetMainTexture(), picture);
}

}  // namespace
