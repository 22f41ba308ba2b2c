// The browser backend of SdlApp: the page's canvas with a WebGL2 context, the canvas's touch
// and mouse events as the pointer, the document's visibility and the window's focus as the
// pause and focus notifications, and the frame loop on the browser's animation frames.
// The page's events arrive between frames, on the one thread there is.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/text_input.h"
#include "engine/platform/sdl_app.h"
#include "engine/platform/web_app.h"
#include "engine/platform/web_storage.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

// The frame loop outlives the stack that started it: the browser calls it from its own.
struct FrameLoop {
  SdlApp* app = nullptr;
  RenderSystem* render = nullptr;
  std::function<void(float)> frame;
  double lastMs = 0;
};
FrameLoop* g_loop = nullptr;

// The last frames' own work, in milliseconds.
constexpr int kTimedFrames = 60;
double g_workMs[kTimedFrames] = {};
int g_workCount = 0;

// The canvas's size in CSS pixels, the units of its events.
Vec2 CanvasCssSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

// Gives the canvas as many pixels as the screen shows for its CSS size.
void MatchCanvasToPage() {
  const Vec2 css = CanvasCssSize();
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, static_cast<int>(std::lround(css.x * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(css.y * ratio)));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
}

SdlApp* AppOf(void* user) { return static_cast<SdlApp*>(user); }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != 0) return EM_FALSE;
  AppEvent event;
  event.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? AppEvent::Type::MouseDown : AppEvent::Type::MouseUp;
  event.position = Vec2(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
  AppOf(user)->HandleEvent(event);
  return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  const Vec2 size = CanvasCssSize();
  if (size.x <= 0 || size.y <= 0) return EM_TRUE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = e->touches[i];
    if (!touch.isChanged) continue;
    AppEvent event;
    event.type = type == EMSCRIPTEN_EVENT_TOUCHSTART ? AppEvent::Type::FingerDown : AppEvent::Type::FingerUp;
    event.position = Vec2(static_cast<float>(touch.targetX) / size.x, static_cast<float>(touch.targetY) / size.y);
    event.finger = touch.identifier;
    AppOf(user)->HandleEvent(event);
  }
  // Handled here: the browser makes no mouse events of it, nor scrolls or zooms the page.
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  AppEvent event;
  event.type = e->hidden ? AppEvent::Type::WillEnterBackground : AppEvent::Type::DidEnterForeground;
  AppOf(user)->HandleEvent(event);
  // The pause ran the save points; the tab may be closed next.
  if (e->hidden) SyncPersistentFolderNow();
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
  AppEvent event;
  event.type = type == EMSCRIPTEN_EVENT_BLUR ? AppEvent::Type::FocusLost : AppEvent::Type::FocusGained;
  AppOf(user)->HandleEvent(event);
  return EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  AppEvent event;
  const std::string key = e->key;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN && key == "Backspace") {
    event.type = AppEvent::Type::Backspace;
  } else if (type == EMSCRIPTEN_EVENT_KEYDOWN && key == "Enter") {
    event.type = AppEvent::Type::Return;
  } else if (type == EMSCRIPTEN_EVENT_KEYPRESS && key.size() >= 1 && key != "Enter" && !e->ctrlKey && !e->metaKey &&
             (key.size() == 1 || static_cast<unsigned char>(key[0]) >= 0x80)) {
    event.type = AppEvent::Type::Text;
    event.text = key;
  } else {
    return EM_FALSE;
  }
  AppOf(user)->HandleEvent(event);
  return EM_TRUE;
}

void RunFrame(void* user) {
  FrameLoop& loop = *static_cast<FrameLoop*>(user);
  const double now = emscripten_get_now();
  const float delta = static_cast<float>((now - loop.lastMs) / 1000.0);
  loop.lastMs = now;
  MatchCanvasToPage();
  loop.frame(std::clamp(delta, 0.0f, 0.1f));
  loop.app->Present(*loop.render);
  g_workMs[g_workCount++ % kTimedFrames] = emscripten_get_now() - now;
  SyncPersistentFolderIfChanged();
}

}  // namespace

double WebFrameWorkMs() {
  const int frames = std::min(g_workCount, kTimedFrames);
  if (frames == 0) return 0;
  double sum = 0;
  for (int i = 0; i < frames; ++i) sum += g_workMs[i];
  return sum / frames;
}

bool SdlApp::Open(const Options& options, std::string* error) {
  Close();
  MatchCanvasToPage();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;  // the scene has its own depth buffer
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    if (error) *error = "no WebGL2 context on the page's canvas";
    return false;
  }
  emscripten_webgl_make_context_current(context);
  // The renderer chooses its smoothing by the real renderer's name (a CPU one or a GPU).
  emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info");
  context_ = reinterpret_cast<void*>(static_cast<intptr_t>(context));
  window_ = context_;
  videoStarted_ = true;

  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &OnMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, &OnMouse);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &OnTouch);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnFocus);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnKey);
  emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnKey);

  StartSession(options);
  return true;
}

void SdlApp::Close() {
  if (!context_) return;
  emscripten_html5_remove_all_event_listeners();
  emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
  context_ = window_ = nullptr;
  videoStarted_ = false;
}

Vec2 SdlApp::WindowSize() const { return window_ ? CanvasCssSize() : logicalSize_; }

Rect SdlApp::SafeArea() const {
  const Vec2 size = WindowSize();
  return SafeAreaOfWindow({0, 0, size.x, size.y}, nullptr, insets_, logicalSize_);
}

bool SdlApp::PumpEvents() { return !quit_; }

void SdlApp::Present(RenderSystem& render) {
  if (!window_) return;
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  BlitLetterboxed(render, w, h);
  // The browser shows the canvas when the animation frame returns.
}

void SdlApp::RunLoop(RenderSystem& render, const std::function<void(float)>& frame) {
  // The browser runs the frames from now on, on its animation frames: this call returns at
  // once and the loop goes on after its callers are gone, so it keeps its own copy of `frame`,
  // which must reach only objects that live on (the web main keeps the game on the heap).
  g_loop = new FrameLoop{this, &render, frame, emscripten_get_now()};
  emscripten_set_main_loop_arg(&RunFrame, g_loop, 0, EM_FALSE);
}

bool SdlApp::HasDisplay() { return true; }

void SdlApp::UseOffscreenDriver() {}

}  // namespace engine
