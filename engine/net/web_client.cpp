/*
 * Sends web requests from one worker thread and brings the answers back to the world's thread.
 * Send queues a job, the worker performs it with curl, stores the answer in the job's WebCall and
 * posts a task that hands it to the callback. A thread waiting on the WebCall can claim the answer
 * first, in which case the callback is not run. Each WebCall gives its answer out once, and its
 * own mutex guards that, apart from the one guarding the queue.
 */
#include "engine/net/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/world.h"
#include "engine/platform/shared_library.h"

namespace engine {
namespace {

// The curl functions a request calls. curl is opened on the first request (it brings in the
// TLS, compression and name libraries), and its global set-up, which is not thread-safe, runs
// once with it, before the first handle.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  bool ok = false;
};

const CurlLibrary& Curl() {
  // A local static is initialised once even when threads race for it, so a failed load is
  // remembered and not tried again.
  static const CurlLibrary library = [] {
    static SharedLibrary so("libcurl.so.4");
    CurlLibrary c;
    c.ok = so.Bind(c.global_init, "curl_global_init") && so.Bind(c.easy_init, "curl_easy_init") &&
           so.Bind(c.easy_setopt, "curl_easy_setopt") && so.Bind(c.easy_perform, "curl_easy_perform") &&
           so.Bind(c.easy_getinfo, "curl_easy_getinfo") && so.Bind(c.easy_strerror, "curl_easy_strerror") &&
           so.Bind(c.easy_cleanup, "curl_easy_cleanup") && so.Bind(c.slist_append, "curl_slist_append") &&
           so.Bind(c.slist_free_all, "curl_slist_free_all");
    if (c.ok) c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return library;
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
  // With a limit of 100 and 90 bytes held, a chunk of 10 fits but one of 20 is refused. The flag
  // is needed because curl reports the short count as a plain write error.
  if (transfer.body.size() + bytes > transfer.limit) {
    transfer.tooLong = true;
    return 0;  // stops the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// A non-zero result makes curl abort with CURLE_ABORTED_BY_CALLBACK; without a cancel flag the
// transfer runs until it ends or times out.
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
  const CurlLibrary& lib = Curl();
  CURL* curl = lib.ok ? lib.easy_init() : nullptr;
  if (!curl) {
    response.error = "the web library could not start a request";
    return response;
  }
  Transfer transfer;
  transfer.limit = request.maxAnswerBytes;
  transfer.cancel = cancel;
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) headers = lib.slist_append(headers, header.c_str());

  lib.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed: an answer comes from the address that was set, or fails.
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, on any thread
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
  // Refuses an answer whose announced length is over the limit; WriteBody catches the ones that
  // come without a length.
  lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
  // The machine's own addresses never go through a proxy.
  lib.easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress callbacks are off by default, and without them the cancel flag would not be looked
  // at.
  lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headers) lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == WebRequest::Method::Post) {
    lib.easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the body must stay unchanged until the transfer
    // ends; the explicit size allows zero bytes in it.
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    lib.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = lib.easy_perform(curl);
  // Read after a failure too, so a status can be present while transferred is false. An HTTP error
  // such as 404 still counts as transferred.
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (code == CURLE_OK) {
    response.transferred = true;
    response.body = std::move(transfer.body);
  } else if (transfer.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    response.error = "cancelled";
  } else {
    // curl's own words name the kind of failure, never the address.
    response.error = lib.easy_strerror(code);
  }
  lib.slist_free_all(headers);
  lib.easy_cleanup(curl);
  return response;
}

bool WebCall::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return done_.wait_until(lock, deadline, [&] { return response_.has_value(); });
}

std::optional<WebResponse> WebCall::Claim() {
  std::lock_guard lock(mutex_);
  if (!response_ || claimed_) return std::nullopt;
  // Moving out of an optional leaves it engaged, so response_ still has a value afterwards and
  // this flag is what turns a second claim away.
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
    // Started with the first request and under the lock, so two senders cannot both create the
    // thread.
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
      // Tested before the queue is touched, so jobs still waiting at shutdown are dropped
      // unanswered.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    WebResponse response = PerformWebRequest(job.request, &stopping_);
    // Stored before the task is posted, because the task claims the answer from the call and would
    // find none otherwise.
    job.call->Finish(std::move(response));
    // The answer goes to the main thread; a waiter may have taken it meanwhile.
    world_.Post([call = job.call, done = std::move(job.done)] {
      if (auto answer = call->Claim(); answer && done) done(std::move(*answer));
    });
    // Lowered after the post, so once Pending drops to zero the answers are already with the
    // world, though their callbacks wait for its next frame.
    std::lock_guard lock(mutex_);
    --running_;
  }
}

}  // namespace engine
