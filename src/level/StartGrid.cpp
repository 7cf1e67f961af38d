#include "level/StartGrid.h"

#include <algorithm>

#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(StartGrid) {}

namespace {

// Moves a character to a spot of the grid, facing the way the spot faces. An active
// character is switched off for the move, so its body and its navigation agent come back
// seated where it now stands, as if the scene had placed it there.
void PlaceOn(PlayerController& who, const Vector3& position, const Quaternion& rotation) {
    GameObject& go = who.gameObject();
    const bool wasActive = go.activeSelf();
    if (wasActive) go.SetActive(false);
    go.transform().SetPositionAndRotation(position, rotation);
    who.currentYRotation = Math::Heading(rotation);
    if (wasActive) go.SetActive(true);
}

}  // namespace

namespace {

// An integer in [lo, hi) from `g`, drawn as Random::Range draws.
int RangeOf(Rng& g, int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(
        lo + static_cast<int64_t>((static_cast<uint64_t>(g.NextU32()) * span) >> 32u));
}

}  // namespace

void StartGrid::Draw(const std::vector<PlayerController*>& players, PlayerController* player,
                     int letIn, CameraControl* camera, std::vector<PlayerController*>& chosen) {
    chosen.clear();
    m_playerSpot = -1;
    // The start is drawn from the level's seeded generator as it stands at the start, but on
    // a generator of its own made from it: the level's own draws (skins, bot habits, every
    // draw in play) come out as they would without a drawn start, so a seed's race differs
    // only by who stands where.
    Rng level = Engine::Current().rng();
    const uint64_t hi = level.NextU32(), lo = level.NextU32();
    Rng draw((hi << 32u | lo) ^ 0x9E3779B97F4A7C15ull);
    std::vector<PlayerController*> bots;
    bots.reserve(players.size());
    for (PlayerController* pc : players)
        if (pc && pc != player) bots.push_back(pc);

    // A partial shuffle: the first `count` entries end up a uniform draw of the bots.
    const int n = static_cast<int>(bots.size());
    // Everyone in (a level of its own mechanics, or a field as large as the scene's) draws
    // nothing.
    if (letIn < 0 || letIn >= n) chosen = bots;
    const int count = letIn < 0 || letIn >= n ? 0 : letIn;
    for (int k = 0; k < count; ++k) {
        const int j = RangeOf(draw, k, n);
        std::swap(bots[static_cast<size_t>(k)], bots[static_cast<size_t>(j)]);
        chosen.push_back(bots[static_cast<size_t>(k)]);
    }

    if (!player) return;
    const auto own = std::find(players.begin(), players.end(), player);
    if (own == players.end()) return;
    const int spot = RangeOf(draw, 0, static_cast<int>(players.size()));
    m_playerSpot = spot;
    PlayerController* owner = players[static_cast<size_t>(spot)];
    if (owner != player) {
        Transform& from = player->transform();
        Transform& to = owner->transform();
        const Vector3 playerPos = from.position();
        const Quaternion playerRot = from.rotation();
        PlaceOn(*player, to.position(), to.rotation());
        // A bot that takes part and stood there takes the player's authored spot; one left
        // out keeps its own, as it is not in the level.
        if (std::find(chosen.begin(), chosen.end(), owner) != chosen.end())
            PlaceOn(*owner, playerPos, playerRot);
        if (camera) {
            // As a respawn does: the follow camera starts behind the player's new heading.
            camera->x = 0.0f;
            camera->Xaxis = player->currentYRotation;
        }
    }
}
