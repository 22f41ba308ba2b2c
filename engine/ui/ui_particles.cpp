/*
 * Draws a burst of sparks whose positions follow from the time since it began. Play deals each
 * spark a direction and speed and notes the start time; Emit computes place, size and alpha from
 * these, so no per-frame update is needed and the burst ends by itself once duration has passed.
 */
#include "engine/ui/ui_particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/routines/easing.h"

namespace engine {

void UiParticles::Play() {
  // Sparks draw from their own sequence: a glow must not change what the game's seeded generator deals next.
  Random random(static_cast<uint32_t>(0x5EED0000u + playCount_));
  sparks_.clear();
  for (int i = 0; i < count; ++i) {
    // Each spark has its own slice of the circle and strays over at most 0.8 of it, so the burst
    // stays even. With 18 sparks a slice is 20 degrees and the stray up to 16.
    const float angle = (static_cast<float>(i) + random.Range(0.0f, 0.8f)) / static_cast<float>(std::max(1, count)) * 6.2831853f;
    sparks_.push_back({{std::cos(angle), std::sin(angle)}, random.Range(0.55f, 1.0f)});
  }
  playing_ = true;
  start_ = GetWorld().Time().realTime;
  ++playCount_;
}

bool UiParticles::IsPlaying() const { return playing_ && GetWorld().Time().realTime - start_ < duration; }

void UiParticles::Emit(const Rect& rect, Vec2 unit, FontAtlas&, UiDrawList& out) {
  if (!IsPlaying() || color.a <= 0) return;
  const float t = static_cast<float>((GetWorld().Time().realTime - start_) / std::max(1e-3f, duration));
  const float travel = Evaluate(Ease::OutQuad, t);  // quick out, slowing down
  const Vec2 centre = rect.Center();
  const float scale = std::min(unit.x, unit.y);
  for (const Spark& s : sparks_) {
    const float size = sparkSize * scale * (1.0f - 0.7f * t);
    // At speed 1, reach 1.6 and a rect 100 wide, a spark ends 80 pixels from the centre.
    const Vec2 p = centre + s.direction * (s.speed * travel * reach * rect.w * 0.5f);
    UiQuad q;
    q.x0 = p.x - size * 0.5f;
    q.y0 = p.y - size * 0.5f;
    q.x1 = q.x0 + size;
    q.y1 = q.y0 + size;
    q.color = color;
    q.color.a *= 1.0f - t;
    q.cornerRadius = size * 0.5f;
    out.quads.push_back(q);
  }
}

}  // namespace engine
