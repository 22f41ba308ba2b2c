/*
 * Converts between tick counts and calendar dates, and tells the time either from the system or
 * from a fixed moment. Dates pass through a day number counted from 1970-01-01: FromCivil turns a
 * date into days and then ticks, and CivilFromTicks goes back the same way for Year, Month, Day
 * and ToString. ParseExact checks its text before handing the fields to FromCivil, which checks
 * nothing. LocalNow builds on UtcNow, so a fixed moment carries through to local time.
 */
#include "engine/core/clock.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = DateTime::kUnixEpochTicks / TimeSpan::kTicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (years counted from March on).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last, where
  // it shifts no later month.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  // Days before the month, counted from March: April gives (153 * 1 + 2) / 5 = 31, May (153 * 2 +
  // 2) / 5 = 61.
  const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days; 719468 moves day 0 from 0000-03-01 to 1970-01-01.
  return era * 146097 + dayOfEra - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

// The date of a day counted from 1970-01-01; the inverse of DaysFromCivil.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Takes the leap days out before dividing: day 1460 is the leap day that closes year 3, and
  // (1460 - 1) / 365 stays 3 where 1460 / 365 would give 4.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

// The date of a tick count (days are floored so that every tick belongs to one day).
Civil CivilFromTicks(int64_t ticks) {
  int64_t days = ticks / TimeSpan::kTicksPerDay;
  // Division cuts toward zero, so tick -1 gives day 0 with a negative remainder and has to move to
  // day -1.
  if (ticks % TimeSpan::kTicksPerDay < 0) --days;
  return CivilFromDays(days - kDaysToUnixEpoch);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, as it indexes the table.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The number written in text[from, from + count), or -1 when a character is no digit.
int ReadDigits(std::string_view text, size_t from, size_t count) {
  int value = 0;
  // Nothing is bounds-checked here; the caller makes sure the range lies inside the text.
  for (size_t i = from; i < from + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

TimeSpan TimeSpan::FromMillisecondsRounded(double ms) {
  // Half away from zero, then whole milliseconds.
  const auto whole = static_cast<int64_t>(ms + (ms >= 0 ? 0.5 : -0.5));
  return {whole * kTicksPerMillisecond};
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Fields are summed as they come, so hour 24 lands on midnight of the next day.
  const int64_t days = DaysFromCivil(year, month, day) + kDaysToUnixEpoch;
  return {days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
          second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond};
}

DateTime DateTime::FromUnixSeconds(double seconds) {
  return {kUnixEpochTicks + std::llround(seconds * TimeSpan::kTicksPerSecond)};
}

double DateTime::ToUnixSeconds() const {
  // The epoch is subtracted as an integer first, because a double cannot tell neighbouring ticks
  // apart at that size.
  return static_cast<double>(ticks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
}

int DateTime::Year() const { return CivilFromTicks(ticks).year; }
int DateTime::Month() const { return CivilFromTicks(ticks).month; }
int DateTime::Day() const { return CivilFromTicks(ticks).day; }

std::string DateTime::ToString() const {
  const Civil c = CivilFromTicks(ticks);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, Hour(), Minute(), Second());
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text) {
  // The fixed length makes every index and digit range below valid.
  if (text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
  const int year = ReadDigits(text, 0, 4);
  const int month = ReadDigits(text, 5, 2);
  const int day = ReadDigits(text, 8, 2);
  const int hour = ReadDigits(text, 11, 2);
  const int minute = ReadDigits(text, 14, 2);
  const int second = ReadDigits(text, 17, 2);
  // A field with a non-digit is -1 and fails its lower bound here.
  if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  // Comes after the month check because DaysInMonth needs a valid month; 2023-02-29 ends here, as
  // 29 > 28.
  if (day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return FromCivil(year, month, day, hour, minute, second);
}

DateTime DeviceClock::UtcNow() const {
  if (fixedUtc_) return *fixedUtc_;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto hundredNs = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch);
  return {DateTime::kUnixEpochTicks + hundredNs.count()};
}

DateTime DeviceClock::LocalNow() const { return UtcNow() + LocalOffset(); }

TimeSpan DeviceClock::LocalOffset() const {
  if (fixedOffset_) return *fixedOffset_;
  // The system zone's offset at the clock's current moment (so daylight saving follows it).
  const int64_t sinceEpoch = UtcNow().ticks - DateTime::kUnixEpochTicks;
  int64_t wholeSeconds = sinceEpoch / TimeSpan::kTicksPerSecond;
  // Rounds down before 1970 too: half a second before the epoch belongs to second -1, not 0.
  if (sinceEpoch % TimeSpan::kTicksPerSecond < 0) --wholeSeconds;
  const auto seconds = static_cast<std::time_t>(wholeSeconds);
  std::tm local{};
  // When the zone lookup fails, the offset is zero and local time equals UTC.
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return {static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond};
}

void DeviceClock::Set(DateTime utc) { fixedUtc_ = utc; }

// A running clock is read once and stays frozen from then on; further calls add to the frozen
// moment.
void DeviceClock::Advance(TimeSpan span) { fixedUtc_ = UtcNow() + span; }

}  // namespace engine
