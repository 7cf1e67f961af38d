// What the renderer draws, checked without a GPU: the view-volume test, which renderers
// share an instanced draw, what a culled renderer costs (nothing), the records each
// instance carries, and physics bodies drawn between their last two steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Culling.h"
#include "platform/render/DrawInterpolation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

// ---------------------------------------------------------------------------------------
// The view volume

struct SphereCase {
    const char* name;
    Vector3 centre;
    float radius;
    // What IntersectsSphere must answer. The cases come in near pairs on each side of a plane, so
    // a plane that is slightly off flips at least one of them.
    bool seen;
};

// A camera at the origin looking along +z: 60 degrees high, square picture, 0.3..100. At
// z = 10 the picture reaches tan(30) * 10 = 5.77 to each side.
Frustum CameraFrustum() {
    // The engine and its camera are gone once this returns, so the Frustum has to carry its planes
    // by value and may not look back at the camera.
    Engine engine;
    auto* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100.0f;
    // View is applied first and projection second, so the planes come out in world space and
    // spheres can be tested at their world centres. The argument 1.0 is the aspect ratio of the
    // square picture.
    return Frustum::FromMatrix(cam->projectionMatrix(1.0f) * cam->viewMatrix());
}

TEST(Frustum, KeepsWhatTheCameraCouldSeeAndDropsTheRest) {
    const Frustum f = CameraFrustum();
    // The side planes lean 30 degrees, so a centre at x = -8, z = 10 lies 8 * cos(30) - 10 *
    // sin(30) = 1.93 outside: radius 1 misses and radius 3 reaches in. At x = -6 the distance is
    // only 0.2, so radius 1 is seen. Along the axis, the sphere at 102 begins at 101, past the far
    // plane at 100, while the one at 100.5 begins at 99.5.
    const SphereCase cases[] = {
        {"a sphere straight ahead is seen", {0, 0, 10}, 1.0f, true},
        {"a sphere behind the camera is dropped", {0, 0, -5}, 1.0f, false},
        {"a sphere around the camera is seen", {0, 0, -0.5f}, 1.0f, true},
        {"a sphere beyond the far plane is dropped", {0, 0, 102}, 1.0f, false},
        {"a sphere reaching back over the far plane is seen", {0, 0, 100.5f}, 1.0f, true},
        {"a sphere well left of the picture is dropped", {-8, 0, 10}, 1.0f, false},
        {"a sphere over the left edge is seen", {-6, 0, 10}, 1.0f, true},
        {"a sphere well right of the picture is dropped", {8, 0, 10}, 1.0f, false},
        {"a sphere well above the picture is dropped", {0, 8, 10}, 1.0f, false},
        {"a sphere well below the picture is dropped", {0, -8, 10}, 1.0f, false},
        {"a big sphere beside the picture reaches into it", {-8, 0, 10}, 3.0f, true},
    };
    for (const SphereCase& c : cases)
        EXPECT_EQ(f.IntersectsSphere(c.centre, c.radius), c.seen) << c.name;
}

TEST(Frustum, TheLightsBoxKeepsCastersInsideIt) {
    // The shadow map's light: looking straight down on a 20 x 20 box from 20 above.
    const glm::mat4 view = glm::lookAtLH(Vector3(0, 20, 0), Vector3(0), Math::kForward);
    // The box runs 40 units down from the light at y = 20, so it ends at y = -20. A caster at y =
    // 25 is behind the light, and one at y = -25 is 45 deep. Sideways it reaches 10, so a centre
    // at 10.5 with radius 1 still dips in to 9.5.
    const glm::mat4 proj = glm::orthoLH_NO(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 40.0f);
    const Frustum f = Frustum::FromMatrix(proj * view);
    const SphereCase cases[] = {
        {"a caster under the light is kept", {3, 0, -4}, 0.5f, true},
        {"a caster beside the box is dropped", {14, 0, 0}, 1.0f, false},
        {"a caster over the box's edge is kept", {10.5f, 0, 0}, 1.0f, true},
        {"a caster above the light is dropped", {0, 25, 0}, 1.0f, false},
        {"a caster below the box's floor is dropped", {0, -25, 0}, 1.0f, false},
    };
    for (const SphereCase& c : cases)
        EXPECT_EQ(f.IntersectsSphere(c.centre, c.radius), c.seen) << c.name;
}

TEST(Frustum, WorldSpheresFollowPositionAndScale) {
    // Translation times scale: a local point is scaled first and moved afterwards, so the centre
    // stays at (1, 2, 3) and is not stretched to x = 2.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), Vector3(1, 2, 3));
    world = glm::scale(world, Vector3(2.0f, 1.0f, 1.0f));
    const BoundingSphere s = WorldSphere(world, Vector3(-0.5f), Vector3(0.5f));
    EXPECT_NEAR(glm::distance(s.centre, Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // Half the unit cube's diagonal is 0.866, and the largest scale doubles it to 1.732. The
    // stretched box needs only about 1.22, so the sphere may keep something just out of view but
    // never drops a box that is in it.
    EXPECT_NEAR(s.radius, std::sqrt(3.0f) * 0.5f * 2.0f, 1e-5f) << "the largest scale counts";
}

// ---------------------------------------------------------------------------------------
// Batches

struct Scene {
    Engine engine;
    Material plain, red, dots;
    Frustum view;
    Vector3 eye{0.0f};

    Scene() {
        // Red differs from plain in colour alone and dots in texture alone, so a case that swaps
        // one material for another changes a single thing.
        red.color = {1, 0, 0, 1};
        dots.texture = "pattern_dots";
        view = CameraFrustum();
    }
    // Returns the renderer so a test can change one more setting on it before Build gathers the
    // scene.
    MeshRenderer* Box(const std::string& name, const Vector3& at, Material& mat,
                      Vector3 size = Vector3(1.0f)) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->size = size;
        r->SetMaterial(&mat);
        return r;
    }
    // A body of three parts on its own object: a round body, a head, a flat hat.
    SkinnedMeshRenderer* Body(const std::string& name, const Vector3& at, Material& mat) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<SkinnedMeshRenderer>();
        SkinnedPart torso, head, hat;
        torso.shape = MeshShape::Capsule;
        torso.radius = 0.4f;
        torso.height = 1.2f;
        head.shape = MeshShape::Sphere;
        head.radius = 0.3f;
        head.offset = {0, 0.9f, 0};
        hat.shape = MeshShape::Cylinder;
        hat.radius = 0.35f;
        hat.height = 0.1f;
        hat.offset = {0, 1.25f, 0};
        // The order matters: a part's index is both the tag on its vertices and its place in the
        // palette. Tests count on it, reading the head at firstRecord + 1 and changing the hat as
        // parts[2].
        r->parts = {torso, head, hat};
        r->SetMaterial(&mat);
        return r;
    }
    // Collect has to run before BuildView, which is given only the frustum and the eye and so
    // works on renderers already gathered. Shadows are left out; a test that wants them calls
    // BuildShadows on the queue it gets back.
    RenderQueue Build() {
        RenderQueue q;
        q.Collect(nullptr);
        q.BuildView(view, eye);
        return q;
    }
};

// Instances of a batch, by the names of their renderers' objects is not kept: count them.
int Instances(const std::vector<DrawBatch>& batches) {
    int n = 0;
    for (const DrawBatch& b : batches) n += b.instances;
    return n;
}

TEST(RenderBatches, RenderersSharingMeshTextureAndStateDrawInOneCall) {
    struct Case {
        const char* name;
        // Adds the second renderer next to a plain unit box.
        void (*add)(Scene&);
        // How many view batches the two renderers must end up in: 1 when they share a draw, 2 when
        // something keeps them apart.
        int batches;
    };
    const Case cases[] = {
        {"a second box of the same size and material joins the first",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.plain);
         },
         1},
        {"another colour on the same texture still joins it",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.red);
         },
         1},
        {"a copy of the material joins it too",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.plain)->material()->color = {0, 1, 0, 1};
         },
         1},
        {"a box of another size is another mesh",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.plain, {2, 1, 1});
         },
         2},
        {"another texture is another batch",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.dots);
         },
         2},
        {"a box that receives no shadows draws apart",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.plain)->receiveShadows = false;
         },
         2},
        {"a two-sided plane draws apart",
         [](Scene& s) {
             s.Box("B", {1, 0, 10}, s.plain)->mesh = MeshShape::Plane;
         },
         2},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so renderers added by earlier cases are not counted.
        Scene s;
        s.Box("A", {0, 0, 10}, s.plain);
        c.add(s);
        const RenderQueue q = s.Build();
        EXPECT_EQ(q.viewBatches().size(), static_cast<size_t>(c.batches)) << c.name;
        // Batching only groups: however the two boxes are split, both are still drawn, and each
        // writes one record because a box has a single bone.
        EXPECT_EQ(Instances(q.viewBatches()), 2) << c.name;
        EXPECT_EQ(q.records().size(), 2u) << c.name;
    }
}

TEST(RenderBatches, ACulledRendererDrawsNothingButStillCastsItsShadow) {
    Scene s;
    s.Box("Seen", {0, 0, 10}, s.plain);
    s.Box("Behind", {0, 0, -10}, s.plain);
    s.Box("BehindNoShadow", {0, 2, -10}, s.plain)->castShadows = false;
    RenderQueue q = s.Build();
    ASSERT_EQ(q.viewBatches().size(), 1u);
    EXPECT_EQ(q.viewBatches()[0].instances, 1);
    // Both boxes behind the camera count here; casting no shadow makes no difference to the view.
    EXPECT_EQ(q.viewCulled(), 2);
    EXPECT_EQ(q.records().size(), 1u) << "a culled renderer writes no record";

    // A light box around everything: the box behind the camera may throw a shadow into view.
    const glm::mat4 light = glm::orthoLH_NO(-50.0f, 50.0f, -50.0f, 50.0f, 0.0f, 200.0f) *
                            glm::lookAtLH(Vector3(0, 100, 0), Vector3(0), Math::kForward);
    q.BuildShadows(Frustum::FromMatrix(light));
    ASSERT_EQ(q.shadowBatches().size(), 1u);
    EXPECT_EQ(q.shadowBatches()[0].instances, 2) << "the seen box and the one behind cast";
    EXPECT_EQ(q.shadowBatches()[0].firstRecord, 1) << "shadow records follow the view's";
    // One record from the view and two from the shadows: BuildShadows appends to the same array
    // and leaves the view's records where they were.
    EXPECT_EQ(q.records().size(), 3u);

    // A light box far away keeps no caster at all.
    const glm::mat4 away = glm::orthoLH_NO(-5.0f, 5.0f, -5.0f, 5.0f, 0.0f, 20.0f) *
                           glm::lookAtLH(Vector3(500, 10, 0), Vector3(500, 0, 0), Math::kForward);
    // The view is built again before the shadows, in the same order as before. The renderers
    // gathered by the one Collect serve both rounds.
    q.BuildView(s.view, s.eye);
    q.BuildShadows(Frustum::FromMatrix(away));
    EXPECT_TRUE(q.shadowBatches().empty());
    // Only casters are counted: of the three boxes, the one with castShadows off is not among the
    // culled.
    EXPECT_EQ(q.shadowCulled(), 2);
}

TEST(RenderBatches, BodiesOfTheSameShapesShareOneDrawWithAPalettePerBody) {
    Scene s;
    s.Body("Red", {-1, 0, 10}, s.red);
    s.Body("Plain", {1, 0, 10}, s.plain);
    s.Body("Dotted", {0, 0, 12}, s.dots);
    // A different hat makes a different mesh.
    s.Body("BigHat", {0, 2, 12}, s.plain)->parts[2].radius = 0.6f;
    const RenderQueue q = s.Build();
    // Red and plain share one batch. The dotted body has the same mesh but another texture, and
    // the big hat makes another mesh, so each of those draws alone.
    ASSERT_EQ(q.viewBatches().size(), 3u);
    // The test looks for the batch of two by its size, not its index, so it does not depend on the
    // order of the batches.
    int shared = 0;
    for (const DrawBatch& b : q.viewBatches()) {
        EXPECT_EQ(b.bones, 3) << "one record per part";
        if (b.instances == 2) ++shared;
    }
    EXPECT_EQ(shared, 1) << "the red and the plain body draw together";
    // Four bodies with three parts each give 12 records, whether or not a body shares its draw.
    EXPECT_EQ(q.records().size(), 4u * 3u);
}

TEST(RenderBatches, RecordsCarryEachInstancesPoseAndColour) {
    Scene s;
    // The far box is made first, so finding the red one at the head of the batch shows that
    // distance from the eye, here the origin, sets the order and not creation.
    s.Box("Far", {0, 0, 30}, s.plain);
    MeshRenderer* near = s.Box("Near", {2, 1, 10}, s.red);
    near->transform().SetLocalScale({2, 2, 2});
    s.Body("Body", {0, 0, 20}, s.red);
    const RenderQueue q = s.Build();
    const DrawBatch* boxes = nullptr;
    const DrawBatch* bodies = nullptr;
    // The conditional picks which pointer to assign: one bone means the boxes, more means the
    // body. Both point into the queue's own batches, so they hold only while q is alive and not
    // rebuilt.
    for (const DrawBatch& b : q.viewBatches()) (b.bones == 1 ? boxes : bodies) = &b;
    ASSERT_NE(boxes, nullptr);
    ASSERT_NE(bodies, nullptr);
    ASSERT_EQ(boxes->instances, 2);
    // Nearest first: the red box leads its batch.
    const InstanceRecord& first = q.records()[static_cast<size_t>(boxes->firstRecord)];
    EXPECT_EQ(first.color, Vector4(1, 0, 0, 1));
    // The record keeps the pose as rows, with the translation in each row's w, whereas a glm
    // matrix holds it in column 3.
    EXPECT_EQ(Vector3(first.model[0].w, first.model[1].w, first.model[2].w), Vector3(2, 1, 10));
    EXPECT_FLOAT_EQ(first.model[0].x, 2.0f) << "the scale is in the pose";
    // Normals take the inverse of the scale, 1 / 2 = 0.5, so that they stay at right angles to a
    // surface stretched unevenly.
    EXPECT_FLOAT_EQ(first.normal[0].x, 0.5f) << "normals undo the scale";
    EXPECT_EQ(first.uvTransform, Vector4(1, 1, 0, 0));
    // The body's palette: one pose per part, in part order (the head 0.9 above).
    const InstanceRecord& head = q.records()[static_cast<size_t>(bodies->firstRecord + 1)];
    EXPECT_NEAR(head.model[1].w, 0.9f, 1e-5f);
    EXPECT_EQ(head.color, Vector4(1, 0, 0, 1));
}

TEST(RenderBatches, ABodyMeshTagsEveryVertexWithItsPart) {
    Scene s;
    SkinnedMeshRenderer* body = s.Body("Body", {0, 0, 10}, s.plain);
    // A fourth part goes at the end, so the first three keep the tags 0 to 2.
    body->parts.push_back(SkinnedPart{});
    body->parts.back().shape = MeshShape::Custom;  // draws nothing, keeps its palette slot
    const MeshData mesh = body->BodyMesh();
    ASSERT_EQ(mesh.bones.size(), mesh.positions.size());
    EXPECT_EQ(mesh.bones.front(), 0.0f);
    // The last tag is 2 and not 3, because the custom part in slot 3 adds no vertices.
    EXPECT_EQ(mesh.bones.back(), 2.0f);
    const size_t parts = 3;
    size_t expected = 0;
    for (size_t i = 0; i < parts; ++i) {
        const SkinnedPart& p = body->parts[i];
        // The body's mesh must hold exactly the triangles of its three drawn parts, so the
        // expected index count is the sum of theirs built one at a time.
        expected +=
            Meshes::Procedural(p.shape, ShapeSize{p.size, p.radius, p.height}).indices.size();
    }
    EXPECT_EQ(mesh.indices.size(), expected);
    const uint64_t key = body->BodyKey();
    body->parts[0].offset = {0, 5, 0};
    EXPECT_EQ(body->BodyKey(), key) << "where parts sit is in the palette, not the mesh";
    // The moved offset stays in place, but it has just been shown to leave the key alone, so the
    // radius going from 0.4 to 0.5 is what changes it.
    body->parts[0].radius = 0.5f;
    EXPECT_NE(body->BodyKey(), key);
}

// ---------------------------------------------------------------------------------------
// Bodies drawn between two steps

// Follows the steps as the window does: before each step (the window's slot) and after it
// (the game's slot).
class BeforeSteps : public EngineModule {
public:
    // Keeps references and owns neither object, so the world and the poses must exist before the
    // module is made.
    BeforeSteps(PhysicsWorld& w, DrawInterpolation& p) : world(w), poses(p) {}
    void OnFixedStep(float) override { poses.BeforeStep(world.bodies()); }
    PhysicsWorld& world;
    DrawInterpolation& poses;
};
// Derives only to share the constructor and the two references. Its override replaces the base's
// hook, so this module never records a pose before the step.
class AfterSteps : public BeforeSteps {
public:
    using BeforeSteps::BeforeSteps;
    void OnFixedStep(float) override { poses.AfterStep(world.bodies()); }
};

struct Moving {
    Engine engine;
    DrawInterpolation poses;
    PhysicsWorld* world = nullptr;
    Rigidbody* body = nullptr;
    GameObject* child = nullptr;

    Moving() {
        // The world comes first because both modules below are built with a reference to it.
        world = engine.AddModule(std::make_unique<PhysicsWorld>(engine));
        engine.AddModule(ModuleSlot::Window, std::make_unique<BeforeSteps>(*world, poses));
        engine.AddModule(ModuleSlot::Game, std::make_unique<AfterSteps>(*world, poses));
        GameObject* go = engine.CreateObject("Platform");
        go->AddComponent<BoxCollider>();
        body = go->AddComponent<Rigidbody>();
        // Kinematic, so gravity does not pull the platform and MovePosition alone decides where
        // each step leaves it.
        body->isKinematic = true;
        child = engine.CreateObject("Rail", go);
        child->transform().SetLocalPosition({0, 1, 0});
    }
    // One step that carries the platform to x.
    void StepTo(float x) {
        // This only sets the target; the body gets there in the step run by the frame below, which
        // lasts one fixed step.
        body->MovePosition({x, 0, 0});
        engine.Frame(engine.clock().fixedDeltaTime);
    }
};

TEST(DrawBetweenSteps, AMovingBodyAndWhatRidesOnItDrawPartWayBetweenItsSteps) {
    Moving m;
    // Two steps give the two poses to draw between: x = 0 for the step before and x = 1 for the
    // last one.
    m.StepTo(0.0f);
    m.StepTo(1.0f);
    ASSERT_NEAR(m.body->transform().position().x, 1.0f, 1e-5f);
    struct Case {
        const char* name;
        float alpha;
        float drawnX;
    };
    const Case cases[] = {
        {"just after a step it draws at the step before", 0.0f, 0.0f},
        {"half a step on it draws half way", 0.5f, 0.5f},
        {"a whole step on it draws at the last step", 1.0f, 1.0f},
        {"alpha past 1 draws no further than the last step", 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Prepare fixes the blend for one alpha, so it has to run again before Correction is asked
        // about the next.
        m.poses.Prepare(m.world->bodies(), c.alpha);
        glm::mat4 corr(1.0f);
        ASSERT_TRUE(m.poses.Correction(m.child->transform(), corr)) << c.name;
        // The correction is a world-space matrix and goes on the left of the object's own. At
        // alpha 0.5 it shifts by -0.5, taking the rail from x = 1 to 0.5. The rail has no body of
        // its own and gets the correction of the platform it rides on.
        const Vector3 drawn = Vector3(corr * m.child->transform().localToWorldMatrix()[3]);
        EXPECT_NEAR(drawn.x, c.drawnX, 1e-5f) << c.name;
        EXPECT_NEAR(drawn.y, 1.0f, 1e-5f) << c.name;
    }
    EXPECT_NEAR(m.body->transform().position().x, 1.0f, 1e-6f) << "drawing moves nothing";
}

TEST(DrawBetweenSteps, BodiesAtRestOrMovedByHandDrawWhereTheyAre) {
    struct Case {
        const char* name;
        void (*between)(Moving&);
    };
    // In the third case the step itself moves the body, from 5 to 5.5, yet it must not be blended,
    // since the move from 1 to 5 was made by hand. In the last case the body covers 39 units in
    // one step, which is treated as a jump and not as motion to smooth.
    const Case cases[] = {
        {"a body that did not move", [](Moving& m) { m.StepTo(1.0f); }},
        {"a body placed by hand after its step",
         [](Moving& m) {
             m.body->transform().SetPosition({5, 0, 0});
         }},
        {"a body placed by hand before its step",
         [](Moving& m) {
             m.body->transform().SetPosition({5, 0, 0});
             m.StepTo(5.5f);
         }},
        {"a body that jumped further than any step moves", [](Moving& m) { m.StepTo(40.0f); }},
    };
    for (const Case& c : cases) {
        Moving m;
        m.StepTo(0.0f);
        m.StepTo(1.0f);
        c.between(m);
        // Half way, where a body that was being blended would clearly be drawn away from its
        // transform.
        m.poses.Prepare(m.world->bodies(), 0.5f);
        glm::mat4 corr(1.0f);
        // False means there is nothing to correct: the object is drawn at its transform as it
        // stands.
        EXPECT_FALSE(m.poses.Correction(m.child->transform(), corr)) << c.name;
    }
}

// Slides along x at a constant speed through the physics world, as a moving obstacle does.
class Slider : public Component {
public:
    // Must be set before the first step, because FixedUpdate uses it without a check.
    Rigidbody* body = nullptr;
    float speed = 3.0f;
    void FixedUpdate() override {
        // Each target is measured from where the last step left the body: at speed 3 and 0.02 s a
        // step, it moves 0.06 at a time.
        body->MovePosition(body->transform().position() + Vector3(speed * Time::DeltaTime(), 0, 0));
    }
};

TEST(DrawBetweenSteps, AnObstacleSlidingAtOneSpeedMovesEvenlyFromFrameToFrame) {
    Moving m;
    auto* slider = m.body->gameObject().AddComponent<Slider>();
    slider->body = m.body;
    // 60 frames a second against 50 steps: a frame holds no step, or one, or now and then two.
    const float frame = 1.0f / 60.0f;
    std::vector<float> stepX, drawnX;
    for (int i = 0; i < 120; ++i) {
        m.engine.Frame(frame);
        // The fraction is read after the frame has run its steps, so it matches the step poses
        // just recorded.
        m.poses.Prepare(m.world->bodies(), DrawInterpolation::StepFraction(m.engine));
        glm::mat4 corr(1.0f);
        const float x = m.body->transform().position().x;
        stepX.push_back(x);
        // Adding the correction's translation to x is enough because the platform never turns,
        // which leaves the correction a pure shift. Without a correction the body is drawn at its
        // step pose.
        drawnX.push_back(m.poses.Correction(m.body->transform(), corr) ? Vector3(corr[3]).x + x
                                                                       : x);
    }
    // After the first steps, every frame's drawn move is speed * frame; the step poses are
    // not (that unevenness is the stutter).
    const float even = slider->speed * frame;
    float worstStep = 0.0f, worstDrawn = 0.0f;
    // The first frames are skipped because there are not yet two steps of steady motion to draw
    // between.
    for (size_t i = 10; i < drawnX.size(); ++i) {
        // An even frame moves 3 / 60 = 0.05. A frame without a step moves the step pose by 0,
        // which is off by the full 0.05 and well over the 0.025 asked for below. The drawn pose
        // may be off by less than 0.0005.
        worstStep = std::max(worstStep, std::fabs((stepX[i] - stepX[i - 1]) - even));
        worstDrawn = std::max(worstDrawn, std::fabs((drawnX[i] - drawnX[i - 1]) - even));
    }
    EXPECT_GT(worstStep, even * 0.5f) << "the step poses hop unevenly";
    EXPECT_LT(worstDrawn, even * 0.01f) << "what is drawn moves the same every frame";
}

}  // namespace
