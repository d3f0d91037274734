/*
 * Follows a trace event from value to sink: TraceValue renders to JSON and reads back, Trace hands
 * an emitted event to the installed sink, and TraceCapture turns events into lines that a test can
 * compare. The sink is shared by the whole process, and the sinks set here refer to local
 * variables. A test that calls SetSink therefore keeps the sink it replaced and puts it back
 * before its locals go away, while a TraceCapture does this by its scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Log.h"
#include "core/Trace.h"

namespace {

using core::TraceValue;

// The text in what labels a failing row. The json text must match exactly, so spacing and key
// order count.
struct JsonCase {
    const char* what;
    TraceValue value;
    const char* json;
};

TEST(TraceValueTest, RendersEveryKindAsCompactJson) {
    // The float rows guard against widening before printing: 100.0f / 3.0f as a double would read
    // 33.33333206176758. The smallest int64 has no positive counterpart, so a renderer that
    // negates first would overflow. JSON has no infinity or NaN, hence null.
    const JsonCase cases[] = {
        {"null", TraceValue(), "null"},
        {"true", TraceValue(true), "true"},
        {"false", TraceValue(false), "false"},
        {"int", TraceValue(42), "42"},
        {"negative int", TraceValue(-7), "-7"},
        {"size_t", TraceValue(size_t{3}), "3"},
        {"int64 extreme", TraceValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"float keeps single precision", TraceValue(100.0f / 3.0f), "33.333332"},
        {"float one tenth", TraceValue(0.1f), "0.1"},
        {"double shortest round trip", TraceValue(0.1), "0.1"},
        {"double third", TraceValue(1.0 / 3.0), "0.3333333333333333"},
        {"negative zero", TraceValue(-0.0), "0"},
        {"infinity is null", TraceValue(std::numeric_limits<double>::infinity()), "null"},
        {"nan is null", TraceValue(std::nanf("")), "null"},
        {"plain text", TraceValue("KNIFE_CUT"), "\"KNIFE_CUT\""},
        {"escapes", TraceValue(std::string("a\"b\\c\nd\te\x01")), "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
        {"utf-8 passes", TraceValue("Stufe 1 \xE2\x98\x85"), "\"Stufe 1 \xE2\x98\x85\""},
        {"empty array", TraceValue(TraceValue::Array{}), "[]"},
        {"nested", TraceValue(TraceValue::Array{1, "x", TraceValue::Object{{"k", true}, {"n", TraceValue()}}}),
         "[1,\"x\",{\"k\":true,\"n\":null}]"},
    };
    for (const JsonCase& c : cases) EXPECT_EQ(c.value.ToJson(), c.json) << c.what;
}

TEST(TraceValueTest, ReadersAnswerNeutralValuesForOtherKinds) {
    const TraceValue object = TraceValue::Object{{"name", "Knife"}, {"x", 1.5}, {"n", 3}};
    ASSERT_NE(object.Find("name"), nullptr);
    EXPECT_EQ(object.Find("name")->AsString(), "Knife");
    EXPECT_DOUBLE_EQ(object.Find("x")->AsNumber(), 1.5);
    EXPECT_EQ(object.Find("n")->AsInt(), 3);
    EXPECT_EQ(object.Find("missing"), nullptr);
    // Asking the wrong kind is not an error: Find gives null, AsString empty text and AsArray an
    // empty array. Nothing is converted either, so the text "true" reads as false.
    EXPECT_EQ(TraceValue(5).Find("name"), nullptr);
    EXPECT_EQ(TraceValue(5).AsString(), "");
    EXPECT_FALSE(TraceValue("true").AsBool());
    EXPECT_TRUE(TraceValue("text").AsArray().empty());
}

TEST(TraceTest, WithoutASinkNothingIsDeliveredAndEnabledIsFalse) {
    const auto previous = core::Trace::SetSink({});
    EXPECT_FALSE(core::Trace::Enabled());
    core::Trace::Emit("sound", {{"type", "SHRED"}}); // must not crash or go anywhere
    int seen = 0;
    core::Trace::SetSink([&](const core::TraceEvent&) { ++seen; });
    EXPECT_TRUE(core::Trace::Enabled());
    core::Trace::Emit("sound", {{"type", "SHRED"}});
    // One, not two: the event emitted while no sink was set is not held back for the next sink.
    EXPECT_EQ(seen, 1);
    core::Trace::SetSink(previous);
}

TEST(TraceTest, SinkReceivesKindAndFieldsInOrder) {
    std::string ev;
    std::vector<std::string> keys;
    // Kind and keys are copied out so they can be compared after Emit returns. A failed ASSERT in
    // here leaves just the lambda, so the sink is still restored below.
    const auto previous = core::Trace::SetSink([&](const core::TraceEvent& e) {
        ev = e.ev;
        for (const auto& f : e.fields) keys.emplace_back(f.key);
        ASSERT_NE(e.Find("objects"), nullptr);
        EXPECT_EQ(e.Find("objects")->AsInt(), 2);
        EXPECT_EQ(e.Find("absent"), nullptr);
    });
    core::Trace::Emit("cut", {{"source", "stroke"}, {"objects", 2}, {"pieces", 4}});
    core::Trace::SetSink(previous);
    EXPECT_EQ(ev, "cut");
    EXPECT_EQ(keys, (std::vector<std::string>{"source", "objects", "pieces"}));
}

TEST(TraceTest, EventRaisedInsideTheSinkIsDroppedInsteadOfRecursing) {
    int calls = 0;
    const auto previous = core::Trace::SetSink([&](const core::TraceEvent&) {
        ++calls;
        core::Trace::Emit("log", {{"text", "the sink failed"}});
    });
    // Two events, because one would not show that the guard is released: if it stayed set after
    // the first delivery, calls would stop at 1.
    core::Trace::Emit("state");
    core::Trace::Emit("state");
    core::Trace::SetSink(previous);
    EXPECT_EQ(calls, 2);
}

TEST(TraceTest, CaptureRecordsLinesAndRestoresThePreviousSink) {
    int outer = 0;
    const auto previous = core::Trace::SetSink([&](const core::TraceEvent&) { ++outer; });
    {
        // The capture holds the sink for this block, so outer stays 0 during the two events inside
        // and reaches 1 with the one after it.
        core::TraceCapture capture;
        core::Trace::Emit("haptic", {{"preset", "HeavyImpact"}});
        core::Trace::Emit("sound", {{"type", "SPLAT"}, {"dropped", false}});
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_EQ(capture.Lines()[1], R"({"ev":"sound","type":"SPLAT","dropped":false})");
        EXPECT_EQ(capture.Count("haptic"), 1u);
        EXPECT_EQ(capture.Count("cut"), 0u);
    }
    core::Trace::Emit("sound");
    EXPECT_EQ(outer, 1);
    core::Trace::SetSink(previous);
}

} // namespace

#include "prefs/PreferenceStore.h"

namespace {

TEST(TraceTest, EveryPreferenceWriteIsTracedWithItsType) {
    core::TraceCapture capture;
    prefs::PreferenceStore store; // never opened: memory only
    store.SetInt("currentLevel", 3);
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.25f);
    store.SetInt("currentLevel", 3); // the same value again is still a write the game made
    store.SetBool("IsSoundEnabled", false);
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0], R"({"ev":"pref","key":"currentLevel","value":3})");
    EXPECT_EQ(capture.Lines()[1], R"({"ev":"pref","key":"currentBonusLevelPercentageCompleted","value":0.25})");
    EXPECT_EQ(capture.Lines()[2], capture.Lines()[0]);
    // SetBool leaves the same kind of trace as an integer write, so false appears as 0.
    EXPECT_EQ(capture.Lines()[3], R"({"ev":"pref","key":"IsSoundEnabled","value":0})");
}

} // namespace
