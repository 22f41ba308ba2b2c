/*
 * Keeps named end times rather than running counters, so the time left is the end minus the
 * current local time, and nothing has to tick. OnInit reads the list from the text in SaveData.
 * The add methods change it and save at once; UpdateTimers and RemoveTimer change only the list in
 * memory, which reaches the record at the next SaveTimers, at the latest on pause or quit. An
 * ended timer stays in the list until one of those two removes it.
 */
#include "economy/timers/time_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

namespace carpool {
namespace {

// Timer lengths are counted to the millisecond.
engine::TimeSpan Seconds(double seconds) { return engine::TimeSpan::FromMillisecondsRounded(seconds * 1000.0); }

std::string ExistsLine(std::string_view key) {
  return "Timer with key " + std::string(key) + " already exists. Updating its duration.";
}
std::string MissingLine(std::string_view key) { return "Timer with key " + std::string(key) + " does not exist."; }

}  // namespace

// Ends are stored in local time, so every comparison must use this same clock; mixing in UTC would
// shift the timers by the zone's offset.
engine::DateTime TimeManager::Now() const { return GetWorld().Clock().LocalNow(); }

// Timers that ran out while the game was closed are loaded too, so UpdateTimers can still report
// them.
void TimeManager::OnInit() { timers = ParseTimers(SaveData::Instance(GetWorld()).timers, &GetWorld().GetLog()); }

void TimeManager::OnPaused(bool paused) {
  if (paused) SaveTimers();
}

void TimeManager::OnQuit() { SaveTimers(); }

// Replaces the end in place when the name is known, so names stay unique and a restarted timer
// keeps its position in the list.
void TimeManager::Put(std::vector<std::pair<std::string, engine::DateTime>>& list, std::string_view key,
                      engine::DateTime end) {
  for (auto& entry : list)
    if (entry.first == key) {
      entry.second = end;
      return;
    }
  list.emplace_back(std::string(key), end);
}

// The result points into the vector, so adding or removing a timer can make it invalid; use it
// before either.
std::pair<std::string, engine::DateTime>* TimeManager::FindTimer(std::string_view key) {
  for (auto& entry : timers)
    if (entry.first == key) return &entry;
  return nullptr;
}

// The other overload only reads the list, so the cast just avoids writing the search twice.
const std::pair<std::string, engine::DateTime>* TimeManager::FindTimer(std::string_view key) const {
  return const_cast<TimeManager*>(this)->FindTimer(key);
}

void TimeManager::AddTimer(std::string_view key, float durationInHours) {
  // Hours become seconds and then milliseconds: 1.5 hours gives 5400 seconds, or 5,400,000
  // milliseconds.
  const engine::DateTime end = Now() + Seconds(static_cast<double>(durationInHours) * 3600.0);
  if (FindTimer(key)) GetWorld().GetLog().Info(ExistsLine(key));
  Put(timers, key, end);
  SaveTimers();
}

void TimeManager::AddTimerInSeconds(std::string_view key, float durationInSeconds) {
  const engine::DateTime now = Now();
  if (auto* existing = FindTimer(key)) {
    GetWorld().GetLog().Info(ExistsLine(key));
    // The time left is negative for a passed timer and is still added: one that ended 10 seconds
    // ago and gets 60 more ends 50 seconds from now, while one with 30 seconds left ends in 90.
    const engine::TimeSpan remaining = engine::TimeSpan::FromMillisecondsRounded((existing->second - now).TotalMilliseconds());
    existing->second = now + remaining + Seconds(durationInSeconds);
  } else {
    Put(timers, key, now + Seconds(durationInSeconds));
  }
  SaveTimers();
}

bool TimeManager::IsTimerIsFinished(std::string_view key) const {
  const auto* entry = FindTimer(key);
  // An end equal to now counts as finished, in step with UpdateTimers, which keeps only later
  // ends.
  return !entry || entry->second <= Now();
}

bool TimeManager::IsTimerExist(std::string_view key) const { return FindTimer(key) != nullptr; }

engine::TimeSpan TimeManager::GetTimer(std::string_view key) const {
  const auto* entry = FindTimer(key);
  if (!entry) {
    GetWorld().GetLog().Warning(MissingLine(key));
    return {};
  }
  return entry->second - Now();
}

// Shows the two largest fitting units and drops the rest: 49.5 hours gives "2d 1h", 90 seconds
// gives "1m 30s".
std::string TimeManager::GetFormattedTimer(engine::TimeSpan remaining) {
  if (remaining.TotalDays() >= 1) return fmt::format("{}d {}h", remaining.Days(), remaining.Hours());
  if (remaining.TotalHours() >= 1) return fmt::format("{}h {}m", static_cast<int>(remaining.TotalHours()), remaining.Minutes());
  return fmt::format("{}m {}s", remaining.Minutes(), remaining.Seconds());
}

std::vector<std::string> TimeManager::UpdateTimers() {
  const engine::DateTime now = Now();
  std::vector<std::string> ended;
  // The test runs once per entry, in list order, so each ended name is noted once, before its
  // entry goes. One reading of the clock serves the whole pass.
  std::erase_if(timers, [&](const auto& entry) {
    if (entry.second > now) return false;
    ended.push_back(entry.first);
    return true;
  });
  return ended;
}

void TimeManager::RemoveTimer(std::string_view key) {
  if (!FindTimer(key)) {
    GetWorld().GetLog().Warning(MissingLine(key));
    return;
  }
  std::erase_if(timers, [&](const auto& entry) { return entry.first == key; });
}

void TimeManager::SaveTimers() {
  SaveData::Instance(GetWorld()).timers = FormatTimers(timers);
  SaveSystem::SaveProgress(GetWorld());
  GetWorld().GetLog().Info("SaveTimer");
}

// Names must not contain '|' or ';', since ParseTimers splits on them. The text holds whole
// seconds, so a smaller fraction is lost over a save and load.
std::string TimeManager::FormatTimers(const std::vector<std::pair<std::string, engine::DateTime>>& list) {
  std::string text;
  // The text form holds years 1 to 9999; an end beyond them is kept at the edge, so it reads back.
  static const engine::DateTime kFirst = engine::DateTime::FromCivil(1, 1, 1);
  static const engine::DateTime kLast = engine::DateTime::FromCivil(9999, 12, 31, 23, 59, 59);
  for (const auto& [name, end] : list) text += name + "|" + std::clamp(end, kFirst, kLast).ToString() + ";";
  return text;
}

std::vector<std::pair<std::string, engine::DateTime>> TimeManager::ParseTimers(std::string_view text, engine::Log* log) {
  std::vector<std::pair<std::string, engine::DateTime>> list;
  size_t start = 0;
  // After a closing ';' start equals the text's size; substr still accepts that and gives an empty
  // piece, which is skipped before the loop ends.
  while (start <= text.size()) {
    const size_t semicolon = text.find(';', start);
    const std::string_view piece =
        text.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
    if (!piece.empty()) {
      const size_t bar = piece.find('|');
      // A piece without a bar gets no end and so takes the same warning path as an unreadable
      // date. For a repeated name, Put lets the later entry win.
      const auto end = bar == std::string_view::npos ? std::nullopt : engine::DateTime::ParseExact(piece.substr(bar + 1));
      if (end)
        Put(list, piece.substr(0, bar), *end);
      else if (log)
        log->Warning("Skipping a damaged timer entry: '" + std::string(piece) + "'");
    }
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  return list;
}

}  // namespace carpool
