#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelData.h"

// Reads one level file (JSON, see assets/levels/README.md) into checked level data.
//
// A file with any fault gives no data and one message naming the file and the fault, e.g.
// "regular/07.json: item 2 outline has 2 points; an outline needs at least 3". Faults are
// reported one at a time, the first found, so a designer fixes them in file order. Keys the
// format does not know are not faults: each gives a warning and is ignored.
class LevelParser {
public:
    struct Result {
        std::optional<LevelData> level; // empty when the file has a fault
        std::string error;              // "<name>: <fault>" when `level` is empty
        std::vector<std::string> warnings;
    };

    // The play area items must stay in, so that the play field's walls and funnel can guide
    // every piece down to the blender.
    static constexpr float kItemMinX = -2.5f, kItemMaxX = 2.5f, kItemMinY = -2.0f, kItemMaxY = 4.0f;
    // A thrown item ("launch") may start out of view above the field (inside its walls) and fly in.
    static constexpr float kThrownMinX = -2.8f, kThrownMaxX = 2.8f, kThrownMaxY = 7.0f;
    static constexpr float kMaxLaunchSpeed = 20.0f;
    // Scenery may reach a little further (walls at the sides, pedestal feet below the items).
    static constexpr float kSceneryMinX = -2.8f, kSceneryMaxX = 2.8f, kSceneryMinY = -2.5f, kSceneryMaxY = 4.8f;
    // Area two items, or an item and scenery, may share at the start without it counting as an
    // overlap: the rounding of outlines placed edge to edge, far less than physics pushes apart.
    static constexpr double kOverlapArea = 1e-4;
    // Gap left under a dropped item so that it starts just clear of what it rests on.
    static constexpr float kDropClearance = 0.002f;
    // Points of one outline or hole. Far more than any drawn shape needs; the checks on an
    // outline grow with the square of its points, so this keeps start-up quick.
    static constexpr int kMaxOutlinePoints = 1024;
    // The moves a bonus level plays with (its moves are unlimited in practice).
    static constexpr int kBonusMoves = 9999;

    // `name` is how messages name the file ("regular/07.json"). `folderType` is the type the
    // file's folder implies; a "type" key in the file must then agree with it. Without a folder
    // type the file must say its type.
    static Result Parse(std::string_view text, const std::string& name, std::optional<LevelType> folderType);
};
