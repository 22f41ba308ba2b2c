#include "ui/screens/toast.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

constexpr engine::Vec2 kSize{820, 140};
constexpr float kMiddle = 0.45f;
constexpr float kLower = 0.8f;
constexpr engine::Color kBackground{0.05f, 0.06f, 0.12f, 0.82f};
constexpr float kFontSize = 58;

}  // namespace

Toast& Toast::Build(engine::World& world, engine::Node* layer) {
  // The holder stays active so the toast can show and hide its box.
  engine::Node* holder = widgets::Fill(world, layer, "ToastHolder");
  engine::Node* box = widgets::Box(world, holder, "Toast", {{0.5f, kMiddle}, {0, 0}, kSize});
  widgets::Shape(box, kBackground, kSize.y / 2);
  auto& toast = holder->AddComponent<Toast>();
  toast.box_ = box;
  toast.rect_ = box->GetComponent<engine::UiRect>();
  toast.label_ = &widgets::Text(world, box, "Text", "", kFontSize, widgets::palette::kWhite);
  box->SetActive(false);
  world.ProvideShared<Notices>(toast);
  world.RegisterInstance<Toast>(&toast);
  return toast;
}

void Toast::OnCreated() { RegisterUpdate(engine::UpdateOrder::Hud); }

void Toast::Show(std::string_view text, bool inMiddleOfScreen) {
  line_ = {std::string(text), inMiddleOfScreen, GetWorld().Time().realTime};
  ++count_;
  GetWorld().GetLog().Info("Toast: " + line_.text);
}

const ToastLine* Toast::Current() const {
  if (count_ == 0 || GetWorld().Time().realTime - line_.shownAt > toastSeconds) return nullptr;
  return &line_;
}

void Toast::Update(float) {
  const ToastLine* shown = Current();
  box_->SetActive(shown != nullptr);
  // A line is laid out once, on the first frame it shows.
  if (!shown || fitted_ == count_) return;
  fitted_ = count_;
  label_->SetText(shown->text);
  rect_->anchorMin = rect_->anchorMax = {0.5f, shown->inMiddleOfScreen ? kMiddle : kLower};
  // A long line ("This product is not available") takes a smaller font to stay in the box,
  // which stays inside the narrowest screen.
  label_->fontSize = kFontSize;
  const float width = label_->PreferredSize().x, room = kSize.x - kSize.y * 0.6f;
  if (width > room) label_->fontSize = kFontSize * room / width;
}

}  // namespace carpool
