#include "game/Shredder.h"

#include <string>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/World.h"
#include "slicing/Slicer.h"

void Shredder::Start() { InvokeRepeating(kCutOperation, 0, cutInterval); }

void Shredder::RemapReferences(const core::CloneMap& map) {
    for (CutPoint& p : cutPoints) {
        p.startPoint = map.Remap(p.startPoint);
        p.endPoint = map.Remap(p.endPoint);
    }
}

void Shredder::CUT() {
    if (cutPoints.empty()) return;
    // The lines are tried from a random one on until one cuts something: a blind cut past the
    // pieces would leave a piece standing between the blades for many intervals.
    const size_t n = cutPoints.size();
    const size_t first = static_cast<size_t>(core::Random::Range(0, static_cast<int>(n)));
    for (size_t k = 0; k < n; ++k) {
        const CutPoint& line = cutPoints[(first + k) % n];
        const core::GameObject* start = line.startPoint.Get();
        const core::GameObject* end = line.endPoint.Get();
        if (!start || !end) continue; // a line whose ends were removed from the scene cuts nothing
        const core::Vec3 a = start->position(), b = end->position();
        const auto results = core::Slicer::SliceAll({{a.x, a.y}, {b.x, b.y}}, core::kAllSliceLayers, true);
        size_t objects = 0, pieces = 0;
        for (const core::SliceResult& r : results) {
            objects += r.newObjects.empty() ? 0 : 1;
            pieces += r.newObjects.size();
        }
        if (objects == 0) continue;
        if (core::Trace::Enabled()) core::Trace::Emit("cut", {{"source", "shredder"}, {"objects", objects}, {"pieces", pieces}});
        return;
    }
}

void Shredder::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
    if (methodName != kCutOperation) {
        core::Log::Warning("Shredder: InvokeRepeating was given \"" + std::string(methodName) +
                           "\"; the shredder can only repeat \"CUT\"");
        return;
    }
    // A repeat rate of 0 or less would cut every frame without end: it cuts once instead.
    CancelInvoke(methodName);
    cutSchedule = StartCoroutine(Repeat(time, repeatRate));
}

void Shredder::CancelInvoke(std::string_view methodName) {
    if (methodName != kCutOperation || !cutSchedule) return;
    StopCoroutine(cutSchedule);
    cutSchedule = {};
}

bool Shredder::IsInvoking(std::string_view methodName) const {
    return methodName == kCutOperation && static_cast<bool>(cutSchedule);
}

core::Sequence Shredder::Repeat(float time, float repeatRate) {
    // Each cut is due a whole interval after the previous one was due, so the frame-by-frame
    // resumption adds no drift.
    double due = core::Time::time() + time;
    if (time > 0) co_await core::WaitForSeconds(time);
    while (true) {
        CUT();
        if (repeatRate <= 0) break;
        due += repeatRate;
        const double wait = due - core::Time::time();
        if (wait > 0) co_await core::WaitForSeconds(static_cast<float>(wait));
        else co_await core::NextFrame();
    }
    cutSchedule = {};
}
