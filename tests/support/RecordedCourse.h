#pragma once
// The small bots course (tests/fixtures/bots/Course.json: the player, two race bots, a gap
// over an abyss that puts characters back, a finish) loaded with an autoplay driver and a race
// recorder that listens to the level, as a headless run has them.

#include <gtest/gtest.h>

#include <cstdint>

#include "app/RaceRecorder.h"
#include "bots/AutoplayDriver.h"
#include "level/LevelObserver.h"
#include "platform/core/Log.h"
#include "support/SceneHarness.h"

struct RecordedCourse {
    SceneHarness h;
    AutoplayDriver* driver;
    RaceRecorder* recorder;

    explicit RecordedCourse(AutoplayDriver::Options o = {}, uint64_t seed = 1)
        : h(seed), driver(AddAutoplayDriver(h.engine(), o)), recorder(AddRaceRecorder(h.engine())) {
        Log::SetEcho(false);
        LevelEvents::SetObserver(recorder);
        EXPECT_TRUE(h.Load("bots/Course.json"));
    }
    ~RecordedCourse() {
        LevelEvents::SetObserver(nullptr);
        Log::SetEcho(true);
    }
    RecordedCourse(const RecordedCourse&) = delete;
    RecordedCourse& operator=(const RecordedCourse&) = delete;

    // The record of the character named `name` in the last level, or an empty one (and a
    // failure) when there is none.
    const CharacterRecord& Of(const char* name) const {
        static CharacterRecord none;
        if (recorder->levels().empty()) return none;
        for (const CharacterRecord& c : recorder->levels().back().characters)
            if (c.name == name) return c;
        ADD_FAILURE() << "no record of " << name;
        return none;
    }
};
