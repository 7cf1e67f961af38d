/*
 * Runs the match from a clock that Start sets and Update counts down only while the level is in
 * play. GoalDone changes the two scores from outside, and Update reads them each frame for the
 * labels and, once the clock has run out, for the result. The balls are made once in Start, and
 * the bots receive their transforms there.
 */
#include "mechanics/FootBallMatch.h"

#include <cmath>
#include <cstdio>

#include "level/BallChaser.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(FootBallMatch) {
    WOBBLE_FIELD(Ball);
    WOBBLE_FIELD(SpawnPoint);
    WOBBLE_FIELD(RedTeam);
    WOBBLE_FIELD(BlueTeam);
    WOBBLE_FIELD(MatchTimeInMin);
    WOBBLE_STATE(GoalsteamRed);
    WOBBLE_STATE(GoalsteamBlue);
    WOBBLE_STATE(Timer);
    WOBBLE_FIELD(GoalUI);
    WOBBLE_FIELD(RedText);
    WOBBLE_FIELD(BlueText);
    WOBBLE_FIELD(TimerText);
}

namespace {

void ShowNumber(Text* label, int n) {
    if (!label) return;
    char buf[16];
    const int len = std::snprintf(buf, sizeof buf, "%d", n);
    // A failed format returns a negative length, which becomes an empty label.
    label->SetText(std::string_view(buf, static_cast<size_t>(len > 0 ? len : 0)));
}

}  // namespace

void FootBallMatch::Start() {
    if (!Ball || !SpawnPoint) {
        Log::Warn(gameObject().Path() + ": FootBallMatch needs its Ball and SpawnPoint");
    } else {
        // The number b is the same ball in m_balls and in each bot's SetBall; if a ball could not
        // be made, the bots are handed null for it.
        for (int b = 0; b < 2; ++b) {
            GameObject* made = Instantiate(*Ball, SpawnPoint->position(), SpawnPoint->rotation());
            m_balls[b] = made;
            Transform* t = made ? &made->transform() : nullptr;
            for (BallChaser* bot : RedTeam)
                if (bot) bot->SetBall(b, t);
            for (BallChaser* bot : BlueTeam)
                if (bot) bot->SetBall(b, t);
        }
    }
    if (GoalUI) GoalUI->SetActive(true);
    // The default 1.999 minutes gives 119.94 seconds, which TimeLabel shows as 2:00.
    Timer = MatchTimeInMin * 60.0f;
}

void FootBallMatch::Update() {
    GameManager* level = GameManager::manager;
    if (!level || !level->GameStart) return;
    if (GoalUI) GoalUI->SetActive(true);
    ShowNumber(RedText, GoalsteamRed);
    ShowNumber(BlueText, GoalsteamBlue);
    if (Timer > 0.0f) Timer -= Time::DeltaTime();
    if (TimerText) {
        char buf[16];
        TimerText->SetText(TimeLabel(Timer, buf));
    }
    // The timer stays at or below 0 from here on, so the result is reported again each frame for
    // as long as GameStart holds.
    if (Timer <= 0.0f) {
        if (GoalsteamRed < GoalsteamBlue)
            level->GameLose();
        else
            level->GameWin();
    }
}

void FootBallMatch::GoalDone(int i) {
    if (i == 0)
        ++GoalsteamBlue;
    else
        ++GoalsteamRed;
}

std::string_view FootBallMatch::TimeLabel(float seconds, char (&out)[16]) {
    // Whole seconds first, then minutes and seconds from them, so a remainder that rounds up
    // to 60 carries into the minutes.
    const long total = seconds > 0.0f ? std::lround(seconds) : 0L;
    // For 119.7 seconds the total is 120, giving 2 and 00; for 95.2 it is 95, giving 1 and 35.
    const int len = std::snprintf(out, sizeof out, "%ld:%02ld", total / 60, total % 60);
    return std::string_view(out, static_cast<size_t>(len > 0 ? len : 0));
}
