#pragma once
// The SDL2 desktop backend: a resizable window with an OpenGL 3.3 core context, the
// events turned into the game's pointer input and application notifications, and the
// frame loop. It runs on the current SDL video driver: the real one, or "offscreen" when
// SDL_VIDEODRIVER=offscreen (no display needed, same code path).
//
// The SdlApp owns the window and the GL context and keeps the context current;
// RenderSystem::Init(OpenGL) draws with it. Destroy the RenderSystem first.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class RenderSystem;
class World;

// An application event, as SdlApp::PumpEvents reads it from SDL.
struct AppEvent {
  enum class Type {
    MouseDown,  // left button; position in window pixels
    MouseUp,
    FingerDown,  // position as a fraction 0..1 of the window; `finger` tells fingers apart
    FingerUp,
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    WillEnterBackground,
    DidEnterForeground,
    Text,       // typed text in `text`
    Backspace,
    Return,
    Quit,
  };
  Type type = Type::Quit;
  Vec2 position{0, 0};
  int64_t finger = 0;
  std::string text;
};

// Where the logical framebuffer lands in a window: scaled to fit, centred, black bars.
struct Letterbox {
  float x = 0, y = 0;  // top-left corner, window pixels
  float width = 0, height = 0;

  static Letterbox Fit(Vec2 logicalSize, Vec2 windowSize);
  // The logical pixel under a window pixel.
  Vec2 ToLogical(Vec2 windowPixel, Vec2 logicalSize) const;
};

// Bands of a window taken by a phone's notch or home bar, in window pixels.
struct ScreenInsets {
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const ScreenInsets&) const = default;
};

// The part of the logical framebuffer clear of the system's bars: the window (display
// coordinates, `window`) clipped to the display's usable bounds when there are some, less
// `insets`, mapped through the letterbox into logical pixels and kept inside them.
Rect SafeAreaOfWindow(const Rect& window, const Rect* usable, const ScreenInsets& insets, Vec2 logicalSize);

class SdlApp {
 public:
  struct Options {
    int width = 540, height = 960;  // logical size, and the window's unless given below
    int windowWidth = 0, windowHeight = 0;
    bool hidden = false;
    bool vsync = true;
    std::string title = "Carpool";
    ScreenInsets insets;  // a notch and home bar simulated on a desktop
  };

  explicit SdlApp(World& world);
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // Starts SDL video, opens the window and makes its GL 3.3 core context current.
  bool Open(const Options& options, std::string* error);
  // Destroys the context and the window and stops SDL.
  void Close();

  // Handles pending events; false once the window asked to quit.
  bool PumpEvents();
  // Turns one event into pointer input and notifications of the World.
  void HandleEvent(const AppEvent& event);
  // Blits the renderer's logical framebuffer into the window, letterboxed, then swaps.
  void Present(RenderSystem& render);
  // Runs frames until quit: measures real time, calls frame(delta) with delta clamped
  // to 0.1 s, then presents `render`. It leaves World::Quit to the caller.
  void RunLoop(RenderSystem& render, const std::function<void(float realDelta)>& frame);

  // Undoes the letterbox: the logical pixel under a window pixel.
  Vec2 WindowToLogical(Vec2 windowPixel) const;
  // The window's size in window pixels (the units of mouse events).
  Vec2 WindowSize() const;
  Vec2 LogicalSize() const { return logicalSize_; }
  // The window's safe area in logical pixels. On a phone the display's usable bounds say
  // which part the status and navigation bars leave (SDL 2.26 knows no notch); a desktop
  // window is all safe, as its window manager keeps it clear of panels. The simulated
  // insets come off either.
  Rect SafeArea() const;
  void SetLogicalSize(Vec2 size);

  // Whether a real video driver (not "offscreen" or "dummy") can start here.
  static bool HasDisplay();
  // Makes the next windows offscreen ones: the same drawing, no display needed.
  static void UseOffscreenDriver();

 private:
  // What Open does once the platform's window is up: a fresh session of input and notifications.
  void StartSession(const Options& options);
  // Follows the renderer's size, then blits its framebuffer letterboxed into a drawable of
  // `drawableWidth` x `drawableHeight` pixels.
  void BlitLetterboxed(RenderSystem& render, int drawableWidth, int drawableHeight);

  World& world_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
  Vec2 logicalSize_{540, 960};
  ScreenInsets insets_;
  bool quit_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool fingerDown_ = false;
  int64_t finger_ = 0;
};

}  // namespace engine
