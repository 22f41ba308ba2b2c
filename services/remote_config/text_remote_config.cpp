/*
 * Parses a held JSON text into a key map in two stages: Fetch fills fetched_, and Activate moves
 * it to active_, the only map GetString reads. Both post their work to the world with a weak
 * self-reference, so the object must be owned by a shared_ptr, or done is not called.
 */
#include "services/remote_config/text_remote_config.h"

#include "engine/core/world.h"
#include "engine/storage/json.h"

namespace carpool {

std::optional<TextRemoteConfig::Values> TextRemoteConfig::Read(const std::string& text) {
  const std::optional<engine::Json> j = engine::ParseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  Values values;
  for (const auto& [key, value] : j->items()) values[key] = value.is_string() ? value.get<std::string>() : engine::CompactJson(value);
  return values;
}

void TextRemoteConfig::Fetch(std::function<void(bool fetched)> done) {
  // What is found is what the source holds when the fetch is asked for.
  std::optional<Values> found = answer_ ? Read(*answer_) : std::nullopt;
  world_.Post([weak = weak_from_this(), found = std::move(found), done = std::move(done)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    const bool fetched = found.has_value();
    // A failed fetch keeps an earlier result that still waits for activation.
    if (fetched) self->fetched_ = std::move(found);
    if (done) done(fetched);
  });
}

void TextRemoteConfig::Activate(std::function<void(bool activated)> done) {
  world_.Post([weak = weak_from_this(), done = std::move(done)] {
    auto self = weak.lock();
    if (!self) return;
    const bool activated = self->fetched_.has_value();
    if (activated) self->active_ = std::move(*self->fetched_);
    // A moved-from optional still holds a value, so without this a second Activate would report
    // true and install a moved-from map.
    self->fetched_.reset();
    if (done) done(activated);
  });
}

std::optional<std::string> TextRemoteConfig::GetString(std::string_view key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  return it->second;
}

}  // namespace carpool
