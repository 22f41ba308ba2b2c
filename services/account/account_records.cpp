/*
 * Converts between the account records and their JSON: a MyData becomes the compact login body,
 * and an answer's text becomes a ServerResponse that may be only partly filled.
 */
#include "services/account/account_records.h"

namespace carpool {

std::string AccountRequestJson(const MyData& d) {
  engine::Json j = engine::Json::object();
  // The body's member order comes from these assignments, so they follow MyData's declaration.
  j["platform_id"] = d.platform_id;
  j["platform_key"] = d.platform_key;
  j["device_id"] = d.device_id;
  j["gamechannel_id"] = d.gamechannel_id;
  j["nickname"] = d.nickname;
  j["photo"] = d.photo;
  j["game_version"] = d.game_version;
  j["user_imei"] = d.user_imei;
  j["user_idfa"] = d.user_idfa;
  return engine::CompactJson(j);
}

std::optional<ServerResponse> ParseServerResponse(std::string_view body) {
  const auto json = engine::ParseJson(body);
  // Only a text that is no JSON object gives nothing; {} still gives a response, with code 0 and
  // not kAccountSuccess.
  if (!json || !json->is_object()) return std::nullopt;
  ServerResponse r;
  if (const auto it = json->find("data"); it != json->end() && it->is_object()) {
    engine::ReadMember(*it, "velkoId", r.data.velkoId);
    engine::ReadMember(*it, "batchNum", r.data.batchNum);
    engine::ReadMember(*it, "token", r.data.token);
    engine::ReadMember(*it, "tokenExpire", r.data.tokenExpire);
    engine::ReadMember(*it, "rnAuth", r.data.rnAuth);
    engine::ReadMember(*it, "ai", r.data.ai);
  }
  engine::ReadMember(*json, "code", r.code);
  engine::ReadMember(*json, "serverTime", r.serverTime);
  engine::ReadMember(*json, "msg", r.msg);
  return r;
}

}  // namespace carpool
