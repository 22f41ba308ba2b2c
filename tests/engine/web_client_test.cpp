// Web requests: only http and https, answers handed to the main thread, failures told apart,
// answers cut at their size limit, and a world that ends while a request is on its way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/world.h"
#include "engine/net/web_client.h"
#include "support/loopback_server.h"

using engine::WebClient;
using engine::WebRequest;
using engine::WebResponse;
using testing_support::LoopbackServer;

namespace {

engine::WorldOptions Quiet() { return {.seed = 1, .logToStderr = false}; }

// Steps frames until the answer is there (real waiting: the worker needs wall time).
std::optional<WebResponse> AnswerOf(engine::World& world, WebRequest request) {
  std::optional<WebResponse> answer;
  world.Service<WebClient>().Send(std::move(request), [&](WebResponse r) { answer = std::move(r); });
  for (int i = 0; i < 2000 && !answer; ++i) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return answer;
}

}  // namespace

TEST(WebUrl, OnlyHttpAndHttpsWithAHostAreWebAddresses) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/collect", true}, {"https://example.org", true}, {"HTTPS://Example.org/a?b=c", true},
      {"https://user:pw@host/x", true},        {"ftp://example.org/", false}, {"file:///etc/passwd", false},
      {"http://", false},                      {"http://:80/", false},        {"https:/example.org", false},
      {"example.org", false},                  {"", false},                   {"http://exa mple.org", false},
      {"http://example.org/\n", false},        {"javascript:alert(1)", false}, {"gopher://x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsWebUrl(c.url), c.web) << c.url;
}

TEST(WebUrl, TheLoggedFormKeepsNoUserPasswordQueryOrFragment) {
  EXPECT_EQ(engine::LoggableUrl("https://user:secret@collector.example:8443/v1/events?key=TOKEN123#x"),
            "https://collector.example:8443/v1/events");
  EXPECT_EQ(engine::LoggableUrl("HTTP://host?token=abc"), "http://host");
  EXPECT_EQ(engine::LoggableUrl("ftp://host/?key=1"), "(not a web address)");
}

TEST(WebClient, AnswersArriveOnTheMainThreadInAFrameNeverInsideSend) {
  LoopbackServer server;
  std::atomic<int> posts{0};
  std::string received;
  server.Routes().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    received = req.body + "|" + req.get_header_value("Content-Type");
    ++posts;
    res.set_content("{\"ok\":true}", "application/json");
  });
  server.Routes().Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  server.Start();

  engine::World world(Quiet());
  const auto mainThread = std::this_thread::get_id();
  std::optional<WebResponse> answer;
  std::thread::id answeredOn;
  WebRequest post{.method = WebRequest::Method::Post, .url = server.Url("/echo"), .body = "{\"a\":1}", .headers = {"Content-Type: application/json"}};
  world.Service<WebClient>().Send(post, [&](WebResponse r) {
    answer = std::move(r);
    answeredOn = std::this_thread::get_id();
  });
  // Without a frame, the answer is held however long it takes.
  for (int i = 0; i < 200 && posts == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(answer.has_value());
  for (int i = 0; i < 500 && !answer; ++i) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answeredOn, mainThread);
  EXPECT_TRUE(answer->Ok());
  EXPECT_EQ(answer->body, "{\"ok\":true}");
  EXPECT_EQ(received, "{\"a\":1}|application/json");

  // A server's refusal is an exchange that completed with a failing status.
  const auto failed = AnswerOf(world, WebRequest{.url = server.Url("/fail")});
  ASSERT_TRUE(failed.has_value());
  EXPECT_TRUE(failed->transferred);
  EXPECT_EQ(failed->status, 503);
  EXPECT_FALSE(failed->Ok());
}

TEST(WebClient, RefusesOtherSchemesAndTellsConnectionFailuresSizeLimitsAndTimeOuts) {
  LoopbackServer server;
  server.Routes().Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(5000, 'x'), "text/plain"); });
  server.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    res.set_content("late", "text/plain");
  });
  server.Start();
  engine::World world(Quiet());

  const auto file = AnswerOf(world, WebRequest{.url = "file:///etc/hostname"});
  ASSERT_TRUE(file.has_value());
  EXPECT_FALSE(file->transferred);
  EXPECT_EQ(file->error, "not an http or https address");

  // Nothing listens on the port of a server that has stopped.
  LoopbackServer gone;
  gone.Start();
  const std::string goneUrl = gone.Url("/x");
  gone.Stop();
  const auto refused = AnswerOf(world, WebRequest{.url = goneUrl});
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->transferred);
  EXPECT_EQ(refused->status, 0);
  EXPECT_FALSE(refused->error.empty());

  const auto big = AnswerOf(world, WebRequest{.url = server.Url("/big"), .maxAnswerBytes = 4096});
  ASSERT_TRUE(big.has_value());
  EXPECT_FALSE(big->Ok());
  EXPECT_TRUE(big->body.empty());
  EXPECT_EQ(big->error, "the answer is longer than 4096 bytes");
  const auto fits = AnswerOf(world, WebRequest{.url = server.Url("/big"), .maxAnswerBytes = 5000});
  ASSERT_TRUE(fits.has_value());
  EXPECT_TRUE(fits->Ok());
  EXPECT_EQ(fits->body.size(), 5000u);

  const auto slow = AnswerOf(world, WebRequest{.url = server.Url("/slow"), .timeoutSeconds = 1});
  ASSERT_TRUE(slow.has_value());
  EXPECT_FALSE(slow->transferred);
  EXPECT_NE(slow->error.find("imeout"), std::string::npos) << slow->error;
}

TEST(WebClient, AWorldThatEndsWithARequestOnItsWayEndsAtOnce) {
  LoopbackServer server;
  std::atomic<bool> arrived{false};
  server.Routes().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
    arrived = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  server.Start();
  bool answered = false;
  const auto start = std::chrono::steady_clock::now();
  {
    engine::World world(Quiet());
    world.Service<WebClient>().Send(WebRequest{.url = server.Url("/hang")}, [&](WebResponse) { answered = true; });
    while (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(answered);
  EXPECT_LT(took, std::chrono::milliseconds(1000)) << "the request on its way was cancelled, not waited for";
}

TEST(WebCall, AWaiterThatClaimsTheAnswerKeepsItFromTheMainThread) {
  LoopbackServer server;
  server.Routes().Get("/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("A", "text/plain"); });
  server.Start();
  engine::World world(Quiet());
  int delivered = 0;
  auto call = world.Service<WebClient>().Send(WebRequest{.url = server.Url("/a")}, [&](WebResponse) { ++delivered; });
  ASSERT_TRUE(call->WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
  const auto answer = call->Claim();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "A");
  EXPECT_FALSE(call->Claim().has_value()) << "an answer is taken once";
  world.StepFrames(3);
  EXPECT_EQ(delivered, 0);
}
