/*
 * Turns the figures a finished run left in its RunResult, with the options it was started from,
 * into a JSON report and a few lines of plain text. Both forms only read the result, so they can
 * be made in either order. The JSON is built top to bottom and keeps its keys in the order they
 * are first set, so moving a block moves its keys in the written report. The basic figures come
 * first, then the level entries, which the character records are later merged into. Parts that
 * apply only to some runs, such as a soak, a replay or a window, leave their keys or lines out
 * otherwise.
 */
#include "app/Report.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Zero frames give 0 instead of a division by zero, which would put an infinity or a NaN in the
// report. For example, 300 allocations over 120 frames give 2.5.
double PerFrame(uint64_t allocations, long long frames) {
    return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// Each level entry gains its characters; a report without level entries gets one per level
// the run played.
void AddCharacters(nlohmann::ordered_json& j, const std::vector<LevelRecord>& levels) {
    // Leaves before j["levels"] is touched, because indexing a missing key would create it.
    if (levels.empty()) return;
    nlohmann::ordered_json& entries = j["levels"];
    // A key that was just created holds null, so it is turned into an array before anything is
    // pushed.
    if (!entries.is_array()) entries = nlohmann::ordered_json::array();
    // Records and entries are paired by position, not by name: record i goes to entry i. Both
    // lists must therefore be in the order the levels were played. With one entry and three
    // records, the first record is merged and two new entries are appended that carry only the
    // scene beside the fields set below.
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
        // Moved, not copied; the array is built afresh for each level, so nothing reads it
        // afterwards.
        entries[i]["characters"] = std::move(characters);
        entries[i]["tiles_removed"] = levels[i].tiles_removed;
        // The key is left out for a level without ball records, so a reader must test for it.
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

// Binary megabytes, 1024 * 1024 bytes each: 3145728 bytes give 3.0. The result is a double, so a
// difference of two of them may be negative where unsigned byte counts would wrap round.
double Megabytes(uint64_t bytes) {
    return static_cast<double>(bytes) / 1048576.0;
}

// --runs: every run, then the soak as a whole: results, levels by slot and by type, and
// the process from the first run's end to the last's.
void AddSoak(nlohmann::ordered_json& j, const RunResult& r) {
    // Apart from keeping both keys out of an ordinary report, this makes the front() and back()
    // calls below valid, since they need at least one run.
    if (r.runs.empty()) return;
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    // Counters by outcome within each slot, and below within each type. The integer key sorts
    // slots by number, so slot 2 comes before slot 10; keyed by text it would come after.
    std::map<int, std::map<std::string, int>> bySlot;
    std::map<std::string, std::map<std::string, int>> byType;
    std::map<std::string, int> results;
    uint64_t peak = 0;
    long long frames = 0;
    double sim = 0.0;
    for (size_t i = 0; i < r.runs.size(); ++i) {
        const RunResult::SoakRun& s = r.runs[i];
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (const auto& l : s.levels) {
            levels.push_back(
                {{"build_index", l.buildIndex}, {"type", l.type}, {"result", l.result}});
            // Indexing a missing key starts its counter at zero. A won level in slot 3 adds one to
            // both "played" and "win" of slot 3, and the same pair is counted again under its
            // type.
            ++bySlot[l.buildIndex]["played"];
            ++bySlot[l.buildIndex][l.result];
            ++byType[l.type]["played"];
            ++byType[l.type][l.result];
        }
        ++results[s.result];
        // A peak is a maximum over the runs, whereas frames and simulated seconds are sums.
        peak = std::max(peak, s.process.peakRssBytes);
        frames += s.frames;
        sim += s.simSeconds;
        // Runs are numbered from 1 here, while the index into r.runs starts at 0.
        runs.push_back({{"run", i + 1},
                        {"result", s.result},
                        {"levels_won", s.levelsWon},
                        {"levels", std::move(levels)},
                        {"coins", s.coins},
                        {"crowns", s.crowns},
                        {"frames", s.frames},
                        {"sim_seconds", s.simSeconds},
                        {"wall_seconds", s.wallSeconds},
                        {"objects", s.objects},
                        {"open_files", s.process.openFiles},
                        {"rss_mb", Megabytes(s.process.rssBytes)},
                        {"peak_rss_mb", Megabytes(s.process.peakRssBytes)},
                        {"heap_mb", Megabytes(s.process.heapBytes)}});
    }
    j["runs"] = std::move(runs);
    // Writes the same four keys for each group, with 0 for an outcome that did not occur, so that
    // readers need no test for a missing key. An outcome under another name is not written, though
    // it still counts in "played". The map is const, hence count and at instead of indexing, which
    // would insert.
    auto counts = [](const std::map<std::string, int>& m) {
        nlohmann::ordered_json o;
        for (const char* k : {"played", "win", "lose", "undecided"})
            o[k] = m.count(k) ? m.at(k) : 0;
        return o;
    };
    // Made an object explicitly: with no levels played it is written as {} and not as null.
    nlohmann::ordered_json slots = nlohmann::ordered_json::object();
    for (const auto& [slot, m] : bySlot) slots[std::to_string(slot)] = counts(m);
    nlohmann::ordered_json types = nlohmann::ordered_json::object();
    for (const auto& [type, m] : byType) types[type] = counts(m);
    const RunResult::SoakRun& first = r.runs.front();
    const RunResult::SoakRun& last = r.runs.back();
    // The average change from one run's end to the next, so n runs have n - 1 steps: 100 MB after
    // the first run and 109 MB after the tenth give 9 / 9 = 1 MB a run. Measuring from the first
    // run's end leaves out what that run loaded. A single run has no step and gives 0.
    const double growth =
        r.runs.size() > 1 ? (Megabytes(last.process.rssBytes) - Megabytes(first.process.rssBytes)) /
                                static_cast<double>(r.runs.size() - 1)
                          : 0.0;
    // Indexing results gives 0 for an outcome no run had.
    j["soak"] = {{"runs", r.runs.size()},
                 {"won", results["win"]},
                 {"lost", results["lose"]},
                 {"unfinished", results["unfinished"]},
                 {"frames", frames},
                 {"sim_seconds", sim},
                 {"levels_by_slot", std::move(slots)},
                 {"levels_by_type", std::move(types)},
                 {"rss_mb_at_start", Megabytes(r.processAtStart.rssBytes)},
                 {"rss_mb_after_first_run", Megabytes(first.process.rssBytes)},
                 {"rss_mb_after_last_run", Megabytes(last.process.rssBytes)},
                 {"rss_mb_growth_per_run", growth},
                 {"peak_rss_mb", Megabytes(peak)},
                 {"heap_mb_after_first_run", Megabytes(first.process.heapBytes)},
                 {"heap_mb_after_last_run", Megabytes(last.process.heapBytes)},
                 {"open_files_at_start", r.processAtStart.openFiles},
                 {"open_files_after_first_run", first.process.openFiles},
                 {"open_files_after_last_run", last.process.openFiles},
                 {"objects_after_first_run", first.objects},
                 {"objects_after_last_run", last.objects}};
}

}  // namespace

// Padded with zeros to a fixed width, so 255 becomes 00000000000000ff. As text the hash keeps all
// 64 bits even in JSON readers that hold numbers as doubles, which are exact only up to 2^53.
std::string HashText(uint64_t hash) {
    // Sixteen digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

nlohmann::ordered_json ReportJson(const RunOptions& options, const RunResult& r) {
    nlohmann::ordered_json j;
    // "requested" is the scene as it was asked for; the path and build index are those of the
    // scene the engine had active after loading.
    j["scene"] = {
        {"requested", options.scene}, {"path", r.scenePath}, {"build_index", r.buildIndex}};
    // Seed, dt and seconds are what was asked for, and the figures after them are what the run
    // came to. Frames in a window or a replay can have lengths of their own, so frames times dt
    // need not equal sim_seconds.
    j["seed"] = options.seed;
    j["dt"] = options.dt;
    j["seconds"] = options.seconds;
    j["frames"] = r.frames;
    j["fixed_steps"] = r.fixedSteps;
    j["sim_seconds"] = r.simSeconds;
    j["wall_seconds"] = r.wallSeconds;
    // Each per-frame figure is divided by the frames of its own span, not by the run's total. In a
    // soak that reaches its last run, the last-half figures cover that run, because RunSoak marks
    // the half where it begins.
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
    // Present only if the run got as far as the frame where measuring was to start; a run that
    // stopped sooner has no such key.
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
    // Set even when no level was played, which gives an empty array. This must come before
    // AddCharacters, whose additions it would otherwise wipe out.
    j["levels"] = nlohmann::ordered_json::array();
    // After a soak these are the levels of the last run alone, since EndSoakRun clears the list
    // between runs. The earlier ones are found under "runs".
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
        // Only football levels carry a score and goals. A goal with no scorer's name gets null for
        // "by", not an empty string.
        if (l.football) {
            nlohmann::ordered_json goals = nlohmann::ordered_json::array();
            for (const LevelGoal& g : l.goals)
                goals.push_back({{"time", g.time},
                                 {"team", g.team},
                                 {"by", g.by.empty() ? nlohmann::ordered_json(nullptr)
                                                     : nlohmann::ordered_json(g.by)}});
            // back() is the entry pushed just above, so this has to stay after that push and
            // before the next one.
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
    // An explicit object again, so a run without sounds gives {} and not null.
    nlohmann::ordered_json sounds = nlohmann::ordered_json::object();
    for (const auto& [name, plays] : r.sounds) sounds[name] = plays;
    j["sounds"] = sounds;
    // Merges into the entries made above, so it has to follow the loop over the levels.
    AddCharacters(j, r.levelCharacters);
    // The key is present in every report: null when no bad state was found, otherwise the frame
    // and a description.
    j["non_finite"] = r.nonFinite.empty() ? nlohmann::ordered_json(nullptr)
                                          : nlohmann::ordered_json{{"frame", r.nonFiniteFrame},
                                                                   {"what", r.nonFinite}};
    // Written only when a replay was asked for and its figures were collected; CollectFigures sets
    // "played".
    if (!options.replayPath.empty() && r.replay.played) {
        const RunResult::Replay& rp = r.replay;
        // A replay that stops early without a differing hash also counts as not matched, and
        // diverged_at is then the first frame it did not play: 100 frames played of 120 recorded
        // give 101.
        j["replay"] = {{"file", options.replayPath},
                       {"matched", rp.matched},
                       {"frames", r.frames},
                       {"recorded_frames", rp.recordedFrames},
                       {"diverged_at", rp.matched ? nlohmann::ordered_json(nullptr)
                                                  : nlohmann::ordered_json(rp.frame)},
                       {"message", rp.message},
                       {"build", rp.build},
                       {"recorded_build", rp.recordedBuild},
                       {"assets", rp.assets},
                       {"recorded_assets", rp.recordedAssets}};
    }
    if (!options.recordPath.empty()) j["recording"] = options.recordPath;
    if (options.hashEveryFrame) {
        nlohmann::ordered_json hashes = nlohmann::ordered_json::array();
        // One hash for each frame, taken after it, so the state after frame n is at index n - 1.
        for (const uint64_t h : r.frameHashes) hashes.push_back(HashText(h));
        j["frame_hashes"] = std::move(hashes);
    }
    // Adds nothing unless the run was a soak.
    AddSoak(j, r);
    if (r.windowed)
        j["window"] = {{"width", r.windowWidth},
                       {"height", r.windowHeight},
                       {"draw_calls_last_frame", r.drawCalls},
                       {"screenshot", options.screenshotPath}};
    return j;
}

// Every line is formatted into the same buffer and appended before the next one overwrites it.
// snprintf stops at the buffer's size, so a line is cut at 511 characters instead of running past
// the end.
std::string ReportSummary(const RunOptions& options, const RunResult& r) {
    char buf[512];
    std::string s;
    std::snprintf(buf, sizeof buf, "scene   %s (build index %d), seed %llu, %lld objects\n",
                  r.scenePath.c_str(), r.buildIndex, static_cast<unsigned long long>(options.seed),
                  r.objects);
    s += buf;
    // The speed is simulated time over wall time: 60 s simulated in 0.5 s is 120x. It is given as
    // 0 when no wall time was measured.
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
            // A bool added as 0 or 1.
            finished += c.finished;
            // The player is the character that is not a bot.
            if (!c.bot) playerFinished = c.finished;
            // The worst single character's figure, not a sum over all of them.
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
    // Unlike the JSON, this asks only whether a replay was played, not whether a replay path was
    // given.
    if (r.replay.played) {
        if (r.replay.matched)
            std::snprintf(buf, sizeof buf, "replay  every one of %lld frames as recorded\n",
                          r.replay.recordedFrames);
        else
            std::snprintf(buf, sizeof buf, "replay  diverges at frame %lld of %lld\n",
                          r.replay.frame, r.replay.recordedFrames);
        s += buf;
    }
    if (!r.runs.empty()) {
        // Counted again from the runs, so the summary does not depend on the JSON having been
        // built.
        int won = 0, lost = 0, levels = 0;
        uint64_t peak = 0;
        for (const auto& run : r.runs) {
            won += run.result == "win";
            lost += run.result == "lose";
            levels += static_cast<int>(run.levels.size());
            peak = std::max(peak, run.process.peakRssBytes);
        }
        // Unfinished is what remains after wins and losses: 10 runs with 6 won and 3 lost leave 1.
        // Any result other than those two counts here, whereas the JSON counts runs marked
        // "unfinished" by name.
        std::snprintf(buf, sizeof buf,
                      "soak    %zu runs (%d won, %d lost, %zu unfinished), %d levels; resident "
                      "%.1f MB after the first run, %.1f MB after the last, peak %.1f MB\n",
                      r.runs.size(), won, lost, r.runs.size() - static_cast<size_t>(won + lost),
                      levels, Megabytes(r.runs.front().process.rssBytes),
                      Megabytes(r.runs.back().process.rssBytes), Megabytes(peak));
        s += buf;
    }
    if (r.windowed) {
        std::snprintf(buf, sizeof buf, "window  %d x %d pixels, %d draw calls in the last frame\n",
                      r.windowWidth, r.windowHeight, r.drawCalls);
        s += buf;
        // The picture is named only if one was asked for and no error was noted for it. The JSON
        // gives the requested path either way.
        if (!options.screenshotPath.empty() && r.screenshotError.empty()) {
            std::snprintf(buf, sizeof buf, "picture %s\n", options.screenshotPath.c_str());
            s += buf;
        }
    }
    return s;
}
