#pragma once
// Physics bodies drawn between their last two steps. The world steps at a fixed rate (50
// a second) while frames come at another (60), so a body drawn at its latest step pose
// moves in uneven hops. This follows every body's pose after each step and, at drawing
// time, gives the correction that carries a body (and everything below it in the
// hierarchy) from its latest step pose to the pose `alpha` of the way from the step before:
// alpha is the frame's leftover fixed-step time over the step length.
//
// Drawing only: nothing here writes a transform, so the game, the physics world and the
// state hash see the step poses. A body its game code placed by hand since its last step
// (a teleport, a turn set in LateUpdate) draws where it is, without correction, and starts
// afresh at its next step.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

class Engine;
class Rigidbody;
class Transform;

class DrawInterpolation {
public:
    // Before a physics step: bodies moved by hand since the last step lose their history.
    void BeforeStep(const std::vector<Rigidbody*>& bodies);
    // After a physics step: every body's new pose; the one before becomes the start.
    void AfterStep(const std::vector<Rigidbody*>& bodies);
    // A new scene: nothing is remembered.
    void Clear();

    // How far the engine's frame has come past its last step, in steps (0..1): the time
    // left over for the next step over the step length.
    static float StepFraction(const Engine& engine);
    // Makes the corrections for a frame drawn `alpha` (0..1) of a step past the last one,
    // for the bodies in the world now.
    void Prepare(const std::vector<Rigidbody*>& bodies, float alpha);
    // The correction of the nearest body at or above `t`: the drawn world matrix is
    // correction * t's world matrix. False (and no change) when that body needs none or
    // there is no body above `t`.
    bool Correction(const Transform& t, glm::mat4& correction) const;
    // Bodies with a correction this frame.
    size_t corrected() const { return m_corrected; }

private:
    struct Record {
        uint64_t serial = 0;
        const Transform* transform = nullptr;
        Vector3 fromPosition{0.0f}, toPosition{0.0f};
        Quaternion fromRotation{1.0f, 0.0f, 0.0f, 0.0f}, toRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The transform's version when the step left it: any other value means game code
        // moved it since.
        uint32_t version = 0;
        bool snap = false;
    };
    Record* Find(uint64_t serial);

    // Sorted by serial.
    std::vector<Record> m_records, m_next;
    // Every body's object this frame, sorted by transform, with its correction (none for a
    // body that draws where it is: a body nearer to a transform hides one further up).
    struct Entry {
        const Transform* transform;
        bool apply;
        glm::mat4 correction;
    };
    std::vector<Entry> m_entries;
    size_t m_corrected = 0;
};
