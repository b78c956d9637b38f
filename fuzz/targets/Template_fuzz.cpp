// A template's JSON as a bundle stores it, loaded through the bundle and brought to life: the
// copy is made under an inactive parent on a canvas, host components are dropped, and then it
// is activated and laid out for a few frames, and copied again while alive.
#include "FuzzSupport.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    engine::BundleWriter writer("template.ab");
    writer.SetDeflate(false);
    writer.AddAsset("Fuzz", engine::Template::kAssetType, fuzz::Text(data, size));
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromMemory(writer.ToBytes(error), "template.ab");
    FUZZ_EXPECT(bundle != nullptr);
    if (auto t = bundle->LoadAsset<engine::Template>("Fuzz")) {
        FUZZ_EXPECT(t->Root() != nullptr);
        engine::GameObject* canvas = engine::GameObject::Create("Canvas", true);
        canvas->GetRectTransform()->sizeDelta = {1280, 720};
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* holder = engine::GameObject::CreateChild("Holder", canvas->GetTransform(), true);
        holder->SetActive(false);
        if (engine::GameObject* copy = engine::Instantiate(*t, holder->GetTransform())) {
            fuzz::StripHostComponents(copy);
            holder->SetActive(true);
            e.RunFrames(2);
            engine::Instantiate(copy, holder->GetTransform());
            e.RunFrames(1);
        }
    }
    bundle->Unload(true);
    fuzz::ClearScenes();
    return 0;
}
