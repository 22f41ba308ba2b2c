// The multicast event of the event hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"

namespace {

// Writes each call into a journal shared by several listeners, so one vector shows who was called,
// by which handler and in what order. The journal is not owned and must outlive the listener.
struct Listener {
  std::vector<std::string>* journal;
  std::string name;
  void OnHit(int v) { journal->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { journal->push_back(name + "-other:" + std::to_string(v)); }
};

}  // namespace

TEST(Event, RaisesInSubscriptionOrderAndUnsubscribesByTargetAndHandler) {
  std::vector<std::string> journal;
  Listener a{&journal, "a"}, b{&journal, "b"};
  engine::Event<int> e;
  e.Raise(1);  // nobody listens: nothing happens
  // b goes first although a is declared first, so the expected order can only come from
  // subscribing.
  e.Subscribe(&b, &Listener::OnHit);
  e.Subscribe(&a, &Listener::OnHit);
  e.Subscribe(&a, &Listener::OnOther);
  e.Raise(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:2", "a:2", "a-other:2"}));

  journal.clear();
  e.Unsubscribe(&a, &Listener::OnHit);  // same handler, other target (b) stays
  e.Unsubscribe(&b, &Listener::OnOther);  // never subscribed: nothing changes
  e.Raise(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:3", "a-other:3"}));
}

TEST(Event, TwiceSubscribedCallsTwiceAndChangesDuringARaiseApplyToTheNext) {
  std::vector<std::string> journal;
  Listener a{&journal, "a"};
  engine::Event<int> e;
  e.Subscribe(&a, &Listener::OnHit);
  e.Subscribe(&a, &Listener::OnHit);
  // A lambda has no member pointer to identify it, so it is subscribed under a target and a name.
  // Being last, it edits the subscriptions while Raise is still running, after both OnHit calls.
  e.Subscribe(&a, "remover", [&](int) {
    e.Unsubscribe(&a, &Listener::OnHit);
    e.Unsubscribe(&a, &Listener::OnHit);
  });
  e.Raise(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:1"}));
  journal.clear();
  e.Raise(2);
  EXPECT_TRUE(journal.empty());
  // Only the remover is left; its second run found nothing to unsubscribe.
  EXPECT_EQ(e.Count(), 1u);
}
