// On a CPU rasteriser the game's renderer starts each frame from a kept picture of what stood
// still. A shipped level played with a tap a second, vehicles driving off, passengers walking and
// boarding, must look frame for frame as a renderer that draws every frame whole shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/front_end.h"
#include "board/level_file/level_lookup.h"
#include "board/vehicles/bus_movement.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "support/board_fixture.h"

namespace {

TEST(KeptPictures, APlayedLevelLooksFrameForFrameAsItDoesDrawnWhole) {
  for (const int samples : {0, 1}) {
    SCOPED_TRACE(samples ? "with the edge filter" : "plain");
    testing_support::BoardWorld b;
    carpool::FrontEnd frontEnd(*b.world);
    engine::SdlApp::UseOffscreenDriver();
    frontEnd.SetSamples(samples);
    std::string error;
    if (!frontEnd.Open({540, 960}, true, &error)) GTEST_SKIP() << "no GL context here: " << error;
    engine::RenderSystem whole(*b.world);
    whole.SetSamples(samples);
    whole.SetKeepStillParts(false);
    ASSERT_TRUE(whole.Init(engine::RenderSystem::Backend::OpenGL, 540, 960, &error)) << error;
    b.session->Build(carpool::LoadLevelText(*b.world, 30));  // a packed lot with garages
    ASSERT_TRUE(b.session->StepUntilIdle());

    std::vector<uint8_t> kept, drawnWhole;
    int w = 0, h = 0, next = 1;
    size_t differing = 0;
    for (int frame = 0; frame < 200; ++frame) {
      if (frame % 60 == 20)
        if (auto* bus = b.Bus(next++)) bus->Clicked();
      b.Step();
      frontEnd.Renderer().RenderFrame(b.world->Require<engine::Camera>(), nullptr);
      ASSERT_TRUE(frontEnd.Renderer().ReadPixels(kept, w, h));
      whole.RenderFrame(b.world->Require<engine::Camera>(), nullptr);
      ASSERT_TRUE(whole.ReadPixels(drawnWhole, w, h));
      if (kept != drawnWhole) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "frames that differ";
    const engine::StillPartsCounts counts = frontEnd.Renderer().StillParts();
    EXPECT_GT(counts.fromKept, 150) << "the frames start from the kept picture";
    EXPECT_GT(counts.drawnOver, 0) << "something moved over it";
    EXPECT_LT(counts.drawnOver / static_cast<double>(counts.fromKept), 0.5) << "only where things moved";
  }
}

}  // namespace
