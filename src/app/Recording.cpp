/*
 * Turns a recorded run into line-based text and back. WriteRecording puts out a first line with
 * the format version, a header with any data files, one line per frame and an end line;
 * ReadRecording walks the same order through Reader and stops at the first line that does not fit,
 * leaving a message. Both rest on small helpers that come in pairs, one writing a value and one
 * reading it, so a change to one side of the format needs the same change on the other. Separate
 * from the text, options are copied in and out of a Recording, and two functions condense the
 * executable and an asset folder into identity strings.
 */
#include "app/Recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <typeindex>

#include "app/CommandLine.h"
#include "platform/Platform.h"
#include "platform/core/RealFromChars.h"
#include "platform/scene/FieldTraits.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "wobble-replay";
// Base64 characters per line of a data file.
constexpr size_t kBase64Line = 76;

// --- small readers -----------------------------------------------------------------------

template <class T>
bool Number(std::string_view text, T& out) {
    // The whole text has to be the number: "12x" stops at the x and is refused, as are spaces
    // around the digits. The output may already hold 12 by then, so callers use it only after
    // true.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = RealFromChars(text.data(), end, out);
    else
        r = std::from_chars(text.data(), end, out);
    if (r.ec != std::errc() || r.ptr != end) return false;
    // Infinities and NaN can parse as floating-point text, but would slip through or upset range
    // checks such as `dt < 0`, so they count as malformed.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// Counterpart of Hex. The exact length matters: a hash that lost a digit would still parse as a
// smaller number, and is refused here instead.
bool Hex64(std::string_view text, uint64_t& out) {
    if (text.size() != 16) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, 16);
    return ec == std::errc() && ptr == end;
}

// Pads with zeros to 16 digits, the only length Hex64 accepts: 255 becomes 00000000000000ff. The
// buffer holds those digits and the terminator.
std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Exact for a float: nine significant digits read back to the same bits.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Seventeen significant digits bring a double back to the same bits, at the price of longer text:
// 0.1 is written as 0.10000000000000001.
std::string DoubleText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// At most this much of a bad value goes into a message.
std::string Shown(std::string_view s) {
    constexpr size_t kMax = 40;
    if (s.size() <= kMax) return "'" + std::string(s) + "'";
    return "'" + std::string(s.substr(0, kMax)) + "...'";
}

// Keeps empty parts, so callers can check the exact shape by counting: "1,2" gives two parts, "1,"
// gives two with the second empty, and "" gives one empty part. There is therefore at least one
// part, and index 0 is valid without a check. The parts are views into the given text and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Reads the "x,y" form that EventText writes. A failure on y leaves x already changed.
bool Point(std::string_view text, Vector2& out) {
    const auto xy = Split(text, ',');
    return xy.size() == 2 && Number(xy[0], out.x) && Number(xy[1], out.y);
}

// --- base64 ------------------------------------------------------------------------------

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit characters, padding a short last
// group with '='. The single byte "M" (0x4D) gives the indices 19 and 16, hence "TQ==".
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended, which
        // would set bits belonging to its neighbours.
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

// Reverses Base64 on text whose line breaks are already removed. It appends to the output rather
// than clearing it, and may have added some bytes before it returns false. Empty text succeeds and
// adds nothing.
bool Unbase64(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            uint32_t d = 0;
            // Padding is accepted only as the third or fourth character of the last group.
            // Anywhere else '=' falls to the alphabet lookup, which does not contain it, and
            // fails.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else {
                // Nothing but padding may follow padding: "TQ=A" is refused.
                if (pad) return false;
                const size_t at = kBase64.find(c);
                if (at == std::string_view::npos) return false;
                d = static_cast<uint32_t>(at);
            }
            v = (v << 6) | d;
        }
        out += static_cast<char>((v >> 16) & 0xff);
        // Each '=' stands for one byte missing from the group, so "TQ==" yields one byte and
        // "TWE=" two.
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return true;
}

// --- FNV over files ----------------------------------------------------------------------

struct Fnv {
    // The running state starts at the 64-bit FNV-1a offset basis. Bytes can be called repeatedly;
    // each call continues from the state the last one left, so the order of calls is part of the
    // result.
    uint64_t h = 14695981039346656037ull;
    void Bytes(std::string_view s) {
        for (const char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    }
};

// A wide file read eight bytes at a time: an executable of tens of megabytes takes a few
// milliseconds rather than a tenth of a second.
uint64_t FileHash(const fs::path& file, uint64_t seed) {
    std::ifstream in(file, std::ios::binary);
    // The seed is mixed in before any content, so the same file hashed with two different seeds
    // gives two different results.
    uint64_t h = seed ^ 0x9e3779b97f4a7c15ull;
    // The size is a multiple of eight, so a full buffer divides into whole words and only the end
    // of the file can leave single bytes.
    std::vector<char> buf(1 << 16);
    while (in) {
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count: the body goes by gcount, and the loop tests the stream only afterwards. A
        // file of 65546 bytes takes one full buffer of 8192 words, then 10 bytes, hashed as one
        // word and two single bytes.
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto n = static_cast<size_t>(in.gcount());
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            // Copied rather than read through a cast pointer, which keeps clear of alignment and
            // aliasing rules. The word has the machine's byte order, so the hash depends on it.
            std::copy_n(buf.data() + i, 8, reinterpret_cast<char*>(&w));
            h = (h ^ w) * 0x100000001b3ull;
            // Multiplication carries changes only towards the high bits; the shift brings them
            // back down so they affect the low ones too.
            h ^= h >> 29;
        }
        for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 0x100000001b3ull;
    }
    return h;
}

// The key names scenes use, registered with the platform's types.
const EnumTable& Keys() {
    // Runs once, on the first call. Registration has to come before the lookup, since it is what
    // puts the platform's types in the registry.
    static const EnumTable* table = [] {
        RegisterPlatformTypes();
        return EnumRegistry::Find(std::type_index(typeid(KeyCode)));
    }();
    return *table;
}

}  // namespace

// --- options -----------------------------------------------------------------------------

void Recording::TakeOptions(const RunOptions& o) {
    // Copies only the settings of the run; the build, assets, data files, frames and events of the
    // recording stay as they are.
    scene = o.scene;
    seed = o.seed;
    dt = o.dt;
    frameLimit = o.frames;
    seconds = o.seconds;
    secondsGiven = o.secondsGiven;
    autoplay = o.autoplay;
    noQuota = o.noQuota;
    devKeys = o.devKeys;
    ads = o.ads;
    windowed = !o.headless;
    width = o.width;
    height = o.height;
    // Folds two options into one number: 0 means no soak, anything above is a soak of that many
    // runs.
    runs = o.soak ? o.runs : 0;
    freshData = o.freshData;
}

// Counterpart of TakeOptions. Options not set here keep the caller's values; headless is one of
// them, so the recorded `windowed` does not decide how a replay is shown.
void Recording::GiveOptions(RunOptions& o) const {
    o.scene = scene;
    o.seed = seed;
    o.dt = dt;
    o.frames = frameLimit;
    o.seconds = seconds;
    o.secondsGiven = secondsGiven;
    o.autoplay = autoplay;
    o.noQuota = noQuota;
    o.devKeys = devKeys;
    o.ads = ads;
    o.width = width;
    o.height = height;
    // Undoes the folding of the run count: 0 comes back as one run with soak off, 3 as a soak of
    // three, and 1 as a soak of a single run.
    o.runs = std::max(runs, 1);
    o.soak = runs > 0;
    o.freshData = freshData;
}

// --- events ------------------------------------------------------------------------------

std::string EventText(const InputEvent& e) {
    using K = InputEvent::Kind;
    // Coordinates go through FloatText, so a replayed event has exactly the position that was
    // recorded.
    auto at = [](Vector2 p) { return FloatText(p.x) + "," + FloatText(p.y); };
    auto key = [](KeyCode k) {
        // A key is written by its registered name, which ParseEvent looks up in the same table; a
        // code without a name falls back to its number.
        const std::string* name = Keys().Name(static_cast<long long>(k));
        return name ? *name : std::to_string(static_cast<int>(k));
    };
    // The result becomes one word of a frame line. The reader splits that line at spaces and the
    // event at colons, so no field may contain either.
    switch (e.kind) {
        case K::KeyDown:
            return "down:" + key(e.key);
        case K::KeyUp:
            return "up:" + key(e.key);
        case K::MouseMove:
            return "mouse:" + at(e.position);
        case K::TouchDown:
            return "touch-down:" + std::to_string(e.finger) + ":" + at(e.position);
        case K::TouchMove:
            return "touch-move:" + std::to_string(e.finger) + ":" + at(e.position);
        case K::TouchUp:
            return "touch-up:" + std::to_string(e.finger) + ":" + at(e.position);
        case K::TouchCancel:
            return "touch-cancel:" + std::to_string(e.finger);
        case K::Stick:
            return "stick:" + at(e.position);
        case K::RightStick:
            return "right-stick:" + at(e.position);
        case K::FocusLost:
            return "focus-lost";
    }
    // Reached only when the kind holds a value outside the cases above.
    return "focus-lost";
}

// Counterpart of EventText: the part before the first colon picks the kind, and the number of
// parts must match it exactly. The event is reset first, so fields a kind does not use have their
// defaults. After false it may be half filled.
bool ParseEvent(std::string_view text, InputEvent& out) {
    using K = InputEvent::Kind;
    out = InputEvent{};
    const auto parts = Split(text, ':');
    const std::string_view kind = parts[0];
    if (kind == "focus-lost") {
        out.kind = K::FocusLost;
        // Takes no argument, so even "focus-lost:" is refused: it splits into two parts.
        return parts.size() == 1;
    }
    if (kind == "down" || kind == "up") {
        out.kind = kind == "down" ? K::KeyDown : K::KeyUp;
        long long v = 0;
        if (parts.size() != 2 || !Keys().Value(parts[1], v)) return false;
        out.key = static_cast<KeyCode>(v);
        // A name that stands for no key would make an event without effect, so it counts as
        // malformed.
        return out.key != KeyCode::None;
    }
    if (kind == "mouse" || kind == "stick" || kind == "right-stick") {
        out.kind = kind == "mouse" ? K::MouseMove : kind == "stick" ? K::Stick : K::RightStick;
        return parts.size() == 2 && Point(parts[1], out.position);
    }
    if (kind == "touch-cancel") {
        out.kind = K::TouchCancel;
        return parts.size() == 2 && Number(parts[1], out.finger);
    }
    if (kind == "touch-down" || kind == "touch-move" || kind == "touch-up") {
        out.kind = kind == "touch-down"   ? K::TouchDown
                   : kind == "touch-move" ? K::TouchMove
                                          : K::TouchUp;
        // For example, "touch-move:1:0.5,-2" gives finger 1 at (0.5, -2).
        return parts.size() == 3 && Number(parts[1], out.finger) && Point(parts[2], out.position);
    }
    return false;
}

// --- writing -----------------------------------------------------------------------------

std::string WriteRecording(const Recording& r) {
    std::string s;
    // A rough guess that only saves reallocations: a plain frame takes 17 characters, 16 for the
    // hash and one for the newline. Data files are not counted in it.
    s.reserve(256 + r.frames.size() * 20 + r.events.size() * 12);
    // This line has to come first, and "frames" has to close the header; the reader accepts the
    // entries between them in any order.
    s += std::string(kMagic) + " " + std::to_string(Recording::kVersion) + "\n";
    s += "build " + r.build + "\n";
    s += "assets " + r.assets + "\n";
    s += "scene " + r.scene + "\n";
    s += "seed " + std::to_string(r.seed) + "\n";
    s += "dt " + DoubleText(r.dt) + "\n";
    // Three words: frame limit, seconds, and whether the seconds were given, as in "length 0 120
    // default".
    s += "length " + std::to_string(r.frameLimit) + " " + DoubleText(r.seconds) +
         (r.secondsGiven ? " given" : " default") + "\n";
    s += "autoplay " + std::to_string(r.autoplay ? 1 : 0) + "\n";
    s += "no-quota " + std::to_string(r.noQuota ? 1 : 0) + "\n";
    // Only when on, so a recording without developer keys reads as it always did.
    if (r.devKeys) s += "dev-keys 1\n";
    s += "ads " + r.ads + "\n";
    s += std::string("screen ") + (r.windowed ? "window " : "headless ") + std::to_string(r.width) +
         " " + std::to_string(r.height) + "\n";
    s += "runs " + std::to_string(r.runs) + "\n";
    s += "fresh-data " + std::to_string(r.freshData ? 1 : 0) + "\n";
    for (const Recording::DataFile& f : r.data) {
        // The byte count goes ahead of the content because the reader works out from it how much
        // base64 follows. A file of 100 bytes makes 136 characters, on lines of 76 and 60; an
        // empty file has no content lines at all.
        s += "data " + f.name + " " + std::to_string(f.bytes.size()) + "\n";
        const std::string text = Base64(f.bytes);
        for (size_t i = 0; i < text.size(); i += kBase64Line)
            s += text.substr(i, kBase64Line) + "\n";
    }
    s += "frames " + std::to_string(r.frames.size()) + "\n";
    for (const Recording::Frame& f : r.frames) {
        s += Hex(f.hash);
        // Frame length and screen size are written only for frames that carry them. FloatText
        // keeps the length exact, so a replay can step by the same bits.
        if (f.dt) s += " dt=" + FloatText(*f.dt);
        if (f.screen)
            s += " screen=" + std::to_string(f.screen->first) + "x" +
                 std::to_string(f.screen->second);
        // The events of all frames share one vector, and a frame names its slice by first index
        // and count.
        for (uint32_t i = 0; i < f.eventCount; ++i)
            s += " " + EventText(r.events[f.firstEvent + i]);
        s += "\n";
    }
    // Repeats the frame count so that a file cut between two frames can be told from a complete
    // one.
    s += "end " + std::to_string(r.frames.size()) + "\n";
    return s;
}

// --- reading -----------------------------------------------------------------------------

namespace {

// Walks the text line by line without copying; the lines it hands out are views, valid as long as
// the text is. Only '\n' ends a line, so a carriage return would stay in the value.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // The next line without its end; false at the end of the text.
    bool Next(std::string_view& line) {
        // A newline at the very end does not produce an extra empty line: "a\n" gives "a" and then
        // false.
        if (m_at >= m_text.size()) return false;
        const size_t nl = m_text.find('\n', m_at);
        if (nl == std::string_view::npos) {
            // A last line without its newline was cut short.
            line = m_text.substr(m_at);
            m_at = m_text.size();
            m_cut = true;
        } else {
            line = m_text.substr(m_at, nl - m_at);
            m_at = nl + 1;
        }
        ++m_line;
        return true;
    }
    int line() const { return m_line; }
    bool cut() const { return m_cut; }

private:
    std::string_view m_text;
    size_t m_at = 0;
    // Lines handed out so far, hence the 1-based number of the latest one, as used in messages.
    int m_line = 0;
    bool m_cut = false;
};

// Returns false so that a reader can store its message and give up in one statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

// Clears the recording first and fills it as it goes, so after false it holds whatever was read
// before the bad line and should not be used. The error is written only on failure. Strings are
// copied out, so the text need not outlive the call.
bool ReadRecording(std::string_view text, Recording& out, std::string& error) {
    out = Recording{};
    Reader in(text);
    std::string_view line;
    // Takes the line number at the moment it is called, so it names the line read last.
    auto at = [&](const std::string& what) {
        return "line " + std::to_string(in.line()) + ": " + what;
    };

    if (!in.Next(line)) return Fail(error, "the file is empty");
    {
        const auto words = Split(line, ' ');
        int version = 0;
        if (words.size() != 2 || words[0] != kMagic || !Number(words[1], version))
            return Fail(error, "not a wobble replay (the first line is " + Shown(line) + ")");
        // Checked before the header, because another version may have entries this reader would
        // misreport as damage.
        if (version != Recording::kVersion)
            return Fail(error, "a replay of format version " + std::to_string(version) +
                                   "; this build reads version " +
                                   std::to_string(Recording::kVersion));
    }

    // The header: one entry a line, each once, then "frames N".
    const std::vector<std::string_view> required = {"build", "assets", "scene",    "seed",
                                                    "dt",    "length", "autoplay", "no-quota",
                                                    "ads",   "screen", "runs",     "fresh-data"};
    // Keys met so far, to catch both repeated entries and, at the "frames" line, missing ones.
    std::vector<std::string_view> seen;
    size_t frameCount = 0;
    for (;;) {
        if (!in.Next(line))
            return Fail(error, "truncated: the file ends in its header, before the frames");
        // Splits at the first space only, so a value may itself contain spaces, as the text from
        // BuildIdentity does. A line without a space is all key, with an empty value.
        const size_t sp = line.find(' ');
        const std::string_view key = line.substr(0, sp);
        const std::string_view value = sp == std::string_view::npos ? "" : line.substr(sp + 1);
        const auto words = Split(value, ' ');
        // Accepts exactly "0" or "1"; on anything else the target is left alone.
        auto flag = [&](bool& b) {
            if (value != "0" && value != "1") return false;
            b = value == "1";
            return true;
        };
        bool ok = true;
        if (key == "frames") {
            // Entries come in any order, so what is missing is known only once the header ends.
            for (const std::string_view k : required)
                if (std::find(seen.begin(), seen.end(), k) == seen.end())
                    return Fail(error, at("the header has no '" + std::string(k) + "' line"));
            if (!Number(value, frameCount))
                return Fail(error, at("expected a frame count, got " + Shown(value)));
            break;
        }
        // Handled before the check for repeats, since a recording may carry several data files.
        if (key == "data") {
            Recording::DataFile f;
            size_t bytes = 0;
            if (words.size() != 2 || words[0].empty() || !Number(words[1], bytes))
                return Fail(error, at("expected 'data NAME BYTES', got " + Shown(line)));
            f.name = std::string(words[0]);
            // The length Base64 gives for this many bytes, padding included: 100 bytes need 34
            // groups, 136 characters.
            const size_t chars = (bytes + 2) / 3 * 4;
            std::string encoded;
            while (encoded.size() < chars) {
                if (!in.Next(line))
                    return Fail(error, "truncated: the file ends inside data file " + f.name);
                encoded += line;
            }
            // Both tests are needed. One, two and three bytes all take four characters, so "TQ=="
            // under a count of 2 has the right length but decodes to a single byte. A content line
            // that is too long is caught here as well.
            if (!Unbase64(encoded, f.bytes) || f.bytes.size() != bytes)
                return Fail(error, at("data file " + f.name + " is damaged (not the base64 of " +
                                      std::to_string(bytes) + " bytes)"));
            out.data.push_back(std::move(f));
            continue;
        }
        // Optional, because the writer leaves it out when off; it therefore stays out of the
        // required list and needs its own check for repeats.
        if (key == "dev-keys") {
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                return Fail(error, at("a second 'dev-keys' line"));
            seen.push_back("dev-keys");
            if (!flag(out.devKeys)) return Fail(error, at("bad 'dev-keys' value " + Shown(value)));
            continue;
        }
        if (std::find(required.begin(), required.end(), key) == required.end())
            return Fail(error, at("unknown header entry " + Shown(key)));
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            return Fail(error, at("a second '" + std::string(key) + "' line"));
        seen.push_back(std::find(required.begin(), required.end(), key)[0]);
        if (key == "build") {
            out.build = std::string(value);
        } else if (key == "assets") {
            out.assets = std::string(value);
        } else if (key == "scene") {
            out.scene = std::string(value);
            ok = !value.empty();
        } else if (key == "seed") {
            ok = Number(value, out.seed);
        } else if (key == "dt") {
            ok = Number(value, out.dt) && out.dt > 0.0;
        } else if (key == "length") {
            ok = words.size() == 3 && Number(words[0], out.frameLimit) && out.frameLimit >= 0 &&
                 Number(words[1], out.seconds) && out.seconds >= 0.0 &&
                 (words[2] == "given" || words[2] == "default");
            // `ok` is tested first because it vouches for three words; without it a short line
            // would be indexed past its end.
            out.secondsGiven = ok && words[2] == "given";
        } else if (key == "autoplay") {
            ok = flag(out.autoplay);
        } else if (key == "no-quota") {
            ok = flag(out.noQuota);
        } else if (key == "ads") {
            out.ads = std::string(value);
            ok = !value.empty();
        } else if (key == "screen") {
            ok = words.size() == 3 && (words[0] == "window" || words[0] == "headless") &&
                 Number(words[1], out.width) && Number(words[2], out.height) && out.width > 0 &&
                 out.height > 0;
            out.windowed = ok && words[0] == "window";
        } else if (key == "runs") {
            ok = Number(value, out.runs) && out.runs >= 0;
        } else if (key == "fresh-data") {
            ok = flag(out.freshData);
        }
        if (!ok) return Fail(error, at("bad '" + std::string(key) + "' value " + Shown(value)));
    }

    // No more frames than the rest of the text has lines for: a damaged count must not make
    // the reader reserve gigabytes.
    const size_t linesLeft = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    // The count covers the whole text, header included, so it is only a ceiling; the loop below
    // still reports the exact frame at which the text runs out.
    if (frameCount > linesLeft)
        return Fail(error, "truncated: the header promises " + std::to_string(frameCount) +
                               " frames, the file has lines for at most " +
                               std::to_string(linesLeft));
    out.frames.reserve(frameCount);
    for (size_t i = 0; i < frameCount; ++i) {
        if (!in.Next(line))
            return Fail(error, "truncated: the file ends after frame " + std::to_string(i) +
                                   " of " + std::to_string(frameCount));
        // Tested before parsing, since a shortened line can still look valid: "mouse:12,34" cut to
        // "mouse:12,3" would pass as another position.
        if (in.cut())
            return Fail(error, "truncated: the file ends inside frame " + std::to_string(i + 1) +
                                   " of " + std::to_string(frameCount));
        const auto words = Split(line, ' ');
        Recording::Frame f;
        auto where = [&](const std::string& what) {
            return at("frame " + std::to_string(i + 1) + ": " + what);
        };
        if (!Hex64(words[0], f.hash))
            return Fail(error, where("expected a 16-digit state hash, got " + Shown(words[0])));
        // Taken before this frame's words are read; the growth of the shared vector since then
        // gives the event count. With 5 events stored and 2 on this line, the slice starts at 5
        // and has length 2.
        f.firstEvent = static_cast<uint32_t>(out.events.size());
        for (size_t w = 1; w < words.size(); ++w) {
            const std::string_view word = words[w];
            if (word.starts_with("dt=")) {
                float dt = 0.0f;
                // Unlike the header's dt, a single frame's length may be zero.
                if (!Number(word.substr(3), dt) || dt < 0.0f)
                    return Fail(error, where("bad frame length " + Shown(word)));
                f.dt = dt;
            } else if (word.starts_with("screen=")) {
                const auto wh = Split(word.substr(7), 'x');
                int w0 = 0, h0 = 0;
                if (wh.size() != 2 || !Number(wh[0], w0) || !Number(wh[1], h0) || w0 <= 0 ||
                    h0 <= 0)
                    return Fail(error, where("bad screen size " + Shown(word)));
                f.screen = std::make_pair(w0, h0);
            } else {
                InputEvent e;
                // Any word without a known prefix has to be an event, which also refuses the empty
                // word left by a doubled or trailing space.
                if (!ParseEvent(word, e))
                    return Fail(error, where("bad input event " + Shown(word)));
                out.events.push_back(e);
            }
        }
        f.eventCount = static_cast<uint32_t>(out.events.size()) - f.firstEvent;
        out.frames.push_back(f);
    }
    if (!in.Next(line))
        return Fail(error, "truncated: the file ends after its " + std::to_string(frameCount) +
                               " frames, without its end line");
    const auto words = Split(line, ' ');
    size_t endCount = 0;
    // The end line needs its newline too; without one the file counts as cut short, even if the
    // number matches.
    if (words.size() != 2 || words[0] != "end" || !Number(words[1], endCount) || in.cut())
        return Fail(error,
                    at("expected 'end " + std::to_string(frameCount) + "', got " + Shown(line)));
    if (endCount != frameCount)
        return Fail(error, at("the end line counts " + std::to_string(endCount) +
                              " frames, the header " + std::to_string(frameCount)));
    // Even one blank line after the end line is refused.
    if (in.Next(line)) return Fail(error, at("text after the end line"));
    return true;
}

// --- identities --------------------------------------------------------------------------

std::string BuildIdentity() {
    // The executable does not change under a running process: read once.
    static const std::string identity = [] {
#ifdef NDEBUG
        // Names the build type by NDEBUG, the macro that also switches assert off.
        const std::string kind = "optimised";
#else
        const std::string kind = "debug";
#endif
        std::error_code ec;
        // The link exists on Linux; where it cannot be read, the identity says so and carries no
        // hash.
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return kind + " (executable unknown)";
        // Hashes the executable's content, so two builds with the same file name but different
        // code get different identities.
        return kind + " " + exe.filename().string() + " " + Hex(FileHash(exe, 0));
    }();
    return identity;
}

// Condenses the names and contents of all regular files found under the folder into one hash,
// followed by their number. If the folder cannot be opened, the list stays empty and the text ends
// in "(0 files)".
std::string AssetsFingerprint(const std::string& assetDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no specified order, and the running hash depends on order; without
    // sorting, equal folders could get different fingerprints.
    std::sort(files.begin(), files.end());
    Fnv all;
    for (const fs::path& f : files) {
        // The path is relative to the folder and uses forward slashes, so moving the whole folder
        // changes nothing while renaming a file inside it does.
        all.Bytes(fs::relative(f, assetDir, ec).generic_string());
        // The file's hash is seeded with the state that has just taken in its path, which ties the
        // content to that name and to the files before it.
        all.Bytes(Hex(FileHash(f, all.h)));
    }
    return Hex(all.h) + " (" + std::to_string(files.size()) + " files)";
}
