#include "engine/net/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/world.h"

namespace engine {
namespace {

// curl's global set-up is not thread-safe; it runs once, before the first handle.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  size_t limit = 0;
  bool tooLong = false;
  const std::atomic<bool>* cancel = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer.body.size() + bytes > transfer.limit) {
    transfer.tooLong = true;
    return 0;  // stops the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return transfer.cancel && transfer.cancel->load() ? 1 : 0;
}

}  // namespace

WebResponse PerformWebRequest(const WebRequest& request, const std::atomic<bool>* cancel) {
  WebResponse response;
  if (!IsWebUrl(request.url)) {
    response.error = "not an http or https address";
    return response;
  }
  GlobalInitOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "the web library could not start a request";
    return response;
  }
  Transfer transfer;
  transfer.limit = request.maxAnswerBytes;
  transfer.cancel = cancel;
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed: an answer comes from the address that was set, or fails.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, on any thread
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
  // The machine's own addresses never go through a proxy.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == WebRequest::Method::Post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (code == CURLE_OK) {
    response.transferred = true;
    response.body = std::move(transfer.body);
  } else if (transfer.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    response.error = "cancelled";
  } else {
    // curl's own words name the kind of failure, never the address.
    response.error = curl_easy_strerror(code);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

bool WebCall::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return done_.wait_until(lock, deadline, [&] { return response_.has_value(); });
}

std::optional<WebResponse> WebCall::Claim() {
  std::lock_guard lock(mutex_);
  if (!response_ || claimed_) return std::nullopt;
  claimed_ = true;
  return std::move(response_);
}

void WebCall::Finish(WebResponse response) {
  {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
  }
  done_.notify_all();
}

WebClient::WebClient(World& world) : world_(world) {}

WebClient::~WebClient() {
  stopping_ = true;
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<WebCall> WebClient::Send(WebRequest request, std::function<void(WebResponse)> done) {
  auto call = std::make_shared<WebCall>();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(request), std::move(done), call});
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
  return call;
}

size_t WebClient::Pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + running_;
}

void WebClient::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    WebResponse response = PerformWebRequest(job.request, &stopping_);
    job.call->Finish(std::move(response));
    // The answer goes to the main thread; a waiter may have taken it meanwhile.
    world_.Post([call = job.call, done = std::move(job.done)] {
      if (auto answer = call->Claim(); answer && done) done(std::move(*answer));
    });
    std::lock_guard lock(mutex_);
    --running_;
  }
}

}  // namespace engine
