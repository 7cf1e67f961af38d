/*
 * Makes the game's sounds from oscillators, seeded noise, filters and envelopes, and finds them by
 * name in one table. Each row gives a channel count, a function that makes the samples and one
 * that works out the length alone, so Shape can answer without any synthesis. An effect is either
 * written as a function of time that Render runs sample by sample, or mixed note by note into a
 * silent buffer. Oscillators, filters and noise are local to each call and start afresh, which
 * keeps a clip the same each time it is made.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/audio/SoundSynth.h"

namespace SoundBank {

// Music lives in SoundBankMusic.cpp.
std::vector<float> MenuMusic();
std::vector<float> LevelMusic();
int MenuMusicFrames();
int LevelMusicFrames();

namespace {

using namespace synth;

// Length of each effect, seconds: made by these, and known without making them.
constexpr double kJumpSeconds = 0.24;
constexpr double kFallingSeconds = 0.6;
constexpr double kHitSeconds = 0.32;
constexpr double kDiveSeconds = 0.42;
constexpr double kGoSeconds = 0.7;
constexpr double kClickSeconds = 0.035;
constexpr double kCoinSeconds = 0.4;
constexpr double kWinSeconds = 1.6;
constexpr double kLoseSeconds = 1.8;
constexpr double kBounceSeconds = 0.38;
constexpr double kSplashSeconds = 0.75;
constexpr double kTickSeconds = 0.15;
constexpr double kQualifySeconds = 1.1;
constexpr double kEliminatedSeconds = 1.2;
// The whole countdown: three seconds of ticks, then the "go!".
constexpr double kCountdownTicksSeconds = 3.0;
// One footstep's recipe: the thump glides down to hz from 1.4 times as high, length is the whole
// sound in seconds, decay shapes the noise (the thump gets 1.5 times as much), cutoff filters the
// noise and grit sets its share.
struct FootstepShape {
    double hz, length, decay, cutoff;
    float grit;
};
constexpr FootstepShape kFootsteps[] = {
    {95.0, 0.085, 0.020, 700.0, 0.9f},
    {110.0, 0.075, 0.016, 850.0, 0.7f},
    {82.0, 0.095, 0.024, 600.0, 1.0f},
    {102.0, 0.080, 0.018, 780.0, 0.8f},
};

// Each effect is written as "sample at time t": a mono buffer of `seconds`.
std::vector<float> Render(double seconds, const std::function<float(double)>& at) {
    std::vector<float> out(static_cast<size_t>(Frames(seconds)));
    // Runs in time order, once per sample, because the oscillators, filters and noise captured by
    // `at` move on with every call.
    for (size_t i = 0; i < out.size(); ++i) out[i] = at(static_cast<double>(i) / kRate);
    return out;
}

// A springy "boing" upward.
std::vector<float> Jump() {
    Osc o;
    const double len = kJumpSeconds;
    auto s = Render(len, [&](double t) {
        const double hz = Glide(t, 240.0, 760.0, 0.16);
        return (o.Sine(hz) * 0.8f + o.Triangle(hz * 2.0) * 0.15f) * Pluck(t, 0.004, 0.09) *
               Tail(t, len, 0.03);
    });
    // Scaling comes last, so the weights above set only the balance between the parts and this
    // number sets how loud the effect is beside the others.
    Normalize(s, 0.7f);
    return s;
}

// A falling whistle, with a little wobble.
std::vector<float> Falling() {
    Osc o;
    const double len = kFallingSeconds;
    auto s = Render(len, [&](double t) {
        const double vib = 1.0 + 0.03 * Sine(6.0 * t);
        const double hz = Glide(t, 900.0, 300.0, len) * vib;
        // The start is a straight fade-in over 0.02 s (a quarter of full level at 0.005 s), so the
        // whistle does not begin with a click.
        return o.Sine(hz) * std::min(1.0f, static_cast<float>(t / 0.02)) * Tail(t, len, 0.2);
    });
    Normalize(s, 0.45f);
    return s;
}

// A soft body thud: a dropping low tone under a short burst of dull noise.
std::vector<float> Hit() {
    Osc o;
    // The seed is fixed so that the noise repeats exactly. A different seed is a different clip,
    // which calls for a higher kVersion.
    Noise n(0x417u);
    OnePole lp;
    const double len = kHitSeconds;
    auto s = Render(len, [&](double t) {
        const double hz = Glide(t, 150.0, 45.0, 0.12);
        const float body = o.Sine(hz) * Pluck(t, 0.002, 0.08);
        const float crunch = lp.Lowpass(n.Next(), 1400.0) * Pluck(t, 0.001, 0.025);
        return (body + 1.6f * crunch) * Tail(t, len, 0.05);
    });
    Normalize(s, 0.85f);
    return s;
}

// A whoosh: noise through a filter that opens and closes.
std::vector<float> Dive() {
    Noise n(0xd17eu);
    OnePole lp, hp;
    const double len = kDiveSeconds;
    auto s = Render(len, [&](double t) {
        const double x = t / len;
        // Half a sine wave over the length: the cutoff is 300 Hz at the start, 2900 Hz in the
        // middle at 0.21 s and back near 300 Hz at the end.
        const double cutoff = 300.0 + 2600.0 * std::sin(3.14159265 * x);
        const float v = hp.Highpass(lp.Lowpass(n.Next(), cutoff), 150.0);
        // The same half wave is the loudness, so the sound begins and ends at silence and needs no
        // Tail.
        return v * static_cast<float>(std::sin(3.14159265 * x));
    });
    Normalize(s, 0.6f);
    return s;
}

// A short soft thump; the four steps differ in pitch, length and grit.
std::vector<float> Footstep(int which) {
    // `which` is not checked: it must be 0..3, as the four FootstepN rows of the table pass it.
    const FootstepShape& st = kFootsteps[which];
    Osc o;
    // Each step gets a seed of its own, so the four differ in their noise as well as in their
    // shape.
    Noise n(0xf00du + static_cast<uint32_t>(which) * 7919u);
    OnePole lp;
    auto s = Render(st.length, [&](double t) {
        const double hz = Glide(t, st.hz * 1.4, st.hz, 0.03);
        const float thump = o.Sine(hz) * Pluck(t, 0.002, st.decay * 1.5);
        const float scuff = lp.Lowpass(n.Next(), st.cutoff) * Pluck(t, 0.001, st.decay);
        return (thump + st.grit * 1.5f * scuff) * Tail(t, st.length, 0.02);
    });
    Normalize(s, 0.4f);
    return s;
}

// A tone with a quieter one an octave above. `decay` and `len` are in seconds, and `peak` is the
// level the result is scaled to.
std::vector<float> Beep(double hz, double len, double decay, float peak) {
    Osc a, b;
    auto s = Render(len, [&](double t) {
        return (a.Sine(hz) + 0.25f * b.Sine(hz * 2.0)) * Pluck(t, 0.003, decay) *
               Tail(t, len, 0.02);
    });
    Normalize(s, peak);
    return s;
}

// Two bright notes together, the "go!" after the ticks.
std::vector<float> CountdownGo() {
    Osc a, b, c;
    const double len = kGoSeconds;
    // Counted in semitones, the second note is 7 above the first (a fifth) and the third is 12
    // above it (an octave).
    const double hzA = NoteHz(88), hzB = NoteHz(95), hzC = NoteHz(100);
    auto s = Render(len, [&](double t) {
        const float tone = a.SoftSquare(hzA) * 0.6f + b.Sine(hzB) * 0.5f + c.Sine(hzC) * 0.2f;
        return tone * Pluck(t, 0.004, 0.28) * Tail(t, len, 0.08);
    });
    Normalize(s, 0.7f);
    return s;
}

std::vector<float> UiClick() {
    Osc o;
    Noise n(0xc11cu);
    const double len = kClickSeconds;
    auto s = Render(len, [&](double t) {
        return (o.Sine(1900.0) + 0.3f * n.Next()) * Pluck(t, 0.0005, 0.006) * Tail(t, len, 0.01);
    });
    Normalize(s, 0.5f);
    return s;
}

// The classic two-step coin: a short note, then a higher one that rings.
std::vector<float> Coin() {
    Osc o;
    const double len = kCoinSeconds;
    const double low = NoteHz(83), high = NoteHz(88);
    auto s = Render(len, [&](double t) {
        const bool second = t >= 0.07;
        const double hz = second ? high : low;
        // Time is counted again from the second note, so its envelope starts there: at t = 0.10
        // the note is 0.03 s old.
        const double since = second ? t - 0.07 : t;
        return o.SoftSquare(hz) * (second ? Pluck(since, 0.002, 0.13) : 1.0f) * Tail(t, len, 0.05);
    });
    Normalize(s, 0.55f);
    return s;
}

// A rising major arpeggio that rings out, with a shimmer on top.
std::vector<float> Win() {
    const double notes[] = {72, 76, 79, 84, 88};
    const double len = kWinSeconds;
    std::vector<float> s(static_cast<size_t>(Frames(len)), 0.0f);
    for (int k = 0; k < 5; ++k) {
        // Notes start 0.11 s apart, the last at 0.44 s. They overlap, since each one is added from
        // its start to the end of the buffer, and the last gets the longest decay.
        const double start = 0.11 * k;
        const double hz = NoteHz(notes[k]);
        const double decay = k == 4 ? 0.45 : 0.25;
        Osc a, b;
        for (size_t i = static_cast<size_t>(Frames(start)); i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate - start;
            s[i] += (a.Sine(hz) + 0.3f * b.Sine(hz * 2.0)) * Pluck(t, 0.004, decay) * 0.5f;
        }
    }
    // The shimmer's envelope is shifted by 0.44 s to come in with the fifth note. Pluck is
    // therefore called with negative times before that.
    Osc sh;
    const double shimmer = NoteHz(96);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] +=
            0.06f * sh.Sine(shimmer * (1.0 + 0.01 * Sine(7.0 * t))) * Pluck(t - 0.44, 0.05, 0.4);
        // The closing fade is applied to the finished sum, after the shimmer is added, so all the
        // notes die out together.
        s[i] *= Tail(t, len, 0.3);
    }
    Normalize(s, 0.75f);
    return s;
}

// Four sad steps down, the last one wobbling.
std::vector<float> Lose() {
    const double notes[] = {67, 66, 65, 64};
    const double len = kLoseSeconds;
    double hz[4];
    for (int k = 0; k < 4; ++k) hz[k] = NoteHz(notes[k]);
    Osc o;
    OnePole lp;
    auto s = Render(len, [&](double t) {
        // Each step lasts 0.32 s and the last one holds from 0.96 s to the end. At t = 0.7 this
        // gives step 2, which is 0.06 s old; without the min, times from 1.28 s on would index
        // past the four notes.
        const int k = std::min(3, static_cast<int>(t / 0.32));
        const double since = t - 0.32 * k;
        const double wobble = k == 3 ? 1.0 + 0.025 * Sine(5.5 * since) : 1.0;
        const float env = k == 3 ? Pluck(since, 0.02, 0.6) : Pluck(since, 0.02, 0.18);
        return lp.Lowpass(o.SoftSquare(hz[k] * wobble), 1800.0) * env * Tail(t, len, 0.2);
    });
    Normalize(s, 0.6f);
    return s;
}

// A spring: a tone that swings up while it wobbles fast.
std::vector<float> Bounce() {
    Osc o;
    const double len = kBounceSeconds;
    auto s = Render(len, [&](double t) {
        // The wobble itself dies away: it starts with a swing of up to 12 percent, and after 0.15
        // s about 4.4 percent is left.
        const double wob = 1.0 + 0.12 * Sine(16.0 * t) * std::exp(-t / 0.15);
        const double hz = Glide(t, 170.0, 430.0, 0.22) * wob;
        return o.Triangle(hz) * Pluck(t, 0.003, 0.13) * Tail(t, len, 0.05);
    });
    Normalize(s, 0.7f);
    return s;
}

// Water: a burst of noise that darkens, and a few droplets.
std::vector<float> Splash() {
    Noise n(0x5b1a5u);
    OnePole lp;
    const double len = kSplashSeconds;
    auto s = Render(len, [&](double t) {
        const double cutoff = Glide(t, 6000.0, 400.0, 0.5);
        return lp.Lowpass(n.Next(), cutoff) * Pluck(t, 0.008, 0.2) * Tail(t, len, 0.1);
    });
    // The droplets draw from a noise source of their own, so changing the length of the burst does
    // not move them. Each takes two draws, first its start (0.05 to 0.55 s) and then its pitch
    // (900 to 2700 Hz); swapping the two gives a different splash.
    Noise pick(0xd209u);
    for (int d = 0; d < 6; ++d) {
        const double start = 0.05 + 0.5 * (pick.Next() * 0.5 + 0.5);
        const double hz = 900.0 + 1800.0 * (pick.Next() * 0.5 + 0.5);
        Osc o;
        for (size_t i = static_cast<size_t>(Frames(start)); i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate - start;
            // A droplet is cut after 0.06 s, four times its decay. Even the latest one ends by
            // 0.61 s, within the 0.75 s buffer.
            if (t > 0.06) break;
            s[i] += 0.25f * o.Sine(Glide(t, hz, hz * 1.8, 0.05)) * Pluck(t, 0.002, 0.015);
        }
    }
    Normalize(s, 0.6f);
    return s;
}

// Made it through: a quick pick-up of two notes into a bright held fifth, shorter and
// punchier than the win's arpeggio.
std::vector<float> Qualify() {
    const double len = kQualifySeconds;
    std::vector<float> s(static_cast<size_t>(Frames(len)), 0.0f);
    // start and decay are in seconds, midi is the note number and level its share in the mix.
    struct Note {
        double start, midi, decay;
        float level;
    };
    // The first two notes lead in with short decays; the other three start together at 0.17 s and
    // ring as one chord.
    const Note notes[] = {{0.0, 79, 0.06, 0.5f},
                          {0.08, 84, 0.06, 0.5f},
                          {0.17, 91, 0.5, 0.6f},
                          {0.17, 84, 0.5, 0.4f},
                          {0.17, 88, 0.5, 0.35f}};
    for (const Note& n : notes) {
        Osc a, b;
        const double hz = NoteHz(n.midi);
        for (size_t i = static_cast<size_t>(Frames(n.start)); i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate - n.start;
            s[i] += (a.SoftSquare(hz) * 0.6f + b.Sine(hz * 2.0) * 0.25f) *
                    Pluck(t, 0.003, n.decay) * n.level;
        }
    }
    for (size_t i = 0; i < s.size(); ++i) s[i] *= Tail(static_cast<double>(i) / kRate, len, 0.25);
    Normalize(s, 0.7f);
    return s;
}

// Out: a buzzer that slides down and wobbles flat, nothing like the lose tune's steps.
std::vector<float> Eliminated() {
    Osc a, b;
    OnePole lp;
    const double len = kEliminatedSeconds;
    auto s = Render(len, [&](double t) {
        const double wob = 1.0 + 0.04 * Sine(7.0 * t);
        const double hz = Glide(t, 330.0, 110.0, 0.9) * wob;
        const float buzz = a.SoftSquare(hz) * 0.7f + b.Triangle(hz * 0.5) * 0.4f;
        // There is no plucked decay here: after a 0.02 s fade-in the buzz holds its level until
        // Tail takes it down.
        const float env = std::min(1.0f, static_cast<float>(t / 0.02)) * Tail(t, len, 0.35);
        return lp.Lowpass(buzz, 1500.0) * env;
    });
    Normalize(s, 0.6f);
    return s;
}

// A row's `make` and `frames` have to agree, because Shape's answer stands for the clip before any
// samples exist. The effects keep to this by taking both from the same length constant.
struct Entry {
    std::string_view name;
    int channels;
    std::vector<float> (*make)();
    // Its length in frames, known without making it.
    int (*frames)();
};

// The table holds plain function pointers, which cannot carry an argument, so the step's index
// becomes part of the type.
template <int N>
std::vector<float> FootstepN() {
    return Footstep(N);
}
template <int N>
int FootstepFrames() {
    return Frames(kFootsteps[N].length);
}
// Takes the constant's address because a double could not be a template argument before C++20.
// That works only for constants with static storage, such as those at the top.
template <const double* Seconds>
int FramesOf() {
    return Frames(*Seconds);
}
// Rounds the two parts separately, just as Countdown sizes its buffer; rounding their sum once
// could be a frame off.
int CountdownFrames() {
    return Frames(kCountdownTicksSeconds) + Frames(kGoSeconds);
}
std::vector<float> Tick() {
    return Beep(NoteHz(81), kTickSeconds, 0.05, 0.6f);
}

// The whole start countdown in one clip: a tick at 3, 2 and 1 seconds left and the "go!" as
// play starts, so one Play at the countdown's start keeps time with the pictures.
std::vector<float> Countdown() {
    const std::vector<float> tick = Tick();
    const std::vector<float> go = CountdownGo();
    // Ticks go in at 0, 1 and 2 s and the "go!" at 3 s, 3.7 s in all. A tick lasts 0.15 s, so the
    // parts never overlap, the writes stay inside the buffer, and each part keeps the peak it has
    // as a clip of its own.
    std::vector<float> out(static_cast<size_t>(Frames(kCountdownTicksSeconds)) + go.size(), 0.0f);
    for (int second = 0; second < 3; ++second) {
        const size_t at = static_cast<size_t>(Frames(static_cast<double>(second)));
        for (size_t i = 0; i < tick.size(); ++i) out[at + i] += tick[i];
    }
    const size_t at = static_cast<size_t>(Frames(kCountdownTicksSeconds));
    for (size_t i = 0; i < go.size(); ++i) out[at + i] += go[i];
    return out;
}

// Names must be unique, since a lookup takes the first match, and the row order is the order of
// Names. The channel count has to match how `make` lays out its samples: the music is interleaved
// stereo, the effects are mono.
const Entry kEntries[] = {
    {"jump", 1, &Jump, &FramesOf<&kJumpSeconds>},
    {"falling", 1, &Falling, &FramesOf<&kFallingSeconds>},
    {"hit", 1, &Hit, &FramesOf<&kHitSeconds>},
    {"dive", 1, &Dive, &FramesOf<&kDiveSeconds>},
    {"footstep1", 1, &FootstepN<0>, &FootstepFrames<0>},
    {"footstep2", 1, &FootstepN<1>, &FootstepFrames<1>},
    {"footstep3", 1, &FootstepN<2>, &FootstepFrames<2>},
    {"footstep4", 1, &FootstepN<3>, &FootstepFrames<3>},
    {"countdown_tick", 1, &Tick, &FramesOf<&kTickSeconds>},
    {"countdown_go", 1, &CountdownGo, &FramesOf<&kGoSeconds>},
    {"countdown", 1, &Countdown, &CountdownFrames},
    {"ui_click", 1, &UiClick, &FramesOf<&kClickSeconds>},
    {"coin", 1, &Coin, &FramesOf<&kCoinSeconds>},
    {"win", 1, &Win, &FramesOf<&kWinSeconds>},
    {"lose", 1, &Lose, &FramesOf<&kLoseSeconds>},
    {"bounce", 1, &Bounce, &FramesOf<&kBounceSeconds>},
    {"splash", 1, &Splash, &FramesOf<&kSplashSeconds>},
    {"qualify", 1, &Qualify, &FramesOf<&kQualifySeconds>},
    {"eliminated", 1, &Eliminated, &FramesOf<&kEliminatedSeconds>},
    {"music_menu", 2, &MenuMusic, &MenuMusicFrames},
    {"music_level", 2, &LevelMusic, &LevelMusicFrames},
};

}  // namespace

const std::vector<std::string_view>& Names() {
    // Built once, on the first call. The views point at string literals, so they stay valid for
    // the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kEntries) n.push_back(e.name);
        return n;
    }();
    return names;
}

bool Knows(std::string_view name) {
    return std::any_of(std::begin(kEntries), std::end(kEntries),
                       [&](const Entry& e) { return e.name == name; });
}

// Synthesizes again on every call and hands the result to the caller; nothing is kept here.
std::unique_ptr<AudioClip> Make(std::string_view name) {
    for (const Entry& e : kEntries)
        if (e.name == name) return MakeClip(name, e.channels, e.make());
    return nullptr;
}

// For an unknown name, channels and frames are left as they were, so the result has to be checked
// before using them.
bool Shape(std::string_view name, int& channels, int& frames) {
    for (const Entry& e : kEntries)
        if (e.name == name && e.frames) {
            channels = e.channels;
            frames = e.frames();
            return true;
        }
    return false;
}

}  // namespace SoundBank
