// The two music loops: a few bars each of bass, chords, a bell melody and soft drums,
// written as note lists. Notes are mixed into a circular buffer, so a note still ringing at
// the loop's end rings on at its start and the loop has no seam.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/audio/SoundSynth.h"

namespace SoundBank {

// SoundBank.cpp repeats these four declarations, so a changed name or type has to be changed there
// as well.
std::vector<float> MenuMusic();
std::vector<float> LevelMusic();
int MenuMusicFrames();
int LevelMusicFrames();

namespace {

using namespace synth;

// `beat` is the start counted from the top of the loop, beginning at 0, and `beats` is the length.
// Both become seconds only when the note is placed.
struct Note {
    double beat;
    double midi;
    double beats;
};

// A ring of stereo samples that sounds are summed into. Add and AddLead may be called in any
// order, but Finish comes last and only once, because it gives the buffer away.
class Loop {
public:
    Loop(double bpm, int beats)
        : m_spb(60.0 / bpm),
          m_frames(FramesOf(bpm, beats)),
          m_dry(static_cast<size_t>(2 * m_frames), 0.0f),
          m_lead(static_cast<size_t>(m_frames), 0.0f) {}

    // Static, so a loop's length can be told without building it: 32 beats at 128 a minute are 15
    // s, and 16 beats at 112 are about 8.57 s.
    static int FramesOf(double bpm, int beats) { return Frames(beats * 60.0 / bpm); }
    double spb() const { return m_spb; }

    // `pan` -1 (left) .. 1 (right), equal power.
    void Add(double beat, const std::vector<float>& sound, float gain, float pan) {
        // The pan becomes an angle from 0 to 90 degrees. Centre gives both sides about 0.71, -1
        // gives the left everything, and 0.35 gives about 0.49 left and 0.87 right; the squares
        // always add up to the same power.
        const float l = gain * static_cast<float>(std::cos((pan + 1.0) * 0.25 * 3.14159265));
        const float r = gain * static_cast<float>(std::sin((pan + 1.0) * 0.25 * 3.14159265));
        const size_t n = static_cast<size_t>(m_frames);
        // A beat past the end wraps to the matching place in the loop. Negative beats are not
        // handled, because the cast to an unsigned type would put them somewhere unrelated.
        size_t at = static_cast<size_t>(std::lround(beat * m_spb * kRate)) % n;
        for (float s : sound) {
            m_dry[2 * at] += s * l;
            m_dry[2 * at + 1] += s * r;
            if (++at == n) at = 0;
        }
    }
    // The melody is gathered in mono, apart from the rest, so that Finish can echo it alone and
    // pan it.
    void AddLead(double beat, const std::vector<float>& sound, float gain) {
        const size_t n = static_cast<size_t>(m_frames);
        size_t at = static_cast<size_t>(std::lround(beat * m_spb * kRate)) % n;
        for (float s : sound) {
            m_lead[at] += s * gain;
            if (++at == n) at = 0;
        }
    }

    // The lead gets a dotted-eighth echo, left and right in turn; the echo wraps round the
    // loop like everything else (a few passes settle it).
    std::vector<float> Finish(float leadPan) {
        const size_t n = static_cast<size_t>(m_frames);
        // Three quarters of a beat, in frames: about 0.35 s at 128 beats a minute.
        const size_t d = static_cast<size_t>(std::lround(0.75 * m_spb * kRate)) % n;
        std::vector<float> echo(n, 0.0f);
        // On the first pass the echo buffer is still empty, so its opening lacks the repeats that
        // come over the seam from the end. Later passes find them there.
        for (int pass = 0; pass < 4; ++pass) {
            // Reads d frames behind i, round the ring. This needs d above 0, which holds for both
            // loops; otherwise `from` would start past the end.
            size_t from = n - d;
            for (size_t i = 0; i < n; ++i) {
                // The echo feeds on itself, so a note of level 1 comes back at 0.35, then about
                // 0.12, then about 0.04.
                echo[i] = 0.35f * (m_lead[from] + echo[from]);
                if (++from == n) from = 0;
            }
        }
        const float l = static_cast<float>(std::cos((leadPan + 1.0) * 0.25 * 3.14159265));
        const float r = static_cast<float>(std::sin((leadPan + 1.0) * 0.25 * 3.14159265));
        for (size_t i = 0; i < n; ++i) {
            // l and r change places for the echo, which puts it opposite the lead. With a pan of
            // -0.25 the lead is about 0.83 left and 0.56 right, and the echo leans right by as
            // much.
            m_dry[2 * i] += m_lead[i] * l + echo[i] * r * 0.8f;
            m_dry[2 * i + 1] += m_lead[i] * r + echo[i] * l * 0.8f;
        }
        Normalize(m_dry, 0.55f);
        // A member is not moved out by a plain return, so this saves copying the whole loop.
        return std::move(m_dry);
    }

private:
    double m_spb;
    // Has to stay declared above the two buffers: members are set up in this order and the buffer
    // sizes are read from it.
    int m_frames;
    std::vector<float> m_dry;
    std::vector<float> m_lead;
};

// A triangle tone with a sine an octave below. The buffer runs 0.05 s past the note, which leaves
// the closing fade room after its full length.
std::vector<float> Bass(double midi, double seconds) {
    Osc a, b;
    OnePole lp;
    std::vector<float> s(static_cast<size_t>(Frames(seconds + 0.05)));
    const double hz = NoteHz(midi);
    PluckEnv env(0.004, 0.3);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float v = a.Triangle(hz) * 0.8f + b.Sine(hz * 0.5) * 0.4f;
        s[i] = lp.Lowpass(v, 900.0) * env.Next() * Tail(t, seconds + 0.05, 0.05);
    }
    return s;
}

std::vector<float> Pluck(double midi, double seconds) {
    Osc o;
    OnePole lp;
    std::vector<float> s(static_cast<size_t>(Frames(seconds)));
    const double hz = NoteHz(midi);
    PluckEnv env(0.003, 0.12);
    // Set on the very first sample, as 0 is a multiple of 32. It starts at 3900 Hz and is down to
    // about 2000 Hz after 0.05 s.
    double cutoff = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The filter closes as the note dies; moving it every 32 samples is smooth enough.
        if (i % 32 == 0) cutoff = 900.0 + 3000.0 * std::exp(-t / 0.05);
        s[i] = lp.Lowpass(o.SoftSquare(hz), cutoff) * env.Next() * Tail(t, seconds, 0.03);
    }
    return s;
}

// The two upper tones have much shorter envelopes than the main one, so the strike is bright and a
// plain sine rings on. The topmost is slightly off a whole multiple, which gives it a metallic
// edge.
std::vector<float> Bell(double midi, double seconds) {
    Osc a, b, c;
    const double len = seconds + 0.35;
    std::vector<float> s(static_cast<size_t>(Frames(len)));
    const double hz = NoteHz(midi);
    PluckEnv body(0.006, 0.6), second(0.002, 0.08), third(0.001, 0.03);
    // The factor for one sample: multiplied in over 0.08 s it brings the level down to about 37
    // percent. The 0.35 s added to the length gives this fade time to run out.
    const double release = std::exp(-1.0 / (0.08 * kRate));
    double hold = 1.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Held for its length, then let go: the ring fades faster after the release.
        if (t >= seconds) hold *= release;
        s[i] = (a.Sine(hz) + 0.35f * b.Sine(hz * 2.0) * second.Next() +
                0.1f * c.Sine(hz * 3.01) * third.Next()) *
               body.Next() * static_cast<float>(hold) * Tail(t, len, 0.02);
    }
    return s;
}

std::vector<float> Kick() {
    Osc o;
    std::vector<float> s(static_cast<size_t>(Frames(0.25)));
    PluckEnv env(0.002, 0.12);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = o.Sine(Glide(t, 160.0, 48.0, 0.07)) * env.Next();
    }
    return s;
}

// The seed picks the noise, so hits made with different seeds are not exact copies of each other.
std::vector<float> Clap(uint32_t seed) {
    Noise n(seed);
    OnePole hp, lp;
    Osc o;
    std::vector<float> s(static_cast<size_t>(Frames(0.2)));
    PluckEnv snap(0.001, 0.05), tone(0.001, 0.04);
    for (size_t i = 0; i < s.size(); ++i) {
        const float noise = lp.Lowpass(hp.Highpass(n.Next(), 900.0), 5000.0);
        s[i] = noise * snap.Next() + 0.4f * o.Sine(190.0) * tone.Next();
    }
    return s;
}

std::vector<float> Hat(uint32_t seed) {
    Noise n(seed);
    OnePole hp;
    std::vector<float> s(static_cast<size_t>(Frames(0.06)));
    PluckEnv env(0.0005, 0.015);
    for (size_t i = 0; i < s.size(); ++i) s[i] = hp.Highpass(n.Next(), 6500.0) * env.Next();
    return s;
}

struct Chord {
    double root;  // MIDI note of the bass
    bool minor;
};

// `index` must be 0..3: root, third, fifth, octave. The 24 lifts the chord two octaves above the
// bass, so the fifth of a major chord on 48 is 48 + 24 + 7 = 79.
double ChordTone(const Chord& c, int index) {
    static constexpr int kMajor[] = {0, 4, 7, 12};
    static constexpr int kMinor[] = {0, 3, 7, 12};
    return c.root + 24 + (c.minor ? kMinor[index] : kMajor[index]);
}

// The loops repeat notes a lot (a chord on every beat, a phrase played twice): each
// distinct note is made once.
class Notes {
public:
    // The function needs its namespace spelled out, because inside the class the member of the
    // same name hides it.
    const std::vector<float>& Bass(double midi, double seconds) {
        return Get(0, midi, seconds, &SoundBank::Bass);
    }
    const std::vector<float>& Pluck(double midi, double seconds) {
        return Get(1, midi, seconds, &SoundBank::Pluck);
    }
    const std::vector<float>& Bell(double midi, double seconds) {
        return Get(2, midi, seconds, &SoundBank::Bell);
    }

private:
    using Make = std::vector<float> (*)(double, double);
    // `kind` keeps a bass and a bell of equal pitch and length apart. The returned reference stays
    // good while more notes are made, since a map does not move its elements. Lengths are compared
    // exactly, so a tiny difference costs only a second synthesis.
    const std::vector<float>& Get(int kind, double midi, double seconds, Make make) {
        auto key = std::make_tuple(kind, midi, seconds);
        auto it = m_made.find(key);
        if (it == m_made.end()) it = m_made.emplace(key, make(midi, seconds)).first;
        return it->second;
    }
    std::map<std::tuple<int, double, double>, std::vector<float>> m_made;
};

}  // namespace

// Tempo and length in beats of each loop.
constexpr double kMenuBpm = 112.0;
// Four beats for each of the four bars written below. The buffer and the length reported in
// advance both come from this, and with fewer beats the last bars would land on top of the first.
constexpr int kMenuBeats = 16;
constexpr double kLevelBpm = 128.0;
constexpr int kLevelBeats = 32;

int MenuMusicFrames() {
    return Loop::FramesOf(kMenuBpm, kMenuBeats);
}
int LevelMusicFrames() {
    return Loop::FramesOf(kLevelBpm, kLevelBeats);
}

// Easy-going, 112 beats a minute, four bars: C, A minor, F, G.
std::vector<float> MenuMusic() {
    const Chord chords[] = {{48, false}, {45, true}, {41, false}, {43, false}};
    const Note melody[] = {
        {0, 76, 1},     {1, 79, 1},      {2, 84, 1.5}, {3.5, 81, 0.5}, {4, 81, 1},  {5, 79, 0.5},
        {5.5, 76, 0.5}, {6, 72, 2},      {8, 77, 1},   {9, 81, 1},     {10, 84, 1}, {11, 81, 1},
        {12, 79, 1.5},  {13.5, 77, 0.5}, {14, 74, 1},  {15, 71, 1},
    };
    Loop loop(kMenuBpm, kMenuBeats);
    Notes notes;
    const double spb = loop.spb();
    const std::vector<float> kick = Kick();
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        const double b0 = 4.0 * bar;
        loop.Add(b0, notes.Bass(c.root, 1.5 * spb), 0.55f, 0.0f);
        loop.Add(b0 + 2, notes.Bass(c.root, 1.0 * spb), 0.5f, 0.0f);
        // A short note an octave up, half a beat before the bar line, leads into the next chord.
        loop.Add(b0 + 3.5, notes.Bass(c.root + 12, 0.4 * spb), 0.4f, 0.0f);
        static constexpr int kArp[] = {0, 1, 2, 1, 0, 1, 2, 3};
        for (int e = 0; e < 8; ++e)
            loop.Add(b0 + 0.5 * e, notes.Pluck(ChordTone(c, kArp[e]), 0.45 * spb), 0.16f, 0.35f);
        loop.Add(b0, kick, 0.5f, 0.0f);
        loop.Add(b0 + 2, kick, 0.45f, 0.0f);
        loop.Add(b0 + 1, Clap(0xc1a9u + static_cast<uint32_t>(bar)), 0.18f, -0.1f);
        loop.Add(b0 + 3, Clap(0xc1b0u + static_cast<uint32_t>(bar)), 0.18f, -0.1f);
        for (int e = 0; e < 4; ++e)
            loop.Add(b0 + e + 0.5, Hat(0x4a7u + static_cast<uint32_t>(bar * 4 + e)), 0.08f, 0.3f);
    }
    // Notes are held for 0.9 of their written length, which leaves a small gap before the next
    // strike.
    for (const Note& n : melody)
        loop.AddLead(n.beat, notes.Bell(n.midi, n.beats * spb * 0.9), 0.3f);
    return loop.Finish(-0.25f);
}

// Bouncy, 128 beats a minute, eight bars: C, G, A minor, F, C, G, F, G.
std::vector<float> LevelMusic() {
    const Chord chords[] = {{48, false}, {43, false}, {45, true},  {41, false},
                            {48, false}, {43, false}, {41, false}, {43, false}};
    const Note phrase[] = {
        {0, 72, 0.5}, {0.5, 76, 0.5}, {1, 79, 1},      {2, 76, 0.5}, {2.5, 79, 0.5}, {3, 84, 1},
        {4, 83, 1},   {5, 79, 0.5},   {5.5, 74, 0.5},  {6, 79, 2},   {8, 81, 0.5},   {8.5, 84, 0.5},
        {9, 81, 0.5}, {9.5, 76, 0.5}, {10, 72, 1},     {11, 76, 1},  {12, 77, 1},    {13, 81, 1},
        {14, 79, 1},  {15, 77, 0.5},  {15.5, 76, 0.5},
    };
    // These beats count from the top of the loop, not from the phrase. The last note runs up to
    // the loop's end, and its release rings on over the start.
    const Note ending[] = {
        {24, 77, 0.5}, {24.5, 81, 0.5}, {25, 84, 1}, {26, 81, 0.5}, {26.5, 77, 0.5},
        {27, 74, 1},   {28, 79, 1},     {29, 83, 1}, {30, 86, 2},
    };
    Loop loop(kLevelBpm, kLevelBeats);
    Notes notes;
    const double spb = loop.spb();
    const std::vector<float> kick = Kick();
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar];
        const double b0 = 4.0 * bar;
        for (int e = 0; e < 8; ++e) {
            // The bass jumps an octave on eighths 2 and 6, the same beats as the claps.
            const double note = c.root + (e % 4 == 2 ? 12 : 0);
            loop.Add(b0 + 0.5 * e, notes.Bass(note, 0.4 * spb), 0.45f, 0.0f);
        }
        for (int beat = 0; beat < 4; ++beat) {
            for (int tone = 0; tone < 3; ++tone)
                loop.Add(b0 + beat + 0.5, notes.Pluck(ChordTone(c, tone), 0.3 * spb), 0.1f, 0.3f);
            loop.Add(b0 + beat, kick, 0.5f, 0.0f);
            loop.Add(b0 + beat + 0.5, Hat(0x5a7u + static_cast<uint32_t>(bar * 8 + beat)), 0.1f,
                     0.25f);
            loop.Add(b0 + beat, Hat(0x6a7u + static_cast<uint32_t>(bar * 8 + beat)), 0.05f, 0.25f);
        }
        loop.Add(b0 + 1, Clap(0xc2a9u + static_cast<uint32_t>(bar)), 0.22f, -0.1f);
        loop.Add(b0 + 3, Clap(0xc2b0u + static_cast<uint32_t>(bar)), 0.22f, -0.1f);
    }
    // A little fill into the top of the loop.
    loop.Add(31.5, Clap(0xf111u), 0.15f, 0.1f);
    // Only a quarter of a beat before the end, about 0.12 s, so the rest of this 0.2 s clap falls
    // on the start of the loop.
    loop.Add(31.75, Clap(0xf112u), 0.18f, -0.1f);
    for (const Note& n : phrase) {
        loop.AddLead(n.beat, notes.Bell(n.midi, n.beats * spb * 0.9), 0.28f);
        // Only the phrase's first eight beats come again, on beats 16 to 24: a note on 6 returns
        // on 22, while one on 8 would land on 24, where the ending takes over.
        if (n.beat < 16 && n.beat >= 0 && n.beat + 16 < 24)
            loop.AddLead(n.beat + 16, notes.Bell(n.midi, n.beats * spb * 0.9), 0.28f);
    }
    for (const Note& n : ending)
        loop.AddLead(n.beat, notes.Bell(n.midi, n.beats * spb * 0.9), 0.28f);
    return loop.Finish(-0.25f);
}

}  // namespace SoundBank
