// Web requests in the browser: the same WebClient, its requests made by the browser's fetch
// (emscripten's fetch API) instead of libcurl on a worker thread. The page has one thread,
// so every answer arrives between frames and is handed on through the main-thread queue as on
// the desktop. The browser checks certificates and follows its own rules about redirects.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "engine/core/world.h"
#include "engine/net/web_client.h"

namespace engine {

namespace {

// The clients alive now: an answer for a client gone meanwhile is dropped.
std::set<const WebClient*>& LiveClients() {
  static std::set<const WebClient*> clients;
  return clients;
}

}  // namespace

// A request on its way, with everything the fetch reads until it ends.
struct WebFetchJob {
  WebClient* client = nullptr;
  WebRequest request;
  std::function<void(WebResponse)> done;
  std::shared_ptr<WebCall> call;
  std::vector<std::string> headerParts;  // name, value, name, value...
  std::vector<const char*> headers;      // into headerParts, null-terminated

  // Hands the answer to the call and, through the main-thread queue as a worker's would be,
  // to `done` (unless a waiter took it first).
  void End(WebResponse response) {
    call->Finish(std::move(response));
    if (!LiveClients().count(client)) return;
    --client->running_;
    client->world_.Post([call = call, done = std::move(done)] {
      if (auto answer = call->Claim(); answer && done) done(std::move(*answer));
    });
  }
};

namespace {

void Finished(emscripten_fetch_t* fetch, bool succeeded) {
  auto* job = static_cast<WebFetchJob*>(fetch->userData);
  WebResponse response;
  response.status = fetch->status;
  if (fetch->status != 0) {
    response.transferred = true;
    if (fetch->numBytes > static_cast<uint64_t>(job->request.maxAnswerBytes)) {
      response.transferred = false;
      response.error = "the answer is longer than " + std::to_string(job->request.maxAnswerBytes) + " bytes";
    } else if (fetch->data && fetch->numBytes > 0) {
      response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
  } else {
    response.error = succeeded ? "no answer" : "the request failed (network, time-out or refused by the browser)";
  }
  emscripten_fetch_close(fetch);
  job->End(std::move(response));
  delete job;
}

void OnSuccess(emscripten_fetch_t* fetch) { Finished(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finished(fetch, false); }

}  // namespace

WebResponse PerformWebRequest(const WebRequest& request, const std::atomic<bool>*) {
  WebResponse response;
  response.error = IsWebUrl(request.url) ? "the browser makes no blocking requests" : "not an http or https address";
  return response;
}

bool WebCall::WaitUntil(std::chrono::steady_clock::time_point) {
  // Nothing can arrive while the page's one thread waits: the answer is there or not.
  return response_.has_value();
}

std::optional<WebResponse> WebCall::Claim() {
  if (!response_ || claimed_) return std::nullopt;
  claimed_ = true;
  return std::move(response_);
}

void WebCall::Finish(WebResponse response) { response_ = std::move(response); }

WebClient::WebClient(World& world) : world_(world) { LiveClients().insert(this); }

WebClient::~WebClient() { LiveClients().erase(this); }

std::shared_ptr<WebCall> WebClient::Send(WebRequest request, std::function<void(WebResponse)> done) {
  auto call = std::make_shared<WebCall>();
  if (!IsWebUrl(request.url)) {
    WebResponse refused;
    refused.error = "not an http or https address";
    call->Finish(refused);
    world_.Post([call, done = std::move(done)] {
      if (auto answer = call->Claim(); answer && done) done(std::move(*answer));
    });
    return call;
  }
  auto* job = new WebFetchJob{this, std::move(request), std::move(done), call, {}, {}};
  for (const std::string& header : job->request.headers) {
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    std::string value = header.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    job->headerParts.push_back(header.substr(0, colon));
    job->headerParts.push_back(value);
  }
  for (const std::string& part : job->headerParts) job->headers.push_back(part.c_str());
  job->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, job->request.method == WebRequest::Method::Post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, job->request.timeoutSeconds) * 1000);
  attr.requestHeaders = job->headers.data();
  if (job->request.method == WebRequest::Method::Post) {
    attr.requestData = job->request.body.data();
    attr.requestDataSize = job->request.body.size();
  }
  attr.userData = job;
  attr.onsuccess = &OnSuccess;
  attr.onerror = &OnError;
  ++running_;
  emscripten_fetch(&attr, job->request.url.c_str());
  return call;
}

size_t WebClient::Pending() const { return jobs_.size() + running_; }

void WebClient::Work() {}

}  // namespace engine
