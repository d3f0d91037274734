/*
 * Turns planned strokes into replay-script text that names the same floats the bot plays.
 * MakeStroke snaps the coordinates through OnGrid, so the three decimals WStrokeLine prints lose
 * nothing.
 */
#include "levelbot/BotStroke.h"

#include <cmath>
#include <cstdio>

namespace levelbot {

float OnGrid(float value) {
    // Parsed back from its three-decimal text, so script and bot use the same float.
    char text[32];
    // 1.23456 becomes "1.235" and then the float nearest to that; -0.0004 prints as "-0.000",
    // parses to minus zero and leaves as plain 0.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    float parsed = std::strtof(text, nullptr);
    return parsed == 0.0f ? 0.0f : parsed; // no "-0.000" in scripts
}

BotStroke MakeStroke(core::Vec2 a, core::Vec2 b, int framesBefore) {
    return BotStroke{{OnGrid(a.x), OnGrid(a.y)}, {OnGrid(b.x), OnGrid(b.y)}, framesBefore};
}

std::string WStrokeLine(const BotStroke& s) {
    char text[128];
    std::snprintf(text, sizeof text, "wstroke %.3f %.3f %.3f %.3f", static_cast<double>(s.a.x),
                  static_cast<double>(s.a.y), static_cast<double>(s.b.x), static_cast<double>(s.b.y));
    return text;
}

std::vector<std::string> PlanScriptLines(const Plan& plan) {
    std::vector<std::string> lines;
    for (const BotStroke& s : plan) {
        if (s.framesBefore > 0) lines.push_back("frames " + std::to_string(s.framesBefore));
        lines.push_back(WStrokeLine(s));
    }
    return lines;
}

} // namespace levelbot
