// Joints: a pivot that holds, limits that hold, and a joint that only acts while one of
// its bodies is dynamic.

#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"

namespace {

// A 1 m arm hanging from a kinematic anchor at y = 3, its joint at the top end.
struct Arm {
    GameObject* anchor;
    GameObject* arm;
    Rigidbody* anchorBody;
    Rigidbody* armBody;
    CharacterJoint* joint;
};

class JointTest : public PhysicsTest {
protected:
    Arm MakeArm(JointKind kind) {
        Arm a;
        a.anchor = Make("Anchor", Vector3(0, 3, 0));
        Box(a.anchor, Vector3(0.2f));
        a.anchorBody = Body(a.anchor, 1.0f, true);
        a.arm = Make("Arm", Vector3(0, 3, 0));
        Box(a.arm, Vector3(0.1f, 1.0f, 0.1f))->center = Vector3(0, -0.5f, 0);
        a.armBody = Body(a.arm, 1.0f, true);
        a.joint = a.arm->AddComponent<CharacterJoint>();
        a.joint->connectedBody = a.anchorBody;
        a.joint->kind = kind;
        a.joint->axis = Vector3(0, -1, 0);
        a.joint->swingAxis = Vector3(0, 0, 1);
        return a;
    }
    // Angle of the arm from hanging straight down, degrees.
    static float Tilt(const Arm& a) {
        const Vector3 down = a.arm->transform().rotation() * Vector3(0, -1, 0);
        return Math::Angle(down, Vector3(0, -1, 0));
    }
};

}  // namespace

TEST_F(JointTest, ActsOnlyWhileABodyIsDynamic) {
    Arm a = MakeArm(JointKind::ConeTwist);
    Step(3);
    EXPECT_FALSE(a.joint->active());
    a.armBody->SetKinematic(false);
    Step(1);
    EXPECT_TRUE(a.joint->active());
    a.armBody->SetKinematic(true);
    Step(1);
    EXPECT_FALSE(a.joint->active());
}

struct LimitCase {
    const char* name;
    JointKind kind;
    // The push, and the largest tilt the limits allow that way, degrees.
    Vector3 push;
    float allowed;
};

class JointLimits : public JointTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimits, PivotAndLimitsHoldUnderAHardPush) {
    const LimitCase& c = GetParam();
    Arm a = MakeArm(c.kind);
    a.joint->swing1Limit = 30.0f;
    a.joint->swing2Limit = 30.0f;
    a.joint->twistLimit = 10.0f;
    // A hinge about x: the arm swings in the y-z plane, 0..60 degrees one way only.
    a.joint->axis = Vector3(1, 0, 0);
    a.joint->swingAxis = Vector3(0, -1, 0);
    if (c.kind == JointKind::ConeTwist) a.joint->axis = Vector3(0, -1, 0);
    if (c.kind == JointKind::ConeTwist) a.joint->swingAxis = Vector3(0, 0, 1);
    a.joint->lowLimit = -60.0f;
    a.joint->highLimit = 0.0f;
    Step(1);
    a.armBody->SetKinematic(false);
    Step(1);
    a.armBody->AddForceAtPosition(c.push, a.arm->transform().TransformPoint(Vector3(0, -1, 0)),
                                  ForceMode::Impulse);
    float most = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Step();
        most = std::max(most, Tilt(a));
        // The top end stays on the anchor.
        EXPECT_LT(Math::Distance(a.arm->transform().position(), Vector3(0, 3, 0)), 0.05f) << i;
    }
    EXPECT_LT(most, c.allowed + 6.0f);
    EXPECT_GT(most, c.allowed * 0.5f) << "the push should have swung it";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, JointLimits,
    ::testing::Values(LimitCase{"ConeForward", JointKind::ConeTwist, Vector3(0, 0, 3), 30.0f},
                      LimitCase{"ConeSideways", JointKind::ConeTwist, Vector3(3, 0, 0), 30.0f},
                      LimitCase{"HingeForward", JointKind::Hinge, Vector3(0, 0, 3), 60.0f},
                      LimitCase{"HingeBackward", JointKind::Hinge, Vector3(0, 0, -3), 0.0f},
                      LimitCase{"FixedHolds", JointKind::Fixed, Vector3(0, 0, 3), 0.0f}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });
