/*
 * Checks calendar dates, time spans and the device clock, all of which count in ticks of 100
 * nanoseconds, 10,000 to the millisecond. Dates are tested against fixed tick values and then
 * against a day-by-day walk of the calendar, so that a mistake shared by both conversion
 * directions still shows. The clock tests cover its two states: free, following the system, and
 * fixed, after a set or an advance. Those that depend on the local zone first install a guard that
 * changes the TZ variable of the whole process, so they must not run beside other threads that
 * read the zone.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace engine {
namespace {

struct KnownDate {
  int year, month, day, hour, minute, second;
  int64_t ticks;
  // Serves both as the expected output and as the parser's input, so it must be in the exact
  // zero-padded form.
  const char* text;
};

// Tick values worked out apart from the code under test (unix seconds, or a date library).
const KnownDate kKnownDates[] = {
    {1, 1, 1, 0, 0, 0, 0, "0001-01-01 00:00:00"},
    {1, 12, 31, 1, 2, 3, 314533230000000, "0001-12-31 01:02:03"},
    {1600, 2, 29, 12, 0, 0, 504646416000000000, "1600-02-29 12:00:00"},
    {1900, 3, 1, 0, 0, 0, 599317056000000000, "1900-03-01 00:00:00"},
    {1970, 1, 1, 0, 0, 0, DateTime::kUnixEpochTicks, "1970-01-01 00:00:00"},
    {2000, 2, 29, 0, 0, 0, 630873792000000000, "2000-02-29 00:00:00"},
    {2024, 12, 31, 23, 59, 59, 638712863990000000, "2024-12-31 23:59:59"},
    {2025, 3, 3, 14, 5, 9, 1741010709 * TimeSpan::kTicksPerSecond + DateTime::kUnixEpochTicks,
     "2025-03-03 14:05:09"},
    {9999, 12, 31, 23, 59, 59, 3155378975990000000, "9999-12-31 23:59:59"},
};

TEST(DateTimeTest, KnownDatesConvertBothWays) {
  for (const KnownDate& d : kKnownDates) {
    SCOPED_TRACE(d.text);
    const DateTime made = DateTime::FromCivil(d.year, d.month, d.day, d.hour, d.minute, d.second);
    EXPECT_EQ(made.ticks, d.ticks);
    const DateTime known{d.ticks};
    EXPECT_EQ(known.Year(), d.year);
    EXPECT_EQ(known.Month(), d.month);
    EXPECT_EQ(known.Day(), d.day);
    EXPECT_EQ(known.Hour(), d.hour);
    EXPECT_EQ(known.Minute(), d.minute);
    EXPECT_EQ(known.Second(), d.second);
    EXPECT_EQ(known.ToString(), d.text);
    const std::optional<DateTime> parsed = DateTime::ParseExact(d.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->ticks, d.ticks);
  }
}

TEST(DateTimeTest, EveryDayFollowsTheCalendar) {
  // Walks every day of years 1..9999: each date is the successor of the one before,
  // and converts back to the same ticks.
  const auto daysIn = [](int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  int y = 1, m = 1, d = 1;
  // Day numbers count from zero at 0001-01-01, so the last one is 3652058.
  const int64_t lastDay = DateTime::FromCivil(9999, 12, 31).ticks / TimeSpan::kTicksPerDay;
  for (int64_t day = 0; day <= lastDay; ++day) {
    // Thirteen hours into the day, so the getters must round down to the day, while the conversion
    // back, given no time, must return midnight.
    const DateTime t{day * TimeSpan::kTicksPerDay + 13 * TimeSpan::kTicksPerHour};
    // FAIL leaves the test at the first mismatch; carrying on would report nearly every later day
    // too.
    if (t.Year() != y || t.Month() != m || t.Day() != d || DateTime::FromCivil(y, m, d).ticks != day * TimeSpan::kTicksPerDay) {
      FAIL() << "day " << day << " is " << t.ToString() << ", expected " << y << "-" << m << "-" << d;
    }
    if (++d > daysIn(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  // The step after 9999-12-31 rolls the year over. Any other value means the walk ended on the
  // wrong day, for example because the last day was computed too small.
  EXPECT_EQ(y, 10000);
}

TEST(DateTimeTest, ParseExactRejectsOtherShapesAndInvalidDates) {
  // Several entries have the right length of 19 characters and fail only on a sign, a space or a
  // letter where a digit belongs, which a lenient number parser would let through.
  const char* rejected[] = {
      "2025-13-01 00:00:00",  "2025-00-10 00:00:00",  "2025-02-29 00:00:00",  "1900-02-29 00:00:00",
      "2025-04-31 00:00:00",  "2025-01-00 00:00:00",  "2025-01-01 24:00:00",  "2025-01-01 00:60:00",
      "2025-01-01 00:00:60",  "0000-01-01 00:00:00",  "2025-3-3 14:05:09",    "2025-03-03 14:05:09 ",
      "2025-03-03 14:05:09Z", "2025-03-03T14:05:09",  "2025/03/03 14:05:09",  "2025-03-03 14:05",
      "",                     "+025-03-03 14:05:09",  "2025-03-03 14:05:0x",  " 2025-03-03 14:05:9",
  };
  for (const char* text : rejected) EXPECT_FALSE(DateTime::ParseExact(text).has_value()) << '"' << text << '"';
  EXPECT_TRUE(DateTime::ParseExact("2024-02-29 23:59:59").has_value());
}

TEST(DateTimeTest, UnixSecondsAndTruncation) {
  // A quarter second is exact in binary, so the ticks can be compared for equality.
  const DateTime t = DateTime::FromUnixSeconds(1741010709.25);
  EXPECT_EQ(t.ticks, DateTime::kUnixEpochTicks + 17410107092500000);
  EXPECT_DOUBLE_EQ(t.ToUnixSeconds(), 1741010709.25);
  EXPECT_EQ(t.TruncatedToSecond().ToString(), "2025-03-03 14:05:09");
  EXPECT_EQ(t.TruncatedToSecond().ticks, DateTime::FromCivil(2025, 3, 3, 14, 5, 9).ticks);
  EXPECT_EQ(DateTime::FromCivil(2025, 3, 3, 14, 5, 9, 250).ticks, t.ticks);
}

// Rounding is to whole milliseconds: 1234.6 becomes 1235, or 12,350,000 ticks. The halves tell
// rounding rules apart: half-to-even would turn 0.5 into 0, and adding 0.5 then flooring would
// turn -1.5 into -1.
TEST(TimeSpanTest, MillisecondsRoundHalfAwayFromZero) {
  const struct {
    double ms;
    int64_t ticks;
  } cases[] = {{0.4, 0}, {0.5, 10'000}, {1.49, 10'000}, {1.5, 20'000}, {-0.4, 0}, {-1.5, -20'000}, {1234.6, 12'350'000}};
  for (const auto& c : cases) EXPECT_EQ(TimeSpan::FromMillisecondsRounded(c.ms).ticks, c.ticks) << c.ms;
}

// Sets TZ for one test and puts the old value back.
class TimeZoneGuard {
 public:
  explicit TimeZoneGuard(const char* zone) {
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read the changed variable again; conversions may otherwise go on using
    // the earlier zone.
    tzset();
  }
  ~TimeZoneGuard() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which differs from set to an empty string: the first is
  // undone by unsetting it.
  std::optional<std::string> old_;
};

TEST(DeviceClockTest, SetAndAdvanceFreezeTheClock) {
  DeviceClock clock;
  EXPECT_FALSE(clock.IsFixed());
  const DateTime start = DateTime::FromCivil(2025, 3, 3, 14, 5, 9);
  clock.Set(start);
  EXPECT_TRUE(clock.IsFixed());
  EXPECT_EQ(clock.UtcNow(), start);
  EXPECT_EQ(clock.UtcNow(), start);
  clock.Advance(TimeSpan::FromHours(10));
  EXPECT_EQ(clock.UtcNow().ToString(), "2025-03-04 00:05:09");
  // Ninety minutes before 00:05:09 crosses midnight backwards, so the local date differs from the
  // UTC one.
  clock.SetLocalOffset(TimeSpan::FromMinutes(-90));
  EXPECT_EQ(clock.LocalOffset(), TimeSpan::FromMinutes(-90));
  EXPECT_EQ(clock.LocalNow().ToString(), "2025-03-03 22:35:09");
}

TEST(DeviceClockTest, FreeClockFollowsTheSystemClock) {
  DeviceClock clock;
  // Whole seconds of the same clock: std::time reads a coarser one, which can still show the
  // second before just after a second has turned.
  auto wholeSeconds = [] {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  };
  const double before = wholeSeconds();
  const double now = clock.UtcNow().ToUnixSeconds();
  const double after = wholeSeconds();
  EXPECT_GE(now, before);
  // The later reading is cut to whole seconds, so the true time may be up to one second past it.
  EXPECT_LT(now, after + 1);
  // Advancing a free clock fixes it one span past now.
  clock.Advance(TimeSpan::FromDays(2));
  EXPECT_TRUE(clock.IsFixed());
  EXPECT_GE(clock.UtcNow().ToUnixSeconds(), before + 2 * 86400);
  EXPECT_LT(clock.UtcNow().ToUnixSeconds(), after + 2 * 86400 + 1);
}

TEST(DeviceClockTest, LocalOffsetComesFromTheSystemZoneAtTheClocksMoment) {
  // POSIX zones count hours west of Greenwich as positive, so 5 means UTC-5. Daylight time runs
  // from the second Sunday of March to the first Sunday of November, hence -5 in January and -4 in
  // July.
  TimeZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
  DeviceClock clock;
  clock.Set(DateTime::FromCivil(2025, 1, 15, 12));
  EXPECT_EQ(clock.LocalOffset(), TimeSpan::FromHours(-5));
  EXPECT_EQ(clock.LocalNow().ToString(), "2025-01-15 07:00:00");
  clock.Set(DateTime::FromCivil(2025, 7, 15, 12));
  EXPECT_EQ(clock.LocalOffset(), TimeSpan::FromHours(-4));
  // An offset set by hand takes precedence over the zone: 12:00 UTC reads 21:00, not 08:00.
  clock.SetLocalOffset(TimeSpan::FromHours(9));
  EXPECT_EQ(clock.LocalNow().ToString(), "2025-07-15 21:00:00");
}

TEST(DeviceClockTest, HalfHourZone) {
  // The name is in angle brackets because it holds a sign and digits. The minus means east of
  // Greenwich, giving +330 minutes.
  TimeZoneGuard zone("<+0530>-5:30");
  DeviceClock clock;
  clock.Set(DateTime::FromCivil(2025, 3, 3, 20, 0, 0));
  EXPECT_EQ(clock.LocalOffset(), TimeSpan::FromMinutes(330));
  EXPECT_EQ(clock.LocalNow().ToString(), "2025-03-04 01:30:00");
}

}  // namespace
}  // namespace engine
