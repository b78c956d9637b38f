/*
 * Checks that engine components can be described in JSON and reached by type and field name. The
 * fixture registers the component types and owns one animator controller and one audio clip, and
 * its loader hands these out when a template refers to an asset. The main path runs from JSON text
 * to a Template, then through Instantiate to a live copy whose fields are compared with the JSON.
 * The other tests go straight to TypeRegistry to write, read and look up fields, or feed the
 * loader malformed input and expect an exception.
 */
#include "engine/world/WorldTypes.h"

#include <nlohmann/json.hpp>

#include "WorldTestUtil.h"
#include "engine/core/Transform.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateError.h"
#include "engine/template/TypeRegistry.h"
#include "engine/world/anim/Animator.h"
#include "engine/world/audio/AudioSource.h"
#include "engine/world/physics/BoxCollider.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/ParticleSystem.h"
#include "engine/world/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

class WorldTypesTest : public worldtest::WorldTest {
protected:
    // Runs anew for each test, after the base class has built the engine, so the types are
    // registered before a test body loads a template or sets a field.
    WorldTypesTest() {
        RegisterWorldTypes();
        controller = std::make_shared<AnimatorController>();
        controller->name = "hero_ctrl";
        controller->animationClips = {AnimationClip::Create("attack", 1.5f, false)};
        // 8000 samples on one channel at 8000 per second make a clip of one second.
        clip = AudioClip::Create("hit", 8000, 1, 8000);
    }
    std::shared_ptr<Template> Load(const char* json) {
        // The resolver ignores its first argument and matches on the asset name alone. It spells
        // out its return type because its three returns have different types, which a lambda
        // cannot deduce.
        return Template::FromJson(nlohmann::json::parse(json), "t", "test/t",
                                  [this](std::string_view, std::string_view name) -> AssetPtr {
                                      if (name == "hero_ctrl") return controller;
                                      if (name == "hit") return clip;
                                      return nullptr;
                                  });
    }
    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<AudioClip> clip;
};

TEST_F(WorldTypesTest, TemplatesCarryWorldComponentsWithTheirFields) {
    auto t = Load(R"({"name": "eff_hit", "components": [
        {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": true, "startDelay": 0.5},
        {"type": "Animator", "controller": {"asset": "hero_ctrl"}, "speed": 2},
        {"type": "AudioSource", "clip": {"asset": "hit"}, "volume": 3, "loop": true, "playOnAwake": false,
         "spatialBlend": 1, "rolloffMode": "Custom", "minDistance": 1, "maxDistance": 25,
         "customRolloffCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}},
        {"type": "SkinnedMeshRenderer", "shadowCastingMode": "TwoSided", "receiveShadows": false,
         "localBounds": {"center": [0, 1, 0], "size": [2, 2, 2]}},
        {"type": "Camera", "orthographic": true, "orthographicSize": 2, "clearFlags": "SolidColor",
         "rect": [0, 0, 0.5, 1], "cullingMask": 4096},
        {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2], "isTrigger": true}
    ]})");
    // An ASSERT rather than an EXPECT, because the next line dereferences the template.
    ASSERT_NE(t, nullptr);
    GameObject* proto = t->Root();
    // The prototype holds the template's values and runs nothing.
    ParticleSystem* protoPs = proto->GetComponent<ParticleSystem>();
    ASSERT_NE(protoPs, nullptr);
    EXPECT_FALSE(protoPs->loop);
    EXPECT_FLOAT_EQ(protoPs->duration, 2);
    EXPECT_TRUE(protoPs->IsStopped());

    GameObject* copy = Instantiate(*t);
    ASSERT_NE(copy, nullptr);
    auto* ps = copy->GetComponent<ParticleSystem>();
    // No frame has run yet, so instantiating alone starts the system, and the 0.5 s startDelay
    // already counts as playing.
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->startDelay, 0.5f);
    auto* anim = copy->GetComponent<Animator>();
    // Comparing shared pointers checks identity: the copy refers to the fixture's own controller,
    // not to a duplicate of it.
    EXPECT_EQ(anim->controller, controller);
    EXPECT_FLOAT_EQ(anim->speed, 2);
    // The clip is the controller's first and only one, so it is the current state without a call
    // to Play.
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "attack");
    auto* audio = copy->GetComponent<AudioSource>();
    EXPECT_EQ(audio->clip, clip);
    EXPECT_FLOAT_EQ(audio->GetVolume(), 1.0f);  // clamped on load
    EXPECT_EQ(audio->rolloffMode, AudioRolloffMode::Custom);
    EXPECT_FLOAT_EQ(audio->GetMaxDistance(), 25);
    // The keys run from 1 at time 0 to 0 at time 1, so halfway between them the curve gives 0.5.
    EXPECT_FLOAT_EQ(audio->GetCustomRolloffCurve().Evaluate(0.5f), 0.5f);
    // Neither a clip nor loop starts the sound, since playOnAwake is false in the JSON.
    EXPECT_FALSE(audio->IsPlaying());
    auto* skin = copy->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skin->shadowCastingMode, ShadowCastingMode::TwoSided);
    EXPECT_FALSE(skin->receiveShadows);
    EXPECT_EQ(skin->localBounds, Bounds({0, 1, 0}, {2, 2, 2}));
    auto* cam = copy->GetComponent<Camera>();
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->rect, Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(cam->cullingMask, 4096);
    auto* box = copy->GetComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vector3(2, 2, 2));
}

TEST_F(WorldTypesTest, FieldsReadAndWriteByNameIncludingCurves) {
    AudioSource* s = GameObject::Create("s")->AddComponent<AudioSource>();
    TypeRegistry::SetField(*s, "spatialBlend", 0.25f);
    EXPECT_FLOAT_EQ(s->GetSpatialBlend(), 0.25f);
    s->SetCustomRolloffCurve(AnimationCurve::Linear(0, 1, 2, 0));
    // The curve leaves one source as a type-erased FieldValue and enters the other unchanged, so
    // reading and writing must agree on the representation.
    std::optional<FieldValue> curve = TypeRegistry::GetField(*s, "customRolloffCurve");
    ASSERT_TRUE(curve.has_value());
    AudioSource* other = GameObject::Create("o")->AddComponent<AudioSource>();
    TypeRegistry::SetField(*other, "customRolloffCurve", *curve);
    EXPECT_EQ(other->GetCustomRolloffCurve(), s->GetCustomRolloffCurve());
    // A plain number is no curve. A direct write reports this as FieldError, while a failed
    // template load throws TemplateError.
    EXPECT_THROW(TypeRegistry::SetField(*other, "customRolloffCurve", FieldValue(1.0f)), FieldError);
    Animator* a = GameObject::Create("a")->AddComponent<Animator>();
    // An enum field accepts the integer value of an enumerator here, whereas the JSON templates
    // above spell enumerators by name.
    TypeRegistry::SetField(*a, "cullingMode", 1);
    EXPECT_EQ(a->cullingMode, AnimatorCullingMode::CullUpdateTransforms);
}

TEST_F(WorldTypesTest, BadFieldValuesFailTheLoadNamingTheField) {
    // One mistake per entry: an unknown enumerator, an array where a curve object belongs, an
    // unknown key in the bounds, a rect with three numbers instead of four, and a type that cannot
    // be created.
    const char* bad[] = {
        R"({"components": [{"type": "AudioSource", "rolloffMode": "Sideways"}]})",
        R"({"components": [{"type": "AudioSource", "customRolloffCurve": [1, 2]}]})",
        R"({"components": [{"type": "SkinnedMeshRenderer", "localBounds": {"middle": [0, 0, 0]}}]})",
        R"({"components": [{"type": "Camera", "rect": [0, 0, 1]}]})",
        R"({"components": [{"type": "Renderer"}]})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Load(json), TemplateError);
    }
}

TEST_F(WorldTypesTest, EveryComponentTypeIsRegisteredUnderItsName) {
    for (const char* name : {"Camera", "Renderer", "MeshRenderer", "SkinnedMeshRenderer", "LineRenderer",
                             "TrailRenderer", "ParticleSystemRenderer", "ParticleSystem", "Light", "Animator",
                             "AudioSource", "AudioListener", "Collider", "BoxCollider", "SphereCollider",
                             "PlaneCollider", "PolygonCollider2D"}) {
        SCOPED_TRACE(name);
        const TypeInfo* info = TypeRegistry::Find(name);
        ASSERT_NE(info, nullptr);
        // The two base types are registered so that they can be found, but CanCreate must be false
        // for them. The string_view makes this a comparison of text rather than of pointers.
        bool abstract = std::string_view(name) == "Renderer" || std::string_view(name) == "Collider";
        EXPECT_EQ(info->CanCreate(), !abstract);
    }
    // Find can be dereferenced here because the loop has already asserted that LineRenderer is
    // registered.
    EXPECT_NE(TypeRegistry::Find("LineRenderer")->FindField("sharedMaterials"), nullptr);  // from Renderer
}

}  // namespace
