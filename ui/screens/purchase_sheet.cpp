/*
 * Mirrors the local store's pending purchase in a payment sheet. Build creates the nodes once and
 * keeps pointers to the parts that change. From then on the store holds the only state: Update
 * polls it, shows or hides the view and fills in the product and price. The buttons only pass
 * Confirm or Cancel to the store, and the sheet goes away when Pending becomes empty. The waiting
 * panel is separate and is switched by its caller through ShowWaiting.
 */
#include "ui/screens/purchase_sheet.h"

#include "collection_shop/shop/in_app_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "services/store/local_store.h"
#include "ui/panels/screen_table.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
namespace palette = widgets::palette;

// The product's name from the catalogue, else its id.
std::string ProductName(engine::World& world, const std::string& productId) {
  // The first item with a matching id wins. With no manager, or no match in any category, the raw
  // id is shown, so the sheet still names the product in some way.
  if (InAppManager* inApp = InAppManager::Instance(world))
    for (const IAPData& category : inApp->purchaseData.IAPDatas)
      for (const PurchaseItem& item : category.IAPItems)
        if (item.productID == productId) return item.name;
  return productId;
}

}  // namespace

void PurchaseSheet::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* holder = widgets::Fill(world, context.layer, "PurchaseSheet");
  PurchaseSheet& sheet = holder->AddComponent<PurchaseSheet>();
  world.RegisterInstance(&sheet);
  // The cast gives null when the registered store is of another kind. Showing is then false for
  // good, the view stays hidden, and both button callbacks do nothing.
  sheet.store = dynamic_cast<LocalStore*>(world.FindService<Store>());
  // Under the sheet: the game waits while the store answers.
  Node* waiting = widgets::Fill(world, holder, "Waiting");
  sheet.waiting = waiting;
  widgets::Dimmer(world, waiting, "Dim");
  Node* note = widgets::Box(world, waiting, "Note", {{0.5f, 0.5f}, {0, 0}, {560, 120}});
  widgets::Shape(note, palette::kInk, 60);
  widgets::Text(world, note, "Text", "Please wait...", 50, palette::kWhite);
  // Only this child and the view are switched on and off. The holder, which carries the component,
  // is not hidden by either switch.
  waiting->SetActive(false);
  Node* view = widgets::Fill(world, holder, "View");
  sheet.view = view;
  widgets::Dimmer(world, view, "Dim");
  // A sheet rising from the bottom edge, as a phone's payment sheet does.
  Node* panel = widgets::Box(world, view, "Sheet", {{0.5f, 1}, {0, 0}, {1080, 820}, {0.5f, 1}});
  widgets::Shape(panel, {0.97f, 0.97f, 0.99f, 1}, 56, true);
  widgets::Shape(widgets::Box(world, panel, "Grip", {{0.5f, 0}, {0, 40}, {160, 16}}), {0.78f, 0.79f, 0.83f, 1}, 8);
  widgets::Text(world, widgets::Box(world, panel, "Title", {{0.5f, 0}, {0, 120}, {900, 70}}), "Text", "Confirm your purchase", 50, palette::kInk);
  Node* row = widgets::Box(world, panel, "Row", {{0.5f, 0}, {0, 280}, {920, 150}});
  widgets::Shape(row, {0.90f, 0.91f, 0.95f, 1}, 36);
  widgets::DrawnVehicle(world, row, "Icon", {{0, 0.5f}, {110, 0}, {150, 90}}, palette::kHeart);
  sheet.product = &widgets::Text(world, widgets::Box(world, row, "Product", {{0, 0.5f}, {220, 0}, {440, 100}, {0, 0.5f}}), "Text", "", 48,
                                 palette::kInk, -1);
  sheet.price = &widgets::Text(world, widgets::Box(world, row, "Price", {{1, 0.5f}, {-40, 0}, {240, 100}, {1, 0.5f}}), "Text", "", 52,
                               palette::kInk, 1);
  sheet.confirmButton = &widgets::MakeButton(world, panel, "Confirm", {{0.5f, 0}, {0, 500}, {820, 130}}, {0.22f, 0.62f, 0.32f, 1}, "Buy",
                                             60, [&sheet] {
                                               // Nothing is closed here: the view follows on the
                                               // Update after the store drops its pending purchase.
                                               if (sheet.store) sheet.store->Confirm();
                                             });
  sheet.cancelButton = &widgets::MakeButton(world, panel, "Cancel", {{0.5f, 0}, {0, 670}, {820, 110}}, {0.55f, 0.57f, 0.63f, 1}, "Cancel",
                                            50, [&sheet] {
                                              if (sheet.store) sheet.store->Cancel();
                                            });
  view->SetActive(false);
}

void PurchaseSheet::OnCreated() { RegisterUpdate(engine::UpdateOrder::Hud); }

// A true result promises both a store and a pending purchase, and Update relies on this when it
// dereferences them.
bool PurchaseSheet::Showing() const { return store && store->Pending().has_value(); }

bool PurchaseSheet::Waiting() const { return waiting->ActiveSelf(); }

void PurchaseSheet::ShowWaiting(bool shown) { waiting->SetActive(shown); }

void PurchaseSheet::Update(float) {
  const bool showing = Showing();
  // SetActive is called only when the state changes, not at each update.
  if (view->ActiveSelf() != showing) view->SetActive(showing);
  if (!showing) return;
  // The texts are set again at each update while the sheet shows, so a different pending purchase
  // appears without a reopening step.
  product->SetText(ProductName(GetWorld(), store->Pending()->productId));
  price->SetText(store->Pending()->price);
}

}  // namespace carpool
