/*
 * Renders trace values as compact JSON and delivers events to a sink held per thread. Emit wraps
 * the caller's fields in a TraceEvent and runs the sink synchronously, while SetSink keeps
 * `enabled` in step with whether a sink is present. TraceCapture joins the two halves: its sink
 * turns each event into a line of JSON text. It puts back the sink it replaced when destroyed, so
 * nested captures must end in reverse order of creation.
 */
#include "core/Trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace core {

namespace {

Trace::Sink& CurrentSink() {
    thread_local Trace::Sink sink;
    return sink;
}

const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

} // namespace

// ---- TraceValue ------------------------------------------------------------------------------

bool TraceValue::AsBool() const {
    const bool* b = std::get_if<bool>(&value);
    return b && *b;
}

std::int64_t TraceValue::AsInt() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    // The cast truncates towards zero, so 2.9 reads as 2 and -2.9 as -2. NaN and infinities are
    // caught first because converting them to an integer is undefined.
    if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    return 0;
}

double TraceValue::AsNumber() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return 0;
}

const std::string& TraceValue::AsString() const {
    const auto* s = std::get_if<std::string>(&value);
    return s ? *s : EmptyString();
}

const TraceValue::Array& TraceValue::AsArray() const {
    // Static, so the returned reference stays valid after the call when the value is of another
    // kind.
    static const Array empty;
    const auto* a = std::get_if<Array>(&value);
    return a ? *a : empty;
}

const TraceValue::Object& TraceValue::AsObject() const {
    static const Object empty;
    const auto* o = std::get_if<Object>(&value);
    return o ? *o : empty;
}

const TraceValue* TraceValue::Find(std::string_view key) const {
    // A linear scan in stored order, so the first of two equal names wins. A value that is not an
    // object yields the shared empty list and falls through to null.
    for (const auto& [name, member] : AsObject())
        if (name == key) return &member;
    return nullptr;
}

void TraceValue::AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buffer;
            } else {
                out.push_back(c); // UTF-8 passes through unchanged
            }
        }
    }
    out.push_back('"');
}

void TraceValue::AppendJsonNumber(std::string& out, double number, bool singlePrecision) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // -0.0 compares equal to 0, so this assignment drops the sign that to_chars would otherwise
    // print as "-0".
    if (number == 0) number = 0; // -0 reads as 0
    char buffer[32];
    // The narrowing picks the float overload, whose shortest form is shorter: 0.1f prints as 0.1,
    // but its widened double would print as 0.10000000149011612.
    const auto result = singlePrecision ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(number))
                                        : std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars writes no terminator, so result.ptr marks the end of the text.
    out.append(buffer, result.ptr);
}

void TraceValue::AppendJson(std::string& out) const {
    if (IsNull()) {
        out += "null";
    } else if (const auto* b = std::get_if<bool>(&value)) {
        out += *b ? "true" : "false";
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        out += std::to_string(*i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        AppendJsonNumber(out, *d, singlePrecision);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        AppendJsonString(out, *s);
    } else if (const auto* a = std::get_if<Array>(&value)) {
        out.push_back('[');
        for (size_t n = 0; n < a->size(); ++n) {
            if (n) out.push_back(',');
            (*a)[n].AppendJson(out);
        }
        out.push_back(']');
    } else if (const auto* o = std::get_if<Object>(&value)) {
        out.push_back('{');
        // Members come out in stored order and repeated names are all written, since the object is
        // a plain list of pairs.
        for (size_t n = 0; n < o->size(); ++n) {
            if (n) out.push_back(',');
            AppendJsonString(out, (*o)[n].first);
            out.push_back(':');
            (*o)[n].second.AppendJson(out);
        }
        out.push_back('}');
    }
}

std::string TraceValue::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

// ---- TraceEvent ------------------------------------------------------------------------------

const TraceValue* TraceEvent::Find(std::string_view key) const {
    for (const TraceField& f : fields)
        if (f.key == key) return &f.value;
    return nullptr;
}

// ---- Trace -----------------------------------------------------------------------------------

void Trace::Emit(std::string_view ev, std::initializer_list<TraceField> fields) {
    // Tested here as well as in the overload below, so that with tracing off the fields are not
    // copied into a vector.
    if (!enabled) return;
    Emit(ev, std::vector<TraceField>(fields));
}

void Trace::Emit(std::string_view ev, const std::vector<TraceField>& fields) {
    // An event raised while a sink is handling one (a sink whose write fails and logs, with
    // the log traced too) is dropped: following it would recurse without end.
    if (!enabled || emitting) return;
    emitting = true;
    // The event only refers to the caller's kind and fields, so a sink that keeps anything past
    // this call must copy it.
    CurrentSink()(TraceEvent{ev, fields});
    emitting = false;
}

Trace::Sink Trace::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    // Emit calls the sink without testing it, so this flag must be true only while the sink is
    // non-empty.
    enabled = static_cast<bool>(CurrentSink());
    return previous;
}

// ---- TraceCapture ----------------------------------------------------------------------------

TraceCapture::TraceCapture() {
    // The sink holds `this`, so the capture must stay at one address while installed.
    previous = Trace::SetSink([this](const TraceEvent& event) {
        std::string line = "{\"ev\":";
        TraceValue::AppendJsonString(line, event.ev);
        for (const TraceField& f : event.fields) {
            line.push_back(',');
            TraceValue::AppendJsonString(line, f.key);
            line.push_back(':');
            f.value.AppendJson(line);
        }
        line.push_back('}');
        lines.push_back(std::move(line));
        // Kept beside the rendered line, one entry per event, so that Count can compare kinds
        // without parsing JSON.
        kinds.emplace_back(event.ev);
    });
}

TraceCapture::~TraceCapture() { Trace::SetSink(std::move(previous)); }

size_t TraceCapture::Count(std::string_view ev) const {
    size_t n = 0;
    for (const std::string& k : kinds)
        if (k == ev) ++n;
    return n;
}

} // namespace core
