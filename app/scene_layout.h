#pragma once
// Every scene-set value of the board in one place: where the lot, the road, the
// holding points and the queue stand, and the sizes of the models. The lot is tilted
// by 45 degrees; the road runs along its top edge; the holding points stand in a row
// beyond the road and the queue beside them, so the whole board reads on a portrait screen.
#include <array>

#include "board/garages/garage_body.h"
#include "engine/core/math.h"

namespace carpool::layout {

// Collision layers.
inline constexpr int kVehicleLayer = 8;    // vehicles and garages: what blocks a path
inline constexpr int kTapAreaLayer = 9;    // locked video points
inline constexpr int kHelicopterLayer = 10;  // the hovering VIP helicopter

// The lot and its boundaries.
inline constexpr float kRoadZ = 3.0f;
inline constexpr engine::Vec3 kParentMidPointPos{0, 0, -8.5f};
inline constexpr engine::Vec3 kParentMidPointRot{0, -45, 0};
inline constexpr engine::Vec3 kLevelParentScale{0.85f, 0.85f, 0.85f};
inline constexpr float kParkingLotArea = 10;
inline constexpr float kRightBoundaryOffset = 1;

// The lot's square of tarmac in the board's own units (it turns with the board).
inline constexpr float kLotSize = 17.0f;
inline constexpr engine::Vec3 kSlotOutlineSize{1.8f, 1, 2.7f};

// Holding points: five regular ones, then two video points, in a row beyond the road.
inline constexpr int kRegularPoints = 5;
inline constexpr int kVideoPoints = 2;
inline constexpr float kFirstPointX = -8.4f;
inline constexpr float kPointSpacingX = 2.4f;
inline constexpr float kPointsZOffsetFromRoad = 3.5f;
inline constexpr float kExitLaneZ = kRoadZ + kPointsZOffsetFromRoad + 2.0f;
inline constexpr float kExitFarX = -18.0f;
// The VIP point ends the row.
inline constexpr engine::Vec3 kVipPoint{kFirstPointX + kPointSpacingX * (kRegularPoints + kVideoPoints), 0,
                                        kRoadZ + kPointsZOffsetFromRoad};

// The VIP helicopter hovers beside the lot's right edge and comes in from, and leaves to, the right.
inline constexpr engine::Vec3 kHelicopterStop{5.6f, 6.0f, -16.5f};
inline constexpr engine::Vec3 kHelicopterStopRotation{0, -35, 0};
inline constexpr engine::Vec3 kHelicopterSpawnOffset{16, 6, 4};

// The passenger queue: its front, and where new passengers appear.
inline constexpr engine::Vec3 kQueueFront{-7.5f, 0, kExitLaneZ + 2.0f};
inline constexpr engine::Vec3 kQueueSpawn{5.0f, 0, kExitLaneZ + 8.0f};

// The camera rig looks down on the board.
inline constexpr engine::Vec3 kCameraLookAt{0, 0, -2.5f};
inline constexpr engine::Vec3 kCameraPosition{0, 81.2f, -45.7f};  // 92 units off, 62 degrees above the board
inline constexpr float kCameraFieldOfView = 24;  // at 9:16; taller screens widen it

// Vehicle bodies by type: length, width and height in the vehicle's own units.
struct VehicleShape {
  float length, width, height;
  int seats;
};
inline constexpr std::array<VehicleShape, 3> kVehicleShapes{{{2.0f, 1.1f, 0.8f, 4}, {2.6f, 1.1f, 0.85f, 6}, {3.6f, 1.2f, 0.95f, 10}}};

// The garage: body size and how far a released vehicle is pushed out, by type.
inline constexpr engine::Vec3 kGarageSize = kGarageBodySize;
inline constexpr std::array<float, 3> kGaragePushOut{2.3f, 2.6f, 3.0f};
inline constexpr std::array<float, 3> kGarageClearance{3.0f, 3.4f, 4.0f};

}  // namespace carpool::layout
