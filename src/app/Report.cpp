#include "app/Report.h"

#include <algorithm>
#include <cstdio>

namespace {

double PerFrame(uint64_t allocations, long long frames) {
    return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// Each level entry gains its characters; a report without level entries gets one per level
// the run played.
void AddCharacters(nlohmann::ordered_json& j, const std::vector<LevelRecord>& levels) {
    if (levels.empty()) return;
    nlohmann::ordered_json& entries = j["levels"];
    if (!entries.is_array()) entries = nlohmann::ordered_json::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i >= entries.size()) entries.push_back({{"scene", levels[i].scene}});
        nlohmann::ordered_json characters = nlohmann::ordered_json::array();
        for (const CharacterRecord& c : levels[i].characters)
            characters.push_back(
                {{"name", c.name},
                 {"bot", c.bot},
                 {"finished", c.finished},
                 {"finish_time", c.finish_time},
                 // Seconds of play when it dropped out; null for a character that did not.
                 {"eliminated_at", c.eliminated ? nlohmann::ordered_json(c.eliminated_at)
                                                : nlohmann::ordered_json(nullptr)},
                 {"respawns", c.respawns},
                 {"door_bounces", c.door_bounces},
                 {"stuck_seconds", c.stuck_seconds},
                 {"longest_stuck", c.longest_stuck}});
        entries[i]["characters"] = std::move(characters);
        entries[i]["tiles_removed"] = levels[i].tiles_removed;
        if (!levels[i].balls.empty()) {
            nlohmann::ordered_json balls = nlohmann::ordered_json::array();
            for (const BallRecord& b : levels[i].balls)
                balls.push_back({{"lowest", b.lowest},
                                 {"farthest_x", b.farthest_x},
                                 {"farthest_z", b.farthest_z},
                                 {"longest_still", b.longest_still},
                                 {"fastest", b.fastest},
                                 {"still_at", {b.still_at.x, b.still_at.y, b.still_at.z}}});
            entries[i]["balls"] = std::move(balls);
        }
    }
}

}  // namespace

std::string HashText(uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

nlohmann::ordered_json ReportJson(const RunOptions& options, const RunResult& r) {
    nlohmann::ordered_json j;
    j["scene"] = {
        {"requested", options.scene}, {"path", r.scenePath}, {"build_index", r.buildIndex}};
    j["seed"] = options.seed;
    j["dt"] = options.dt;
    j["seconds"] = options.seconds;
    j["frames"] = r.frames;
    j["fixed_steps"] = r.fixedSteps;
    j["sim_seconds"] = r.simSeconds;
    j["wall_seconds"] = r.wallSeconds;
    j["heap_allocations"] = {
        {"total", r.heapTotal},
        {"scene_load", r.heapLoad},
        {"last_half", r.heapLastHalf},
        {"last_half_frames", r.lastHalfFrames},
        {"per_frame_last_half", PerFrame(r.heapLastHalf, r.lastHalfFrames)},
        {"steady", r.heapSteady},
        {"steady_frames", r.steadyFrames},
        {"per_frame_steady", PerFrame(r.heapSteady, r.steadyFrames)},
    };
    if (r.measured.asked)
        j["measured"] = {{"from_frame", r.measured.fromFrame},
                         {"frames", r.measured.frames},
                         {"fixed_steps", r.measured.fixedSteps},
                         {"heap_allocations", r.measured.heap},
                         {"wall_seconds", r.measured.wallSeconds},
                         {"characters", r.measured.characters},
                         {"characters_at_end", r.measured.charactersAtEnd}};
    j["state_hash"] = HashText(r.stateHash);
    j["scene_loads"] = r.sceneLoads;
    j["objects"] = r.objects;
    j["navigation"] = {
        {"baked", r.navBaked}, {"tiles", r.navTiles}, {"bake_wall_seconds", r.navBakeWallSeconds}};
    j["levels"] = nlohmann::ordered_json::array();
    for (const LevelPlayed& l : r.levels) {
        nlohmann::ordered_json arrivals = nlohmann::ordered_json::array();
        for (const LevelArrival& a : l.arrivals)
            arrivals.push_back({{"name", a.name}, {"time", a.time}, {"player", a.player}});
        j["levels"].push_back({{"build_index", l.buildIndex},
                               {"type", l.type},
                               {"result", l.result},
                               {"reach", l.reach},
                               {"quota", l.quota},
                               {"players", l.players},
                               {"arrivals", std::move(arrivals)}});
        if (l.football) {
            nlohmann::ordered_json goals = nlohmann::ordered_json::array();
            for (const LevelGoal& g : l.goals)
                goals.push_back({{"time", g.time},
                                 {"team", g.team},
                                 {"by", g.by.empty() ? nlohmann::ordered_json(nullptr)
                                                     : nlohmann::ordered_json(g.by)}});
            j["levels"].back()["score"] = {{"red", l.red}, {"blue", l.blue}};
            j["levels"].back()["goals"] = std::move(goals);
        }
    }
    j["run"] = {{"result", r.runResult}, {"levels_won", r.levelsWon}};
    j["progress"] = {{"coins", r.progress.coins},
                     {"crowns", r.progress.crowns},
                     {"selected_skin", r.progress.selectedSkin},
                     {"owned_skins", r.progress.ownedSkins},
                     {"current_level", r.progress.currentLevel},
                     {"player_skin", r.progress.playerSkin}};
    j["ads"] = {{"interstitial_shown", r.ads.interstitialShown},
                {"interstitial_cached", r.ads.interstitialCached},
                {"rewarded_shown", r.ads.rewardedShown},
                {"readiness", r.ads.readiness}};
    j["asset_dir"] = r.assetDir.string();
    j["data_dir"] = r.dataDir.string();
    // The saved progress the run started from: with scene, seed, dt and the build, what the
    // run depends on.
    j["data_dir_state_hash"] = HashText(r.dataStateHash);
    j["log"] = r.log;
    AddCharacters(j, r.levelCharacters);
    if (r.windowed)
        j["window"] = {{"width", r.windowWidth},
                       {"height", r.windowHeight},
                       {"draw_calls_last_frame", r.drawCalls},
                       {"screenshot", options.screenshotPath}};
    return j;
}

std::string ReportSummary(const RunOptions& options, const RunResult& r) {
    char buf[512];
    std::string s;
    std::snprintf(buf, sizeof buf, "scene   %s (build index %d), seed %llu, %lld objects\n",
                  r.scenePath.c_str(), r.buildIndex, static_cast<unsigned long long>(options.seed),
                  r.objects);
    s += buf;
    std::snprintf(buf, sizeof buf,
                  "ran     %lld frames of %.4f s = %.2f s simulated, %lld physics steps, in "
                  "%.3f s wall time (%.0fx real time)\n",
                  r.frames, options.dt, r.simSeconds, r.fixedSteps, r.wallSeconds,
                  r.wallSeconds > 0.0 ? r.simSeconds / r.wallSeconds : 0.0);
    s += buf;
    std::snprintf(buf, sizeof buf,
                  "heap    %llu allocations in all (%llu loading the scene), %.2f per frame "
                  "over the last %lld frames, %llu in %lld frames of steady play\n",
                  static_cast<unsigned long long>(r.heapTotal),
                  static_cast<unsigned long long>(r.heapLoad),
                  PerFrame(r.heapLastHalf, r.lastHalfFrames), r.lastHalfFrames,
                  static_cast<unsigned long long>(r.heapSteady), r.steadyFrames);
    s += buf;
    for (const LevelRecord& level : r.levelCharacters) {
        int finished = 0;
        bool playerFinished = false;
        double stuck = 0.0;
        for (const CharacterRecord& c : level.characters) {
            finished += c.finished;
            if (!c.bot) playerFinished = c.finished;
            stuck = std::max(stuck, c.longest_stuck);
        }
        std::snprintf(buf, sizeof buf,
                      "level   %s: %d of %zu characters finished%s in %.1f s of play, longest "
                      "stuck %.1f s\n",
                      level.scene.c_str(), finished, level.characters.size(),
                      playerFinished ? " (the player among them)" : "", level.play_seconds, stuck);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "state   %s (from saved data %s)\n",
                  HashText(r.stateHash).c_str(), HashText(r.dataStateHash).c_str());
    s += buf;
    if (r.windowed) {
        std::snprintf(buf, sizeof buf, "window  %d x %d pixels, %d draw calls in the last frame\n",
                      r.windowWidth, r.windowHeight, r.drawCalls);
        s += buf;
        if (!options.screenshotPath.empty() && r.screenshotError.empty()) {
            std::snprintf(buf, sizeof buf, "picture %s\n", options.screenshotPath.c_str());
            s += buf;
        }
    }
    return s;
}
