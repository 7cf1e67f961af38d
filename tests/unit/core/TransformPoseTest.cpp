// World poses are kept between reads and derived again only after the transform or one of
// its parents changed. A kept pose must be bit for bit what a fresh walk up the parent chain
// gives, whatever was read, moved, scaled or re-parented before.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

// The world pose the long way: the chain from the object up to the root, every time.
struct Walked {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Reads local values only, so a wrong kept pose cannot leak into the expected result. It starts
// from the object's own values and folds in one parent at a time, nearest first; for an object at
// the scene root the loop does not run and local is world.
Walked Walk(const GameObject& go) {
    const Transform& own = go.transform();
    Walked w{own.localPosition(), own.localRotation(), own.localScale()};
    for (const GameObject* a = go.parent(); a; a = a->parent()) {
        const Transform& t = a->transform();
        // Scale first, then turn, then move: a child at (1, 0, 0) under an unturned parent at (5,
        // 0, 0) with scale 2 ends at (7, 0, 0). The results are compared exactly, so regrouping
        // this arithmetic can change the last bits and fail the tests.
        w.position = t.localPosition() + t.localRotation() * (t.localScale() * w.position);
        // The parent's turn stands on the left because it applies after the child's own;
        // quaternion products do not commute.
        w.rotation = t.localRotation() * w.rotation;
        // Scales multiply axis by axis and ignore the turns between them, which is why the result
        // is held against lossyScale().
        w.scale *= t.localScale();
    }
    return w;
}

// Every read a caller can make, checked exactly against the walk.
void ExpectPoseOf(const GameObject& go) {
    const Walked w = Walk(go);
    const Transform& t = go.transform();
    EXPECT_EQ(t.position(), w.position) << go.Path();
    EXPECT_EQ(t.rotation(), w.rotation) << go.Path();
    EXPECT_EQ(t.lossyScale(), w.scale) << go.Path();
    EXPECT_EQ(t.forward(), w.rotation * Math::kForward) << go.Path();
}

// A chain Root/Arm/Hand/Finger with a sibling Other, every pose read once so each is kept.
struct Chain {
    // Owns the objects, so the pointers below are good only as long as this chain lives.
    Engine engine;
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* finger = nullptr;
    GameObject* other = nullptr;

    Chain() {
        root = engine.CreateObject("Root");
        arm = engine.CreateObject("Arm", root);
        hand = engine.CreateObject("Hand", arm);
        finger = engine.CreateObject("Finger", hand);
        other = engine.CreateObject("Other");
        root->transform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
        root->transform().SetLocalEulerAngles(Vector3(10.0f, 35.0f, 0.0f));
        arm->transform().SetLocalPosition(Vector3(0.3f, 1.1f, -0.2f));
        arm->transform().SetLocalEulerAngles(Vector3(0.0f, -20.0f, 45.0f));
        // Uneven on purpose of the checks below: with equal axes, scaling before or after a turn
        // would give the same position.
        arm->transform().SetLocalScale(Vector3(1.5f, 1.0f, 0.5f));
        hand->transform().SetLocalPosition(Vector3(0.0f, 0.7f, 0.1f));
        hand->transform().SetLocalEulerAngles(Vector3(30.0f, 0.0f, 12.0f));
        finger->transform().SetLocalPosition(Vector3(0.05f, 0.2f, 0.0f));
        other->transform().SetLocalPosition(Vector3(-4.0f, 0.0f, 2.0f));
        other->transform().SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
        other->transform().SetLocalScale(Vector3(2.0f));
        // Comes after the last write, so a case starts with poses already kept; otherwise its
        // first read would derive them fresh and a missed update would go unseen.
        ReadAll();
    }
    void ReadAll() {
        for (GameObject* go : {root, arm, hand, finger, other}) (void)go->transform().position();
    }
    // Goes through the pointers as they are now, so a case that puts a new object in one of them
    // has that object checked.
    void ExpectAll() {
        for (GameObject* go : {root, arm, hand, finger, other}) ExpectPoseOf(*go);
    }
};

struct Case {
    const char* name;
    std::function<void(Chain&)> change;
};

TEST(TransformPose, KeptPosesFollowEveryChangeAboveThem) {
    const std::vector<Case> cases = {
        {"a child of a moved parent moves with it",
         [](Chain& c) { c.arm->transform().SetLocalPosition(Vector3(0.5f, 1.0f, 0.0f)); }},
        {"a grandchild follows a turned root",
         [](Chain& c) { c.root->transform().SetLocalEulerAngles(Vector3(0.0f, 80.0f, 5.0f)); }},
        {"a world write on a child lands where asked",
         [](Chain& c) { c.hand->transform().SetPosition(Vector3(4.0f, -1.0f, 2.5f)); }},
        {"a parent's scale reaches the positions and scales below",
         [](Chain& c) { c.arm->transform().SetLocalScale(Vector3(0.25f, 2.0f, 1.0f)); }},
        {"a leaf's own move leaves its parents' kept poses right",
         [](Chain& c) { c.finger->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 1.0f)); }},
        {"a move read only at the leaf, then above it",
         [](Chain& c) {
             c.root->transform().SetLocalPosition(Vector3(-2.0f, 0.0f, 0.0f));
             (void)c.finger->transform().position();
             // The finger has just been read and is fresh again, so this turn has to mark it stale
             // a second time. The hand and arm are checked only afterwards.
             c.arm->transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
         }},
        {"two writes in a row above a stale child",
         [](Chain& c) {
             c.root->transform().SetLocalPosition(Vector3(0.0f, 5.0f, 0.0f));
             // The finger and hand are already stale here; the later height, 6 and not 5, must be
             // the one they follow.
             c.root->transform().SetLocalPosition(Vector3(0.0f, 6.0f, 0.0f));
         }},
        {"re-parented keeping its world pose, it then follows its new parent",
         [](Chain& c) {
             c.hand->transform().SetParent(&c.other->transform());
             // Keeps poses under the new parent, so the two writes that follow act on fresh ones.
             c.ReadAll();
             c.other->transform().SetLocalEulerAngles(Vector3(0.0f, 45.0f, 0.0f));
             // The old parent moves too, and the hand must not go with it.
             c.arm->transform().SetLocalPosition(Vector3(9.0f, 9.0f, 9.0f));
         }},
        {"re-parented without keeping its pose, it takes the new parent's frame",
         [](Chain& c) { c.hand->transform().SetParent(&c.other->transform(), false); }},
        {"moved to the scene root, it no longer follows its old parent",
         [](Chain& c) {
             c.hand->transform().SetParent(nullptr);
             c.ReadAll();
             // The hand has no parent now, so its walk ends at its own local values and this move
             // must leave it alone.
             c.arm->transform().SetLocalPosition(Vector3(7.0f, 0.0f, 0.0f));
         }},
        {"an object made under a parent starts from the parent's pose",
         [](Chain& c) { c.finger = c.engine.CreateObject("Nail", c.hand); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new chain for each case, as the changes move and re-parent objects for good.
        Chain c;
        k.change(c);
        c.ExpectAll();
        // Read twice: the kept pose does not drift.
        c.ExpectAll();
    }
}

// Compares versions only for equal or different, so the size of a step is left open.
TEST(TransformPose, VersionCountsChangesOfTheTransformAndItsParents) {
    Chain c;
    const uint32_t finger = c.finger->transform().version();
    const uint32_t other = c.other->transform().version();
    c.arm->transform().SetLocalPosition(Vector3(0.0f));
    EXPECT_NE(c.finger->transform().version(), finger);
    // Other shares no parent with the arm, so its count must stand still.
    EXPECT_EQ(c.other->transform().version(), other);
    const uint32_t afterArm = c.finger->transform().version();
    // Already stale below the arm: a second change still counts.
    c.root->transform().SetLocalPosition(Vector3(0.0f));
    // No pose was read since the arm moved. An update that stops at objects already marked stale
    // would leave the count at afterArm, and whoever remembered that number would miss the root's
    // move.
    EXPECT_NE(c.finger->transform().version(), afterArm);
}

}  // namespace
