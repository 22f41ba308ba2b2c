/*
 * Exercises a store of int, float and string values that lives in an SQLite file, or in memory
 * when no file is open. The fixture gives each test an empty folder and a log, and tests of
 * persistence close one store by leaving its scope before they open the next on the same file. One
 * test reads the table directly through SQLite to pin its layout. The last one forks writers,
 * kills them at random moments and checks that the file stays sound and that its two related
 * values are at most one step apart.
 */
#include "engine/storage/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp folder.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("carpool-prefs-") + info->name() + "-" + std::to_string(::getpid()));
    // A run that ended early may have left a folder of the same name behind; its stored values
    // would leak into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "preferences.sqlite";
    log_.SetEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The log's lines, for failure messages.
  std::string LogText() const {
    std::string all;
    for (const LogLine& line : log_.Lines()) all += line.text + "\n";
    return all;
  }
  // Tests of good files use this to show that no error was logged, and the test of unusable files
  // to show that one was.
  bool LoggedError() const {
    for (const LogLine& line : log_.Lines())
      if (line.level == LogLevel::Error) return true;
    return false;
  }

  fs::path dir_;
  fs::path file_;
  // Stores are handed a pointer to this log. As a fixture member it outlives those made inside a
  // test body.
  Log log_;
};

TEST_F(PreferencesTest, MissingKeysReadAsDefaults) {
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
  EXPECT_FALSE(prefs.HasKey("none"));
  EXPECT_EQ(prefs.GetInt("none"), 0);
  EXPECT_EQ(prefs.GetFloat("none"), 0.0f);
  EXPECT_EQ(prefs.GetString("none"), "");
  EXPECT_EQ(prefs.GetInt("none", 42), 42);
  EXPECT_EQ(prefs.GetFloat("none", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetString("none", "fallback"), "fallback");
}

TEST_F(PreferencesTest, AKeyHoldsOneKind) {
  Preferences prefs;  // in memory: the same rules apply
  prefs.SetInt("k", 5);
  EXPECT_EQ(prefs.GetInt("k", 9), 5);
  // The stored 5 is not converted to 5.0: reading a key as another kind gives the caller's
  // default, just as for a missing key.
  EXPECT_EQ(prefs.GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetString("k", "d"), "d");
  // Setting a key with another kind replaces both its value and its kind, so the old int can no
  // longer be read.
  prefs.SetString("k", "text");
  EXPECT_EQ(prefs.GetInt("k", 9), 9);
  EXPECT_EQ(prefs.GetString("k"), "text");
  prefs.SetFloat("k", 0.25f);
  EXPECT_EQ(prefs.GetFloat("k"), 0.25f);
  EXPECT_EQ(prefs.GetString("k", "d"), "d");
  // An empty string is a value, not a missing key.
  prefs.SetString("empty", "");
  EXPECT_TRUE(prefs.HasKey("empty"));
  EXPECT_EQ(prefs.GetString("empty", "d"), "");
  EXPECT_FALSE(prefs.IsPersistent());
}

TEST_F(PreferencesTest, ValuesAndKindsSurviveReopening) {
  using namespace std::string_literals;
  // The s suffix builds the string with its full length; from a plain literal, everything after
  // the \0 would be lost before the store saw it.
  const std::string oddWithNul = "quote ' \" semicolon ; unicode \xc3\xa9\xe2\x9c\x93 nul\0end"s;
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
    EXPECT_TRUE(prefs.IsPersistent());
    prefs.SetInt("max", INT_MAX);
    prefs.SetInt("min", INT_MIN);
    prefs.SetFloat("third", 1.0f / 3.0f);
    prefs.SetString("odd", oddWithNul);
    prefs.SetString("", "empty key");
    prefs.SetString("blank", "");
    prefs.SetInt("changed", 1);
    prefs.SetString("changed", "now a string");
  }
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
  EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
  EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
  // Exact equality is right here: a float widened to SQLite's 8-byte real and narrowed again comes
  // back unchanged.
  EXPECT_EQ(prefs.GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(prefs.GetInt("third", -1), -1);
  EXPECT_EQ(prefs.GetString("odd"), oddWithNul);
  EXPECT_EQ(prefs.GetString(""), "empty key");
  EXPECT_TRUE(prefs.HasKey("blank"));
  EXPECT_EQ(prefs.GetString("blank", "d"), "");
  EXPECT_EQ(prefs.GetInt("changed", -1), -1);
  EXPECT_EQ(prefs.GetString("changed"), "now a string");
  EXPECT_FALSE(LoggedError()) << LogText();
}

TEST_F(PreferencesTest, TableKeepsKindColumn) {
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
    prefs.SetInt("i", 3);
    prefs.SetFloat("f", 0.5f);
    prefs.SetString("s", "x");
  }
  sqlite3* db = nullptr;
  // The store above is already closed, and this read-only connection sees just what it left in the
  // file.
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", -1, &rows, nullptr),
            SQLITE_OK);
  std::string seen;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    // SQLite's text pointer is valid only until the next step, so the bytes are copied into `seen`
    // at once.
    seen += reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    seen += std::to_string(sqlite3_column_int(rows, 1));
    seen += reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
    seen += ";";
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  // Each entry is key, kind number and SQLite type, so int is kind 0, float 1 and string 2. These
  // numbers are stored in files, so changing them would make existing files read wrongly.
  EXPECT_EQ(seen, "f1real;i0integer;s2text;");
}

TEST_F(PreferencesTest, DeletesArePersisted) {
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetString("c", "3");
    prefs.DeleteKey("b");
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("b"));
  }
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetString("c"), "3");
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    // Written after DeleteAll in the same session, so the last reopening shows that the wipe took
    // the older keys and spared this one.
    prefs.SetInt("after", 7);
  }
  Preferences prefs;
  ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetInt("after"), 7);
}

TEST_F(PreferencesTest, UnusableFileLeavesAWorkingMemoryStore) {
  std::string garbage;
  // The fixed seed gives the same garbage on each run.
  std::mt19937 bytes(7);
  for (int i = 0; i < 8192; ++i) garbage.push_back(static_cast<char>(bytes() & 0xFF));
  ASSERT_TRUE(WriteFileAtomic(file_, garbage));
  fs::create_directories(dir_ / "a folder");

  for (const fs::path& bad : {file_, dir_ / "a folder"}) {
    SCOPED_TRACE(bad.string());
    // Cleared for each path, so that an error logged for the first can't satisfy the checks for
    // the second.
    log_.ClearLines();
    Preferences prefs;
    EXPECT_FALSE(prefs.Open(bad, &log_));
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_TRUE(LoggedError());
    EXPECT_TRUE(log_.AnyContains(bad.string())) << LogText();
    prefs.SetInt("lives", 4);
    prefs.SetString("name", "p");
    EXPECT_EQ(prefs.GetInt("lives"), 4);
    EXPECT_EQ(prefs.GetString("name"), "p");
    // With no usable file behind the store, the integrity check reports false even though reads
    // and writes work.
    EXPECT_FALSE(prefs.CheckIntegrity());
  }
  // The player's file is left exactly as it was.
  EXPECT_EQ(ReadFile(file_), garbage);
}

// The text written beside counter `i`; its length varies so rows move between pages.
std::string CounterText(int i) {
  // Adding 500 before the second remainder keeps the length in 0 to 499 for negative counters too.
  // The test below asks for CounterText(-1) when the counter is 0; that gives 499, where a plain
  // -1 would become a huge size_t.
  return "counter " + std::to_string(i) + " " + std::string(static_cast<size_t>((i % 500 + 500) % 500), 'x');
}

// Runs in the forked child: counts up from the stored counter until killed. The
// previous writer may have died between its two writes, leaving the text one behind;
// the text is brought up to the counter first, so a death right after this writer's
// first increment still leaves the text at most one behind.
[[noreturn]] void WriteForever(const fs::path& file) {
  Preferences prefs;
  // _exit leaves without running the exit handlers or flushing the buffers copied from the parent.
  // The parent then sees a normal exit instead of SIGKILL and fails the round.
  if (!prefs.Open(file)) _exit(3);
  const int start = prefs.GetInt("counter");
  prefs.SetString("text", CounterText(start));
  for (int i = start + 1;; ++i) {
    // The counter must be written before the text. A kill between the two at i = 8 leaves counter
    // 8 with the text for 7, which the parent accepts; the other order would leave the text ahead.
    prefs.SetInt("counter", i);
    prefs.SetString("text", CounterText(i));
  }
}

TEST_F(PreferencesTest, SurvivesBeingKilledMidWrite) {
  std::mt19937 random(20250303);
  std::uniform_int_distribution<int> delayUs(2'000, 50'000);
  int previous = 0;
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The parent has no store open at this point, since the one from the previous round closed
    // with the loop body. An SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteForever(file_);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting until the child is gone ensures that it no longer writes or holds file locks when
    // the parent opens the file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file_, &log_)) << LogText();
    ASSERT_TRUE(prefs.CheckIntegrity());
    const int counter = prefs.GetInt("counter");
    // A child killed before its first write leaves no text and a counter of 0, and this default
    // makes that state count as matching.
    const std::string text = prefs.GetString("text", CounterText(0));
    // Later writers go on from the stored counter, so a smaller value would mean that a write seen
    // in an earlier round was lost.
    EXPECT_GE(counter, previous);
    EXPECT_TRUE(text == CounterText(counter) || text == CounterText(counter - 1))
        << "counter " << counter << " with text " << text.substr(0, 20);
    previous = counter;
  }
  EXPECT_GT(previous, kRounds);  // the children did write
  EXPECT_FALSE(LoggedError()) << LogText();
}

}  // namespace
}  // namespace engine
