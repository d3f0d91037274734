#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "levels/ChapterData.h"

// Reads the chapters file (JSON, see assets/levels/README.md): every chapter's title, the levels
// it holds, its background and its scenery colours.
//
// A file with any fault gives no chapters and one message naming the file and the fault, e.g.
// "levels/chapters.json: chapter 2 \"levels\" 9..15 overlap chapter 1 (1..10)"; the levels then
// play with the play field's own look. Unknown keys give a warning and are ignored.
class ChapterParser {
public:
    struct Result {
        bool ok = false;
        std::vector<ChapterData> chapters; // in file order
        std::string error;                 // "<name>: <fault>" when not ok
        std::vector<std::string> warnings;
    };

    static constexpr int kMaxChapters = 100;

    static Result Parse(std::string_view text, const std::string& name);
};
