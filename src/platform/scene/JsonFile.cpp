#include "platform/scene/JsonFile.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/scene/LoadContext.h"
#include "platform/scene/LoadLimits.h"

namespace {

using json = nlohmann::json;

// One object or array still open; key is used for objects and index for arrays.
struct Level {
    bool object = false;
    std::set<std::string> keys;
    std::string key;
    // Elements of an array finished so far, which is the index of the one being read.
    size_t index = 0;
};

std::string PointerOf(const std::vector<Level>& stack) {
    std::vector<std::string> segments;
    segments.reserve(stack.size());
    for (const Level& l : stack) segments.push_back(l.object ? l.key : std::to_string(l.index));
    return ShortPointer(segments);
}

// Line and column (both from 1) of a byte offset, as the parser's own messages count them.
std::string LineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the document through the library's own tree builder, watching every event on the
// way: the JSON path so far, keys written twice, nesting depth and string lengths. A limit
// stops the parse at once, so a file nested a million deep never becomes a tree.
class Reader {
public:
    Reader(json& result, const std::string& text, const std::string& shownAs,
           const LoadLimits& limits)
        : m_dom(result, true), m_text(text), m_shownAs(shownAs), m_limits(limits) {}

    bool null() { return Value(m_dom.null()); }
    bool boolean(bool v) { return Value(m_dom.boolean(v)); }
    bool number_integer(json::number_integer_t v) { return Value(m_dom.number_integer(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(m_dom.number_unsigned(v)); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return Value(m_dom.number_float(v, s));
    }
    bool string(json::string_t& s) {
        CheckLength(s, "a string");
        return Value(m_dom.string(s));
    }
    bool binary(json::binary_t& b) { return Value(m_dom.binary(b)); }
    bool start_object(std::size_t n) {
        Open(true);
        return m_dom.start_object(n);
    }
    bool key(json::string_t& k) {
        Level& top = m_stack.back();
        top.key = k;
        CheckLength(k, "a key");
        if (!top.keys.insert(k).second)
            Fail("the key " + LoadContext::Quote(k) + " appears twice in this object");
        return m_dom.key(k);
    }
    bool end_object() {
        Close();
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) {
        Open(false);
        return m_dom.start_array(n);
    }
    bool end_array() {
        Close();
        return m_dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error
        // ..." or "[json.exception.out_of_range.406] number overflow parsing '1e400'": the
        // place comes from here, the words from the library, with any token it quotes cut.
        std::string what = e.what();
        std::string where;
        const std::string marker = "parse error at ";
        if (const size_t at = what.find(marker); at != std::string::npos) {
            const size_t colon = what.find(": ", at);
            where = what.substr(at + marker.size(), colon - at - marker.size());
            what = colon == std::string::npos ? "" : what.substr(colon + 2);
        } else {
            where = LineAndColumn(m_text, position);
            if (const size_t close = what.find("] "); close != std::string::npos)
                what = what.substr(close + 2);
        }
        if (!m_stack.empty()) where += ", at " + PointerOf(m_stack);
        throw SceneError(m_shownAs + ": " + where + ": " + ShortenQuotes(what));
    }

private:
    bool Value(bool ok) {
        if (!m_stack.empty() && !m_stack.back().object) m_stack.back().index++;
        return ok;
    }
    void Open(bool object) {
        if (static_cast<int>(m_stack.size()) >= m_limits.jsonDepth)
            Fail("nested deeper than " + std::to_string(m_limits.jsonDepth) +
                 " arrays and objects");
        m_stack.push_back(Level{object});
    }
    void Close() {
        m_stack.pop_back();
        Value(true);
    }
    void CheckLength(const std::string& s, const char* what) {
        if (s.size() > m_limits.stringLength)
            Fail(std::string(what) + " of " + std::to_string(s.size()) + " bytes (at most " +
                 std::to_string(m_limits.stringLength) + "): " + LoadContext::Quote(s));
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw SceneError(m_shownAs + ": " + PointerOf(m_stack) + ": " + what);
    }
    // The library quotes the token it stopped at between single quotes, whole.
    static std::string ShortenQuotes(const std::string& what) {
        std::string out;
        size_t at = 0;
        while (at < what.size()) {
            const size_t open = what.find('\'', at);
            const size_t close = open == std::string::npos ? open : what.rfind('\'');
            if (open == std::string::npos || close <= open) {
                out += what.substr(at);
                break;
            }
            out += what.substr(at, open - at);
            const std::string quoted = what.substr(open + 1, close - open - 1);
            out += "'" + LoadContext::Cut(quoted) + "'";
            at = close + 1;
        }
        return out;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_dom;
    const std::string& m_text;
    const std::string& m_shownAs;
    const LoadLimits& m_limits;
    std::vector<Level> m_stack;
};

}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& shownAs,
                             const LoadLimits& limits) {
    if (text.size() > limits.fileBytes)
        throw SceneError(shownAs + ": the file has " + std::to_string(text.size()) +
                         " bytes (at most " + std::to_string(limits.fileBytes) + ")");
    json result;
    Reader reader(result, text, shownAs, limits);
    json::sax_parse(text, &reader);
    return result;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shownAs,
                            const LoadLimits& limits) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // A name written in a file can be any length; the message shows its start.
        constexpr size_t kShownName = 160;
        const std::string where =
            file.string().size() <= kShownName ? " (" + file.string() + ")" : "";
        throw SceneError(LoadContext::CutTo(shownAs, kShownName) + ": no such file" + where);
    }
    // The size is checked before a byte is read, so a huge file costs nothing.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > limits.fileBytes)
        throw SceneError(shownAs + ": the file has " + std::to_string(size) + " bytes (at most " +
                         std::to_string(limits.fileBytes) + ")");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw SceneError(shownAs + ": cannot read the file");
    return ParseJsonText(text.str(), shownAs, limits);
}
