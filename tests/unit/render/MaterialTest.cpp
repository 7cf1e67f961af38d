// Shared materials and per-object copies: a skin change on one character must not repaint
// every character, and a scrolling belt material must move on every belt that wears it.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextureScroller.h"
#include "support/SceneHarness.h"

namespace {

struct Rig {
    Engine engine;
    // The renderers refer to this object itself, not to a copy, which is why the tests can compare
    // addresses and why a later change to it shows on the renderers.
    Material shared;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    SkinnedMeshRenderer* body = nullptr;

    Rig() {
        shared.color = {0.2f, 0.4f, 0.6f, 1.0f};
        shared.texture = "pattern_dots";
        a = engine.CreateObject("A")->AddComponent<MeshRenderer>();
        b = engine.CreateObject("B")->AddComponent<MeshRenderer>();
        body = engine.CreateObject("Body")->AddComponent<SkinnedMeshRenderer>();
        // The casts give the braced list a single element type; with MeshRenderer and
        // SkinnedMeshRenderer pointers mixed, the loop would not compile.
        for (Renderer* r :
             {static_cast<Renderer*>(a), static_cast<Renderer*>(b), static_cast<Renderer*>(body)})
            r->SetMaterial(&shared);
    }
};

TEST(Materials, AnInstanceChangesOneObjectAlone) {
    Rig rig;
    // The first call to material() makes the object's own copy, even if the caller only wants to
    // read. Use drawnMaterial() or sharedMaterial() to look without splitting the object off.
    Material* own = rig.a->material();
    ASSERT_NE(own, &rig.shared);
    EXPECT_EQ(rig.a->material(), own) << "the copy is made once";
    EXPECT_EQ(own->texture, "pattern_dots") << "the copy starts as the shared material";

    own->color = {1, 0, 0, 1};
    own->textureOffset = {0.5f, 0.0f};
    EXPECT_EQ(rig.shared.color, Vector4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(rig.shared.textureOffset, Vector2(0.0f));
    EXPECT_EQ(&rig.b->drawnMaterial(), &rig.shared);
    EXPECT_EQ(&rig.a->drawnMaterial(), own);
    // The renderer still remembers which material its copy came from.
    EXPECT_EQ(rig.a->sharedMaterial(), &rig.shared);
}

TEST(Materials, SharedChangesShowEverywhereButOnCopies) {
    Rig rig;
    // The copy is made before the shared colour changes, so the yellow set next reaches a and b
    // but not the body.
    rig.body->material()->color = {0, 1, 0, 1};
    rig.shared.color = {1, 1, 0, 1};
    EXPECT_EQ(rig.a->drawnMaterial().color, Vector4(1, 1, 0, 1));
    EXPECT_EQ(rig.b->drawnMaterial().color, Vector4(1, 1, 0, 1));
    EXPECT_EQ(rig.body->drawnMaterial().color, Vector4(0, 1, 0, 1))
        << "a copy no longer follows the shared material";

    // Putting a material on drops the copy: the body wears the new skin as it is.
    Material skin;
    skin.color = {0.5f, 0, 0.5f, 1};
    rig.body->SetMaterial(&skin);
    EXPECT_FALSE(rig.body->hasInstance());
    EXPECT_EQ(&rig.body->drawnMaterial(), &skin);
}

TEST(Materials, NoMaterialWearsWhiteAndACopyLeavesTheDefaultAlone) {
    Engine engine;
    auto* r = engine.CreateObject("Plain")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), &Renderer::DefaultMaterial());
    EXPECT_EQ(r->drawnMaterial().color, Vector4(1.0f));
    // Renderers without a material fall back on the same default object, so this write has to land
    // on a copy; otherwise every plain object would turn black.
    r->material()->color = {0, 0, 0, 1};
    EXPECT_EQ(Renderer::DefaultMaterial().color, Vector4(1.0f));
}

TEST(Materials, ScrollersMoveTheirOwnCopyOrTheSharedMaterial) {
    struct Case {
        bool shared;
        Vector2 ownExpected, sharedExpected, otherExpected;
    };
    // 0.4 units a second for 1 s; the other belt wears the same material.
    const std::vector<Case> cases = {
        {false, {0.4f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {true, {0.4f, 0.0f}, {0.4f, 0.0f}, {0.4f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shared ? "shared" : "own copy");
        Rig rig;
        auto* scroller = rig.a->gameObject().AddComponent<TextureScroller>();
        scroller->speed = {0.4f, 0.0f};
        scroller->shared = c.shared;
        for (int i = 0; i < 60; ++i) rig.engine.Frame(1.0f / 60.0f);
        // The first frame starts the scroller; it moves from the second.
        const float tol = 0.4f / 60.0f + 1e-4f;
        EXPECT_NEAR(rig.a->drawnMaterial().textureOffset.x, c.ownExpected.x, tol);
        EXPECT_NEAR(rig.shared.textureOffset.x, c.sharedExpected.x, tol);
        EXPECT_NEAR(rig.b->drawnMaterial().textureOffset.x, c.otherExpected.x, tol);
    }
}

TEST(Materials, ScrolledOffsetStaysWithinOneRepeat) {
    Rig rig;
    auto* scroller = rig.a->gameObject().AddComponent<TextureScroller>();
    // Over 10 s this scrolls about 37 repeats backwards on x and 29 forwards on y. The negative
    // speed matters, as a plain fmod would leave x between -1 and 0 instead of wrapping it into 0
    // to 1.
    scroller->speed = {-3.7f, 2.9f};
    for (int i = 0; i < 600; ++i) rig.engine.Frame(1.0f / 60.0f);
    const Vector2 o = rig.a->drawnMaterial().textureOffset;
    for (float v : {o.x, o.y}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

TEST(Materials, SceneObjectsNamingOneFileShareOneMaterial) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/Showcase.json"));
    auto* hex = h.Find<MeshRenderer>("Shapes/HexTiles/Hex1");
    auto* gem = h.Find<MeshRenderer>("Shapes/Gem");
    ASSERT_TRUE(hex && gem);
    // Equal pointers, not just equal colours: both objects must hold the very same material.
    // Painting the gem through its own copy then has to leave the tile alone.
    EXPECT_EQ(hex->sharedMaterial(), gem->sharedMaterial());
    gem->material()->color = {0, 0, 0, 1};
    EXPECT_NE(hex->drawnMaterial().color, Vector4(0, 0, 0, 1));
}

}  // namespace
