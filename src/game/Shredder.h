#pragma once
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Sequence.h"
#include "game/CutPoint.h"

// Cuts along one of its fixed lines at once when the scene starts and then every cutInterval
// seconds of game time for as long as it exists (the timer stands still while the time scale is
// 0): the first line, from one picked at random on, that crosses a piece. Its cuts are the
// slicer's own: no knife, no move, no sound.
class Shredder : public core::Behaviour<Shredder> {
public:
    // The name the repetition is scheduled by.
    static constexpr std::string_view kCutOperation = "CUT";

    std::vector<CutPoint> cutPoints; // at least one
    float cutInterval = 0.5f;

    Shredder() = default;
    // The running schedule belongs to this shredder, never to a copy.
    Shredder(const Shredder& other) : Behaviour<Shredder>(other), cutPoints(other.cutPoints), cutInterval(other.cutInterval) {}

    void Start() override;
    void RemapReferences(const core::CloneMap& map) override;

    void CUT();

    // Runs the named operation after `time` seconds and then every `repeatRate` seconds of game
    // time. A name this component does not have is reported in the log and nothing is scheduled.
    void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking(std::string_view methodName) const;

private:
    core::Sequence Repeat(float time, float repeatRate);
    core::SequenceHandle cutSchedule;
};
