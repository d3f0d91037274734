/*
 * Checks the text TraceWriter makes of an event and its life as a sink on a C file: Attach,
 * events, Detach, then Finish, which tells whether the writing succeeded. The tests open and close
 * the file themselves, and close it after the writer is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Trace.h"
#include "replay/TraceWriter.h"

namespace {

TEST(TraceWriterTest, LinesStartWithBothClocksAndTheKind) {
    const std::vector<core::TraceField> fields{{"type", "SPLAT"}, {"dropped", false}};
    const core::TraceEvent event{"sound", fields};
    // A clock that rounds to a whole number is written without decimals: 1.0000000298 becomes 1.
    EXPECT_EQ(replay::TraceWriter::Render(event, 1.0000000298, 2.5),
              "{\"t\":1,\"rt\":2.5,\"ev\":\"sound\",\"type\":\"SPLAT\",\"dropped\":false}\n");
    // Clocks are rounded to the microsecond.
    const std::vector<core::TraceField> none;
    EXPECT_EQ(replay::TraceWriter::Render({"state", none}, 0.0166666679, 0.0333333358),
              "{\"t\":0.016667,\"rt\":0.033333,\"ev\":\"state\"}\n");
}

TEST(TraceWriterTest, WhileAttachedItWritesEveryTracedEvent) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        replay::TraceWriter writer(file);
        writer.Attach();
        core::Trace::Emit("haptic", {{"preset", "HeavyImpact"}});
        writer.Detach();
        core::Trace::Emit("haptic", {{"preset", "Success"}}); // after Detach: not written
        EXPECT_TRUE(writer.Finish());
    }
    std::rewind(file);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    const std::string text(buffer, n);
    EXPECT_NE(text.find("\"ev\":\"haptic\",\"preset\":\"HeavyImpact\"}\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Success"), std::string::npos) << text;
    // Detach has left no sink behind, so tracing is off again.
    EXPECT_FALSE(core::Trace::Enabled());
}

TEST(TraceWriterTest, AFailedWriteIsReported) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "no /dev/full on this system";
    {
        replay::TraceWriter writer(full);
        writer.Attach();
        // Writes to this device fail for lack of space, but buffering can hide that. Each line has
        // over 60 characters, so 2000 of them far exceed a usual stdio buffer.
        for (int i = 0; i < 2000; ++i) core::Trace::Emit("log", {{"text", "a line that fills the buffer"}});
        writer.Detach();
        EXPECT_FALSE(writer.Finish());
    }
    std::fclose(full);
}

} // namespace
