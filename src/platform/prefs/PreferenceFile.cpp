/*
 * Turns a map of typed values into checksummed text and back, keeping the entries that still
 * verify when the text is damaged. Encode writes the body first, one self-checked line per value,
 * then builds the header from the finished body's length and CRC-32. Decode tries the first line
 * as a header, compares it with the bytes after it, and hands the record lines to ParseRecord even
 * when that comparison fails. The parsing helpers must accept whatever the appending helpers
 * produce, so the two sides have to change together. Nothing is remembered between calls.
 */
#include "prefs/PreferenceFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace prefs {

namespace {

constexpr std::string_view CrcTag = " crc=";
// Encode writes Version but ParseHeader compares with this text; if the two differed, every newly
// written header would be read back as damaged.
constexpr std::string_view VersionText = "1";
static_assert(PreferenceFile::Version == 1, "VersionText must match Version");
// Lowercase matters: ParseHex32 and HexValue reject A to F.
constexpr char HexDigits[] = "0123456789abcdef";

// Builds the table for the common reflected CRC-32, lowest bit first: entry i is the result of
// pushing byte i through eight shift steps, so Crc32 can take a byte per lookup. Entry 1, for
// example, is 0x77073096.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto CrcTable = MakeCrcTable();

// Writes the highest digit first and keeps leading zeros, so 5 becomes 00000005; ParseHex32
// insists on the full eight digits.
void AppendHex32(std::string& out, std::uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(HexDigits[(value >> shift) & 0xF]);
}

// Exactly eight lowercase hex digits, as the writer produces; anything else is damage.
bool ParseHex32(std::string_view text, std::uint32_t& value) {
    if (text.size() != 8) return false;
    value = 0;
    for (char c : text) {
        std::uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else return false;
        value = (value << 4) | digit;
    }
    return true;
}

bool ParseSize(std::string_view text, std::size_t& value) {
    // Twelve digits at most; a number that still does not fit std::size_t is refused by from_chars
    // below.
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

void AppendQuotedKey(std::string& out, std::string_view key) {
    out.push_back('"');
    for (char ch : key) {
        // Without the unsigned cast a byte such as 0xC3 could be negative, fail the range test's
        // intent and index HexDigits out of bounds; with it the byte is written as \xc3. Escaping
        // newlines also keeps each record on one line.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                out += "\\x";
                out.push_back(HexDigits[c >> 4]);
                out.push_back(HexDigits[c & 0xF]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Parses a quoted key at the start of text; `used` is how many characters it took.
bool ParseQuotedKey(std::string_view text, std::string& key, std::size_t& used) {
    key.clear();
    if (text.empty() || text[0] != '"') return false;
    std::size_t i = 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            used = i + 1;
            return true;
        }
        // The writer escapes these bytes, so a raw one cannot come from it.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
        if (c != '\\') {
            key.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return false;
        char e = text[i + 1];
        switch (e) {
        case '"': key.push_back('"'); i += 2; break;
        case '\\': key.push_back('\\'); i += 2; break;
        case 'n': key.push_back('\n'); i += 2; break;
        case 't': key.push_back('\t'); i += 2; break;
        case 'r': key.push_back('\r'); i += 2; break;
        case 'x': {
            // Both hex digits, at i + 2 and i + 3, must exist before they are read.
            if (i + 3 >= text.size()) return false;
            int high = HexValue(text[i + 2]);
            int low = HexValue(text[i + 3]);
            if (high < 0 || low < 0) return false;
            key.push_back(static_cast<char>((high << 4) | low));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return false;
}

// One record line without its newline. The checksum is verified before anything is parsed.
bool ParseRecord(std::string_view line, std::string& key, StoredValue& value) {
    // Searches from the end because spaces are not escaped: a key may itself contain the text "
    // crc=", and only the last occurrence starts the checksum.
    std::size_t tag = line.rfind(CrcTag);
    if (tag == std::string_view::npos) return false;
    std::uint32_t expected;
    if (!ParseHex32(line.substr(tag + CrcTag.size()), expected)) return false;
    std::string_view content = line.substr(0, tag);
    if (PreferenceFile::Crc32(content) != expected) return false;

    if (content.size() < 3 || content[1] != ' ') return false;
    char type = content[0];
    std::size_t used = 0;
    if (!ParseQuotedKey(content.substr(2), key, used)) return false;
    // For the content i "a" 7 the key starts at offset 2 and takes 3 characters, which leaves a
    // space and the 7. At least one character must follow that space.
    std::string_view rest = content.substr(2 + used);
    if (rest.size() < 2 || rest[0] != ' ') return false;
    rest.remove_prefix(1);

    if (type == 'i') {
        std::int32_t number;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (error != std::errc() || end != rest.data() + rest.size()) return false;
        // Negative numbers are held as their two's complement bits, so -1 becomes 0xFFFFFFFF and
        // the cast in Encode turns it back.
        value = {StoredValue::Type::Int, static_cast<std::uint32_t>(number)};
        return true;
    }
    if (type == 'f') {
        // Bit pattern, then the decimal for readers, which is not needed to restore the value.
        if (rest.size() < 8 || (rest.size() > 8 && rest[8] != ' ')) return false;
        std::uint32_t bits;
        if (!ParseHex32(rest.substr(0, 8), bits)) return false;
        value = {StoredValue::Type::Float, bits};
        return true;
    }
    return false;
}

struct Header {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::uint32_t crc = 0;
};

// Splits at single spaces into exactly five fields; a sixth field, a doubled space or a trailing
// space makes the header invalid. The header may be partly filled when this returns false.
bool ParseHeader(std::string_view line, Header& header) {
    std::string_view fields[5];
    std::size_t count = 0;
    while (!line.empty()) {
        if (count == 5) return false;
        std::size_t space = line.find(' ');
        fields[count++] = line.substr(0, space);
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
        if (line.empty()) return false;
    }
    if (count != 5 || fields[0] != PreferenceFile::Magic || fields[1] != VersionText) return false;
    auto field = [&](std::string_view text, std::string_view name, std::string_view& value) {
        if (!text.starts_with(name)) return false;
        value = text.substr(name.size());
        return true;
    };
    std::string_view entries, bytes, crc;
    return field(fields[2], "entries=", entries) && field(fields[3], "bytes=", bytes) &&
           field(fields[4], "crc=", crc) && ParseSize(entries, header.entries) &&
           ParseSize(bytes, header.bytes) && ParseHex32(crc, header.crc);
}

void AppendCount(std::string& out, std::size_t count, std::string_view one, std::string_view many) {
    if (!out.empty()) out += "; ";
    out += std::to_string(count);
    out += ' ';
    out += count == 1 ? one : many;
}

} // namespace

// Starting and finishing with all bits inverted is part of the standard CRC-32; an empty input
// gives 0.
std::uint32_t PreferenceFile::Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = CrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PreferenceFile::Encode(const ValueMap& values, std::string& header, std::string& body) {
    body.clear();
    for (const auto& [key, value] : values) {
        // An offset, not a view, because appending may reallocate the body. The checksum is taken
        // from here before the tag is added, matching what ParseRecord cuts off.
        std::size_t start = body.size();
        if (value.type == StoredValue::Type::Int) {
            body += "i ";
            AppendQuotedKey(body, key);
            body += ' ';
            body += std::to_string(static_cast<std::int32_t>(value.bits));
        } else {
            body += "f ";
            AppendQuotedKey(body, key);
            body += ' ';
            AppendHex32(body, value.bits);
            // Shortest decimal that reads back as the same float; even -1.1754944e-38 needs only
            // 14 characters.
            char decimal[32];
            auto result = std::to_chars(decimal, decimal + sizeof decimal, std::bit_cast<float>(value.bits));
            body += ' ';
            body.append(decimal, result.ptr);
        }
        std::uint32_t crc = Crc32(std::string_view(body).substr(start));
        body += CrcTag;
        AppendHex32(body, crc);
        body += '\n';
    }
    header.clear();
    header += Magic;
    header += ' ';
    header += std::to_string(Version);
    header += " entries=";
    header += std::to_string(values.size());
    header += " bytes=";
    header += std::to_string(body.size());
    header += " crc=";
    AppendHex32(header, Crc32(body));
    header += '\n';
}

// An empty input has no header and no lines, so it yields an empty map with headerDamaged set.
DecodeReport PreferenceFile::Decode(std::string_view bytes, ValueMap& values) {
    values.clear();
    DecodeReport report;

    std::string_view body = bytes;
    Header header;
    bool haveHeader = false;
    std::size_t newline = bytes.find('\n');
    if (newline != std::string_view::npos && ParseHeader(bytes.substr(0, newline), header)) {
        haveHeader = true;
        body = bytes.substr(newline + 1);
        report.expectedBytes = header.bytes;
        report.actualBytes = body.size();
        // A wrong length is reported alone, without the checksum flag. With bytes=99 and 120 bytes
        // present, lengthMismatch stays set even if the first 99 verify and the rest is dropped
        // below.
        if (body.size() != header.bytes) report.lengthMismatch = true;
        else if (Crc32(body) != header.crc) report.checksumMismatch = true;
        // Whatever was appended to a whole, verified body is not ours: only the body is read.
        if (body.size() > header.bytes && Crc32(body.substr(0, header.bytes)) == header.crc)
            body = body.substr(0, header.bytes);
    } else {
        // Without a header every line is tried as a record; the damaged header line itself
        // shows up as one damaged line.
        report.headerDamaged = true;
    }

    std::string key;
    StoredValue value;
    while (!body.empty()) {
        // A last line without its newline was cut short, but only its newline may be missing:
        // its checksum still decides.
        std::size_t end = std::min(body.find('\n'), body.size());
        std::string_view line = body.substr(0, end);
        // An unterminated last line has end equal to the size, so skipping its newline must be
        // clamped to stay within the view.
        body.remove_prefix(std::min(end + 1, body.size()));
        if (!ParseRecord(line, key, value)) {
            ++report.damagedLines;
            continue;
        }
        // The writer never repeats a key; a repeat is damage, the first copy is kept.
        if (!values.emplace(key, value).second) ++report.damagedLines;
    }
    // Counts distinct keys in the map, so a repeated record does not raise it.
    report.kept = values.size();
    if (haveHeader && header.entries != report.kept) {
        // An intact body with a wrong count means the count itself was damaged.
        bool bodyIntact = !report.lengthMismatch && !report.checksumMismatch && report.damagedLines == 0;
        // A header claiming 2 entries when 3 were kept must be wrong, and subtracting would wrap
        // around. Claiming 5 with 3 kept from a damaged body gives 2 missing.
        if (bodyIntact || header.entries < report.kept) report.headerDamaged = true;
        else report.missingEntries = header.entries - report.kept;
    }
    return report;
}

// Joins the findings with semicolons and ends with the kept count, which is the whole text for a
// clean file.
std::string DecodeReport::Describe() const {
    std::string text;
    if (headerDamaged) text = "header is missing or damaged";
    if (lengthMismatch) {
        if (!text.empty()) text += "; ";
        // Lengths differ whenever Decode sets this flag, so anything not shorter is longer.
        text += actualBytes < expectedBytes ? "file is truncated (" : "file has extra data (";
        text += std::to_string(actualBytes) + " of " + std::to_string(expectedBytes) + " bytes)";
    }
    if (checksumMismatch) {
        if (!text.empty()) text += "; ";
        text += "file checksum does not match";
    }
    // With a readable header the missing count says how many values were lost; otherwise
    // only damaged lines can be counted.
    if (missingEntries > 0) AppendCount(text, missingEntries, "damaged entry skipped", "damaged entries skipped");
    else if (damagedLines > 0) AppendCount(text, damagedLines, "damaged line skipped", "damaged lines skipped");
    AppendCount(text, kept, "entry kept", "entries kept");
    return text;
}

} // namespace prefs
