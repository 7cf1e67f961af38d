/*
 * Steers a football bot by choosing a ball or its home spot, planning a path there and turning the
 * next corner into a move direction. Each Update picks the target, hands the controller the
 * direction and the jump and dive requests left from earlier, and only then lets Think work out
 * new ones, so a decision reaches the character a frame later. Kicks push the ball directly, while
 * the pulses they start only make the character act the move. Start has to run before the bot can
 * act, since it makes the home marker and finds the agent and controller.
 */
#include "bots/BallAi.h"

#include <span>

#include "bots/BallKicks.h"
#include "character/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BallAi) {
    WOBBLE_STATE(agent);
    WOBBLE_FIELD(ball);
    WOBBLE_FIELD(goal);
    WOBBLE_FIELD(dis);
    WOBBLE_FIELD(angle);
    WOBBLE_FIELD(Force);
    WOBBLE_STATE(jump);
    WOBBLE_STATE(dive);
    WOBBLE_STATE(balltogoal);
    WOBBLE_FIELD(ClosestDistance);
    WOBBLE_FIELD(FootBallLayer);
    WOBBLE_STATE(closeball);
    WOBBLE_METHOD(Reset);
}

namespace {
constexpr int kHome = 2;
// Length of a kick pulse, seconds of game time.
constexpr float kPulseSeconds = 0.2f;
}  // namespace

void BallAi::Start() {
    // The home marker never moves: it keeps the spot and the facing the bot started with.
    if (ball.size() < 3) ball.resize(3, nullptr);
    GameObject* home = Engine::Current().CreateObject(gameObject().name() + "Home");
    home->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    ball[kHome] = &home->transform();
    agent = GetComponentInChildren<NavMeshAgent>(true);
    if (agent) {
        agent->updatePosition = true;
        agent->updateRotation = false;
    }
    player = GetComponent<PlayerController>();
    // Random offsets to speed and agent radius make bots with equal settings run and plan
    // differently.
    if (player) player->Speed += Random::Range(-1.0f, 1.0f);
    if (agent) agent->radius += Random::Range(-0.1f, 0.2f);
}

// Grows the list itself, so a ball may be handed over before or after Start. The home index is
// refused, which keeps the marker out of the caller's reach.
void BallAi::SetBall(int index, Transform* t) {
    if (index < 0 || index >= kHome) return;
    if (ball.size() < 3) ball.resize(3, nullptr);
    ball[static_cast<size_t>(index)] = t;
}

// Empties the slot but keeps the list's length, so the other indices stay valid; Think then idles
// the bot until the slot is filled again.
void BallAi::ForgetBall(const Transform* t) {
    for (Transform*& entry : ball)
        if (entry == t) entry = nullptr;
}

Transform* BallAi::Entry(int i) const {
    return i >= 0 && static_cast<size_t>(i) < ball.size() ? ball[static_cast<size_t>(i)] : nullptr;
}

// With ClosestDistance 20, distances of 12 and 15 choose ball 0, 30 and 15 choose ball 1, and 30
// and 25 choose home. Equal distances fall to the second test, so ball 0 loses a tie. If an entry
// is missing, the last choice stands.
void BallAi::Getball() {
    const Transform* home = Entry(kHome);
    const Transform* b0 = Entry(0);
    const Transform* b1 = Entry(1);
    if (!home || !b0 || !b1) return;
    const float d0 = Math::Distance(home->position(), b0->position());
    const float d1 = Math::Distance(home->position(), b1->position());
    if (d0 < d1)
        closeball = 0;
    else if (d1 < ClosestDistance)
        closeball = 1;
    else
        closeball = kHome;
}

void BallAi::Update() {
    if (!player) return;
    Getball();
    player->AIControl(MoveDirection, jump, dive);
    // An idle bot must drop its old direction, or the next AIControl call would keep it running.
    if (!Think()) MoveDirection = Vector3(0.0f);
}

bool BallAi::Think() {
    if (!player->CanInput || (!player->AI && !m_piloting) || !agent || !agent->enabled() ||
        !agent->isOnNavMesh())
        return false;
    // Both balls must be in play; a match that lost one leaves its bots standing.
    const Transform* target = Entry(closeball);
    if (!target || !Entry(0) || !Entry(1) || !Entry(kHome) || !goal) return false;

    const Transform& self = transform();
    balltogoal = goal->position() - target->position();
    // Stopping behind the ball puts it between bot and goal: with the ball at z 0 and the goal at
    // z 10, the destination is z -1. The home marker gets the same one-unit offset.
    agent->SetDestination(target->position() - Math::Normalize(balltogoal));

    const bool chasing = closeball != kHome;
    if (chasing && Math::Angle(balltogoal, self.forward()) < angle) {
        if (Rigidbody* hit = BallKicks::FootProbe(self, dis, FootBallLayer)) {
            BallKicks::FootKick(*hit, self, Force);
            StartRoutine(TakeDive());
        }
    }

    // Still on the way, the bot heads for the path's second corner; once within the stopping
    // distance it stands, and heads the ball or turns to its home facing.
    if (agent->remainingDistance() > agent->stoppingDistance) {
        const std::span<const Vector3> corners = agent->corners();
        // No path to follow yet: keep last frame's direction.
        if (corners.size() < 2) return true;
        MoveDirection = corners[1] - self.position();
    } else {
        if (chasing) {
            if (Rigidbody* hit = BallKicks::HeadProbe(self, dis, FootBallLayer)) {
                BallKicks::HeadKick(*hit, self, Force);
                StartRoutine(TakeJump());
            }
        } else {
            player->currentYRotation = Math::Heading(Entry(kHome)->forward());
        }
        MoveDirection = Vector3(0.0f);
    }
    MoveDirection = Math::Normalize(MoveDirection);
    // An agent on a child object is put back on the character after each plan, so the next path
    // starts where physics has really taken the body.
    if (&agent->transform() != &self)
        agent->transform().SetPositionAndRotation(self.position(), self.rotation());
    return true;
}

// The agent is off while it is moved and comes back on at the new spot, so it takes its place on
// the mesh afresh.
void BallAi::Reset(int /*i*/) {
    if (!agent) return;
    agent->SetEnabled(false);
    // On the bot's own object the agent already is where the character is.
    if (&agent->transform() != &transform())
        agent->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    agent->SetEnabled(true);
}

// The flag is shared by all running pulses: with one started at 0.00 s and another at 0.15 s, it
// drops at 0.20 s.
Routine BallAi::TakeDive() {
    dive = true;
    co_await WaitForSeconds(kPulseSeconds);
    dive = false;
}

Routine BallAi::TakeJump() {
    jump = true;
    co_await WaitForSeconds(kPulseSeconds);
    jump = false;
}
