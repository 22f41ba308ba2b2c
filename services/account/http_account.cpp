/*
 * Sends login and ping requests through the world's WebClient and turns each response into the
 * caller's callback. The constructor decides the mode: a refused address is cleared, and an empty
 * url_ makes both requests answer through the scheduler without touching the network. Each
 * callback holds a weak reference to alive_, so an answer that arrives after the backend is
 * destroyed is dropped and `done` does not run.
 */
#include "services/account/http_account.h"

#include "engine/core/world.h"
#include "engine/net/web_client.h"
#include "engine/routines/scheduler.h"

namespace carpool {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// "scheme://host[:port]" of a web address.
std::string Origin(std::string_view url) {
  const size_t start = url.find("://");
  const size_t end = url.find_first_of("/?#", start + 3);
  return std::string(url.substr(0, end));
}

// With no server the answer still comes in a coming frame, as a request's would, never inside
// the caller; and not at all once the backend is gone.
template <typename Done, typename Answer>
void AnswerNextFrame(engine::World& world, const std::shared_ptr<bool>& owner, Done done, Answer answer) {
  world.Routines().NextFrame(owner.get(), [alive = std::weak_ptr<bool>(owner), done = std::move(done), answer = std::move(answer)] {
    if (!alive.expired() && done) done(answer);
  });
}

}  // namespace

bool IsAccountUrl(std::string_view url) {
  if (!engine::IsWebUrl(url)) return false;
  const std::string lower = Lower(url);
  if (lower.rfind("https://", 0) == 0) return true;
  // Plain http only to this machine's loopback address, with or without a port. The host
  // follows any user part ("http://127.0.0.1:80@elsewhere" goes elsewhere).
  const std::string_view rest = std::string_view(lower).substr(7);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  const std::string_view host = authority.substr(0, authority.find(':'));
  // An exact match: "localhost" is refused, as is a longer name that merely begins with these
  // digits.
  return host == "127.0.0.1";
}

HttpAccount::HttpAccount(engine::World& world, std::string url) : world_(world), url_(std::move(url)) {
  if (!IsAccountUrl(url_)) {
    world_.GetLog().Warning("account: the address is neither https nor http on 127.0.0.1; there is no login");
    url_.clear();
    return;
  }
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
  world_.Service<engine::WebClient>();  // made first, so that it outlives this backend
}

HttpAccount::~HttpAccount() { *alive_ = false; }

std::string HttpAccount::LoginUrl() const { return url_ + kAccountLoginPath; }

void HttpAccount::PostLogin(std::string json, std::function<void(const AccountAnswer&)> done) {
  if (url_.empty()) return AnswerNextFrame(world_, alive_, std::move(done), AccountAnswer{false, 0, "", "no account server is configured"});
  std::weak_ptr<bool> alive = alive_;
  engine::WebRequest request;
  request.method = engine::WebRequest::Method::Post;
  request.url = LoginUrl();
  request.body = std::move(json);
  request.headers = {"Content-Type: application/json"};
  request.connectTimeoutSeconds = 3;
  request.timeoutSeconds = 8;
  request.maxAnswerBytes = 64 * 1024;
  world_.Service<engine::WebClient>().Send(std::move(request), [alive, done = std::move(done)](engine::WebResponse response) {
    if (alive.expired() || !done) return;
    done({response.transferred, response.status, std::move(response.body), std::move(response.error)});
  });
}

void HttpAccount::Ping(std::function<void(bool answered)> done) {
  // True, as in NullAccount: without a server, nothing counts as missing.
  if (url_.empty()) return AnswerNextFrame(world_, alive_, std::move(done), true);
  std::weak_ptr<bool> alive = alive_;
  engine::WebRequest request;
  // Origin drops a path in the configured address, so the ping goes to the host's root.
  request.url = Origin(url_) + "/";
  request.connectTimeoutSeconds = 1;
  request.timeoutSeconds = 1;
  world_.Service<engine::WebClient>().Send(std::move(request), [alive, done = std::move(done)](engine::WebResponse response) {
    // The status is not looked at, so a 404 still counts as answered.
    if (!alive.expired() && done) done(response.transferred);
  });
}

}  // namespace carpool
