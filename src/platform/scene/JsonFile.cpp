/*
 * Parses JSON text into a tree while a callback keeps a stack of the objects and arrays still
 * open. The stack serves to spot a key repeated in one object and to spell the path to it.
 * ReadJsonFile only loads the bytes and hands them to ParseJsonText, so both report faults as
 * SceneError prefixed with the caller's name for the source.
 */
#include "platform/scene/JsonFile.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/scene/LoadContext.h"

namespace {

// One object or array still open; key is used for objects and index for arrays.
struct Level {
    bool object = false;
    std::set<std::string> keys;
    std::string key;
    // Elements of an array finished so far, which is the index of the one being read.
    size_t index = 0;
};

std::string PointerOf(const std::vector<Level>& stack) {
    std::string p;
    for (const Level& l : stack)
        p += "/" + (l.object ? EscapePointerSegment(l.key) : std::to_string(l.index));
    return p;
}

}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& shownAs) {
    std::vector<Level> stack;
    using Event = nlohmann::json::parse_event_t;
    // Returning true keeps the parsed value. In {"a":[1,{"b":1,"b":2}]} the value 1 moves the
    // array's index to 1, so the second "b" is reported at /a/1/b.
    auto track = [&](int /*depth*/, Event event, nlohmann::json& parsed) {
        switch (event) {
            case Event::object_start:
                stack.push_back(Level{true});
                break;
            case Event::array_start:
                stack.push_back(Level{false});
                break;
            case Event::key: {
                Level& top = stack.back();
                std::string key = parsed.get<std::string>();
                // Set before the duplicate test, so that PointerOf ends in the repeated key.
                top.key = key;
                if (!top.keys.insert(key).second)
                    throw SceneError(shownAs + ": " + PointerOf(stack) + ": the key \"" + key +
                                     "\" appears twice in this object");
                break;
            }
            case Event::object_end:
            case Event::array_end:
                stack.pop_back();
                // A finished container is itself an element of the array around it. The stack is
                // empty once the root closes.
                if (!stack.empty() && !stack.back().object) stack.back().index++;
                break;
            case Event::value:
                if (!stack.empty() && !stack.back().object) stack.back().index++;
                break;
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text, track);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..."
        std::string what = e.what();
        const std::string marker = "parse error at ";
        if (const size_t at = what.find(marker); at != std::string::npos)
            what = what.substr(at + marker.size());
        else if (const size_t close = what.find("] "); close != std::string::npos)
            what = what.substr(close + 2);
        // The SceneError thrown by the callback is not a json exception, so it passes this handler
        // unchanged.
        throw SceneError(shownAs + ": " + what);
    }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shownAs) {
    std::error_code ec;
    // With ec given, a failed lookup returns false instead of throwing, and a directory is refused
    // here too.
    if (!std::filesystem::is_regular_file(file, ec))
        throw SceneError(shownAs + ": no such file (" + file.string() + ")");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw SceneError(shownAs + ": cannot read the file");
    return ParseJsonText(text.str(), shownAs);
}
