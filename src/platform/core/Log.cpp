/*
 * Routes log lines to the calling thread's sink, or to stderr when that sink is empty. The level
 * helpers funnel into Write. LogCapture swaps in its own sink and puts the former one back when
 * destroyed, so nested captures must end in reverse order of creation.
 */
#include "core/Log.h"

#include <cstdio>

namespace core {

namespace {
Log::Sink& CurrentSink() {
    thread_local Log::Sink sink; // per thread, like the worlds that log through it
    return sink;
}
} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    if (auto& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    // A string_view need not end in a zero byte, so the length goes in as the precision.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    previous = Log::SetSink([this](LogLevel, std::string_view line) {
        text.append(line);
        text.push_back('\n');
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

} // namespace core
