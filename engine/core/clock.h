#pragma once
// Wall-clock time: UTC and the device's local time as 100-nanosecond ticks since
// 0001-01-01 00:00:00, the form in which the game stores dates. Tests set the clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A length of time in 100-nanosecond ticks.
struct TimeSpan {
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  int64_t ticks = 0;

  static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
  static TimeSpan FromMinutes(double m) { return {static_cast<int64_t>(m * kTicksPerMinute)}; }
  static TimeSpan FromHours(double h) { return {static_cast<int64_t>(h * kTicksPerHour)}; }
  static TimeSpan FromDays(double d) { return {static_cast<int64_t>(d * kTicksPerDay)}; }
  // Rounded to the millisecond, as the game's timers count remaining time.
  static TimeSpan FromMillisecondsRounded(double ms);

  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
  double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
  double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
  double TotalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }
  // Components, truncated toward zero as a time span shows them.
  int Days() const { return static_cast<int>(ticks / kTicksPerDay); }
  int Hours() const { return static_cast<int>((ticks / kTicksPerHour) % 24); }
  int Minutes() const { return static_cast<int>((ticks / kTicksPerMinute) % 60); }
  int Seconds() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }

  friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
  TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
  TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
  TimeSpan operator-() const { return {-ticks}; }
};

// A calendar date and time (proleptic Gregorian), kept as ticks since 0001-01-01.
struct DateTime {
  int64_t ticks = 0;

  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01
  static DateTime FromUnixSeconds(double seconds);
  double ToUnixSeconds() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks / TimeSpan::kTicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks / TimeSpan::kTicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks / TimeSpan::kTicksPerSecond) % 60); }
  // Cut to the whole second.
  DateTime TruncatedToSecond() const { return {ticks - ticks % TimeSpan::kTicksPerSecond}; }

  // "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const;
  // Exact parse of "yyyy-MM-dd HH:mm:ss"; empty when the text does not match or is no valid date.
  static std::optional<DateTime> ParseExact(std::string_view text);

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  DateTime operator+(TimeSpan s) const { return {ticks + s.ticks}; }
  DateTime operator-(TimeSpan s) const { return {ticks - s.ticks}; }
  TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
};

// The device clock. By default it reads the system clock and the system time zone;
// Set/Advance freeze it at a chosen moment for tests and replays.
class DeviceClock {
 public:
  DateTime UtcNow() const;
  DateTime LocalNow() const;
  TimeSpan LocalOffset() const;

  // Freezes the clock at `utc` (and optionally fixes the local offset).
  void Set(DateTime utc);
  void SetLocalOffset(TimeSpan offset) { fixedOffset_ = offset; }
  void Advance(TimeSpan span);
  bool IsFixed() const { return fixedUtc_.has_value(); }

 private:
  std::optional<DateTime> fixedUtc_;
  std::optional<TimeSpan> fixedOffset_;
};

}  // namespace engine
