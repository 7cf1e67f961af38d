#pragma once
// Records every level a run plays, one record per character: whether and when it finished,
// how often it was put back on the course, and how long it made no progress along its route.
// The headless runner copies the records into the report; balancing tests and benchmarks read
// them directly.
//
// What the level tells (its start, the start of play, arrivals, respawns, eliminations, tiles
// that gave way, solid doors that threw a character back, the decision) comes through
// LevelObserver; the recorder must be made the observer (or be told by the one that is). Only
// progress along the route has no event: it is sampled once a frame, after Update. It
// allocates only when a level starts.

#include <string>
#include <vector>

#include "level/LevelObserver.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class FootBallTouch;
class Rigidbody;
class GameManager;
class GameObject;
class PlayerController;
class WaypointManager;

// No progress along its route for this long, seconds, counts a character as stuck.
inline constexpr double kStuckSeconds = 5.0;

struct CharacterRecord {
    std::string name;
    bool bot = false;
    bool finished = false;
    // Game seconds from the start of play to the arrival; 0 when not finished.
    double finish_time = 0.0;
    int respawns = 0;
    // Times a solid door of the door dash threw it back during play.
    int door_bounces = 0;
    // Taken out of the level for good by an elimination volume, or counted out by a survival
    // level's counted volume (its drop), and when: game seconds from the start of play (0
    // before it).
    bool eliminated = false;
    double eliminated_at = 0.0;
    // Game seconds in spells of kStuckSeconds or more without progress, and the longest one.
    double stuck_seconds = 0.0;
    double longest_stuck = 0.0;
};

// A football's way through a match, sampled once a frame during play.
struct BallRecord {
    // The lowest height of its centre, and the farthest it went from the world's origin
    // along x and along z (either way), world units.
    double lowest = 0.0;
    double farthest_x = 0.0;
    double farthest_z = 0.0;
    // The longest spell it stayed within kBallStillRadius of one spot, game seconds.
    double longest_still = 0.0;
    // Where that spell began.
    Vector3 still_at{0.0f};
    // The fastest its body went at a sample, world units a second.
    double fastest = 0.0;
};

// A ball that moves less than this from where a spell began stays still, world units.
inline constexpr float kBallStillRadius = 1.0f;

struct LevelRecord {
    std::string scene;
    std::vector<CharacterRecord> characters;
    // Game seconds of play the level saw.
    double play_seconds = 0.0;
    // Floor tiles that gave way (hexagon tiles removed, fake tiles dropped), from the level's
    // start to its unload.
    int tiles_removed = 0;
    // The footballs of a match (none on other levels).
    std::vector<BallRecord> balls;
};

class RaceRecorder : public EngineModule, public LevelObserver {
public:
    explicit RaceRecorder(Engine& engine);

    void LevelStarted(const GameManager& level) override;
    void PlayStarted(const GameManager& level) override;
    void Arrived(const GameManager& level, const GameObject& who, bool player) override;
    void Decided(const GameManager& level, bool won) override;
    void Respawned(const GameObject& who, int checkPoint) override;
    void Eliminated(const GameObject& who) override;
    void TileRemoved(const GameObject& tile) override;
    void DoorBounced(const GameObject& who) override;

    // Samples route progress of every character still in play.
    void OnLateUpdate(float dt) override;
    void OnSceneUnloading() override;

    // Every level seen so far, in order; the last one may still be playing.
    const std::vector<LevelRecord>& levels() const { return m_levels; }
    // Forgets every level, between the runs of a soak (outside a level).
    void ForgetLevels();
    // The current level's race is over: play started and it was decided or every character
    // finished or left.
    bool raceDone() const;

    // The engine's recorder, or null.
    static RaceRecorder* Of(const Engine& engine);

private:
    struct Tracked {
        PlayerController* pc = nullptr;
        const WaypointManager* route = nullptr;
        // Finished or eliminated: nothing more is recorded.
        bool out = false;
        // A respawn was told since the last sample; the sample counts it.
        bool respawned = false;
        // Found on its route at least once.
        bool placed = false;
        // Route progress: where the last progress was counted, the current segment, and the
        // game seconds since.
        float progressMark = 0.0f;
        int segment = 0;
        double sinceProgress = 0.0;
        // Spells of kStuckSeconds or more that have ended: their sum and the longest.
        double closedStuck = 0.0;
        double closedLongest = 0.0;
    };

    // The tracked character whose object is `who`, or null (not in this level's race).
    Tracked* Find(const GameObject& who);
    CharacterRecord& RecordOf(const Tracked& t);
    void Sample(Tracked& t, CharacterRecord& rec, float dt);
    void CloseSpell(Tracked& t, CharacterRecord& rec);
    static void Show(const Tracked& t, CharacterRecord& rec);
    // Distance along the route to the character's place on it, near its last place unless
    // `wholeRoute`.
    float RouteDistance(Tracked& t, const Vector3& p, bool wholeRoute) const;
    const WaypointManager* RouteOf(const PlayerController& pc) const;
    // Game time of the current frame, seconds; the same inside a physics step, so an event
    // and the frame's sample agree on when it happened.
    double FrameTime() const { return m_engine.clock().time; }

    Engine& m_engine;
    std::vector<LevelRecord> m_levels;
    // One per character of the current level, in the order of its record.
    std::vector<Tracked> m_tracked;
    struct TrackedBall {
        const FootBallTouch* ball = nullptr;
        Vector3 anchor{0.0f};
        const Rigidbody* body = nullptr;
        double still = 0.0;
    };
    // The footballs in play, found when play starts.
    std::vector<TrackedBall> m_balls;
    void SampleBalls(float dt);
    const GameManager* m_manager = nullptr;
    bool m_started = false;
    bool m_decided = false;
    // Frame time when play started, seconds.
    double m_playStart = 0.0;
};

// Adds a recorder to an engine, after the game's modules so it samples each frame after
// Update. It listens once it is the level's observer (LevelEvents::SetObserver).
RaceRecorder* AddRaceRecorder(Engine& engine);
