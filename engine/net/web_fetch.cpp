// Web requests in the browser: the same WebClient, its requests made by the browser's fetch
// (emscripten's fetch API) instead of libcurl on a worker thread. The page has one thread,
// so every answer arrives between frames and is handed on through the main-thread queue as on
// the desktop. The browser checks certificates and follows its own rules about redirects.
// As on the desktop an answer is cut off once it grows past its size limit (while it
// arrives, not after), and a request is given up when nothing has come back within its
// connect time-out: the page cannot tell a connection from the first answer, so it waits
// for the answer's headers.
#include <emscripten/em_js.h>
#include <emscripten/eventloop.h>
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

// Stops the browser's request of fetch `id` where it is: nothing more of it arrives and none
// of its handlers runs again (emscripten's own close only forgets it).
EM_JS(void, StopWebFetch, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

// A request on its way, with everything the fetch reads until it ends.
struct WebFetchJob {
  WebClient* client = nullptr;
  WebRequest request;
  std::function<void(WebResponse)> done;
  std::shared_ptr<WebCall> call;
  std::vector<std::string> headerParts;  // name, value, name, value...
  std::vector<const char*> headers;      // into headerParts, null-terminated
  emscripten_fetch_t* fetch = nullptr;
  long connectTimer = 0;
  bool answering = false;  // the answer's headers have come
  bool starting = false;   // inside emscripten_fetch, which may end the job at once
  bool ended = false;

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

WebResponse Failed(std::string why) {
  WebResponse response;
  response.error = std::move(why);
  return response;
}

std::string TooLong(const WebRequest& request) {
  return "the answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
}

// Ends the job with `response` and lets its fetch go, stopped first when it is still on its
// way. The job is gone afterwards (unless emscripten_fetch has not returned yet).
void Close(WebFetchJob* job, emscripten_fetch_t* fetch, WebResponse response, bool stop) {
  job->ended = true;
  if (job->connectTimer) emscripten_clear_timeout(job->connectTimer);
  if (stop) StopWebFetch(fetch->id);
  emscripten_fetch_close(fetch);  // an unfinished fetch calls OnError here, which sees `ended`
  job->End(std::move(response));
  if (!job->starting) delete job;
}

void Finished(emscripten_fetch_t* fetch, bool succeeded) {
  auto* job = static_cast<WebFetchJob*>(fetch->userData);
  if (job->ended) return;
  WebResponse response;
  response.status = fetch->status;
  if (fetch->status != 0) {
    response.transferred = true;
    if (fetch->numBytes > static_cast<uint64_t>(job->request.maxAnswerBytes)) {
      response.transferred = false;
      response.error = TooLong(job->request);
    } else if (fetch->data && fetch->numBytes > 0) {
      response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
  } else {
    response.error = succeeded ? "no answer" : "the request failed (network, time-out or refused by the browser)";
  }
  Close(job, fetch, std::move(response), false);
}

void OnSuccess(emscripten_fetch_t* fetch) { Finished(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finished(fetch, false); }

// The bytes so far, or the length the answer announces, past the limit: it is cut off.
void OnProgress(emscripten_fetch_t* fetch) {
  auto* job = static_cast<WebFetchJob*>(fetch->userData);
  if (job->ended) return;
  const uint64_t limit = job->request.maxAnswerBytes;
  if (fetch->dataOffset + fetch->numBytes > limit || fetch->totalBytes > limit) Close(job, fetch, Failed(TooLong(job->request)), true);
}

void OnReadyStateChange(emscripten_fetch_t* fetch) {
  auto* job = static_cast<WebFetchJob*>(fetch->userData);
  if (!job->ended && fetch->readyState >= 2) job->answering = true;  // HEADERS_RECEIVED
}

void OnConnectTimeOut(void* data) {
  auto* job = static_cast<WebFetchJob*>(data);
  job->connectTimer = 0;
  if (job->ended || job->answering) return;
  Close(job, job->fetch, Failed("no answer within " + std::to_string(job->request.connectTimeoutSeconds) + " s (connect time-out)"), true);
}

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
  attr.onprogress = &OnProgress;
  attr.onreadystatechange = &OnReadyStateChange;
  ++running_;
  job->starting = true;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, job->request.url.c_str());
  job->starting = false;
  if (job->ended) {  // it failed at once
    delete job;
    return call;
  }
  job->fetch = fetch;
  job->connectTimer = emscripten_set_timeout(&OnConnectTimeOut, static_cast<double>(std::max(1L, job->request.connectTimeoutSeconds)) * 1000, job);
  return call;
}

size_t WebClient::Pending() const { return jobs_.size() + running_; }

void WebClient::Work() {}

}  // namespace engine
