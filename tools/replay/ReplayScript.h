#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "replay/ReplayCommand.h"

namespace replay {

// A replay script: one command a line; a word starting with '#' starts a comment that runs to
// the end of the line; blank lines are skipped. A line that cannot be read becomes an Invalid
// command at its place, so the run reports it in order and carries on.
class ReplayScript {
public:
    // The longest script Load reads.
    static constexpr size_t kMaxBytes = 16u << 20;

    static ReplayScript Parse(std::string_view text);
    // Reads and parses a file; false (with `error` naming the file and the reason) when it
    // cannot be read or is longer than kMaxBytes.
    static bool Load(const std::string& path, ReplayScript& script, std::string& error);

    const std::vector<ReplayCommand>& Commands() const { return commands; }

    // The script-facing name of an ad event ("interstitial-ready"), for messages.
    static const std::vector<std::string_view>& AdEventNames();

private:
    std::vector<ReplayCommand> commands;
};

} // namespace replay
