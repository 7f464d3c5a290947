// Script parsing: words split on blanks, double quotes group words (\" and \\ inside them).
#include "app/script.h"

#include <map>
#include <sstream>
#include <string_view>

#include "app/screenshot.h"
#include "engine/input/keys.h"
#include "engine/math/number_text.h"

namespace app {

namespace {

// `ends` gets, for each word, the offset just past it in `line` (past its closing quote).
std::vector<std::string> split_words(const std::string& line, int number,
                                     std::vector<size_t>& ends) {
    std::vector<std::string> words;
    // The caller reuses one vector for all lines, so offsets of the previous line have to go.
    ends.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so lines saved with Windows line ends parse
        // alike.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment starts only where a word could: "a#b" is one word, and a "#" inside quotes is
        // text.
        if (c == '#')
            break;
        std::string word;
        // Quotes group only at the start of a word: ab"c d" gives the two words ab"c and d".
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // Other backslashes stay as typed: "C:\new" keeps its backslash and its n.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '"') {
                    // The word ends at the closing quote even with no blank after it, so "a"b
                    // makes two words.
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed)
                throw ScriptError(number, "unclosed quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // Reached for "" as well, so an empty quoted word is a real argument, as in type PATH "".
        words.push_back(word);
        ends.push_back(i);
    }
    return words;
}

bool is_non_negative_number(const std::string& s) {
    auto v = engine::parse_decimal(s);
    return v && *v >= 0.0;
}

void check(const ScriptCommand& c) {
    auto need = [&](size_t n, const char* form) {
        if (c.args.size() != n)
            throw ScriptError(c.line, std::string("expected: ") + form);
    };
    const std::string& v = c.verb;
    if (v == "dt") {
        need(1, "dt SECONDS");
        auto d = engine::parse_decimal(c.args[0]);
        if (!d || *d <= 0.0 || *d > 1.0)
            throw ScriptError(c.line, "dt takes a step in seconds, above 0 and at most 1");
    } else if (v == "scene") {
        need(1, "scene INDEX");
        if (!engine::parse_int32(c.args[0]))
            throw ScriptError(c.line, "scene takes a build index");
    } else if (v == "frames") {
        need(1, "frames N");
        auto n = engine::parse_int32(c.args[0]);
        if (!n || *n < 0)
            throw ScriptError(c.line, "frames takes a count of at least 0");
    } else if (v == "wait") {
        need(1, "wait SECONDS");
        if (!is_non_negative_number(c.args[0]))
            throw ScriptError(c.line, "wait takes seconds");
    } else if (v == "settle") {
        if (c.args.size() > 1)
            throw ScriptError(c.line, "expected: settle [SECONDS]");
        if (c.args.size() == 1 && !is_non_negative_number(c.args[0]))
            throw ScriptError(c.line, "settle takes a limit in seconds of real time");
    } else if (v == "key") {
        need(2, "key down|up|press NAME");
        if (c.args[0] != "down" && c.args[0] != "up" && c.args[0] != "press")
            throw ScriptError(c.line, "key takes down, up or press");
        if (!engine::key_from_name(c.args[1]))
            throw ScriptError(c.line, "unknown key \"" + c.args[1] + "\"");
    } else if (v == "click" || v == "press" || v == "release") {
        need(1, (v + " PATH").c_str());
    } else if (v == "call") {
        need(1, "call Class.operation");
        size_t dot = c.args[0].find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == c.args[0].size())
            throw ScriptError(c.line, "call takes Class.operation");
    } else if (v == "type") {
        need(2, "type PATH TEXT");
    } else if (v == "enter") {
        need(1, "enter PATH");
    } else if (v == "print") {
        need(1, "print PATH|scene");
    } else if (v == "count") {
        bool says_which = c.args.size() == 2 && (c.args[0] == "tag" || c.args[0] == "class");
        if (c.args.size() != 1 && !says_which)
            throw ScriptError(c.line, "expected: count NAME | count tag TAG | count class CLASS");
    } else if (v == "screenshot") {
        if (c.args.size() != 1 && c.args.size() != 2)
            throw ScriptError(c.line, "expected: screenshot FILE [WIDTHxHEIGHT]");
        if (c.args.size() == 2 && !parse_screenshot_size(c.args[1]))
            throw ScriptError(c.line, "screenshot size is WIDTHxHEIGHT, each 16..4096 pixels");
    } else if (v == "where") {
        need(2, "where PATH WIDTHxHEIGHT");
        if (!parse_screenshot_size(c.args[1]))
            throw ScriptError(c.line,
                              "where takes a screen size WIDTHxHEIGHT, each 16..4096 pixels");
    } else if (v == "store") {
        if (c.args.empty())
            throw ScriptError(c.line,
                              "expected: store int KEY N | store text KEY TEXT | store clear");
        const std::string& what = c.args[0];
        if (what == "clear") {
            need(1, "store clear");
        } else if (what == "int") {
            need(3, "store int KEY N");
            if (!engine::parse_int32(c.args[2]))
                throw ScriptError(c.line, "store int takes a 32-bit integer");
        } else if (what == "text") {
            need(3, "store text KEY TEXT");
        } else {
            throw ScriptError(c.line, "store takes int, text or clear");
        }
    } else if (v == "echo") {
        // any words
    } else {
        throw ScriptError(c.line, "unknown command \"" + v + "\"");
    }
}

} // namespace

// Returns the commands of the whole script or throws ScriptError at the first bad line. Lines are
// counted from 1, blank and comment lines included, so each command carries the number an editor
// shows.
std::vector<ScriptCommand> parse_script(const std::string& text) {
    std::vector<ScriptCommand> commands;
    // Editors may save a byte-order mark; it is not part of the first command.
    const std::string_view bom = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first word and make it an unknown command.
    std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    std::string line;
    int number = 0;
    std::vector<size_t> ends;
    while (std::getline(in, line)) {
        ++number;
        // The column is a count of bytes from 1, so letters outside ASCII before it count more
        // than once.
        if (size_t nul = line.find('\0'); nul != std::string::npos)
            throw ScriptError(number, "a NUL byte at column " + std::to_string(nul + 1));
        std::vector<std::string> words = split_words(line, number, ends);
        if (words.empty())
            continue;
        ScriptCommand c;
        c.line = number;
        c.verb = words.front();
        c.args.assign(words.begin() + 1, words.end());
        // "type PATH TEXT": unquoted text is the rest of the line after the path as written
        // (not the first place its letters occur: "type t a b" types "a b"), without the blanks
        // around it.
        if (c.verb == "type" && c.args.size() > 2) {
            // For "type t a b" the path ends at offset 6, the rest is " a b", and trimming from 1
            // to 3 leaves "a b". Taking the raw line keeps inner runs of blanks and any quotes as
            // typed. A single quoted text makes just two arguments, skips this step and keeps its
            // unquoted form.
            std::string rest = line.substr(ends[1]);
            size_t b = rest.find_first_not_of(" \t\r");
            size_t e = rest.find_last_not_of(" \t\r");
            c.args = {c.args[0], b == std::string::npos ? "" : rest.substr(b, e - b + 1)};
        }
        // Must follow the joining above, as "type" is accepted only with exactly two arguments.
        check(c);
        commands.push_back(std::move(c));
    }
    return commands;
}

} // namespace app
