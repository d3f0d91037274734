/*
 * Turns the text of one level file into a LevelData, or into one message saying what went wrong
 * first. Parse guards the nesting depth, reads the JSON and works through it in a fixed order:
 * type, moves, scenery, items, solution. A single Reader carries the first failure, after which
 * its value readers return at once. Accepted pieces collect in a list of world outlines, against
 * which later items are dropped and tested for overlap, so the order of items in the file matters.
 * Unknown keys become warnings and do not stop the level.
 */
#include "levels/LevelParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "art/BonusArt.h"
#include "art/ItemArt.h"
#include "levels/NestingDepth.h"
#include "levels/PolygonChecks.h"
#include "levels/ShapePresets.h"

namespace {

using nlohmann::json;

// Coordinates, sizes and angles beyond this are typing mistakes, not levels.
constexpr double kMaxMagnitude = 1000.0;
// A level nests a handful of lists and objects; thousands of levels deep only exhaust the stack.
constexpr int kMaxDepth = 64;
// The most of a bad value a message quotes: enough to find it in the file, never the whole file.
constexpr size_t kMaxQuoted = 60;

// Cut at a character boundary, so that an excerpt of UTF-8 text stays UTF-8.
std::string Shortened(std::string text, size_t limit) {
    // The limit counts bytes, and the three dots come on top. Bytes of the form 10xxxxxx continue
    // a UTF-8 character, so the cut steps back while it would land on one: if a two-byte character
    // fills positions 59 and 60, a limit of 60 moves to 59 and the whole character is dropped.
    if (text.size() <= limit) return text;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
    text.resize(limit);
    return text + "...";
}

// Copies one byte more than the quote may show: that 61st byte tells Shortened that something was
// cut, and a huge value is still not copied whole.
std::string Quote(std::string_view s) {
    return "\"" + Shortened(std::string(s.substr(0, std::min(s.size(), kMaxQuoted + 1))), kMaxQuoted) + "\"";
}

// Compact JSON of a value, as dump() writes it, cut off once the excerpt is long enough. The
// value's depth is bounded by the parse, so the recursion is too.
void AppendExcerpt(const json& j, std::string& out) {
    // Each level of the recursion tests the length again, so a long list stops after the element
    // that passes the limit. Open brackets are still closed on the way out.
    if (out.size() > kMaxQuoted) return;
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // A string goes through json again to get its quotes and escapes. The replace handler
        // matters, as dump() otherwise throws on bytes that are not valid UTF-8.
        out += json(Shortened(s.substr(0, std::min(s.size(), kMaxQuoted + 1)), kMaxQuoted))
                   .dump(-1, ' ', false, json::error_handler_t::replace);
    } else if (j.is_array()) {
        out += '[';
        for (size_t i = 0; i < j.size() && out.size() <= kMaxQuoted; ++i) {
            if (i) out += ',';
            AppendExcerpt(j[i], out);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= kMaxQuoted; ++it, first = false) {
            if (!first) out += ',';
            AppendExcerpt(json(it.key()), out);
            out += ':';
            AppendExcerpt(it.value(), out);
        }
        out += '}';
    } else {
        out += j.dump();
    }
}

std::string Excerpt(const json& j) {
    std::string out;
    AppendExcerpt(j, out);
    // The pieces may overshoot the limit, as the test comes before each append; this last cut
    // holds the excerpt to 60 bytes plus the dots.
    return Shortened(std::move(out), kMaxQuoted);
}

std::string TypeName(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true/false";
    case json::value_t::string: return "text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
    }
}

std::string KindList() {
    std::string out;
    for (const auto& style : art::ItemArt::Styles()) out += (out.empty() ? "" : ", ") + std::string(style.kind);
    return out;
}

std::string Fmt(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", double(v));
    return buffer;
}

// One pass over one file. The first fault stops the pass: every reader checks `failed` first,
// so the code reads straight through and the message is the first thing that went wrong.
class Reader {
public:
    // warnings is a reference into the caller's result, so that result must outlive the reader.
    Reader(const std::string& name, std::vector<std::string>& warnings) : name(name), warnings(warnings) {}

    bool failed = false;
    std::string error;

    // Later failures are dropped, which lets callers go on without testing after every call: a
    // follow-up fault caused by the first one cannot replace its message.
    void Fail(const std::string& what) {
        if (failed) return;
        failed = true;
        error = name + ": " + what;
    }
    void Warn(const std::string& what) { warnings.push_back(name + ": " + what); }

    // Unknown keys do not fail the level, but without the warning a misspelt optional key would be
    // lost without a trace. obj must already be known to be an object. The list passed in has to
    // grow along with the keys a reader understands, or valid keys draw warnings.
    void CheckKeys(const json& obj, const std::string& where, std::initializer_list<std::string_view> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
            Warn(where + " has unknown key " + Quote(it.key()) + " (ignored)");
        }
    }

    bool Object(const json& j, const std::string& where) {
        if (failed) return false;
        if (!j.is_object()) Fail(where + " must be an object { ... }, not " + TypeName(j));
        return !failed;
    }

    // A finite number within [min, max].
    bool Number(const json& j, const std::string& where, float& out, double min = -kMaxMagnitude,
                double max = kMaxMagnitude) {
        if (failed) return false;
        if (!j.is_number()) {
            Fail(where + " must be a number, not " + TypeName(j) +
                 (j.is_string() ? " (write the number without quotes; NaN and infinity are not allowed)" : ""));
            return false;
        }
        const double v = j.get<double>();
        if (!std::isfinite(v)) {
            Fail(where + " is not a finite number");
            return false;
        }
        // The range is tested in double before the value is narrowed to float, and out is written
        // only when everything passed, so a failed read leaves the caller's default.
        if (v < min || v > max) {
            Fail(where + " is " + Fmt(float(v)) + "; it must be from " + Fmt(float(min)) + " to " + Fmt(float(max)));
            return false;
        }
        out = float(v);
        return true;
    }

    bool Integer(const json& j, const std::string& where, int& out, int min, int max) {
        if (failed) return false;
        if (!j.is_number()) {
            Fail(where + " must be a whole number, not " + TypeName(j));
            return false;
        }
        // Whole numbers are read as double, so 5.0 and 1e1 pass as 5 and 10 while 5.5 is refused.
        // The range test further down keeps v within int limits, so the final cast cannot
        // overflow.
        const double v = j.get<double>();
        if (!std::isfinite(v) || v != std::floor(v)) {
            Fail(where + " must be a whole number, not " + Excerpt(j));
            return false;
        }
        if (v < min || v > max) {
            Fail(where + " is " + Excerpt(j) + "; it must be from " + std::to_string(min) + " to " + std::to_string(max));
            return false;
        }
        out = int(v);
        return true;
    }

    // False means that no number was stored, which is no fault when the key is merely absent: out
    // keeps the default the caller set. The contains test has to come first, because operator[] on
    // a const object must not be asked for a missing key.
    bool OptionalNumber(const json& obj, const char* key, const std::string& where, float& out,
                        double min = -kMaxMagnitude, double max = kMaxMagnitude) {
        if (failed || !obj.contains(key)) return false;
        return Number(obj[key], where + " " + Quote(key), out, min, max);
    }

    bool RequiredNumber(const json& obj, const char* key, const std::string& where, float& out,
                        double min = -kMaxMagnitude, double max = kMaxMagnitude) {
        if (failed) return false;
        if (!obj.contains(key)) {
            Fail(where + " needs " + Quote(key));
            return false;
        }
        return Number(obj[key], where + " " + Quote(key), out, min, max);
    }

    // Exactly two entries are needed, so a stray third coordinate is a fault instead of being
    // ignored. Each coordinate falls under the default limit of 1000 either way. If y fails, out.x
    // has already been written, so out counts only on true.
    bool Point(const json& j, const std::string& where, geom::Vec2& out) {
        if (failed) return false;
        if (!j.is_array() || j.size() != 2) {
            Fail(where + " must be a point [x, y], not " + Excerpt(j));
            return false;
        }
        return Number(j[0], where + " x", out.x) && Number(j[1], where + " y", out.y);
    }

    // One number scales both axes and must be from 0.01 to 100. A pair may hold negative factors,
    // which mirror the outline: [-1, 1] flips it left to right. A factor near 0 would squash the
    // outline to a line, so anything between -0.01 and 0.01 is refused.
    bool Scale(const json& j, const std::string& where, core::Vec2& out) {
        if (failed) return false;
        float sx = 1, sy = 1;
        if (j.is_number()) {
            if (!Number(j, where, sx, 0.01, 100)) return false;
            sy = sx;
        } else if (j.is_array() && j.size() == 2) {
            if (!Number(j[0], where + " x", sx, -100, 100) || !Number(j[1], where + " y", sy, -100, 100)) return false;
            if (std::fabs(sx) < 0.01f || std::fabs(sy) < 0.01f) {
                Fail(where + " must not flatten the outline (each factor at least 0.01 away from 0)");
                return false;
            }
        } else {
            Fail(where + " must be a number or [x, y], not " + Excerpt(j));
            return false;
        }
        out = {sx, sy};
        return true;
    }

    bool ColorValue(const json& j, const std::string& where, core::Color& out) {
        if (failed) return false;
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // stoi throws on text without digits and accepts signs and leading spaces, so all the
            // digits are checked here first. The cast to unsigned char is needed because isxdigit
            // is undefined for most negative values.
            const bool hexDigits = s.size() > 1 && std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (s.empty() || s[0] != '#' || !hexDigits || (s.size() != 7 && s.size() != 9)) {
                Fail(where + " " + Quote(s) + " is not a colour; write \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1");
                return false;
            }
            // i is where a pair of digits starts, after the #. In "#ff8000" the pairs are ff, 80
            // and 00, giving 1, 128 / 255 = 0.502 and 0. Nine characters carry a fourth pair for
            // alpha; seven mean opaque.
            auto channel = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
            return true;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float c[4] = {0, 0, 0, 1};
            static const char* names[] = {"red", "green", "blue", "alpha"};
            for (size_t i = 0; i < j.size(); ++i)
                if (!Number(j[i], where + " " + names[i], c[i], 0, 1)) return false;
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        Fail(where + " must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b] / [r, g, b, a] from 0 to 1, not " + Excerpt(j));
        return false;
    }

    // The number of points is limited before any is read, which bounds the work on a wrong file.
    // Messages count points from 1, as a person counts them in the file.
    bool Ring(const json& j, const std::string& where, geom::Ring& out) {
        if (failed) return false;
        if (!j.is_array()) {
            Fail(where + " must be a list of points [[x, y], ...], not " + TypeName(j));
            return false;
        }
        if (j.size() > size_t(LevelParser::kMaxOutlinePoints)) {
            Fail(where + " has " + std::to_string(j.size()) + " points; an outline has at most " +
                 std::to_string(LevelParser::kMaxOutlinePoints));
            return false;
        }
        out.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            geom::Vec2 p;
            if (!Point(j[i], where + " point " + std::to_string(i + 1), p)) return false;
            out.push_back(p);
        }
        return RingOk(out, where);
    }

    bool RingOk(const geom::Ring& ring, const std::string& where) {
        if (failed) return false;
        const std::string fault = PolygonChecks::RingFault(ring);
        if (!fault.empty()) Fail(where + " " + fault);
        return !failed;
    }

    // A shape object: {"type": "box", ...} with an optional "at" offset and "rotation".
    bool Shape(const json& j, const std::string& where, const std::string& kind, geom::Ring& out, bool& canonical,
               float& size) {
        // size is written for a canonical shape only, and canonical comes out true only for one
        // left at the origin without rotation. Each branch lists its own keys, so a key of another
        // shape, such as "sides" on a box, draws a warning.
        if (!Object(j, where)) return false;
        canonical = false;
        if (!j.contains("type") || !j["type"].is_string()) {
            Fail(where + " needs a \"type\": box, roundedBox, circle, ellipse, polygon, star, canonical or outline");
            return false;
        }
        const std::string type = j["type"].get<std::string>();
        // These start at 0, but no preset is built from a zero left by a failed read: each branch
        // tests failed before it calls ShapePresets.
        float w = 0, h = 0, r = 0, inner = 0;
        int count = 0;
        if (type == "box") {
            CheckKeys(j, where, {"type", "width", "height", "at", "rotation"});
            RequiredNumber(j, "width", where, w, 0.02, 20);
            RequiredNumber(j, "height", where, h, 0.02, 20);
            if (!failed) out = ShapePresets::Box(w, h);
        } else if (type == "roundedBox") {
            CheckKeys(j, where, {"type", "width", "height", "radius", "at", "rotation"});
            RequiredNumber(j, "width", where, w, 0.02, 20);
            RequiredNumber(j, "height", where, h, 0.02, 20);
            RequiredNumber(j, "radius", where, r, 0, 10);
            // Two corner arcs have to fit along the shorter side: a 2 by 1 box takes a radius of
            // at most 0.5.
            if (!failed && r > std::min(w, h) / 2)
                Fail(where + " \"radius\" " + Fmt(r) + " is more than half the shorter side (" + Fmt(std::min(w, h) / 2) + ")");
            if (!failed) out = ShapePresets::RoundedBox(w, h, r);
        } else if (type == "circle") {
            CheckKeys(j, where, {"type", "radius", "points", "at", "rotation"});
            RequiredNumber(j, "radius", where, r, 0.01, 10);
            count = 48;
            if (j.contains("points")) Integer(j["points"], where + " \"points\"", count, 8, 256);
            if (!failed) out = ShapePresets::Circle(r, count);
        } else if (type == "ellipse") {
            CheckKeys(j, where, {"type", "width", "height", "points", "at", "rotation"});
            RequiredNumber(j, "width", where, w, 0.02, 20);
            RequiredNumber(j, "height", where, h, 0.02, 20);
            count = 48;
            if (j.contains("points")) Integer(j["points"], where + " \"points\"", count, 8, 256);
            if (!failed) out = ShapePresets::Ellipse(w, h, count);
        } else if (type == "polygon") {
            CheckKeys(j, where, {"type", "sides", "radius", "at", "rotation"});
            if (!j.contains("sides")) Fail(where + " needs \"sides\"");
            else Integer(j["sides"], where + " \"sides\"", count, 3, 64);
            RequiredNumber(j, "radius", where, r, 0.01, 10);
            if (!failed) out = ShapePresets::RegularPolygon(count, r);
        } else if (type == "star") {
            CheckKeys(j, where, {"type", "points", "outerRadius", "innerRadius", "at", "rotation"});
            if (!j.contains("points")) Fail(where + " needs \"points\" (the number of tips)");
            else Integer(j["points"], where + " \"points\"", count, 3, 32);
            RequiredNumber(j, "outerRadius", where, r, 0.01, 10);
            RequiredNumber(j, "innerRadius", where, inner, 0.005, 10);
            if (!failed && inner >= r) Fail(where + " \"innerRadius\" must be smaller than \"outerRadius\"");
            if (!failed) out = ShapePresets::Star(count, r, inner);
        } else if (type == "canonical") {
            CheckKeys(j, where, {"type", "size", "at", "rotation"});
            RequiredNumber(j, "size", where, size, 0.1, 10);
            if (!failed) {
                out = ShapePresets::Canonical(kind, size);
                canonical = true;
            }
        } else if (type == "outline") {
            CheckKeys(j, where, {"type", "points", "at", "rotation"});
            if (!j.contains("points")) Fail(where + " needs \"points\": [[x, y], ...]");
            else Ring(j["points"], where + " outline", out);
        } else {
            Fail(where + " type " + Quote(type) +
                 " is not a shape; use box, roundedBox, circle, ellipse, polygon, star, canonical or outline");
        }
        // Offset and rotation are read for every type, after the ring has been built. An "at" of
        // [0, 0] with rotation 0 moves nothing, so it does not cost a canonical shape its library
        // picture.
        geom::Vec2 at;
        float rotation = 0;
        if (j.contains("at")) Point(j["at"], where + " \"at\"", at);
        OptionalNumber(j, "rotation", where, rotation);
        if (failed) return false;
        if (at != geom::Vec2{} || rotation != 0) {
            out = ShapePresets::Moved(std::move(out), at, rotation);
            canonical = false; // the library picture is painted for the outline at the origin
        }
        // Checked last, on the ring as it will be used: presets pass through the same test as
        // outlines typed by hand.
        return RingOk(out, where);
    }

    std::string name;
    std::vector<std::string>& warnings;
};

// A piece already accepted: its outline in world coordinates and the words that name it in a
// message. The list of these holds the scenery and the items read so far.
struct Placed {
    geom::Polygon world;
    std::string label;
};

// Holes of an item or scenery piece: shapes or point lists, each inside the outline and clear
// of the others.
void ReadHoles(Reader& r, const json& obj, const std::string& where, const std::string& kind, geom::Polygon& poly) {
    // Runs after the outer ring is read, since each hole is tested against it. If that read failed
    // the outline may be empty or half filled, hence the test of failed first.
    if (r.failed || !obj.contains("holes")) return;
    const json& holes = obj["holes"];
    if (!holes.is_array()) {
        r.Fail(where + " \"holes\" must be a list of shapes or outlines");
        return;
    }
    for (size_t i = 0; i < holes.size() && !r.failed; ++i) {
        const std::string hw = where + " hole " + std::to_string(i + 1);
        geom::Ring ring;
        bool canonical = false;
        float size = 0;
        if (holes[i].is_array()) r.Ring(holes[i], hw + " outline", ring);
        else r.Shape(holes[i], hw, kind, ring, canonical, size);
        if (r.failed) return;
        if (!PolygonChecks::RingInside(ring, poly.outer)) {
            r.Fail(hw + " is not inside the outline; a hole must lie wholly inside its outline, clear of the edge");
            return;
        }
        // Only the earlier holes are in the list, so each pair is compared once: hole 3 against
        // holes 1 and 2.
        for (size_t k = 0; k < poly.holes.size(); ++k)
            if (PolygonChecks::RingsOverlap(ring, poly.holes[k])) {
                r.Fail(hw + " overlaps hole " + std::to_string(k + 1) + "; holes must be apart");
                return;
            }
        poly.holes.push_back(std::move(ring));
    }
    // Holes that are each in order can still together leave next to nothing, so the remaining area
    // is measured at the end.
    if (!r.failed && geom::Area(poly) < 1e-3) r.Fail(where + " has no area left around its holes");
}

void ReadPlacement(Reader& r, const json& obj, const std::string& where, core::Vec2& position, float& rotation,
                   core::Vec2& scale) {
    if (r.failed) return;
    if (!obj.contains("position")) {
        r.Fail(where + " needs a \"position\": [x, y]");
        return;
    }
    geom::Vec2 p;
    if (r.Point(obj["position"], where + " \"position\"", p)) position = {p.x, p.y};
    // Only the position is required; rotation and scale keep the values the caller's struct starts
    // with when their keys are absent.
    r.OptionalNumber(obj, "rotation", where, rotation, -3600, 3600);
    if (obj.contains("scale")) r.Scale(obj["scale"], where + " \"scale\"", scale);
}

// Tests the bounding box of the world outline, taken from the outer ring because holes lie inside
// it. The message names the first side that is crossed, in the order left, right, bottom, top.
bool CheckBounds(Reader& r, const geom::Polygon& world, const std::string& where, float minX, float maxX, float minY,
                 float maxY, const char* what) {
    geom::Vec2 lo, hi;
    PolygonChecks::Bounds(world.outer, lo, hi);
    // Rounding in the placement may carry an edge slightly past a limit. With a limit of 3, a
    // piece that reaches 3.005 passes and one that reaches 3.02 does not.
    constexpr float slack = 0.01f;
    std::string fault;
    if (lo.x < minX - slack) fault = "reaches x = " + Fmt(lo.x);
    else if (hi.x > maxX + slack) fault = "reaches x = " + Fmt(hi.x);
    else if (lo.y < minY - slack) fault = "reaches down to y = " + Fmt(lo.y);
    else if (hi.y > maxY + slack) fault = "reaches up to y = " + Fmt(hi.y);
    if (fault.empty()) return true;
    r.Fail(where + " " + fault + "; " + what + " must stay within x " + Fmt(minX) + ".." + Fmt(maxX) + " and y " +
           Fmt(minY) + ".." + Fmt(maxY));
    return false;
}

struct SceneryStyle {
    std::string_view kind;
    core::Color color, outline;
    float friction;
};

// The table is static, so the returned pointer stays valid; null means the kind is unknown. A new
// kind must also be added to SceneryKinds and to the messages in ReadScenery that list the kinds.
const SceneryStyle* SceneryStyleOf(std::string_view kind) {
    static const SceneryStyle styles[] = {
        {"shelf", {0.72f, 0.50f, 0.30f, 1}, {0.36f, 0.22f, 0.12f, 1}, 0.6f},
        {"pedestal", {0.80f, 0.80f, 0.84f, 1}, {0.38f, 0.38f, 0.45f, 1}, 0.7f},
        {"hook", {0.62f, 0.64f, 0.70f, 1}, {0.22f, 0.23f, 0.28f, 1}, 0.5f},
        {"wall", {0.55f, 0.60f, 0.66f, 1}, {0.28f, 0.31f, 0.36f, 1}, 0.3f},
        {"paddle", {0.90f, 0.38f, 0.30f, 1}, {0.42f, 0.14f, 0.10f, 1}, 0.4f},
    };
    for (const auto& s : styles)
        if (s.kind == kind) return &s;
    return nullptr;
}

// Adds the piece to both level and placed, or to neither: both are touched only at the end, once
// every test has passed.
void ReadScenery(Reader& r, const json& j, size_t index, LevelData& level, std::vector<Placed>& placed) {
    const std::string where = "scenery " + std::to_string(index + 1);
    if (!r.Object(j, where)) return;
    r.CheckKeys(j, where, {"kind", "shape", "outline", "holes", "position", "rotation", "scale", "color",
                           "outlineColor", "friction", "rod", "spin", "edge", "note"});
    SceneryData s;
    if (!j.contains("kind") || !j["kind"].is_string()) {
        r.Fail(where + " needs a \"kind\": shelf, pedestal, hook, wall or paddle");
        return;
    }
    s.kind = j["kind"].get<std::string>();
    const SceneryStyle* style = SceneryStyleOf(s.kind);
    if (!style) {
        r.Fail(where + " kind " + Quote(s.kind) + " is not scenery; use shelf, pedestal, hook, wall or paddle");
        return;
    }
    s.color = style->color;
    s.outlineColor = style->outline;
    s.friction = style->friction;
    bool canonical = false;
    float size = 0;
    if (j.contains("outline")) r.Ring(j["outline"], where + " outline", s.outline.outer);
    else if (j.contains("shape")) r.Shape(j["shape"], where + " shape", "", s.outline.outer, canonical, size);
    else r.Fail(where + " needs a \"shape\" or an \"outline\"");
    ReadHoles(r, j, where, "", s.outline);
    ReadPlacement(r, j, where, s.position, s.rotation, s.scale);
    // The return value records whether the file itself set the colour. ApplyChapter in the level
    // loader reads these flags and leaves such colours as they are.
    if (j.contains("color")) s.ownColor = r.ColorValue(j["color"], where + " \"color\"", s.color);
    if (j.contains("outlineColor")) s.ownOutlineColor = r.ColorValue(j["outlineColor"], where + " \"outlineColor\"", s.outlineColor);
    r.OptionalNumber(j, "friction", where, s.friction, 0, 2);
    if (j.contains("rod")) {
        if (!j["rod"].is_boolean()) r.Fail(where + " \"rod\" must be true or false");
        else if (j["rod"].get<bool>()) {
            if (s.kind != "hook") r.Fail(where + " \"rod\" is for hooks only");
            s.rodTop = 5.5f; // out of view above the play field
        }
    }
    if (j.contains("spin")) r.Integer(j["spin"], where + " \"spin\"", s.spin, -720, 720);
    if (j.contains("edge")) {
        const json& e = j["edge"];
        if (e == "left" || e == "right") s.edge = e.get<std::string>();
        else r.Fail(where + " \"edge\" must be \"left\" or \"right\", not " + Excerpt(e));
    }
    if (r.failed) return;
    geom::Polygon world = WorldOutline(s.outline, s.position, s.rotation, s.scale);
    if (!CheckBounds(r, world, where, LevelParser::kSceneryMinX, LevelParser::kSceneryMaxX, LevelParser::kSceneryMinY,
                     LevelParser::kSceneryMaxY, "scenery"))
        return;
    // The label reads s.kind, so this line must stay ahead of the one that moves s away.
    placed.push_back({std::move(world), where + " (" + s.kind + ")"});
    level.scenery.push_back(std::move(s));
}

// Accepts a number or an object. The number 1 gives bonus/1/main, bonus/1/fill and
// bonus/1/background. In an object a key may be missing, which leaves its field as it was; Parse
// later insists on all three for the first item of a bonus level.
void ReadBonusPictures(Reader& r, const json& j, const std::string& where, ItemData& item) {
    if (r.failed) return;
    static const std::string hint = "; use 1 to " + std::to_string(art::BonusArt::kCount) +
                                    " or {\"main\": \"bonus/<n>/main\", \"fill\": ..., \"background\": ...}";
    if (j.is_number()) {
        int n = 0;
        if (!r.Integer(j, where, n, 1, art::BonusArt::kCount)) return;
        const std::string base = "bonus/" + std::to_string(n) + "/";
        item.mainSprite = base + "main";
        item.fillSprite = base + "fill";
        item.backgroundSprite = base + "background";
        return;
    }
    if (!j.is_object()) {
        r.Fail(where + " must be a number or an object" + hint);
        return;
    }
    r.CheckKeys(j, where, {"main", "fill", "background"});
    auto read = [&](const char* key, std::string& out) {
        if (r.failed || !j.contains(key)) return;
        if (!j[key].is_string()) {
            r.Fail(where + " " + Quote(key) + " must be a picture name");
            return;
        }
        out = j[key].get<std::string>();
        bool known = false;
        // The name has to end in its own key: bonus/1/main is refused as a fill picture. An object
        // may still mix numbers, since each key is tested on its own.
        for (int n = 1; n <= art::BonusArt::kCount; ++n)
            known = known || out == "bonus/" + std::to_string(n) + "/" + key;
        if (!known) r.Fail(where + " " + Quote(key) + " " + Quote(out) + " is not a bonus " + key + " picture" + hint);
    };
    read("main", item.mainSprite);
    read("fill", item.fillSprite);
    read("background", item.backgroundSprite);
}

// Reads one item, settles where it starts and checks it against everything placed before. As with
// scenery, it reaches level and placed only after the last test.
void ReadItem(Reader& r, const json& j, size_t index, LevelData& level, std::vector<Placed>& placed) {
    const std::string where = "item " + std::to_string(index + 1);
    if (!r.Object(j, where)) return;
    r.CheckKeys(j, where, {"kind", "shape", "outline", "size", "holes", "position", "rotation", "scale", "drop",
                           "colors", "itemType", "bonusPictures", "density", "friction", "launch", "push", "note"});
    ItemData item;
    // The item takes after its level unless "itemType" says otherwise, so a bonus level can hold
    // regular items and the reverse.
    item.itemType = level.type == LevelType::BONUS ? ItemType::BONUS : ItemType::REGULAR;
    if (!j.contains("kind") || !j["kind"].is_string()) {
        r.Fail(where + " needs a \"kind\": one of " + KindList());
        return;
    }
    item.kind = j["kind"].get<std::string>();
    const art::ItemStyle* style = art::ItemArt::Style(item.kind);
    if (!style) {
        r.Fail(where + " kind " + Quote(item.kind) + " is not an item picture; use one of " + KindList());
        return;
    }
    // The outline comes from one of three places: a list of points, a shape, or the kind's own
    // outline at the given size. Naming two of them fails for outline and shape, but only warns
    // for a leftover size.
    if (j.contains("outline")) {
        r.Ring(j["outline"], where + " outline", item.outline.outer);
        if (j.contains("shape")) r.Fail(where + " has both \"outline\" and \"shape\"; give one");
    } else if (j.contains("shape")) {
        r.Shape(j["shape"], where + " shape", item.kind, item.outline.outer, item.canonical, item.size);
    } else {
        // The kind's own outline, painted exactly by its library picture.
        if (!j.contains("size")) r.Fail(where + " needs a \"size\" (or a \"shape\" or an \"outline\")");
        else if (r.Number(j["size"], where + " \"size\"", item.size, 0.1, 10)) {
            item.outline.outer = ShapePresets::Canonical(item.kind, item.size);
            item.canonical = true;
        }
    }
    if (!r.failed && j.contains("size") && (j.contains("shape") || j.contains("outline")))
        r.Warn(where + " \"size\" is ignored next to a \"shape\" or \"outline\" (give the size in the shape)");
    ReadHoles(r, j, where, item.kind, item.outline);
    if (!item.outline.holes.empty()) item.canonical = false; // the rim must follow the holes too
    ReadPlacement(r, j, where, item.position, item.rotation, item.scale);

    if (j.contains("colors")) {
        const json& colors = j["colors"];
        if (!colors.is_array()) r.Fail(where + " \"colors\" must be a list of colours");
        else if (colors.empty()) r.Fail(where + " \"colors\" is empty; an item needs at least one colour (its first is the splatter colour)");
        for (size_t i = 0; i < colors.size() && !r.failed; ++i) {
            core::Color c;
            if (r.ColorValue(colors[i], where + " colour " + std::to_string(i + 1), c)) item.colors.push_back(c);
        }
    } else {
        item.colors = {{style->main.r, style->main.g, style->main.b, style->main.a},
                       {style->second.r, style->second.g, style->second.b, style->second.a}};
    }
    if (j.contains("itemType")) {
        const json& t = j["itemType"];
        if (t == "regular") item.itemType = ItemType::REGULAR;
        else if (t == "bonus") item.itemType = ItemType::BONUS;
        else r.Fail(where + " \"itemType\" must be \"regular\" or \"bonus\", not " + Excerpt(t));
    }
    if (j.contains("bonusPictures")) ReadBonusPictures(r, j["bonusPictures"], where + " \"bonusPictures\"", item);
    r.OptionalNumber(j, "density", where, item.density, 0.05, 50);
    r.OptionalNumber(j, "friction", where, item.friction, 0, 2);
    bool drop = false;
    if (j.contains("drop")) {
        if (!j["drop"].is_boolean()) r.Fail(where + " \"drop\" must be true or false");
        else drop = j["drop"].get<bool>();
    }
    if (j.contains("launch")) {
        geom::Vec2 v;
        if (r.Point(j["launch"], where + " \"launch\"", v)) {
            // The limit is on the length of the vector and not on each part: [3, 4] is a speed of
            // 5.
            if (std::hypot(v.x, v.y) > LevelParser::kMaxLaunchSpeed)
                r.Fail(where + " \"launch\" is faster than " + Fmt(LevelParser::kMaxLaunchSpeed) + " units a second");
            item.launch = {v.x, v.y};
        }
    }
    if (j.contains("push")) {
        if (!j["push"].is_boolean()) r.Fail(where + " \"push\" must be true or false");
        else item.push = j["push"].get<bool>();
    }
    if (drop && j.contains("launch")) r.Fail(where + " cannot both drop and be launched");
    if (r.failed) return;
    // A launch of [0, 0] is the same as none here: the item must then start within the bounds for
    // ordinary items.
    const bool thrown = item.launch.x != 0 || item.launch.y != 0;

    geom::Polygon world = WorldOutline(item.outline, item.position, item.rotation, item.scale);
    if (drop) {
        // Lower the item straight down onto the nearest thing below it: scenery or an earlier item.
        float best = -1;
        // A negative distance from DropDistance counts as no landing place. With distances 2, -1
        // and 0.5, best ends at 0.5, the first surface the item would meet.
        for (const Placed& p : placed) {
            const float d = PolygonChecks::DropDistance(world, p.world);
            if (d >= 0 && (best < 0 || d < best)) best = d;
        }
        if (best < 0) {
            r.Fail(where + " is set to drop but nothing lies below it; put scenery or an earlier item under it");
            return;
        }
        // Stops short of contact by the clearance. An item already closer than that stays where it
        // is and is not pushed up. If best were 0.5 and the clearance 0.1, it would go down by
        // 0.4.
        const float down = std::max(best - LevelParser::kDropClearance, 0.0f);
        item.position.y -= down;
        // The outline is rebuilt because the bounds and overlap tests below must see the lowered
        // position, as must later items that land on this one.
        world = WorldOutline(item.outline, item.position, item.rotation, item.scale);
    }
    // A thrown item may start out of view: it flies in.
    if (thrown ? !CheckBounds(r, world, where, LevelParser::kThrownMinX, LevelParser::kThrownMaxX, LevelParser::kItemMinY,
                              LevelParser::kThrownMaxY, "thrown items")
               : !CheckBounds(r, world, where, LevelParser::kItemMinX, LevelParser::kItemMaxX, LevelParser::kItemMinY,
                              LevelParser::kItemMaxY, "items"))
        return;
    // Tested after the drop, at the final position. A shared area of up to kOverlapArea is let
    // through, so pieces that barely touch are not refused.
    for (const Placed& p : placed)
        if (PolygonChecks::SharedArea(world, p.world) > LevelParser::kOverlapArea) {
            r.Fail(where + " overlaps " + p.label + "; items must start clear of each other and of the scenery");
            return;
        }
    placed.push_back({std::move(world), where + " (" + item.kind + ")"});
    level.items.push_back(std::move(item));
}

// Needs level.type and level.movesAllowed, so it must run after both are settled.
void ReadSolution(Reader& r, const json& j, LevelData& level) {
    if (r.failed) return;
    if (!j.is_array()) {
        r.Fail("\"solution\" must be a list of strokes [x1, y1, x2, y2]");
        return;
    }
    for (size_t i = 0; i < j.size() && !r.failed; ++i) {
        const std::string where = "solution stroke " + std::to_string(i + 1);
        if (!j[i].is_array() || j[i].size() != 4) {
            r.Fail(where + " must be [x1, y1, x2, y2], not " + Excerpt(j[i]));
            return;
        }
        float v[4];
        // Once one value fails, the remaining calls return without writing; the stroke is stored
        // only when all four values are in v.
        for (int k = 0; k < 4; ++k) r.Number(j[i][k], where + " value " + std::to_string(k + 1), v[k]);
        if (!r.failed) level.solution.push_back({{v[0], v[1]}, {v[2], v[3]}});
    }
    // Each stroke counts as one move. Bonus levels are left out because their moves are unlimited.
    if (!r.failed && level.type == LevelType::REGULAR && int(level.solution.size()) > level.movesAllowed)
        r.Fail("\"solution\" has " + std::to_string(level.solution.size()) + " strokes but the level allows only " +
               std::to_string(level.movesAllowed) + " moves");
}

} // namespace

// Names the same kinds as the table in SceneryStyleOf and must be kept in step with it by hand.
const std::vector<std::string_view>& LevelParser::SceneryKinds() {
    static const std::vector<std::string_view> kinds = {"shelf", "pedestal", "hook", "wall", "paddle"};
    return kinds;
}

LevelParser::Result LevelParser::Parse(std::string_view text, const std::string& name,
                                       std::optional<LevelType> folderType) {
    Result result;
    Reader r(name, result.warnings);
    json doc;
    // Measured on the raw text, before the JSON library sees it, so that neither the parse nor the
    // recursive excerpts run on a file that is too deep. 0 means the depth is in order; otherwise
    // it is the line for the message.
    if (const size_t line = LineNestedDeeperThan(text, kMaxDepth)) {
        r.Fail("lists and objects nest more than " + std::to_string(kMaxDepth) + " deep (at line " + std::to_string(line) +
               "); a level needs only a few");
        result.error = r.error;
        return result;
    }
    try {
        // Comments are allowed: designers leave notes next to the numbers they tuned.
        doc = json::parse(text, nullptr, true, true);
    } catch (const json::exception& e) { // syntax errors and numbers out of range
        std::string what = e.what();
        // The library starts its text with a tag such as "[json.exception.parse_error.101] ";
        // everything through the first "] " is removed, which leaves the part that helps a level
        // designer.
        if (const size_t pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        r.Fail("not valid JSON (" + Shortened(what, 3 * kMaxQuoted) + "); numbers must be finite, without NaN or infinity");
        result.error = r.error;
        return result;
    }
    // Filled step by step but handed over only at the end, so a half-read level does not leave
    // this method.
    LevelData level;
    level.name = name;
    if (r.Object(doc, "the file")) {
        r.CheckKeys(doc, "the level",
                    {"title", "note", "type", "moves", "requiredStars", "items", "scenery", "solution", "open"});
        if (doc.contains("open")) {
            const json& open = doc["open"];
            if (!open.is_array()) r.Fail("\"open\" must be a list of \"left\", \"right\", \"leftPit\", \"rightPit\"");
            // Fail does not leave the method, so the loop tests for a list itself. Naming an entry
            // twice does no harm, as each only sets a flag.
            for (size_t i = 0; open.is_array() && i < open.size() && !r.failed; ++i) {
                const json& o = open[i];
                if (o == "left") level.openLeft = true;
                else if (o == "right") level.openRight = true;
                else if (o == "leftPit") level.pitLeft = true;
                else if (o == "rightPit") level.pitRight = true;
                else r.Fail("\"open\" entry " + Excerpt(o) + " is not \"left\", \"right\", \"leftPit\" or \"rightPit\"");
            }
        }
        if (doc.contains("title") && doc["title"].is_string()) level.title = doc["title"].get<std::string>();
        if (doc.contains("note") && doc["note"].is_string()) level.note = doc["note"].get<std::string>();

        // The folder's type stands unless the file names one, and a file that names one must agree
        // with its folder. With neither, the level is refused, because the rules below depend on
        // the type.
        std::optional<LevelType> type = folderType;
        if (doc.contains("type")) {
            const json& t = doc["type"];
            std::optional<LevelType> own;
            if (t == "regular") own = LevelType::REGULAR;
            else if (t == "bonus") own = LevelType::BONUS;
            else r.Fail("\"type\" must be \"regular\" or \"bonus\", not " + Excerpt(t));
            if (own && folderType && *own != *folderType)
                r.Fail("\"type\" is " + Excerpt(t) + " but the file is in the " +
                       (*folderType == LevelType::BONUS ? "bonus" : "regular") + " folder");
            if (own) type = own;
        }
        if (!r.failed && !type) r.Fail("needs a \"type\": \"regular\" or \"bonus\"");
        if (type) level.type = *type;

        if (!r.failed && level.type == LevelType::REGULAR) {
            if (!doc.contains("moves")) r.Fail("needs \"moves\" (the move budget, at least 1)");
            else r.Integer(doc["moves"], "\"moves\"", level.movesAllowed, 1, 999);
            if (!doc.contains("requiredStars")) r.Fail("needs \"requiredStars\" (0 to 3)");
            else r.Integer(doc["requiredStars"], "\"requiredStars\"", level.requiredStarsForLevel, 0, 3);
        } else if (!r.failed) {
            // Bonus levels play with unlimited moves; a budget in the file would never be used.
            if (doc.contains("moves")) r.Warn("\"moves\" is ignored in a bonus level (its moves are unlimited)");
            level.movesAllowed = kBonusMoves;
            if (doc.contains("requiredStars"))
                r.Integer(doc["requiredStars"], "\"requiredStars\"", level.requiredStarsForLevel, 0, 3);
        }

        // Shared by scenery and items. Scenery goes in first, so an item can land on it and is
        // tested against all of it, whichever list stands first in the file.
        std::vector<Placed> placed;
        if (doc.contains("scenery")) {
            const json& scenery = doc["scenery"];
            if (!scenery.is_array()) r.Fail("\"scenery\" must be a list");
            for (size_t i = 0; i < scenery.size() && !r.failed && scenery.is_array(); ++i)
                ReadScenery(r, scenery[i], i, level, placed);
        }
        if (!r.failed) {
            if (!doc.contains("items")) r.Fail("needs \"items\" (a list of at least one item)");
            else if (!doc["items"].is_array()) r.Fail("\"items\" must be a list");
            else if (doc["items"].empty()) r.Fail("\"items\" is empty; a level needs at least one item");
        }
        // Items are read in file order, and each sees only those before it; an item that is to
        // drop onto another must come later in the list.
        if (!r.failed)
            for (size_t i = 0; i < doc["items"].size() && !r.failed; ++i) ReadItem(r, doc["items"][i], i, level, placed);
        // front() needs at least one item: an empty list was refused above, and ReadItem adds one
        // item each time it succeeds.
        if (!r.failed && level.type == LevelType::BONUS) {
            // The level-complete screen shows the first item of a bonus level as the bonus item.
            const ItemData& first = level.items.front();
            if (first.mainSprite.empty() || first.fillSprite.empty() || first.backgroundSprite.empty())
                r.Fail("item 1 of a bonus level needs \"bonusPictures\" with its main, fill and background pictures");
        }
        if (doc.contains("solution")) ReadSolution(r, doc["solution"], level);
    }
    // Warnings gathered before the failure stay in the result, next to the error.
    if (r.failed) {
        result.error = r.error;
        return result;
    }
    result.level = std::move(level);
    return result;
}
