/*
 * Shows the model matching a hand-placed vehicle's type, colours its renderers from the gameplay
 * palette, and gathers such vehicles below a level's node.
 */
#include "board/configuration/custom_level.h"

#include "board/configuration/gameplay_data.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"

namespace carpool {

void EditorVehicle::SetVehicle() {
  for (size_t i = 0; i < vehicles.size(); ++i)
    if (vehicles[i]) vehicles[i]->SetActive(static_cast<int>(i) == static_cast<int>(vehicleType));
  UpdateDefaultColor();
}

void EditorVehicle::UpdateDefaultColor() {
  if (!gameplayData || gameplayData->colors.empty()) return;
  // The palette has no entry for value 0: value 1 reads colors[0], while 0 becomes -1 and leaves
  // the renderers unchanged.
  const int index = static_cast<int>(vehicleColor) - 1;
  if (index < 0 || index >= static_cast<int>(gameplayData->colors.size())) return;
  for (auto* renderer : meshRenderer)
    if (renderer) renderer->SetColor(gameplayData->colors[index]);
}

void CustomLevelData::AddVehicles() {
  vehiclesPosRot.clear();
  GetNode().GetComponentsInChildren(vehiclesPosRot, true);
}

}  // namespace carpool
