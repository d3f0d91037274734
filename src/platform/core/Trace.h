#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace core {

// One value of a trace event: null, a boolean, an integer, a number, a text, a list or a set of
// named values, as in JSON. Numbers made from a float keep single precision when rendered, so a
// percentage reads 33.333332 rather than its double widening.
class TraceValue {
public:
    using Array = std::vector<TraceValue>;
    using Object = std::vector<std::pair<std::string, TraceValue>>;

    TraceValue() = default;
    TraceValue(std::nullptr_t) {}
    TraceValue(bool b) : value(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    TraceValue(I i) : value(static_cast<std::int64_t>(i)) {}
    TraceValue(double d) : value(d) {}
    TraceValue(float f) : value(static_cast<double>(f)), singlePrecision(true) {}
    TraceValue(const char* s) : value(std::string(s ? s : "")) {}
    TraceValue(std::string_view s) : value(std::string(s)) {}
    TraceValue(std::string s) : value(std::move(s)) {}
    TraceValue(Array a) : value(std::move(a)) {}
    TraceValue(Object o) : value(std::move(o)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    bool IsBool() const { return std::holds_alternative<bool>(value); }
    bool IsInt() const { return std::holds_alternative<std::int64_t>(value); }
    bool IsNumber() const { return IsInt() || std::holds_alternative<double>(value); }
    bool IsString() const { return std::holds_alternative<std::string>(value); }
    bool IsArray() const { return std::holds_alternative<Array>(value); }
    bool IsObject() const { return std::holds_alternative<Object>(value); }

    // Readers answer a neutral value (false, 0, empty) for a value of another kind.
    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsNumber() const;
    const std::string& AsString() const;
    const Array& AsArray() const;
    const Object& AsObject() const;
    // The named member of an object; null when absent or not an object.
    const TraceValue* Find(std::string_view key) const;

    // Appends the value as compact JSON. Numbers that are not finite are written as null, since
    // JSON has no spelling for them.
    void AppendJson(std::string& out) const;
    std::string ToJson() const;

    // Appends `text` as a JSON string literal, quotes included.
    static void AppendJsonString(std::string& out, std::string_view text);
    // Appends the shortest decimal that reads back as `number` (as a float when singlePrecision).
    static void AppendJsonNumber(std::string& out, double number, bool singlePrecision = false);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> value;
    bool singlePrecision = false;
};

struct TraceField {
    std::string_view key;
    TraceValue value;
};

// One event as a sink receives it: its kind and its fields in the order they were given.
struct TraceEvent {
    std::string_view ev;
    const std::vector<TraceField>& fields;

    const TraceValue* Find(std::string_view key) const;
};

// The trace hook of this thread (the thread that steps the world). Game code reports what happened at interesting points (a scene
// load, a sound, a cut); a tool or a test installs a sink to receive it. Without a sink Emit
// does nothing, and call sites that would build costly fields test Enabled() first.
class Trace {
public:
    using Sink = std::function<void(const TraceEvent&)>;

    static bool Enabled() { return enabled; }
    static void Emit(std::string_view ev, std::initializer_list<TraceField> fields = {});
    static void Emit(std::string_view ev, const std::vector<TraceField>& fields);
    // Replaces the sink; returns the previous one. An empty sink switches tracing off.
    static Sink SetSink(Sink sink);

private:
    static inline thread_local bool enabled = false;
    static inline thread_local bool emitting = false;
};

// Records every event as one JSON object per line for as long as it lives (tests).
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // One line per event: {"ev":"...",fields...}
    const std::vector<std::string>& Lines() const { return lines; }
    // How many events of the kind were recorded.
    size_t Count(std::string_view ev) const;
    void Clear() { lines.clear(); kinds.clear(); }

private:
    std::vector<std::string> lines;
    std::vector<std::string> kinds;
    Trace::Sink previous;
};

} // namespace core
