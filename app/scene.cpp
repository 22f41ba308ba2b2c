#include "app/scene.h"

#include "engine/platform/open_url.h"
#include "services/store/link_opener.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "app/board_models.h"
#include "app/scene_layout.h"
#include "app/service_settings.h"
#include "board/board_math.h"
#include "board/construction/camera_controller.h"
#include "board/construction/level_maker.h"
#include "board/level_file/level_lookup.h"
#include "board/exit_area/exit_area.h"
#include "board/exit_area/holding_point.h"
#include "board/emoji/emoji_manager.h"
#include "board/input/input_script.h"
#include "boosters/guide/guide_system.h"
#include "board/queue/passenger_controller.h"
#include "boosters/vip_space/vip_space.h"
#include "boosters/boosters_system.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "boosters/vehicle_shuffle/vehicle_shuffle.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "collection_shop/shop/in_app_manager.h"
#include "engine/render/animator.h"
#include "economy/timers/player_events.h"
#include "economy/timers/time_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/storage/storage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "frame/managers/ads_manager.h"
#include "frame/managers/analytics_init.h"
#include "frame/managers/events_manager.h"
#include "services/analytics/analytics_ready.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/remote_config_manager.h"
#include "frame/managers/singleton.h"
#include "meta/daily_reward/daily_reward.h"
#include "meta/dragon_challenge/dragon_challenge.h"
#include "frame/pooling/pooling_handler.h"
#include "frame/sound/sound_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/scene_reload.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "persistence/shared_state/game_manager_static.h"
#include "services/account/account.h"
#include "services/account/http_account.h"
#include "services/consent/local_consent.h"
#include "services/ads/advertising.h"
#include "services/analytics/analytics.h"
#include "services/analytics/queued_analytics.h"
#include "services/consent/consent.h"
#include "services/remote_config/http_remote_config.h"
#include "services/remote_config/remote_config.h"
#include "services/screen/camera_viewport_adjuster.h"
#include "services/sound/sound.h"
#include "services/store/store.h"
#include "services/vibration/vibration_modified.h"
#include "ui/screens/purchase_sheet.h"
#include "ui/hud/dragon_riders.h"
#include "ui/hud/emoji_view.h"
#include "ui/hud/guide_view.h"
#include "ui/hud/level_hud.h"
#include "ui/screens/shop_manager.h"
#include "services/notices/notices.h"

namespace carpool {
namespace {

using engine::Node;
using engine::Vec3;

// A holding point with its path in from the road and its path out through the exit lane.
HoldingPoint& MakeHoldingPoint(engine::World& world, Node* parent, const std::string& name, const Vec3& slot, bool video) {
  Node* node = world.CreateNode(name, parent);
  node->SetPosition(slot);
  auto& point = node->AddComponent<HoldingPoint>();
  Node* road = world.CreateNode("RoadPoint", node);
  road->SetPosition({slot.x, 0, layout::kRoadZ});
  Node* park = world.CreateNode("ParkPoint", node);
  park->SetPosition(slot);
  point.pickPoints = {road, park};
  Node* lane = world.CreateNode("ExitLane", node);
  lane->SetPosition({slot.x, 0, layout::kExitLaneZ});
  Node* away = world.CreateNode("ExitAway", node);
  away->SetPosition({layout::kExitFarX, 0, layout::kExitLaneZ});
  away->SetRotation(LookRotation({-1, 0, 0}));
  point.exitPoints = {lane, away};
  point.outlineNormal = world.CreateNode("Outline", node);
  point.outlineNormal->SetLocalScale(layout::kSlotOutlineSize);
  point.outlineNormal->SetLocalPosition({0, 0.02f, 0});
  point.outlineNormal->AddComponent<engine::MeshRenderer>("ring", engine::Color{0.96f, 0.96f, 0.96f, 1});
  if (video) {
    // The locked look: a golden outline with a play sign inviting a video.
    point.outlineAds = world.CreateNode("OutlineAds", node);
    point.outlineAds->SetLocalPosition({0, 0.02f, 0});
    Node* ring = world.CreateNode("Ring", point.outlineAds);
    ring->SetLocalScale(layout::kSlotOutlineSize);
    ring->AddComponent<engine::MeshRenderer>("ring", engine::Color{1, 0.78f, 0.15f, 1});
    Node* sign = world.CreateNode("PlaySign", point.outlineAds);
    sign->SetLocalScale({0.9f, 0.05f, 0.9f});
    sign->SetLocalPosition({0, 0.03f, 0});
    sign->SetLocalRotation(engine::EulerDegrees(0, 90, 0));
    sign->AddComponent<engine::MeshRenderer>("cone", engine::Color{1, 0.78f, 0.15f, 1});
    point.videoCollider = &node->AddComponent<engine::BoxCollider>(Vec3(0, 0.2f, 0), Vec3(2.4f, 0.4f, 3.0f), layout::kTapAreaLayer);
    point.SetOutlineVisual(true);
  }
  return point;
}

// A flat strip of ground: centre, size on x/z, colour.
void Strip(engine::World& world, Node* parent, const char* name, Vec3 centre, engine::Vec2 size, engine::Color color) {
  Node* node = world.CreateNode(name, parent);
  node->SetLocalPosition(centre);
  node->SetLocalScale({size.x, 1, size.y});
  node->AddComponent<engine::MeshRenderer>("plane", color);
}

// The lot's tarmac (turned with the board), the road, the exit lane and the queue's pavement.
void BuildScenery(engine::World& world, Node* levelParent) {
  Node* lot = world.CreateNode("LotGround", levelParent);
  lot->SetLocalPosition({0, -0.02f, 0});
  Strip(world, lot, "Tarmac", {0, 0, 0}, {layout::kLotSize, layout::kLotSize}, {0.36f, 0.38f, 0.42f, 1});
  Node* kerbs = world.CreateNode("Kerbs", lot);
  for (int i = 0; i < 4; ++i) {
    const float h = layout::kLotSize / 2;
    Node* kerb = world.CreateNode("Kerb", kerbs);
    const bool alongX = i < 2;
    kerb->SetLocalPosition({alongX ? 0 : (i == 2 ? -h : h), 0.05f, alongX ? (i == 0 ? -h : h) : 0});
    kerb->SetLocalScale({alongX ? layout::kLotSize + 0.4f : 0.4f, 0.12f, alongX ? 0.4f : layout::kLotSize + 0.4f});
    kerb->AddComponent<engine::MeshRenderer>("cube", engine::Color{0.92f, 0.92f, 0.88f, 1});
  }
  Node* scenery = world.CreateNode("Scenery");
  Strip(world, scenery, "Road", {0, -0.01f, layout::kRoadZ}, {40, 2.6f}, {0.24f, 0.25f, 0.28f, 1});
  for (int i = 0; i < 14; ++i)
    Strip(world, scenery, "RoadMark", {-19.5f + 3.0f * i, 0, layout::kRoadZ}, {1.4f, 0.14f}, {0.95f, 0.95f, 0.9f, 1});
  Strip(world, scenery, "ParkingBay", {0, -0.015f, layout::kRoadZ + layout::kPointsZOffsetFromRoad},
        {20.4f, 3.4f}, {0.32f, 0.33f, 0.37f, 1});
  Strip(world, scenery, "ExitLane", {-2, -0.012f, layout::kExitLaneZ}, {36, 1.8f}, {0.26f, 0.27f, 0.30f, 1});
  // The queue runs fifteen places along +x from its front, then turns toward +z.
  const Vec3 front = layout::kQueueFront;
  Strip(world, scenery, "Pavement", {front.x + 5.0f, -0.01f, front.z}, {12.2f, 1.4f}, {0.80f, 0.76f, 0.68f, 1});
  Strip(world, scenery, "PavementTurn", {front.x + 11.25f, -0.008f, front.z + 1.6f}, {1.4f, 4.6f}, {0.80f, 0.76f, 0.68f, 1});
}

// The board's managers that start in order, and the camera the rest of the scene looks through.
struct BuiltBoard {
  LevelMaker& maker;
  PoolingHandler& pooling;
  CarCollectionManager& cars;
  engine::Camera& camera;
};

BuiltBoard BuildBoard(engine::World& world, SceneAssets& assets, Node* managers) {
  GameplayData& gameplay = assets.gameplayData;
  gameplay.LoadTuning(world);
  for (int type = 0; type < 3; ++type) gameplay.vehiclesModels.push_back(VehicleModel(type));
  gameplay.cpiVehiclesModels = gameplay.vehiclesModels;
  gameplay.garageObstacle = GarageModel();
  for (int i = 0; i < 3; ++i) gameplay.outerEnvironments.push_back(EnvironmentModel(i));
  gameplay.layerMask = engine::LayerBit(layout::kVehicleLayer);

  Node* levelParent = world.CreateNode("Level");
  BuildScenery(world, levelParent);
  Node* spawned = world.CreateNode("SpawnedObjects", levelParent);
  Node* boundaries = world.CreateNode("Boundaries");
  Node* topLeft = world.CreateNode("TopLeft", boundaries);
  Node* topRight = world.CreateNode("TopRight", boundaries);
  Node* bottomLeft = world.CreateNode("BottomLeft", boundaries);
  Node* bottomRight = world.CreateNode("BottomRight", boundaries);
  topLeft->SetPosition({-layout::kParkingLotArea, 0, layout::kRoadZ});
  topRight->SetPosition({layout::kParkingLotArea - layout::kRightBoundaryOffset, 0, layout::kRoadZ});

  Node* exitNode = world.CreateNode("ExitArea");
  exitNode->SetActive(false);  // wakes once its points are wired
  auto& exitArea = exitNode->AddComponent<ExitArea>();
  auto& queue = exitNode->AddComponent<PassengerController>();
  exitArea.pointsZOffsetFromRoad = layout::kPointsZOffsetFromRoad;
  exitArea.pickPointsSpacing = {layout::kPointSpacingX, 0, 0};
  const float slotZ = layout::kRoadZ + layout::kPointsZOffsetFromRoad;
  for (int i = 0; i < layout::kRegularPoints + layout::kVideoPoints; ++i) {
    const bool video = i >= layout::kRegularPoints;
    HoldingPoint& point = MakeHoldingPoint(world, exitNode, (video ? "VideoPoint " : "HoldingPoint ") + std::to_string(i),
                                           {layout::kFirstPointX + layout::kPointSpacingX * i, 0, slotZ}, video);
    (video ? exitArea.videoPoints : exitArea.points).push_back(&point);
  }
  exitArea.vipPoint = &MakeHoldingPoint(world, exitNode, "VipPoint", layout::kVipPoint, false);

  Node* queueObjects = world.CreateNode("QueueObjects");
  queue.spawnedParent = queueObjects;
  queue.passengerModel = PassengerModel();
  queue.pickPoint = world.CreateNode("QueueFront", exitNode);
  queue.pickPoint->SetPosition(layout::kQueueFront);
  queue.pickPoint->SetRotation(LookRotation({-1, 0, 0}));
  queue.spawnPoint = world.CreateNode("QueueSpawn", exitNode);
  queue.spawnPoint->SetPosition(layout::kQueueSpawn);
  queue.spawnPoint->SetRotation(LookRotation({0, 0, -1}));
  exitNode->SetActive(true);
  exitArea.RemoveVipPoint();

  auto& theme = world.CreateNode("Theme")->AddComponent<ThemeManager>();
  theme._themeColor = {{{0.82f, 0.88f, 0.98f, 1}, {0.62f, 0.68f, 0.74f, 1}, {0.40f, 0.42f, 0.40f, 1}, {0.78f, 0.87f, 0.97f, 1}},
                       {{0.98f, 0.90f, 0.78f, 1}, {0.74f, 0.66f, 0.58f, 1}, {0.45f, 0.40f, 0.34f, 1}, {0.97f, 0.88f, 0.76f, 1}},
                       {{0.86f, 0.94f, 0.88f, 1}, {0.62f, 0.72f, 0.64f, 1}, {0.36f, 0.42f, 0.36f, 1}, {0.82f, 0.93f, 0.85f, 1}}};
  theme._startLevel = &SaveData::Instance(world).CurrentMajorLevel;

  Node* rig = world.CreateNode("CameraRig");
  auto& cameraController = rig->AddComponent<CameraController>();
  Node* cameraNode = world.CreateNode("Main Camera", rig);
  cameraNode->SetPosition(layout::kCameraPosition);
  cameraNode->LookAt(layout::kCameraLookAt, {0, 0, 1});
  auto& camera = cameraNode->AddComponent<engine::Camera>();
  camera.fieldOfView = layout::kCameraFieldOfView;

  auto& maker = managers->CreateChild("LevelMaker")->AddComponent<LevelMaker>();
  maker.gameplayData = &gameplay;
  maker.exitArea = &exitArea;
  maker.cameraController = &cameraController;
  maker.levelParent = levelParent;
  maker.spawnedParent = spawned;
  maker.topLeft = topLeft;
  maker.topRight = topRight;
  maker.bottomLeft = bottomLeft;
  maker.bottomRight = bottomRight;
  maker.parentMidPointPos = layout::kParentMidPointPos;
  maker.parentMidPointRot = layout::kParentMidPointRot;
  maker.levelParentScale = layout::kLevelParentScale;
  maker.parkingLotArea = layout::kParkingLotArea;
  maker.rightBoundaryOffset = layout::kRightBoundaryOffset;

  auto& pooling = managers->CreateChild("PoolingHandler")->AddComponent<PoolingHandler>();
  pooling.collideEffect = CollideEffectModel();
  // The scene's single parts, for everything that reaches them later.
  world.RegisterInstance(&exitArea);
  world.RegisterInstance(&queue);
  world.RegisterInstance(&camera);
  auto& cars = managers->CreateChild("CarCollectionManager")->AddComponent<CarCollectionManager>();
  return {maker, pooling, cars, camera};
}

// The VIP space and its helicopter, hidden at its spawn point until a level calls it.
void BuildVipSpace(engine::World& world, Node* managers) {
  Node* stop = world.CreateNode("HelicopterStop");
  stop->SetPosition(layout::kHelicopterStop);
  stop->SetRotation(engine::EulerDegrees(layout::kHelicopterStopRotation));
  Node* heliNode = engine::Instantiate(world, HelicopterModel(), nullptr, layout::kHelicopterStop, engine::IdentityQuat());
  auto* heli = heliNode->GetComponent<VipHelicopter>();
  heli->stopPosition = stop;
  heli->spawnOffsetFromStopPoint = layout::kHelicopterSpawnOffset;
  auto& vip = managers->CreateChild("VipSpace")->AddComponent<VipSpace>();
  vip.heli = heli;
  world.RegisterInstance(&vip);
}

// The boosters beside the board: the sort, the shuffle and the system that sells and runs
// them. Without the shell they keep a stock and coins of their own (none until told).
BoostersSystem& BuildBoosters(engine::World& world, Node* managers) {
  Node* boosters = managers->CreateChild("Boosters");
  auto& sort = boosters->AddComponent<PassengersSort>();
  world.RegisterInstance(&sort);
  sort.boostParticle = &boosters->AddComponent<engine::ParticleEffect>(5.0f);
  auto& shuffle = boosters->AddComponent<VehicleShuffle>();
  world.RegisterInstance(&shuffle);
  shuffle.boostParticle = &boosters->AddComponent<engine::ParticleEffect>(shuffle.scaleTime + 0.02f);
  auto& system = boosters->AddComponent<BoostersSystem>();
  world.RegisterInstance(&system);
  system.passengersSort = &sort;
  system.vehicleShuffle = &shuffle;
  system.UseOwnStock({0, 0, 0}, 0);
  return system;
}

}  // namespace

namespace {

void BuildScene(engine::World& world, const SceneSetup& given, bool installServices);

// The scene again from the start in the same world. The old scene goes first, its save points
// writing what it holds (a wipe holds them back); then a wiped player's new game is started;
// the hub's listeners go with the old scene; the new scene takes over the old one's screen.
void ReloadScene(engine::World& world, const SceneSetup& setup) {
  std::optional<std::pair<engine::Vec2, engine::Rect>> screen;
  if (LevelHud* hud = world.Instance<LevelHud>(); hud && hud->canvas) screen = std::pair{hud->canvas->Screen(), hud->canvas->SafeArea()};
  // As a scene load: what survives one (the sound manager, analytics) stays.
  for (size_t i = world.Root().ChildCount(); i-- > 0;)
    if (Node* node = world.Root().Child(i); !node->SurvivesSceneLoad()) node->Destroy();
  world.FlushDestroyed();
  SaveSystem::StartNewGame(world);
  world.Provide(std::make_shared<Actions>());
  world.Provide(std::make_shared<StateEvents>());
  world.Provide(std::make_shared<GameManagerStatic>());
  world.SetTimeScale(1);
  BuildScene(world, setup, false);
  if (screen) {
    world.Require<LevelHud>().SetScreen(screen->first, screen->second);
    world.Require<CameraViewportAdjuster>().Adjust(screen->first);
  }
  world.GetLog().Info("The scene was loaded again");
}

}  // namespace

// The outside services' backends. The notices' backend is the toast, which the HUD builds.
void InstallServices(engine::World& world, const SceneSetup& setup) {
  const ServiceEndpoints& endpoints = setup.endpoints;
  if (setup.withShell)
    world.Provide<Advertising>(std::make_shared<LocalAdNetwork>(world, setup.ads));
  else
    world.Provide<Advertising>(std::make_shared<NullAdvertising>());
  if (setup.withShell && !setup.persistent.empty())
    world.Provide<Analytics>(std::make_shared<QueuedAnalytics>(world, setup.persistent / kEventQueueFile,
                                                               CollectorSettings{.url = endpoints.analyticsUrl}));
  else
    world.Provide<Analytics>(std::make_shared<NullAnalytics>());
  if (setup.withShell) {
    LocalStoreSettings store = setup.store;
    if (store.receiptsFile.empty() && !setup.persistent.empty()) store.receiptsFile = setup.persistent / kReceiptsFile;
    world.Provide<Store>(std::make_shared<LocalStore>(world, store));
  } else {
    world.Provide<Store>(std::make_shared<NullStore>());
  }
  world.Provide<LinkOpener>(std::make_shared<LoggedLinks>(world.GetLog(), setup.audioDevice ? std::function(&engine::OpenUrl) : nullptr));
  if (!endpoints.remoteConfigUrl.empty())
    world.Provide<RemoteConfig>(std::make_shared<HttpRemoteConfig>(world, endpoints.remoteConfigUrl));
  else
    world.Provide<RemoteConfig>(std::make_shared<NullRemoteConfig>());
  world.Provide(std::make_shared<ServiceEndpoints>(endpoints));
  if (!endpoints.accountUrl.empty())
    world.Provide<Account>(std::make_shared<HttpAccount>(world, endpoints.accountUrl));
  else
    world.Provide<Account>(std::make_shared<NullAccount>());
  // The player's choice reaches the ad network through our own consent platform.
  if (setup.withShell)
    world.Provide<Consent>(std::make_shared<LocalConsent>(world.Service<engine::Storage>().Prefs(), world.Service<Advertising>(), world.GetLog()));
  else
    world.Provide<Consent>(std::make_shared<NullConsent>());
  world.Provide<Vibration>(std::make_shared<VibrationModified>(world));
  // Without a sound device the game goes on silently.
  auto& audio = world.Service<engine::Audio>();
  if (setup.audioDevice && !audio.HasDevice()) audio.OpenDevice();
  audio.LoadClips(world.Service<engine::Storage>().Assets().Resolve("sounds"));
  world.ProvideShared<Sound>(SoundManager::Create(world, SoundSettings::Load(world)));
}

std::filesystem::path ResolveAssetsFolder(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("CARPOOL_ASSETS"); env && *env) return env;
  return CARPOOL_SOURCE_ASSETS;
}

bool HoldsShippedData(const std::filesystem::path& assets, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(assets / kLevelsFolder, ec)) return true;
  why = "no shipped data in " + std::filesystem::absolute(assets, ec).string() + " (it has no " + kLevelsFolder +
        " folder); --assets names the game's assets folder";
  return false;
}

void BuildGameScene(engine::World& world, const SceneSetup& given) { BuildScene(world, given, true); }

namespace {

// The outside services outlive a scene built again (their queues, receipts and connections
// stay, and the sound manager survives a scene load); the scene's own parts are made anew.
void BuildScene(engine::World& world, const SceneSetup& given, bool installServices) {
  auto& storage = world.Service<engine::Storage>();
  if (!storage.IsConfigured()) storage.Configure(given.assets, given.persistent, given.durability);
  SceneSetup setup = given;
  // The player's services.json is read once, for the services' addresses and the store's
  // key; a scene built again keeps what this start read.
  if (setup.withShell && installServices) {
    const ServiceSettings settings = ReadServiceSettings(setup.persistent, world.GetLog());
    setup.endpoints = Overlay(setup.endpoints, settings.endpoints);
    if (setup.store.receiptKey.empty()) setup.store.receiptKey = ReceiptKey(world, settings);
  }
  auto& assets = world.Provide(std::make_shared<SceneAssets>());
  if (installServices) InstallServices(world, setup);
  // Once on in a run, the debug tools stay on in the scenes built again.
  auto& debugTools = world.Service<DebugTools>();
  debugTools.enabled = setup.withShell && (setup.debugMenu || debugTools.enabled);
  // The cheat menu and the settings load the whole game again when they close.
  if (setup.withShell) world.Service<SceneReload>().rebuild = [&world, setup] { ReloadScene(world, setup); };
  assets.gameData = GameData::Load(world);

  Node* managers = world.CreateNode("Managers");
  managers->SetActive(false);  // the managers wake together once wired
  // Analytics starts with the scene and outlives it; the events manager sends through it.
  AnalyticsInit* survivor = world.Instance<AnalyticsInit>();
  auto& analyticsInit = survivor ? *survivor : world.CreateNode("AnalyticsInit")->AddComponent<AnalyticsInit>();
  world.RegisterInstance(&analyticsInit);
  auto& events = managers->CreateChild("EventsManager")->AddComponent<EventsManager>();
  events.analyticsInit = &analyticsInit;
  auto& gameManager = managers->AddComponent<GameManager>();
  gameManager.gameData = &assets.gameData;
  auto& input = managers->AddComponent<InputScript>();
  world.RegisterInstance(&input);
  auto& timeManager = managers->CreateChild("TimeManager")->AddComponent<TimeManager>();
  auto& playerEvents = managers->CreateChild("PlayerEvents")->AddComponent<PlayerEvents>();
  // The difficulty tuning starts from the record's defaults; every fifth won level fetches it again.
  auto& remoteConfig = managers->CreateChild("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
  // The remote value is asked for once analytics has checked its dependencies.
  remoteConfig.analyticsReady = [&world] { return world.Service<AnalyticsReadiness>().IsReady(); };
  const BuiltBoard board = BuildBoard(world, assets, managers);
  input._camera = &board.camera;
  gameManager.inputScript = &input;
  BuildVipSpace(world, managers);
  LevelHud& hud = LevelHud::Build(world);
  hud.camera = &board.camera;
  world.RegisterInstance(&hud);
  // The first levels' hand and bubble; a level played on its own is guided only when told its number.
  assets.guideData = GuideData::Load(world);
  auto& guide = managers->CreateChild("Guide")->AddComponent<GuideSystem>();
  guide.guideData = &assets.guideData;
  if (!setup.withShell) guide.playedLevel = 0;
  world.RegisterInstance(&guide);
  world.RegisterInstance(&GuideView::Build(world, hud, guide));
  auto& emojis = managers->CreateChild("EmojiManager")->AddComponent<EmojiManager>();
  world.RegisterInstance(&emojis);
  auto& emojiView = hud.GetNode().AddComponent<EmojiView>();
  emojiView.emojis = &emojis;
  emojiView.camera = &board.camera;
  emojiView.canvas = hud.canvas;
  world.RegisterInstance(&emojiView);
  if (setup.withShell) {
    auto& riders = hud.GetNode().AddComponent<DragonRiders>();
    riders.camera = &board.camera;
    riders.canvas = hud.canvas;
    world.RegisterInstance(&riders);
  }
  auto& viewport = board.camera.GetNode().AddComponent<CameraViewportAdjuster>();
  viewport.mainCamera = &board.camera;
  world.RegisterInstance(&viewport);
  // The start-up order: the record's owners first, then the managers that read it.
  std::vector<SingletonBase*> startOrder{&events, &gameManager, &timeManager, &playerEvents, &remoteConfig, &board.maker, &board.pooling, &board.cars};
  gameManager.boostersSystem = &BuildBoosters(world, managers);
  // The daily events belong to the whole game, not to a level played on its own.
  if (setup.withShell) {
    // A level played on its own wins no car: without the shell there is no collection.
    board.cars.collectionData = CarCollectionData::Load(world);
    managers->CreateChild("DragonChallenge")->AddComponent<DragonChallengeUI>(DragonEventDatabase::Load(world));
    playerEvents.SetDailyReward(&managers->CreateChild("DailyReward")->AddComponent<DailyReward>());
    startOrder.push_back(&managers->CreateChild("AdsManager")->AddComponent<AdsManager>());
    auto& inApp = managers->CreateChild("InAppManager")->AddComponent<InAppManager>();
    inApp.receiptKey = setup.store.receiptKey;
    inApp.message = [&world](const std::string& text) { world.Service<Notices>().Show(text, true); };
    inApp.loadingPanel = [&world](bool shown) { world.Require<PurchaseSheet>().ShowWaiting(shown); };
    startOrder.push_back(&inApp);
    startOrder.push_back(&managers->CreateChild("ShopManager")->AddComponent<ShopManager>());
    BuildInterface(world, board.maker, hud, managers, startOrder);
  }
  managers->SetActive(true);

  std::vector<Initializer::Singleton> rows;
  for (SingletonBase* manager : startOrder) rows.push_back({manager, true});
  world.CreateNode("Initializer")->AddComponent<Initializer>(std::move(rows));
}

}  // namespace

}  // namespace carpool
