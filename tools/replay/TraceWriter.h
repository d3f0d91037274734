#pragma once
#include <cstdio>
#include <string>

#include "core/Trace.h"

namespace replay {

// Writes trace events as JSON lines: {"t":game clock,"rt":real clock,"ev":kind,fields...}.
// While attached it is the process-wide trace sink, so the game's own events and the tool's
// land in one stream in the order they happened. Both clocks are the engine's (seconds,
// rounded to the microsecond): headless runs advance them by the frame time, so a replay's
// trace is the same on every run.
class TraceWriter {
public:
    // Writes to `out` (not owned; stdout or an open file).
    explicit TraceWriter(std::FILE* out);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void Attach(); // becomes the trace sink
    void Detach(); // gives the previous sink back

    void Write(const core::TraceEvent& event);
    // One line, as Write renders it (tests).
    static std::string Render(const core::TraceEvent& event, double gameTime, double realTime);

    // Flushes; false when any write failed (a full disk, a closed pipe).
    bool Finish();
    bool Failed() const { return failed; }

private:
    std::FILE* out;
    std::string line;
    core::Trace::Sink previous;
    bool attached = false;
    bool failed = false;
};

} // namespace replay
