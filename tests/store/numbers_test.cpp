/*
 * Checks how store/numbers reads entered text and prints currency. leadingValueScaled turns the
 * leading numeric part of a text into an integer scaled by 10^decimals. readsWhole tells whether
 * the whole text is such a number. readUnitPrice and readQuantity combine the two into a Reading
 * verdict with a scaled value. parseQuantity and parseUnitPrice throw Error where a reading is
 * refused, and formatCurrency prints a scaled value back with no trailing zeros.
 */
#include "store/numbers.hpp"

#include <gtest/gtest.h>

#include "platform/error.hpp"

namespace tarvomen {
namespace {

// One leading-value case; scaled is nullopt where the value does not fit a 64-bit integer.
struct Case {
    const char* text;
    int decimals;
    std::optional<std::int64_t> scaled;
};

// Halves round to even: "2.5" gives 2, "3.5" gives 4, "-2.5" gives -2. At four decimals "0.00005"
// gives 0 and "0.00015" gives 2. Exponents are taken after E or D; a bare "12e" stops before the
// e.
TEST(Numbers, LeadingValueOfEnteredText) {
    const Case cases[] = {
        {"12.5", 4, 125000},
        {"abc", 4, 0},
        {"1.23456", 4, 12346},
        {"12abc", 4, 120000},
        {" 1 2 ", 0, 12},
        {"-3", 0, -3},
        {"+7", 0, 7},
        {"2.5", 0, 2},
        {"3.5", 0, 4},
        {"-2.5", 0, -2},
        {"0.00005", 4, 0},
        {"0.00015", 4, 2},
        {"0.000051", 4, 1},
        {"1e3", 0, 1000},
        {"1.5D2", 0, 150},
        {"12e", 0, 12},
        {"1.2.3", 4, 12000},
        {".5", 4, 5000},
        {"-", 0, 0},
        {"", 0, 0},
        {"9e9", 0, 9000000000},
        {"1e30", 0, std::nullopt},
        {"0e999999", 0, 0},
        {"5e-1", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // SCOPED_TRACE names the text, so a failure shows which case broke.
        EXPECT_EQ(numbers::leadingValueScaled(c.text, c.decimals), c.scaled);
    }
}

// A text the reading does not take in whole would be stored as its leading value ("12abc" as 12,
// "8,95" as 8): such a quantity or price is refused instead.
TEST(Numbers, EnteredNumbersAreStoredOnlyWhenWhollyANumber) {
    struct Entered {
        const char* text;
        bool whole;
    };
    const Entered cases[] = {
        {"12.5", true},    {" 1 2 ", true}, {"", true},       {"   ", true},
        {"3e2", true},     {"1.5D2", true}, {".5", true},     {"+7", true},
        {"5e-1", true},    {"abc", false},  {"two", false},   {"12abc", false},
        {"$12.50", false}, {"8,95", false}, {"12e", false},   {"1e+", false},
        {"-", false},      {".", false},    {"1.2.3", false}, {"12.50 EUR", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numbers::readsWhole(c.text), c.whole);
        // Both readers must agree with readsWhole. Whatever it refuses reads NotANumber, and
        // everything else reads Stored.
        const auto reading = c.whole ? numbers::Reading::Stored : numbers::Reading::NotANumber;
        EXPECT_EQ(numbers::readUnitPrice(c.text).reading, reading);
        EXPECT_EQ(numbers::readQuantity(c.text).reading, reading);
    }
    // What is read whole is stored as before.
    EXPECT_EQ(numbers::readUnitPrice("1.23456").scaled, 12346);
    // A quantity has no decimals, so "12.5" stores 12: the half rounds to the even neighbour, as
    // in the leading-value cases.
    EXPECT_EQ(numbers::readQuantity("12.5").scaled, 12);
    EXPECT_EQ(numbers::readQuantity("").scaled, 0);
    // 9e9 fits an int64 but is far above the largest quantity, 32767, and 1e15 is above the
    // largest price, so both read OutOfRange.
    EXPECT_EQ(numbers::readQuantity("9e9").reading, numbers::Reading::OutOfRange);
    EXPECT_EQ(numbers::readUnitPrice("1e15").reading, numbers::Reading::OutOfRange);
}

// Below zero is refused; what rounds to zero is zero.
TEST(Numbers, EnteredNumbersBelowZeroAreRefused) {
    // A negative sign gives BelowZero even where the size alone would be out of range, as with
    // "-1e30" and "-32769".
    for (const char* text : {"-5", "-1", "-0.5e1", "-1e30", "-32769"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numbers::readQuantity(text).reading, numbers::Reading::BelowZero);
        EXPECT_EQ(numbers::readUnitPrice(text).reading, numbers::Reading::BelowZero);
    }
    // At four decimals "-0.0001" is one unit below zero and refused. "-0.00004" rounds to 0 and is
    // stored as 0, and a quantity "-0.4" likewise rounds to 0 and is Stored.
    EXPECT_EQ(numbers::readUnitPrice("-0.0001").reading, numbers::Reading::BelowZero);
    EXPECT_EQ(numbers::readUnitPrice("-0.00004").scaled, 0);
    EXPECT_EQ(numbers::readQuantity("-0.4").reading, numbers::Reading::Stored);
    EXPECT_EQ(numbers::readQuantity("-0").scaled, 0);
}

TEST(Numbers, RefusesValuesOutsideTheStoredRange) {
    // 32767 is the top of a 16-bit integer; 922337203685477.5807 is INT64_MAX divided by 10^4, the
    // largest price.
    EXPECT_EQ(numbers::parseQuantity("32767"), 32767);
    EXPECT_EQ(numbers::parseQuantity("0"), 0);
    EXPECT_THROW(numbers::parseQuantity("9e9"), Error);
    EXPECT_THROW(numbers::parseQuantity("32768"), Error);
    EXPECT_EQ(numbers::parseUnitPrice("922337203685477.5807").scaled, INT64_MAX);
    EXPECT_THROW(numbers::parseUnitPrice("1e15"), Error);
    EXPECT_THROW(numbers::parseUnitPrice("12abc"), Error);
}

TEST(Numbers, DisplayFormHasNoTrailingZeros) {
    // Values are in ten-thousandths: 125000 prints "12.5" and 1 prints "0.0001". INT64_MIN still
    // prints its full magnitude.
    EXPECT_EQ(numbers::formatCurrency(Currency{125000}), "12.5");
    EXPECT_EQ(numbers::formatCurrency(Currency{30000}), "3");
    EXPECT_EQ(numbers::formatCurrency(Currency{1}), "0.0001");
    EXPECT_EQ(numbers::formatCurrency(Currency{12345000}), "1234.5");
    EXPECT_EQ(numbers::formatCurrency(Currency{-5000}), "-0.5");
    EXPECT_EQ(numbers::formatCurrency(Currency{INT64_MIN}), "-922337203685477.5808");
}

}  // namespace
}  // namespace tarvomen
