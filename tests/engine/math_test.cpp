// The math conventions: Euler order, blends, angles, number text.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/math/number_text.h"
#include "engine/math/rotation.h"
#include "engine/math/vector_ops.h"

using namespace engine;

namespace {
// Pins down the numeric conventions that other code can lean on: the order and sign of Euler
// angles, clamped blends, length thresholds, strict number parsing, rounding in text, and the
// bounds of random ranges. Rotations are compared by what they do to a vector or by the absolute
// dot product of their quaternions, and other results directly or within a small tolerance.
void expect_vec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(Rotation, EulerAppliesRollThenPitchThenYaw) {
    // Yaw 90 turns forward (+z) to +x; pitch 90 turns it down (-y).
    expect_vec(euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    expect_vec(euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
    expect_vec(euler(0, 0, 90) * Vec3(1, 0, 0), Vec3(0, 1, 0));
    Quat q = euler(30, 45, 10);
    // A product of quaternions applies its rightmost factor first, so this reads roll, pitch, yaw
    // from right to left.
    Quat expected = euler(0, 45, 0) * euler(30, 0, 0) * euler(0, 0, 10);
    // q and -q are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(Rotation, EulerReadsBackIntoZeroTo360) {
    const Vec3 cases[] = {{30, 45, 10}, {-30, -45, -10}, {0, 270, 0}, {80, 10, 350}, {0, 0, 0}};
    for (Vec3 c : cases) {
        Vec3 back = to_euler(euler(c));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        Quat again = euler(back);
        // The angles themselves may differ from the input, as -30 has to come back as a value from
        // 0 up to 360, so the rotations are compared instead.
        EXPECT_NEAR(std::abs(glm::dot(again, euler(c))), 1.0f, 1e-5f)
            << c.x << " " << c.y << " " << c.z;
    }
}

TEST(Rotation, BlendTakesTheShortWayAndClamps) {
    Quat a = quat_identity();
    Quat b = -euler(0, 90, 0); // same rotation, other sign
    Quat half = blend(a, b, 0.5f);
    // Halfway to yaw 90 is yaw 45. Without allowing for the opposite sign, the blend would go the
    // long way round and face (-1, 0, -1).
    expect_vec(half * Vec3(0, 0, 1), glm::normalize(Vec3(1, 0, 1)));
    EXPECT_NEAR(std::abs(glm::dot(blend(a, b, 2.0f), b)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(blend(a, b, -1.0f), a)), 1.0f, 1e-6f);
    Quat zero(0, 0, 0, 0);
    // Zero quaternions have no direction to normalize, and the result falls back to identity.
    EXPECT_EQ(blend(zero, zero, 0.5f), quat_identity());
}

TEST(Vectors, ThresholdsOfTheConventions) {
    // A length of 1e-5 counts as zero, so the result is the zero vector and not a unit one.
    EXPECT_EQ(normalize_safe(Vec3(1e-5f, 0, 0)), Vec3(0));
    expect_vec(normalize_safe(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
    // The length is 5, so a limit of 2.5 halves the vector; the limit of 6 below leaves it alone.
    expect_vec(clamp_length(Vec3(0, 3, 4), 2.5f), Vec3(0, 1.5f, 2.0f));
    expect_vec(clamp_length(Vec3(0, 3, 4), 6.0f), Vec3(0, 3, 4));
    EXPECT_NEAR(angle_between(Vec2(1, 0), Vec2(0, 2)), 90.0f, 1e-4f);
    EXPECT_NEAR(angle_between(Vec2(1, 0), Vec2(-1, 0)), 180.0f, 1e-4f);
    EXPECT_EQ(angle_between(Vec2(0, 0), Vec2(1, 0)), 0.0f);
    // The factor 1.5 is clamped to 1; unclamped, the result would be 4.
    EXPECT_EQ(blend(1.0f, 3.0f, 1.5f), 3.0f);
}

TEST(NumberText, TypedIntegers) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Space around the number and one sign are accepted, but everything else must be digits, and a
    // value outside 32 bits gives nothing instead of wrapping.
    const Case cases[] = {{" -42 ", -42},
                          {"\t+7\n", 7},
                          {"0", 0},
                          {"2147483647", INT32_MAX},
                          {"-2147483648", INT32_MIN},
                          {"2147483648", std::nullopt},
                          {"-2147483649", std::nullopt},
                          {"12abc", std::nullopt},
                          {"", std::nullopt},
                          {" ", std::nullopt},
                          {"+", std::nullopt},
                          {"1 2", std::nullopt},
                          {"1.5", std::nullopt},
                          {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parse_int32(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, FormatsRoundHalfAwayFromZero) {
    EXPECT_EQ(format_two_digits(-5), "-05");
    EXPECT_EQ(format_two_digits(7.6), "08");
    // Rounding half to even would give 02 here.
    EXPECT_EQ(format_two_digits(2.5), "03");
    EXPECT_EQ(format_two_digits(-2.5), "-03");
    EXPECT_EQ(format_two_digits(123), "123");
    EXPECT_EQ(format_two_decimals(1.005), "1.00"); // 1.005 is 1.00499... in binary
    EXPECT_EQ(format_two_decimals(2.345), "2.35");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(format_two_decimals(-0.001), "0.00");
    EXPECT_EQ(format_two_decimals(-1.5), "-1.50");
    EXPECT_EQ(parse_decimal(" -3.25 "), -3.25);
    EXPECT_EQ(parse_decimal("."), std::nullopt);
}

TEST(RandomGenerator, RangesAndRepeatability) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.next_u32(), b.next_u32());
    bool low = false, high = false;
    for (int i = 0; i < 20000; ++i) {
        int32_t n = a.range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        // Both ends of the integer range must turn up: 0 is included, and 2 is the last value
        // below the excluded 3.
        low |= n == 0;
        high |= n == 2;
        float f = a.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        Vec2 d = a.inside_unit_circle();
        ASSERT_LE(glm::length(d), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(low && high);
    // An empty range gives its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        // The span is 2^32 - 1, too wide for int32_t, so the width must not be computed in that
        // type.
        int32_t n = a.range(INT32_MIN, INT32_MAX);
        ASSERT_LT(n, INT32_MAX);
    }
}
