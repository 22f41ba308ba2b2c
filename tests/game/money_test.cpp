/*
 * Pins down how Money is shown, calculated, converted to int and stored as JSON.
 */
#include <gtest/gtest.h>

#include "persistence/save_record/money.h"

using carpool::Money;

TEST(Money, ShortDisplayForm) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {
      {0, "0"},          {45, "45"},         {999, "999"},         {999.6, "1000"},        {999.4, "999"},
      {1000, "1.0K"},    {1500, "1.5K"},     {999999, "1000.0K"},  {1000000, "1.0M"},      {2500000, "2.5M"},
      {1000000000, "1.0B"}, {-45, "-45"},    {-5000, "-5000"},
  };
  // The unit is picked before rounding: 999.6 is below 1000 and gives "1000", while 999999 gives
  // "1000.0K". Negative amounts get no unit.
  for (const auto& c : cases) EXPECT_EQ(Money(c.value).ConvertToString(), c.shown) << c.value;
}

TEST(Money, ArithmeticAndPaying) {
  EXPECT_EQ((Money(45) - Money(50)).value, -5);
  EXPECT_EQ((Money(45) - Money(50)).ToString(), "-5");
  EXPECT_EQ(Money::Multiply(Money(100), 3).value, 300);
  EXPECT_TRUE(Money::CanMinus(Money(45), Money(45)));
  EXPECT_FALSE(Money::CanMinus(Money(359.9), Money(360)));
  // Conversion drops the fraction towards zero and, as the next check shows, stops at the largest
  // 32-bit int.
  EXPECT_EQ(Money(-3.9).ToInt(), -3);
  EXPECT_EQ(Money(1e12).ToInt(), 2147483647);
}

TEST(Money, JsonFormIsAnObjectWithValue) {
  engine::Json j = Money(135);
  EXPECT_EQ(j.dump(), R"({"value":135.0})");
  EXPECT_EQ(engine::Json::parse(R"({"value": 12.5})").get<Money>().value, 12.5);
  // A missing "value" member reads as 0 and does not throw.
  EXPECT_EQ(engine::Json::parse(R"({"other": 1})").get<Money>().value, 0);
}
