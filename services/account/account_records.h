#pragma once
// What goes to the account server and what comes back, with the members in the order the
// server's records have them (the request body is written in exactly this order).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/json.h"

namespace carpool {

struct MyData {
  std::string platform_id;
  std::string platform_key;
  std::string device_id;
  std::string gamechannel_id;
  std::string nickname;
  std::string photo;
  std::string game_version;
  std::string user_imei;
  std::string user_idfa;
};

struct DataObject {
  int32_t velkoId = 0;
  int32_t batchNum = 0;
  std::string token;
  int32_t tokenExpire = 0;
  int32_t rnAuth = 0;
  std::string ai;
};

struct ServerResponse {
  DataObject data;
  int32_t code = 0;
  uint32_t serverTime = 0;
  std::string msg;
};

inline constexpr int32_t kAccountSuccess = 1000;

// Compact JSON of `data`, members in declaration order.
std::string AccountRequestJson(const MyData& data);
// The server's answer; empty when it is not a JSON object. Members missing or of another
// kind keep their defaults.
std::optional<ServerResponse> ParseServerResponse(std::string_view body);

}  // namespace carpool
