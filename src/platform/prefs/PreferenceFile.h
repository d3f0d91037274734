#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace prefs {

// One stored value: an int32 or a float, kept as its exact 32 bits.
struct StoredValue {
    enum class Type : std::uint8_t { Int, Float };
    Type type = Type::Int;
    std::uint32_t bits = 0;

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// Sorted so the file is written in a stable, readable order; std::less<> lets callers look up
// with a string_view without building a string.
using ValueMap = std::map<std::string, StoredValue, std::less<>>;

// What reading a file found. A clean file has every field at its default but `kept`.
struct DecodeReport {
    std::size_t kept = 0;            // entries taken into the store
    std::size_t damagedLines = 0;    // lines that failed their checksum or did not parse
    std::size_t missingEntries = 0;  // the header counted more entries than could be kept
    std::size_t expectedBytes = 0;   // body length from the header (when it could be read)
    std::size_t actualBytes = 0;     // body length actually present
    bool headerDamaged = false;      // first line missing or not a header of this format
    bool lengthMismatch = false;     // body shorter (truncated) or longer than the header says
    bool checksumMismatch = false;   // the whole-body checksum disagrees

    bool Clean() const {
        return damagedLines == 0 && missingEntries == 0 && !headerDamaged && !lengthMismatch &&
               !checksumMismatch;
    }
    // A short human sentence, e.g. "file is truncated (120 of 300 bytes); 2 damaged entries
    // skipped; 5 entries kept".
    std::string Describe() const;
};

// The on-disk text format: a header line with the entry count, body length and CRC-32 of the
// body, then one line per value, each with its own CRC-32 so any line can be trusted on its
// own when the rest of the file is damaged. Hand edits fail their checksum and are skipped.
//
//   prefs 1 entries=2 bytes=99 crc=7acc6529
//   f "currentBonusLevelPercentageCompleted" 3f000000 0.5 crc=7a840b75
//   i "currentLevel" 7 crc=e64e32fb
//
// Keys are quoted with C-style escapes (\" \\ \n \t \r \xHH for every other byte outside
// printable ASCII), so any byte string is a valid key. Floats are stored by their bit pattern
// (exact, NaN payloads included) followed by a decimal for people reading the file. A line's
// checksum covers everything before " crc=".
class PreferenceFile {
public:
    static constexpr std::string_view Magic = "prefs";
    static constexpr int Version = 1;

    // Fills header and body (reusing their capacity); the file is header followed by body.
    static void Encode(const ValueMap& values, std::string& header, std::string& body);
    // Replaces `values` with every entry of `bytes` that verifies; after a body that verifies
    // whole, anything appended is not read. Never fails: damage is described in the report.
    static DecodeReport Decode(std::string_view bytes, ValueMap& values);

    static std::uint32_t Crc32(std::string_view bytes);
};

} // namespace prefs
