#pragma once
// The interface's animation clips: panel entrances, the bars that slide away for a level
// and come back, the hard-level banner, the out-of-space flash, the star's pop-up, and
// the coin counter's pop.
#include <functional>
#include <string>

#include "engine/ui/ui_animation.h"

namespace carpool::clips {

// A panel grows in with a little overshoot and fades in.
engine::UiClip PanelPop();
// The top holder drops in from above the screen, or rises out of it (and hides).
engine::UiClip TopAppear(const char* name);
engine::UiClip TopDisappear(const char* name);
// The bottom buttons rise in from below, or sink out (and hide).
engine::UiClip BottomAppear();
engine::UiClip BottomDisappear();
// The booster bar rises in from below, or sinks out (and hides).
engine::UiClip BoostersAppear();
engine::UiClip BoostersDisappear();
// The hard-level banner: pops in, holds, fades out and hides.
engine::UiClip HardLevel();
// "Out of Space!" pops in; the disappear clip shrinks and fades it and hides it.
engine::UiClip OutOfSpaceAppear();
engine::UiClip OutOfSpaceDisappear();
// The star grows big on the complete panel; `whenUp` runs once it stands (the flight starts).
engine::UiClip StarPopup(std::function<void()> whenUp);
// The shop rises from the bottom edge of the screen.
engine::UiClip SlideFromBottom();
// A counter pops when something lands in it.
engine::UiClip Pop(const char* name);
// The habitat screen slides down into view ("MoveDown"), and back up out of it ("MoveUp"),
// where `gone` runs once it has left.
engine::UiClip MoveDown();
engine::UiClip MoveUp(std::function<void()> gone);
// A level of a habitat item being built, by the clip name its data gives: "PopUp" springs
// the new picture up from small, "Grow" swells the bigger one out of the old and settles;
// a name it does not know plays "PopUp".
engine::UiClip ItemBuild(const std::string& name);

}  // namespace carpool::clips
