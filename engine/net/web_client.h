#pragma once
// Web requests (GET, POST with a raw body) made one after another on a worker thread; each
// answer comes back through the world's main-thread queue, so game state is only ever touched
// on the main thread. Only http and https are spoken, certificates are always checked, every
// request has time-outs and its answer a size limit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/world_part.h"

namespace engine {

class World;

struct WebRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url{};
  std::string body{};                // sent as is with a POST
  std::vector<std::string> headers{};  // "Name: value"
  long connectTimeoutSeconds = 5;
  long timeoutSeconds = 15;
  size_t maxAnswerBytes = 1 << 20;  // a longer answer is cut off and counts as failed
};

struct WebResponse {
  bool transferred = false;  // the exchange completed (whatever the status)
  long status = 0;           // the HTTP status, 0 when nothing came back
  std::string body;
  std::string error;  // why the exchange failed; never holds the address's query
  bool Ok() const { return transferred && status >= 200 && status < 300; }
};

// True for "http://host..." and "https://host..." (any case of the scheme) with a host name
// and no blanks or control characters; nothing else is ever requested.
bool IsWebUrl(std::string_view url);
// The address as it may be logged: scheme, host, port and path; no user, password, query
// or fragment, where keys and tokens travel.
std::string LoggableUrl(std::string_view url);

// One request on the calling thread, blocking; `cancel` (when given) aborts it once set.
WebResponse PerformWebRequest(const WebRequest& request, const std::atomic<bool>* cancel = nullptr);

// One request handed to the client: its answer, once there, is taken by whoever claims it
// first, the main-thread delivery or a caller that waits for it (a flush at quit).
class WebCall {
 public:
  // Waits until the answer is there or `deadline` passes; true when it is there.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  // The answer, to the first caller only, once it is there.
  std::optional<WebResponse> Claim();

 private:
  friend class WebClient;
  friend struct WebFetchJob;  // the browser build's request on its way
  void Finish(WebResponse response);

  std::mutex mutex_;
  std::condition_variable done_;
  std::optional<WebResponse> response_;
  bool claimed_ = false;
};

class WebClient : public WorldPart {
 public:
  explicit WebClient(World& world);
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Queues a request; `done` runs on the main thread at the start of a frame after the answer
  // (unless a waiter claimed it first). A request for anything but an http or https address
  // is not made: `done` gets a failed answer saying so.
  std::shared_ptr<WebCall> Send(WebRequest request, std::function<void(WebResponse)> done);
  // Requests queued or on the way.
  size_t Pending() const;

 private:
  friend struct WebFetchJob;
  struct Job {
    WebRequest request;
    std::function<void(WebResponse)> done;
    std::shared_ptr<WebCall> call;
  };
  void Work();

  World& world_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  size_t running_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace engine
