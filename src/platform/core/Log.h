#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace core {

enum class LogLevel { Info, Warning, Error };

// The engine's debug log. Lines go to stderr unless a sink is installed on the thread; tests and
// tools install a sink to capture what the game said.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Replaces the sink; returns the previous one. An empty sink restores stderr output.
    static Sink SetSink(Sink sink);
};

// Installs a sink that records every line for as long as it lives (tests, tools).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return text; }
    bool Contains(std::string_view needle) const { return text.find(needle) != std::string::npos; }
    void Clear() { text.clear(); }

private:
    std::string text;
    Log::Sink previous;
};

} // namespace core
