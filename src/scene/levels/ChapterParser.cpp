/*
 * Reads the chapters file from JSON text into a list of ChapterData, or into one error message.
 * Parse checks the nesting on the raw text, parses it, then has Reader check one chapter at a time
 * and compares each with those accepted before it. A failed check returns false through Fail, and
 * that false travels up to Parse, which drops the chapters gathered so far: the caller gets all of
 * them or none. Unknown keys only add warnings, and these stay in the result even when a later
 * check fails.
 */
#include "levels/ChapterParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "levels/LevelParser.h"
#include "levels/NestingDepth.h"

namespace {

using nlohmann::json;

constexpr int kMaxLevel = 9999;
// The length in bytes at which file text quoted in a message is cut; the JSON library's own
// message gets three times as much.
constexpr size_t kMaxTitle = 60;
// A chapters file is a page of text; deeper nesting than this is not one.
constexpr int kMaxDepth = 16;

std::string Quoted(const std::string& s) { return "\"" + (s.size() > kMaxTitle ? s.substr(0, kMaxTitle) + "..." : s) + "\""; }

// Shows a faulty value on one line. Bytes that are not valid UTF-8 are replaced, since dump would
// otherwise throw while an error is being reported.
std::string Short(const json& j) {
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > kMaxTitle ? s.substr(0, kMaxTitle) + "..." : s;
}

// One pass over the file; the first fault ends it.
struct Reader {
    std::string name;
    // Bound to the list in Parse's result, so a warning is in the result as soon as it is given.
    std::vector<std::string>& warnings;
    std::string error;

    // Returns false in every case, so a check can report and leave in one statement. The first
    // message is kept; later ones are dropped.
    bool Fail(const std::string& what) {
        if (error.empty()) error = name + ": " + what;
        return false;
    }
    void Warn(const std::string& what) { warnings.push_back(name + ": " + what); }
    // `obj` must already be known to be an object: asking an iterator over anything else for its
    // key throws.
    void CheckKeys(const json& obj, const std::string& where, std::initializer_list<std::string_view> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Warn(where + " has unknown key " + Quoted(it.key()) + " (ignored)");
    }

    bool Colour(const json& j, const std::string& where, core::Color& out) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // The size test comes first so that an empty string never forms begin() + 1. As every
            // character after the first is a hex digit, stoi below cannot throw.
            const bool hex = s.size() > 1 && std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
            if (s.empty() || s[0] != '#' || !hex || (s.size() != 7 && s.size() != 9))
                return Fail(where + " " + Quoted(s) + " is not a colour; write \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1");
            // "#ff8000" gives 255, 128 and 0, so 1, about 0.502 and 0; with 7 characters there is
            // no alpha pair and alpha is 1.
            auto channel = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
            return true;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            // Alpha starts at 1, so a list of three numbers is opaque.
            float c[4] = {0, 0, 0, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) || j[i].get<double>() < 0 || j[i].get<double>() > 1)
                    return Fail(where + " channel " + std::to_string(i + 1) + " must be a number from 0 to 1, not " + Short(j[i]));
                c[i] = j[i].get<float>();
            }
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return Fail(where + " must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b] / [r, g, b, a] from 0 to 1, not " + Short(j));
    }

    bool Level(const json& j, const std::string& where, int& out) {
        // The value is judged, not its spelling: 3.0 passes as 3, while 3.5 is refused.
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() != std::floor(j.get<double>()))
            return Fail(where + " must be a whole number, not " + Short(j));
        const double v = j.get<double>();
        // The range is tested on the double, before the cast: converting a double that does not
        // fit an int is undefined.
        if (v < 1 || v > kMaxLevel) return Fail(where + " is " + Short(j) + "; levels are numbered from 1 to " + std::to_string(kMaxLevel));
        out = int(v);
        return true;
    }

    bool Scenery(const json& j, const std::string& where, ChapterData& chapter) {
        if (!j.is_object()) return Fail(where + " must be an object of scenery kinds, not " + Short(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto& kinds = LevelParser::SceneryKinds();
            // Unlike an unknown key, an unknown kind ends the reading, and the message lists the
            // kinds that exist.
            if (std::find(kinds.begin(), kinds.end(), it.key()) == kinds.end()) {
                std::string list;
                for (std::string_view k : kinds) list += (list.empty() ? "" : ", ") + std::string(k);
                return Fail(where + " kind " + Quoted(it.key()) + " is not scenery; use " + list);
            }
            const std::string kw = where + " " + Quoted(it.key());
            const json& look = it.value();
            if (!look.is_object()) return Fail(kw + " must be an object {\"color\": ..., \"outlineColor\": ...}, not " + Short(look));
            CheckKeys(look, kw, {"color", "outlineColor"});
            // Starts with both flags off, so a kind given as {} is stored but sets no colour.
            SceneryColors colors;
            if (look.contains("color")) {
                if (!Colour(look["color"], kw + " \"color\"", colors.color)) return false;
                colors.hasColor = true;
            }
            if (look.contains("outlineColor")) {
                if (!Colour(look["outlineColor"], kw + " \"outlineColor\"", colors.outlineColor)) return false;
                colors.hasOutlineColor = true;
            }
            chapter.scenery[it.key()] = colors;
        }
        return true;
    }

    bool Chapter(const json& j, size_t index, ChapterData& out) {
        const std::string where = "chapter " + std::to_string(index + 1);
        if (!j.is_object()) return Fail(where + " must be an object { ... }, not " + Short(j));
        CheckKeys(j, where, {"title", "levels", "bonus", "background", "frame", "scenery", "note"});
        if (!j.contains("title") || !j["title"].is_string() || j["title"].get<std::string>().empty())
            return Fail(where + " needs a \"title\" (text)");
        out.title = j["title"].get<std::string>();
        // Comparing with true is harmless for any JSON type: "bonus": "yes" counts as false here
        // and is refused by the type check on the next line.
        const bool bonus = j.contains("bonus") && j["bonus"] == true;
        if (j.contains("bonus") && !j["bonus"].is_boolean()) return Fail(where + " \"bonus\" must be true or false");
        // Exactly one of the two must hold. "bonus": false beside "levels" is fine, and alone it
        // counts as neither. Past this point a regular chapter surely has "levels", which the
        // lookup below relies on: [] on a const object must not be given a missing key.
        if (bonus == j.contains("levels"))
            return Fail(where + " needs either \"levels\": [first, last] (regular levels) or \"bonus\": true, not " +
                        (bonus ? "both" : "neither"));
        out.bonus = bonus;
        if (!bonus) {
            const json& levels = j["levels"];
            if (!levels.is_array() || levels.size() != 2) return Fail(where + " \"levels\" must be [first, last], not " + Short(levels));
            if (!Level(levels[0], where + " first level", out.firstLevel) || !Level(levels[1], where + " last level", out.lastLevel))
                return false;
            // Equal ends are allowed: [5, 5] is a chapter of one level.
            if (out.lastLevel < out.firstLevel)
                return Fail(where + " \"levels\" " + std::to_string(out.firstLevel) + ".." + std::to_string(out.lastLevel) +
                            " end before they begin");
        }
        // Only the presence of a non-empty name is checked here, not whether such a picture
        // exists.
        if (!j.contains("background") || !j["background"].is_string() || j["background"].get<std::string>().empty())
            return Fail(where + " needs a \"background\": the name of a picture, e.g. \"bg/kitchen\"");
        out.background = j["background"].get<std::string>();
        if (j.contains("frame")) {
            if (!Colour(j["frame"], where + " \"frame\"", out.frame)) return false;
            out.hasFrame = true;
        }
        return !j.contains("scenery") || Scenery(j["scenery"], where + " \"scenery\"", out);
    }
};

} // namespace

ChapterParser::Result ChapterParser::Parse(std::string_view text, const std::string& name) {
    Result result;
    Reader r{name, result.warnings, {}};
    // Takes over the reader's message, so Fail has to be called before it.
    auto failed = [&] {
        result.error = r.error;
        result.chapters.clear();
        return result;
    };
    // Comes before parsing, so no later step meets a deep document; dump, which Short uses, calls
    // itself once for each level of nesting. A result of 0 means the depth is within the limit.
    if (const size_t line = LineNestedDeeperThan(text, kMaxDepth)) {
        r.Fail("lists and objects nest more than " + std::to_string(kMaxDepth) + " deep (at line " + std::to_string(line) + ")");
        return failed();
    }
    json doc;
    try {
        doc = json::parse(text, nullptr, true, true); // comments allowed
    } catch (const json::exception& e) {
        std::string what = e.what();
        if (const size_t pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        r.Fail("not valid JSON (" + what.substr(0, 3 * kMaxTitle) + ")");
        return failed();
    }
    if (!doc.is_object()) {
        r.Fail("must be an object {\"chapters\": [...]}");
        return failed();
    }
    // "note" is accepted here and in a chapter but never read, which leaves room for remarks
    // without a warning.
    r.CheckKeys(doc, "the file", {"chapters", "note"});
    if (!doc.contains("chapters") || !doc["chapters"].is_array() || doc["chapters"].empty()) {
        r.Fail("needs \"chapters\": a list of at least one chapter");
        return failed();
    }
    const json& list = doc["chapters"];
    if (list.size() > size_t(kMaxChapters)) {
        r.Fail("has " + std::to_string(list.size()) + " chapters; at most " + std::to_string(kMaxChapters));
        return failed();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ChapterData chapter;
        if (!r.Chapter(list[i], i, chapter)) return failed();
        // Comparing with the accepted chapters alone covers each pair once. Chapters may come in
        // any order and leave gaps between their levels; the result keeps the order of the file.
        for (size_t k = 0; k < result.chapters.size(); ++k) {
            const ChapterData& other = result.chapters[k];
            const std::string here = "chapter " + std::to_string(i + 1), there = "chapter " + std::to_string(k + 1);
            if (chapter.bonus && other.bonus) {
                r.Fail(here + " is a second bonus chapter (" + there + " is one); the bonus levels have one");
                return failed();
            }
            // Two ranges with both ends included overlap when each begins no later than the other
            // ends. After 1..20, a chapter 20..40 is refused (20 <= 20 and 1 <= 40), while 21..40
            // passes. Bonus chapters are left out, as their level numbers stay 0.
            if (!chapter.bonus && !other.bonus && chapter.firstLevel <= other.lastLevel && other.firstLevel <= chapter.lastLevel) {
                r.Fail(here + " \"levels\" " + std::to_string(chapter.firstLevel) + ".." + std::to_string(chapter.lastLevel) +
                       " overlap " + there + " (" + std::to_string(other.firstLevel) + ".." + std::to_string(other.lastLevel) +
                       "); a level belongs to one chapter");
                return failed();
            }
        }
        result.chapters.push_back(std::move(chapter));
    }
    // Reached only when every chapter has passed.
    result.ok = true;
    return result;
}
