#pragma once
// What the level bots share: a navigation agent used as a path planner, the character's
// controller, and one frame cycle. The bot picks a target point, asks the agent for a path to
// it, and every frame hands the controller a direction toward the path's next corner with
// its jump and dive requests. The character moves by physics; the agent is put back on the
// character every frame.

#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class NavMeshAgent;
class PlayerController;

class NavBot : public Component {
public:
    // The path planner: the first agent on the bot's object or its children.
    NavMeshAgent* agent = nullptr;
    // Jump request handed to the controller every frame; set by pulses.
    bool jump = false;
    // Dive request handed to the controller every frame; set by the dive cue volume.
    bool dive = false;
    // Reach distance, world units, > 0.
    float MaxNodeDistance = 2.0f;

    // The jump pulse: jump on, 0.2 s of game time, jump off. Overlapping pulses are not
    // merged; the first to end clears the request.
    Routine TakeJump();

    PlayerController* controller() const { return player; }
    const Vector3& moveDirection() const { return MoveDirection; }

protected:
    PlayerController* player = nullptr;
    Vector3 MoveDirection{0.0f};

    // Start: finds the agent (own rotation update off, position update on) and the
    // controller. False, with a log line, when either is missing.
    bool FindParts();

    // The steering half of the frame, from the path read to the controller call, toward
    // `destination`. `meshTest`: read the path only while the agent is on the mesh (else keep
    // last frame's direction). `offMeshJump`: start a jump pulse on every frame on a link.
    void Steer(const Vector3& destination, bool meshTest, bool offMeshJump);

    // Re-seats the agent on the character: disabled, moved to the bot, enabled again; the
    // path is dropped unless `keepPath`.
    void Reseat(bool resetPath);

    // Set once a broken route was reported; the bot stops steering.
    bool m_broken = false;
    void Broken(const char* what);

    // The next corner is one the bot already stands past: its path runs back to it, within the
    // agent's radius, and on the other way from there. It steers at the corner after it until
    // the path's next corner is another.
    bool PassedCorner(const Vector3& position, std::span<const Vector3> corners);
    bool m_passing = false;
    Vector3 m_passed{0.0f};
};

// Registers the shared fields on a bot type's table (spelled out: this header does not
// include the reflection macros). The agent is found at start and the requests are set by
// pulses and cue volumes, so only the reach is authored.
template <class T, class Builder>
void RegisterNavBotFields(Builder& t) {
    t.State("agent", &NavBot::agent);
    t.State("jump", &NavBot::jump);
    t.State("dive", &NavBot::dive);
    t.Field("MaxNodeDistance", &NavBot::MaxNodeDistance);
}
