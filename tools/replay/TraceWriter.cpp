/*
 * Renders each trace event to one JSON line and writes it to the given stream. Attach installs a
 * sink that calls Write, Detach restores the earlier one, and Finish flushes and reports the
 * outcome of all writes so far.
 */
#include "replay/TraceWriter.h"

#include <cmath>

#include "core/Time.h"

namespace replay {

namespace {

// Clocks are sums of frame times; a microsecond is finer than any frame and hides the
// binary fractions (0.016666668...) that would make every line hard to read.
double Microseconds(double seconds) { return std::round(seconds * 1e6) / 1e6; }

} // namespace

TraceWriter::TraceWriter(std::FILE* out) : out(out) {}

// The installed sink holds a pointer to this object, so it must be removed before the object goes
// away.
TraceWriter::~TraceWriter() { Detach(); }

void TraceWriter::Attach() {
    // A second attach would save this writer's own sink as the previous one, and Detach would then
    // put it back.
    if (attached) return;
    previous = core::Trace::SetSink([this](const core::TraceEvent& event) { Write(event); });
    attached = true;
}

void TraceWriter::Detach() {
    if (!attached) return;
    core::Trace::SetSink(std::move(previous));
    attached = false;
}

std::string TraceWriter::Render(const core::TraceEvent& event, double gameTime, double realTime) {
    std::string text = "{\"t\":";
    core::TraceValue::AppendJsonNumber(text, Microseconds(gameTime));
    text += ",\"rt\":";
    core::TraceValue::AppendJsonNumber(text, Microseconds(realTime));
    text += ",\"ev\":";
    core::TraceValue::AppendJsonString(text, event.ev);
    for (const core::TraceField& f : event.fields) {
        text.push_back(',');
        core::TraceValue::AppendJsonString(text, f.key);
        text.push_back(':');
        f.value.AppendJson(text);
    }
    text += "}\n";
    return text;
}

void TraceWriter::Write(const core::TraceEvent& event) {
    line = Render(event, core::Time::time(), core::Time::realtimeSinceStartup());
    // The flag is never cleared, so one short write makes Finish return false even if later ones
    // succeed.
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) failed = true;
}

bool TraceWriter::Finish() {
    if (std::fflush(out) != 0 || std::ferror(out)) failed = true;
    return !failed;
}

} // namespace replay
