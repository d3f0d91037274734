#pragma once

#include <cstddef>
#include <string_view>

// The line of the first list or object opened deeper than maxDepth in a JSON text, or 0. Checked
// before the parse so that a file nested a hundred thousand deep costs no more than its reading,
// and no code after it (messages, copies) ever walks a deep value. Strings and comments are
// skipped as the parser skips them.
inline size_t LineNestedDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n') ++line;
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            if (i < text.size() && text[i] == '\n') ++line;
        } else if (c == '/' && next == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '/' && next == '*') {
            for (i += 2; i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return line;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}
