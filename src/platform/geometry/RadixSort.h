#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace geom::detail {

// An item to sort: its key and what it stands for.
struct KeyedIndex {
    uint64_t key;
    int index;
};

// Sorts by key, then index, ascending (items come in the order of their indices). Large inputs
// go one byte at a time from the lowest (stable, skipping the bytes that all keys share): linear,
// and without the mispredicted branches that make a comparison sort of thousands of items cost
// more than the rest of the sweep. Below a few thousand items the comparison sort is faster.
inline void RadixSort(std::vector<KeyedIndex>& items) {
    if (items.size() < 4096) {
        std::sort(items.begin(), items.end(),
                  [](const KeyedIndex& l, const KeyedIndex& r) { return l.key < r.key || (l.key == r.key && l.index < r.index); });
        return;
    }
    uint64_t any = 0;
    uint64_t all = ~uint64_t{0};
    for (const KeyedIndex& item : items) {
        any |= item.key;
        all &= item.key;
    }
    const uint64_t varying = any ^ all;
    std::vector<KeyedIndex> buffer(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xff) == 0) {
            continue;
        }
        size_t count[257] = {};
        for (const KeyedIndex& item : items) {
            ++count[((item.key >> shift) & 0xff) + 1];
        }
        for (int k = 0; k < 256; ++k) {
            count[k + 1] += count[k];
        }
        for (const KeyedIndex& item : items) {
            buffer[count[(item.key >> shift) & 0xff]++] = item;
        }
        items.swap(buffer);
    }
}

// A key that orders floats as their values do (-0 counts as +0).
inline uint32_t OrderedBits(float f) {
    const uint32_t bits = std::bit_cast<uint32_t>(f + 0.0f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

} // namespace geom::detail
