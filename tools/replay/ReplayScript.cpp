/*
 * Turns script text into a list of commands, one for each line that holds a word, in script order.
 * Load reads a file up to a size limit and passes the text to Parse, which splits it into lines,
 * cuts them with Words and gives each to a LineParser of its own. A bad line does not stop the
 * parsing: it becomes an Invalid command with a message, so a caller can show all mistakes at once
 * and has to look for them before running anything. Load returns false for file trouble only.
 */
#include "replay/ReplayScript.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace replay {

namespace {

// Longest run a single wait or frames line may ask for: an hour of frames. Anything longer is
// almost surely a typo, and would keep the tool busy for a very long time.
constexpr double kMaxWaitSeconds = 3600;
// 216000 frames, which is an hour at 60 frames a second.
constexpr std::uint64_t kMaxFrames = 3600 * 60;
constexpr double kMaxStrokeSeconds = 60;
constexpr int kMinSize = 16, kMaxSize = 8192;

// A # opens a comment only at the start of a word: "click Play # go" gives click and Play, while
// "a#b" stays one word. The carriage return of a Windows line end counts as space and vanishes.
// The casts are needed because isspace is undefined for negative char values.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break; // a comment runs to the end of the line
        size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// from_chars ignores the locale, so the decimal sign is a point everywhere. It does not take a
// leading plus, hence the skip. It does read "inf" and "nan", which isfinite refuses, and the
// `ptr` test refuses a word like "12px".
bool ParseNumber(const std::string& word, double& out) {
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

// A minus sign or a value beyond 64 bits is an error here and does not wrap round.
bool ParseUnsigned(const std::string& word, std::uint64_t& out) {
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

bool ParseInt32(const std::string& word, std::int32_t& out) {
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// Puts one space between words however many the script had, so "click Big   Button" asks for "Big
// Button".
std::string Join(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) text.push_back(' ');
        text += words[i];
    }
    return text;
}

struct Spec {
    std::string_view name;
    CommandKind kind;
};

constexpr Spec kSimple[] = {
    {"start", CommandKind::Start},           {"up", CommandKind::Up},
    {"background", CommandKind::Background}, {"foreground", CommandKind::Foreground},
    {"state", CommandKind::State},           {"quit", CommandKind::Quit},
};

// AdLine reads meaning from these names: one that ends in "-failed" may carry an argument. Keep
// that in mind when adding an event.
const std::vector<std::string_view> kAdEvents = {
    "interstitial-ready",   "interstitial-load-failed", "interstitial-show-succeeded", "interstitial-show-failed",
    "interstitial-clicked", "interstitial-opened",      "interstitial-closed",         "video-opened",
    "video-closed",         "video-available",          "video-started",               "video-ended",
    "video-rewarded",       "video-show-failed",
};

// Reads one line into `c`. The checks (Args, Rest, Number, Coordinates) return false after
// SetError has stored the message, and the line methods then return Fail(). Parse moves `c` out,
// so an object serves for a single call.
class LineParser {
public:
    // Needs at least one word, since front() of an empty list is undefined; ReplayScript::Parse
    // skips empty lines for this reason.
    LineParser(int line, std::vector<std::string> words) : w(std::move(words)) {
        c.line = line;
        c.name = w.front();
    }

    ReplayCommand Parse() {
        const std::string& n = c.name;
        for (const Spec& s : kSimple)
            if (n == s.name) return Args(0, 0, "") ? Done(s.kind) : Fail();
        if (n == "seed") return SeedLine();
        if (n == "size") return SizeLine();
        if (n == "prefs-dir") return Rest(1, "DIR") ? Done(CommandKind::PrefsDir) : Fail();
        if (n == "pref") return PrefLine();
        if (n == "ads") return AdsLine();
        if (n == "wait") return WaitLine();
        if (n == "frames") return FramesLine();
        if (n == "down") return Coordinates(2, 2, "X Y") ? Done(CommandKind::Down) : Fail();
        if (n == "move") return Coordinates(2, 2, "X Y") ? Done(CommandKind::Move) : Fail();
        if (n == "stroke" || n == "wstroke") return StrokeLine(n == "stroke" ? CommandKind::Stroke : CommandKind::WStroke);
        if (n == "click") return Rest(1, "NAME") ? Done(CommandKind::Click) : Fail();
        if (n == "ad") return AdLine();
        if (n == "push") return PushLine();
        if (n == "screenshot") return ScreenshotLine();
        return Error("unknown command '" + n +
                     "'; the commands are seed, size, prefs-dir, pref, ads, start, wait, frames, down, move, up, "
                     "stroke, wstroke, click, ad, push, background, foreground, screenshot, state, quit");
    }

private:
    // The one place that sets a valid kind. Until then `c` stays Invalid, so numbers or words
    // stored before a later check fails are not taken for a good command.
    ReplayCommand Done(CommandKind kind) {
        c.kind = kind;
        return std::move(c);
    }
    // Only for use after a check has returned false; otherwise the command would be Invalid with
    // no message.
    ReplayCommand Fail() { return std::move(c); }
    ReplayCommand Error(std::string text) {
        c.kind = CommandKind::Invalid;
        c.error = std::move(text);
        return std::move(c);
    }
    bool SetError(std::string text) {
        c.kind = CommandKind::Invalid;
        c.error = std::move(text);
        return false;
    }
    std::string Usage(std::string_view args) const { return c.name + (args.empty() ? "" : " " + std::string(args)); }

    // Between `min` and `max` words after the command.
    bool Args(size_t min, size_t max, std::string_view usage) {
        // The command word itself is w[0] and does not count as an argument.
        const size_t n = w.size() - 1;
        if (n < min) return SetError("'" + c.name + "' is missing arguments; write: " + Usage(usage));
        // The surplus starts at w[max + 1], so "start now" complains about 'now'.
        if (n > max)
            return SetError("'" + c.name + "' has too many arguments ('" + Join(w, max + 1) + "'); write: " +
                            (usage.empty() ? c.name : Usage(usage)));
        return true;
    }
    // The rest of the line (at least one word) as one text.
    bool Rest(size_t from, std::string_view usage) {
        // `from` is the first word of the text: 1 after a plain command, 2 after "push token".
        if (w.size() <= from) return SetError("'" + c.name + "' is missing arguments; write: " + Usage(usage));
        c.words.push_back(Join(w, from));
        return true;
    }
    // Does not check `index`; callers make sure of the word count first.
    bool Number(size_t index, std::string_view what, double& out) {
        if (!ParseNumber(w[index], out)) return SetError(c.name + ": " + std::string(what) + " must be a number, not '" + w[index] + "'");
        return true;
    }
    // Stores the values in the order written. A stroke's optional seconds pass through here as
    // well and end up as numbers[4].
    bool Coordinates(size_t min, size_t max, std::string_view usage) {
        if (!Args(min, max, usage)) return false;
        for (size_t i = 1; i < w.size(); ++i) {
            double v = 0;
            if (!Number(i, "every coordinate", v)) return false;
            c.numbers.push_back(v);
        }
        return true;
    }

    ReplayCommand SeedLine() {
        if (!Args(1, 1, "N")) return Fail();
        // Goes into `count` and not `numbers`, because a double cannot hold every 64-bit whole
        // number.
        if (!ParseUnsigned(w[1], c.count)) return Error("seed: N must be a whole number of 0 or more, not '" + w[1] + "'");
        return Done(CommandKind::Seed);
    }

    ReplayCommand SizeLine() {
        if (!Args(2, 2, "WIDTH HEIGHT")) return Fail();
        for (size_t i = 1; i <= 2; ++i) {
            std::int32_t v = 0;
            if (!ParseInt32(w[i], v) || v < kMinSize || v > kMaxSize)
                return Error("size: width and height must be whole numbers of pixels from " + std::to_string(kMinSize) +
                             " to " + std::to_string(kMaxSize) + ", not '" + w[i] + "'");
            c.numbers.push_back(v);
        }
        return Done(CommandKind::Size);
    }

    ReplayCommand PrefLine() {
        if (!Args(3, 3, "int|float KEY VALUE")) return Fail();
        c.words.push_back(w[2]);
        if (w[1] == "int") {
            std::int32_t v = 0;
            if (!ParseInt32(w[3], v)) return Error("pref int: VALUE must be a whole number that fits 32 bits, not '" + w[3] + "'");
            c.numbers.push_back(v);
            return Done(CommandKind::PrefInt);
        }
        if (w[1] == "float") {
            double v = 0;
            // A value such as 1e39 is a fine double but exceeds the largest float, about 3.4e38,
            // so it is refused here.
            if (!ParseNumber(w[3], v) || std::fabs(v) > std::numeric_limits<float>::max())
                return Error("pref float: VALUE must be a number, not '" + w[3] + "'");
            c.numbers.push_back(v);
            return Done(CommandKind::PrefFloat);
        }
        return Error("pref: the type must be int or float, not '" + w[1] + "'; write: pref int|float KEY VALUE");
    }

    ReplayCommand AdsLine() {
        if (!Args(1, 1, "manual|auto")) return Fail();
        if (w[1] != "manual" && w[1] != "auto") return Error("ads: write 'ads manual' or 'ads auto', not '" + w[1] + "'");
        c.words.push_back(w[1]);
        return Done(CommandKind::Ads);
    }

    ReplayCommand WaitLine() {
        if (!Args(1, 1, "SECONDS")) return Fail();
        double s = 0;
        if (!Number(1, "SECONDS", s)) return Fail();
        if (s < 0 || s > kMaxWaitSeconds)
            return Error("wait: SECONDS must be from 0 to " + std::to_string(int(kMaxWaitSeconds)) + ", not '" + w[1] + "'");
        c.numbers.push_back(s);
        return Done(CommandKind::Wait);
    }

    ReplayCommand FramesLine() {
        if (!Args(1, 1, "N")) return Fail();
        if (!ParseUnsigned(w[1], c.count) || c.count > kMaxFrames)
            return Error("frames: N must be a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + w[1] + "'");
        return Done(CommandKind::Frames);
    }

    ReplayCommand StrokeLine(CommandKind kind) {
        if (!Coordinates(4, 5, "X0 Y0 X1 Y1 [SECONDS]")) return Fail();
        // Fills in the default time, so a valid stroke has five numbers either way. The default
        // lies within the range below, so the message reads w[5] only when the line really had
        // that word.
        if (c.numbers.size() == 4) c.numbers.push_back(0.15);
        const double s = c.numbers[4];
        if (s < 0 || s > kMaxStrokeSeconds)
            return Error(c.name + ": SECONDS must be from 0 to " + std::to_string(int(kMaxStrokeSeconds)) + ", not '" + w[5] + "'");
        return Done(kind);
    }

    ReplayCommand AdLine() {
        // The wide limit leaves room for error descriptions of several words; the exact rule for
        // each event follows below.
        if (!Args(1, 100, "EVENT [ARG]")) return Fail();
        const std::string& event = w[1];
        bool known = false;
        for (std::string_view e : kAdEvents) known = known || e == event;
        if (!known) {
            std::string list;
            for (std::string_view e : kAdEvents) list += (list.empty() ? "" : ", ") + std::string(e);
            return Error("ad: unknown event '" + event + "'; the events are " + list);
        }
        c.words.push_back(event);
        if (event == "video-available") {
            // Three words in all: the command, the event and its value.
            if (w.size() != 3 || (w[2] != "true" && w[2] != "false"))
                return Error("ad video-available needs true or false; write: ad video-available true|false");
            c.words.push_back(w[2]);
        } else if (w.size() > 2) {
            // Failures take an error code or description, a reward its placement name.
            const bool takesArgument = event.ends_with("-failed") || event == "video-rewarded";
            if (!takesArgument) return Error("ad " + event + " takes no argument (got '" + Join(w, 2) + "')");
            // Joined into one text: "ad video-show-failed no fill" gives the words
            // "video-show-failed" and "no fill".
            c.words.push_back(Join(w, 2));
        }
        return Done(CommandKind::Ad);
    }

    ReplayCommand PushLine() {
        // The size is tested before w[1] is read because no argument check has run yet; a bare
        // "push" falls through to the last message.
        if (w.size() >= 2 && w[1] == "token") {
            if (!Rest(2, "token TEXT")) return Fail();
            return Done(CommandKind::PushToken);
        }
        if (w.size() >= 2 && w[1] == "message") {
            // Exactly four words, so neither the sender nor the id can contain a space.
            if (w.size() != 4) return Error("push message needs a sender and a message id; write: push message FROM ID");
            c.words = {w[2], w[3]};
            return Done(CommandKind::PushMessage);
        }
        return Error("push: write 'push token TEXT' or 'push message FROM ID'");
    }

    ReplayCommand ScreenshotLine() {
        if (!Rest(1, "FILE.png")) return Fail();
        const std::string& path = c.words.front();
        // Five characters at least, so that ".png" alone, without a name, is refused.
        if (path.size() < 5 || !(path.ends_with(".png") || path.ends_with(".PNG")))
            return Error("screenshot: the file name must end in .png, not '" + path + "'");
        return Done(CommandKind::Screenshot);
    }

    std::vector<std::string> w;
    ReplayCommand c;
};

} // namespace

const std::vector<std::string_view>& ReplayScript::AdEventNames() { return kAdEvents; }

ReplayScript ReplayScript::Parse(std::string_view text) {
    ReplayScript script;
    int line = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line;
        std::vector<std::string> words = Words(text.substr(start, end - start));
        if (!words.empty()) script.commands.push_back(LineParser(line, std::move(words)).Parse());
        if (end == text.size()) break;
        start = end + 1;
    }
    return script;
}

// `script` is replaced only on success and `error` is set only on failure.
bool ReplayScript::Load(const std::string& path, ReplayScript& script, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the script '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t n = 0;
    bool tooLarge = false;
    while (!tooLarge && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Tested before appending, so the text in memory never grows past the limit.
        tooLarge = text.size() + n > kMaxBytes;
        if (!tooLarge) text.append(buffer, n);
    }
    const bool failed = std::ferror(file);
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (tooLarge) {
        // A device such as /dev/zero never ends; nothing written by hand comes near this.
        error = "the script '" + path + "' is larger than " + std::to_string(kMaxBytes >> 20) + " MiB; a script is at most that";
        return false;
    }
    if (failed) {
        error = "cannot read the script '" + path + "': " + std::strerror(readError);
        return false;
    }
    script = Parse(text);
    return true;
}

} // namespace replay
