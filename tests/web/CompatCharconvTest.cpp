// The browser build's floating-point to_chars (web/compat/charconv) writes what the standard
// library's shortest form writes: the preference file and the trace read the same on the web.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "../../web/compat/charconv"

namespace {

template <class F>
std::string Standard(F value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <class F>
std::string Web(F value) {
    char text[64];
    return std::string(text, std::web_compat::ShortestChars(text, text + sizeof text, value, sizeof(F) == 4 ? 9 : 17).ptr);
}

template <class F>
std::vector<F> EdgeValues() {
    using L = std::numeric_limits<F>;
    return {F(0), -F(0), F(1), F(-1), F(0.1), F(1) / F(3), F(2) / F(3), F(100), F(1e7), F(1e15), F(1e16), F(1e17),
            F(123456789), F(0.001), F(1e-5), F(5e-7), F(33.333332), F(1e21), F(1e22), L::max(), L::lowest(), L::min(),
            L::denorm_min(), L::epsilon(), L::infinity(), -L::infinity()};
}

TEST(WebCharconv, FloatsAreWrittenAsTheStandardLibraryWritesThem) {
    for (float v : EdgeValues<float>()) EXPECT_EQ(Web(v), Standard(v)) << "float " << Standard(v);
    // A spread of bit patterns over every exponent (a fixed walk, the same on every run).
    for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
        const float v = std::bit_cast<float>(std::uint32_t(bits));
        ASSERT_EQ(Web(v), Standard(v)) << "bits " << bits;
        ASSERT_EQ(Web(-v), Standard(-v)) << "bits " << bits;
    }
}

TEST(WebCharconv, DoublesAreWrittenAsTheStandardLibraryWritesThem) {
    for (double v : EdgeValues<double>()) EXPECT_EQ(Web(v), Standard(v)) << "double " << Standard(v);
    for (std::uint64_t bits = 1; bits < 0x7ff0000000000000ull; bits += 0x0001234567890123ull) {
        const double v = std::bit_cast<double>(bits);
        ASSERT_EQ(Web(v), Standard(v)) << "bits " << bits;
    }
}

TEST(WebCharconv, NotANumberAndATooShortBufferAreHandled) {
    EXPECT_EQ(Web(std::numeric_limits<float>::quiet_NaN()), Standard(std::numeric_limits<float>::quiet_NaN()));
    char small[3];
    const auto result = std::web_compat::ShortestChars(small, small + sizeof small, 1234.5f, 9);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, small + sizeof small);
}

} // namespace
