/*
 * Turns difficulty settings into compact JSON and back. Parsing starts from a default record and
 * lets a Reader overwrite the members it finds, each checked for kind and range. The Reader
 * remembers the first failure, so the calls can follow one another unchecked and a single ok() at
 * the end decides whether the record is returned.
 */
#include "services/remote_config/game_difficulty.h"

#include <cmath>

#include <fmt/format.h>

namespace carpool {
namespace {

// Takes the members of one object, stopping at the first that cannot be taken.
class Reader {
 public:
  Reader(const engine::Json& j, std::string* why) : j_(j), why_(why) {}
  bool ok() const { return ok_; }

  // An absent member returns without an error and leaves the target as it was, which is how
  // defaults survive. Float and Int do the same.
  void Bool(const char* member, bool& target) {
    const engine::Json* v = Find(member);
    if (!v) return;
    if (!v->is_boolean()) return Refuse(member, *v, "is not true or false");
    target = v->get<bool>();
  }

  void Float(const char* member, float& target, float min, float max) {
    const engine::Json* v = Find(member);
    if (!v) return;
    if (!v->is_number()) return Refuse(member, *v, "is not a number");
    const double d = v->get<double>();
    // The range includes both ends: for a chance from 0 to 100, 100 is taken and 100.5 is refused.
    if (!std::isfinite(d) || d < min || d > max) return Refuse(member, *v, fmt::format("is not from {} to {}", min, max));
    target = static_cast<float>(d);
  }

  void Int(const char* member, int& target, int min, int max) {
    const engine::Json* v = Find(member);
    if (!v) return;
    if (!v->is_number()) return Refuse(member, *v, "is not a number");
    // Compared as a double first: casting a number outside the int range is undefined.
    const double d = v->get<double>();
    // Whole numbers written as fractions pass, so 10.0 reads as 10, while 10.5 is refused.
    if (!std::isfinite(d) || d != std::trunc(d) || d < min || d > max)
      return Refuse(member, *v, fmt::format("is not a whole number from {} to {}", min, max));
    target = static_cast<int>(d);
  }

 private:
  const engine::Json* Find(const char* member) const {
    // After a refusal every later member looks absent, so the reason for the first one is not
    // overwritten.
    if (!ok_) return nullptr;
    auto it = j_.find(member);
    return it == j_.end() ? nullptr : &*it;
  }

  void Refuse(const char* member, const engine::Json& v, const std::string& reason) {
    // Set before the test of why_, so a caller that wants no reason still gets the refusal.
    ok_ = false;
    if (!why_) return;
    std::string shown = engine::CompactJson(v);
    // Keeps the message short: a longer value is cut to 37 bytes plus three dots, 40 in all.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    *why_ = fmt::format("{} holds {}, which {}", member, shown, reason);
  }

  const engine::Json& j_;
  std::string* why_;
  bool ok_ = true;
};

}  // namespace

std::string GameDifficultyText(const GameDifficulty& d) {
  engine::Json j;
  j["useEasyPossibility"] = d.useEasyPossibility;
  j["timeThreshold"] = d.timeThreshold;
  j["remapOneColorChance"] = d.remapOneColorChance;
  j["remapTwoColorChance"] = d.remapTwoColorChance;
  j["remapThreeColorChance"] = d.remapThreeColorChance;
  j["bigFailTries"] = d.bigFailTries;
  j["bigFailRemapColorsAmount"] = d.bigFailRemapColorsAmount;
  return engine::CompactJson(j);
}

std::optional<GameDifficulty> ParseGameDifficulty(std::string_view text, std::string* why) {
  std::string error;
  const std::optional<engine::Json> j = engine::ParseJson(text, &error);
  if (!j) {
    if (why) *why = "the text is not JSON (" + error + ")";
    return std::nullopt;
  }
  if (!j->is_object()) {
    if (why) *why = "the text is not a JSON object";
    return std::nullopt;
  }
  GameDifficulty d;
  Reader r(*j, why);
  r.Bool("useEasyPossibility", d.useEasyPossibility);
  r.Float("timeThreshold", d.timeThreshold, 0, GameDifficulty::kMostThreshold);
  r.Float("remapOneColorChance", d.remapOneColorChance, 0, 100);
  r.Float("remapTwoColorChance", d.remapTwoColorChance, 0, 100);
  r.Float("remapThreeColorChance", d.remapThreeColorChance, 0, 100);
  r.Int("bigFailTries", d.bigFailTries, 0, GameDifficulty::kMostTries);
  r.Int("bigFailRemapColorsAmount", d.bigFailRemapColorsAmount, 0, GameDifficulty::kMostMergedColors);
  // Members read before the failure are already in d, but d is dropped here, so no half-read
  // record gets out.
  if (!r.ok()) return std::nullopt;
  return d;
}

}  // namespace carpool
