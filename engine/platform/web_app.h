#pragma once
// What the browser backend of SdlApp measures, for the page's own probe.

namespace engine {

// The mean time of the last 60 frames' own work (step, draw, blit) in milliseconds; the
// browser's drawing of the WebGL commands comes on top.
double WebFrameWorkMs();

}  // namespace engine
