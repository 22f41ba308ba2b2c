/*
 * Runs the storage code against real files: atomic writes, limited reads, clean-up of temporary
 * files, listings, JSON text, hashes, the log and the persistent folder with its preferences.
 * Tests that touch the disk get a folder of their own from the fixture and fill it through Put(),
 * which itself uses the atomic write, so a fault there shows up in many tests. A restart is played
 * by letting one world and its storage go out of scope and configuring new ones on the same
 * folder. The remaining tests work on values in memory or on the environment.
 */
#include "engine/storage/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "engine/storage/sha256.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed afterwards.
class StorageTest : public ::testing::Test {
 protected:
  // The test name and the process id keep tests that run at the same time apart. Whatever an
  // earlier run left under the same name is removed first, so the folder starts empty.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("carpool-storage-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a plain file (test set-up only).
  void Put(const fs::path& relative, const std::string& content) {
    std::string error;
    // Missing parent folders are made by the write itself. A failed ASSERT here returns from this
    // helper only; the calling test is marked as failed but goes on.
    ASSERT_TRUE(WriteFileAtomic(dir_ / relative, content, &error)) << error;
  }
  // Names of the entries directly in `folder`, sorted.
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no particular order, so they are sorted to be
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(StorageTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  // Neither "a" nor "b" exists yet, so the first write has to create both.
  const fs::path target = dir_ / "a" / "b" / "save.json";
  // The length is given because the text holds a NUL byte: 5 + 1 + 8 + 2 = 16 bytes, where a plain
  // C string would end after "first".
  const std::string first("first\0with nul\r\n", 16);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(target, first, &error)) << error;
  EXPECT_EQ(ReadFile(target), first);
  ASSERT_TRUE(WriteFileAtomic(target, "second", &error)) << error;
  EXPECT_EQ(ReadFile(target), "second");
  ASSERT_TRUE(WriteFileAtomic(target, "", &error)) << error;
  // An empty file reads as an empty string, which differs from the empty optional of a missing
  // one.
  EXPECT_EQ(ReadFile(target), "");
  EXPECT_EQ(Entries(target.parent_path()), std::vector<std::string>{"save.json"});
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

// A secret is written owner-only from its first byte, also over a readable file and over a
// temporary file a killed writer left behind with other permissions.
TEST_F(StorageTest, AnOwnerOnlyAtomicWriteIsNeverReadableByOthers) {
  const fs::path target = dir_ / "secret.json";
  Put("secret.json", "old");
  // The name that the write below will pick for its own temporary file, since it runs in this same
  // process.
  const std::string leftBehind = "secret.json.tmp" + std::to_string(::getpid());
  Put(leftBehind, "left behind");
  // Opening a file that already exists keeps its permissions; a mode passed to open counts only on
  // creation. Reusing this leftover as it is would thus leave the secret open to everyone.
  fs::permissions(dir_ / leftBehind, fs::perms::all);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(target, "token", &error, true, 0600)) << error;
  EXPECT_EQ(ReadFile(target), "token");
  // Masked with all permission bits and compared exactly, so one extra bit for the group or for
  // others fails the test.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"secret.json"});
}

TEST_F(StorageTest, AtomicWriteFailuresSayWhyAndCleanUp) {
  // The target is a folder: the rename fails, the old folder stays, no temporary is left.
  fs::create_directories(dir_ / "taken" / "inside");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir_ / "taken", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"taken"});

  // The parent is a file: the folder cannot be made.
  Put("plain", "content");
  // Emptied so that the message of the first failure cannot satisfy the check on the second.
  error.clear();
  EXPECT_FALSE(WriteFileAtomic(dir_ / "plain" / "child.json", "x", &error));
  EXPECT_FALSE(error.empty());
  // The file that stands in the way of the folder keeps its content.
  EXPECT_EQ(ReadFile(dir_ / "plain"), "content");
}

// A kill inside an atomic write leaves "<name>.tmp<pid>"; the next start of storage clears
// those whose process is gone or that are long older than the start, and nothing else.
TEST_F(StorageTest, AStartClearsTheTemporaryFilesOfCutShortSavesOnly) {
  const pid_t gone = fork();  // a process that has ended: its pid is free
  // The child leaves through _exit, which skips the exit handlers and buffered output it inherited
  // from the test program.
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, an ended child stays in the process table and its pid still counts as
  // taken.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const pid_t running = fork();  // a process that runs through the test
  if (running == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(running, 0);
  // Ends the waiting child on every way out of the test, including an ASSERT that returns early.
  // SIGKILL needs no help from the child, and the wait afterwards collects it.
  struct Reap {
    pid_t pid;
    ~Reap() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reap{running};
  // The names the atomic write gives its temporary files.
  const auto temp = [](const std::string& name, pid_t pid) { return name + ".tmp" + std::to_string(pid); };
  const std::string goneTemp = temp("SavedGame.json", gone);
  // A row is removed when its name has the full form and its process is gone, or when it is 2
  // hours old even though the process runs. It stays when there is nothing before ".tmp", when
  // something other than digits follows it, or when the entry is a folder.
  const struct {
    std::string name;
    bool isFolder;
    int hoursOld;
    bool removed;
  } cases[] = {
      {goneTemp, false, 0, true},
      {temp("SaveData.json", gone), false, 0, true},
      {temp("SavedGame.json", running), false, 0, false},  // may be a save in progress
      {temp("SaveData.json", running), false, 2, true},    // its pid was reused since
      {temp("SavedGame.json", ::getpid()), false, 2, true},
      {"SavedGame.json", false, 2, false},
      {"SavedGame.json.corrupt", false, 2, false},
      {"notes.tmp", false, 2, false},
      {"SavedGame.json.tmp12ab", false, 2, false},
      {".tmp" + std::to_string(gone), false, 2, false},
      {"preferences.sqlite-wal", false, 2, false},
      {temp("folder", gone), true, 2, false},
  };
  for (const auto& c : cases) {
    if (c.isFolder)
      fs::create_directories(dir_ / c.name);
    else
      Put(c.name, "{\"partial\": ");
    // Done after the write, which would set the time to now again.
    fs::last_write_time(dir_ / c.name, fs::file_time_type::clock::now() - std::chrono::hours(c.hoursOld));
  }
  World world(WorldOptions{.seed = 1, .logToStderr = false});
  // The test folder serves as both assets and persistent folder; configuring the storage is what
  // triggers the clean-up.
  world.Service<Storage>().Configure(dir_, dir_);
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(dir_ / c.name), c.removed) << c.name;
  EXPECT_TRUE(world.GetLog().Contains("Removed " + goneTemp + ", left by a save that was cut short."));
}

TEST_F(StorageTest, ReadFileOfMissingOrFolderIsEmpty) {
  EXPECT_FALSE(ReadFile(dir_ / "missing").has_value());
  EXPECT_FALSE(ReadFile(dir_).has_value());
  std::string big(200'000, 'x');
  // Every seventh byte is replaced. As 7 and 256 have no common factor, i % 256 passes through all
  // byte values, NUL and line ends included, so a read that treats the content as text would show.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i % 256);
  Put("big.bin", big);
  EXPECT_EQ(ReadFile(dir_ / "big.bin"), big);
}

// Only regular files up to the limit are read; anything else is refused at once, not waited on.
TEST_F(StorageTest, ReadRegularFileRefusesDevicesFifosFoldersAndLongFiles) {
  // The limit itself is still allowed: 1000 bytes are read and 1001 are refused.
  Put("exact", std::string(1000, 'a'));
  Put("over", std::string(1001, 'a'));
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // no writer: a plain open would block
  // The device row matters because /dev/zero has no end, so a read that goes on to the end of the
  // file would not return.
  const struct {
    fs::path path;
    const char* error;  // empty: read
  } cases[] = {
      {dir_ / "exact", ""},
      {dir_ / "over", "larger than 1000 bytes"},
      {dir_ / "fifo", "not a regular file (a FIFO)"},
      {"/dev/zero", "not a regular file (a character device)"},
      {dir_, "not a regular file (a folder)"},
      {dir_ / "missing", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto text = ReadRegularFile(c.path, 1000, &error);
    EXPECT_EQ(text.has_value(), *c.error == 0) << c.path;
    // A successful read has to leave the error empty, which the first row checks.
    EXPECT_EQ(error, c.error) << c.path;
  }
  EXPECT_EQ(ReadRegularFile(dir_ / "exact", 1000), std::string(1000, 'a'));
  // One byte over a limit of 1048576 bytes. The message gives such a limit as 1 MB, while the
  // limit of 1000 above is given in bytes.
  Put("mega", std::string((1 << 20) + 1, 'm'));
  std::string error;
  EXPECT_FALSE(ReadRegularFile(dir_ / "mega", 1 << 20, &error));
  EXPECT_EQ(error, "larger than 1 MB");
}

TEST(WildcardTest, MatchesLikeAFileDialog) {
  // The pattern has to cover the whole name, with case respected: "*" takes any run of characters,
  // even none, "?" exactly one, and brackets and dots stand for themselves. In "abcbc" the second
  // star must take "cb" to reach the final c. The row with many stars fails only at its last
  // letter, which costs a matcher that retries every split a great deal of work.
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"Level *.json", "Level 12.json", true},
      {"Level *.json", "Level .json", true},
      {"Level *.json", "level 12.json", false},
      {"Level *.json", "Level 12.json.bak", false},
      {"Level ?.json", "Level 7.json", true},
      {"Level ?.json", "Level 12.json", false},
      {"?", "", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "acb", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"**x", "abx", true},
      {"*.json", ".json", true},
      {"[ab].txt", "a.txt", false},
      {"[ab].txt", "[ab].txt", true},
      {"a.c", "abc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(StorageTest, DataFolderListsMatchingFilesByName) {
  // Put in an order that differs from the expected one, so the listing cannot pass by keeping the
  // order of creation.
  Put("Levels/Level 2.json", "2");
  Put("Levels/Level 10.json", "10");
  Put("Levels/Level 1.json", "1");
  Put("Levels/notes.txt", "n");
  // Lies one folder down and must not turn up, as a listing covers the named folder alone.
  Put("Levels/deeper/Level 3.json", "3");
  fs::create_directories(dir_ / "Levels" / "Level 4.json");  // a folder, not a file
  const DataFolder data(dir_);
  // Sorted by character and not by number: "Level 10" comes before "Level 2" because 1 sorts
  // before 2.
  const std::vector<fs::path> expected = {dir_ / "Levels" / "Level 1.json", dir_ / "Levels" / "Level 10.json",
                                          dir_ / "Levels" / "Level 2.json"};
  EXPECT_EQ(data.List("Levels", "Level *.json"), expected);
  EXPECT_EQ(data.List("Levels", "*.txt"), std::vector<fs::path>{dir_ / "Levels" / "notes.txt"});
  EXPECT_TRUE(data.List("Missing", "*").empty());
  EXPECT_TRUE(data.List("Levels", "Levels/*").empty());  // matched against the file name only
}

TEST_F(StorageTest, DataFolderReadsRelativeAndAbsolutePaths) {
  Put("data/game.json", "{\"a\":1}");
  const DataFolder data(dir_);
  EXPECT_EQ(data.ReadText("data/game.json"), "{\"a\":1}");
  EXPECT_EQ(data.ReadText(dir_ / "data" / "game.json"), "{\"a\":1}");
  EXPECT_FALSE(data.ReadText("data/other.json").has_value());
  EXPECT_TRUE(data.Exists("data/game.json"));
  EXPECT_FALSE(data.Exists("data/other.json"));
  EXPECT_EQ(data.Resolve("data/game.json"), dir_ / "data" / "game.json");
  // An absolute path comes back as it is, without the data folder in front. The path is only put
  // together here and not opened.
  EXPECT_EQ(data.Resolve("/etc/hostname"), fs::path("/etc/hostname"));
}

TEST(JsonTest, WritesMembersInOrderWithFourSpaces) {
  Json value;
  // Inserted before "alpha" on purpose: a container that sorts its keys would swap the two, in the
  // text as well as after reading it back.
  value["zeta"] = 1;
  value["alpha"] = Json::array({1.5, "two"});
  // A list of pairs that start with a string becomes an object, as the expected text shows,
  // whereas the array above is asked for by name.
  value["mid"] = {{"b", true}, {"a", nullptr}};
  EXPECT_EQ(PrettyJson(value),
            "{\n    \"zeta\": 1,\n    \"alpha\": [\n        1.5,\n        \"two\"\n    ],\n"
            "    \"mid\": {\n        \"b\": true,\n        \"a\": null\n    }\n}");
  EXPECT_EQ(CompactJson(value), R"({"zeta":1,"alpha":[1.5,"two"],"mid":{"b":true,"a":null}})");
  const std::optional<Json> back = ParseJson(PrettyJson(value));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, value);
  EXPECT_EQ(back->begin().key(), "zeta");
}

TEST(JsonTest, ParseErrorsAreReportedAndNeverThrown) {
  // The last two rows are valid JSON, but a double ends near 1.8e308, so 1e400 and -1e999 do not
  // fit and are refused instead of becoming infinity.
  const struct {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"", "parse error"},
      {"{", "parse error"},
      {"{\"a\":}", "parse error"},
      {"[1,2,]", "parse error"},
      {"{} trailing", "parse error"},
      // Syntax that is fine, with a number no double holds.
      {"{\"Coins\": {\"value\": 1e400}}", "number overflow"},
      {"[-1e999]", "number overflow"},
  };
  for (const auto& c : cases) {
    std::string error;
    std::optional<Json> parsed;
    ASSERT_NO_THROW(parsed = ParseJson(c.text, &error)) << c.text;
    EXPECT_FALSE(parsed.has_value()) << c.text;
    // Looks for a fragment, so the rest of the message, such as a position, may change freely.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << ": " << error;
  }
  // Leaving out the error slot must work for both kinds of failure, the syntax error and the
  // number that is too large.
  EXPECT_FALSE(ParseJson("nope").has_value());  // no error slot given
  EXPECT_FALSE(ParseJson("1e400").has_value());
}

TEST(JsonTest, TextThatIsNotUtf8IsWrittenWithoutThrowing) {
  // The byte e9 opens a three-byte sequence in UTF-8, but the string ends right after it, so the
  // text is invalid.
  const Json value = {{"name", std::string("caf\xe9")}};
  std::string text;
  ASSERT_NO_THROW(text = PrettyJson(value));
  const std::optional<Json> back = ParseJson(text);
  ASSERT_TRUE(back.has_value()) << "what is written reads back";
  // The bytes ef bf bd are U+FFFD in UTF-8.
  EXPECT_EQ((*back)["name"], "caf\xef\xbf\xbd") << "the stray byte became the replacement character";
  EXPECT_NO_THROW(CompactJson(value));
}

TEST(Sha256Test, StandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // This input has 56 bytes. Padding needs at least 9 more, and 65 do not fit into one 64-byte
  // block, so a second block is needed.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes fill exactly 15625 blocks of 64, which leaves the padding a block to itself.
  EXPECT_EQ(Sha256Hex(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // The length of 3 is given so that the NUL is hashed as data and does not end the string.
  EXPECT_EQ(Sha256Hex(std::string("a\0b", 3)), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138");
}

TEST_F(StorageTest, LogKeepsBareLinesAndWritesPrefixedOnesToFile) {
  Log log;
  // Keeps the lines out of the test's own stderr output.
  log.SetEcho(false);
  const fs::path file = dir_ / "logs" / "game.log";
  ASSERT_TRUE(log.OpenFile(file.string()));
  log.Info("hello");
  log.Warning("low on lives");
  log.Error("cannot save");
  // Flushed line by line: readable while still open.
  EXPECT_EQ(ReadFile(file), "hello\nwarning: low on lives\nerror: cannot save\n");
  // In memory the level is stored beside the bare text; the prefix appears in the file alone.
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.Lines()[1].text, "low on lives");
  EXPECT_EQ(log.Lines()[2].level, LogLevel::Error);

  // Reopening appends.
  log.CloseFile();
  // Written while no file is open, so it is missing from the expected file content below.
  log.Info("after close");
  ASSERT_TRUE(log.OpenFile(file.string()));
  log.Info("again");
  EXPECT_EQ(ReadFile(file), "hello\nwarning: low on lives\nerror: cannot save\nagain\n");

  // A log file that cannot be made leaves the log working in memory.
  Put("blocker", "");
  // The parent of the log file is itself a plain file, so the folder cannot be made and opening
  // fails.
  EXPECT_FALSE(log.OpenFile((dir_ / "blocker" / "x.log").string()));
  log.Info("memory only");
  EXPECT_TRUE(log.Contains("memory only"));
}

// The file stays bounded: past its limit it becomes "<file>.1" (replacing an older one), both
// when a run starts on a full file and while a long run writes.
TEST_F(StorageTest, LogFileRollsOverPastItsLimit) {
  const fs::path file = dir_ / "game.log";
  Put("game.log.1", "the oldest\n");
  // Already 11 bytes over the limit with its newline, so opening it has to roll it over. That also
  // pushes out the older "game.log.1" written above.
  Put("game.log", std::string(Log::kMostFileBytes + 10, 'x') + "\n");
  Log log;
  log.SetEcho(false);
  ASSERT_TRUE(log.OpenFile(file.string()));
  log.Info("fresh start");
  EXPECT_EQ(ReadFile(file), "fresh start\n");
  EXPECT_EQ(ReadFile(dir_ / "game.log.1")->size(), static_cast<size_t>(Log::kMostFileBytes + 11)) << "the full file moved aside";

  const std::string line(1000, 'y');
  // 1100 lines of 1001 bytes are 1,101,100 bytes, enough to cross the limit while writing. The
  // checks below expect a short current file and the run's first line in ".1"; a second roll would
  // have overwritten that line.
  for (int i = 0; i < 1100; ++i) log.Info(line);
  log.Info("after the roll");
  const auto now = ReadFile(file);
  ASSERT_TRUE(now.has_value());
  EXPECT_LT(now->size(), 200'000u);
  EXPECT_NE(now->find("after the roll"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // file begins with that text.
  EXPECT_EQ(ReadFile(dir_ / "game.log.1")->rfind("fresh start", 0), 0u) << "the run's first lines are one file back";
}

TEST(LogTest, ColourMarkupBecomesTerminalColourOrPlainWords) {
  struct Case {
    const char* text;
    const char* terminal;
    const char* plain;
  };
  // The six hex digits are read as three bytes: 20 E7 B0 becomes 32, 231 and 176. An opening tag
  // with too few digits, with letters that are not hex or without an end stays as text. A closing
  // tag is replaced even when its opening tag was not accepted, as in the "short" row.
  for (const Case c : {
           Case{"<color=#20E7B0>play_Scene</color>", "\x1b[38;2;32;231;176mplay_Scene\x1b[0m", "play_Scene"},
           Case{"a <color=#ff0000>red</color> word", "a \x1b[38;2;255;0;0mred\x1b[0m word", "a red word"},
           Case{"<color=#12>short</color>", "<color=#12>short\x1b[0m", "<color=#12>short"},
           Case{"<color=#GGGGGG>x", "<color=#GGGGGG>x", "<color=#GGGGGG>x"},
           Case{"no markup", "no markup", "no markup"},
           Case{"<color=#", "<color=#", "<color=#"},
       }) {
    EXPECT_EQ(RenderColourMarkup(c.text, true), c.terminal) << c.text;
    EXPECT_EQ(RenderColourMarkup(c.text, false), c.plain) << c.text;
  }
}

TEST(LogTest, ExactAndFragmentSearch) {
  Log log;
  log.SetEcho(false);
  log.Info("level 3 won");
  log.Info("level 3 won");
  log.Warning("level 30 lost");
  EXPECT_TRUE(log.Contains("level 3 won"));
  EXPECT_FALSE(log.Contains("level 3"));
  // Finds a fragment anywhere in a line, while Contains() and Count() compare the whole line, so
  // "level" alone counts 0.
  EXPECT_TRUE(log.AnyContains("level 3"));
  EXPECT_FALSE(log.AnyContains("level 4"));
  EXPECT_EQ(log.Count("level 3 won"), 2u);
  EXPECT_EQ(log.Count("level 30 lost"), 1u);
  EXPECT_EQ(log.Count("level"), 0u);
  log.ClearLines();
  EXPECT_FALSE(log.AnyContains("level"));
}

TEST(LogTest, DropsTheOldestBeyondTheKeptCount) {
  Log log;
  log.SetEcho(false);
  // Writes the numbers 0 to kKeptLines + 4, five more than are kept, so 0 to 4 drop out and "5" is
  // now the oldest.
  for (size_t i = 0; i < Log::kKeptLines + 5; ++i) log.Info(std::to_string(i));
  ASSERT_EQ(log.Lines().size(), Log::kKeptLines);
  EXPECT_EQ(log.Lines().front().text, "5");
  EXPECT_EQ(log.Lines().back().text, std::to_string(Log::kKeptLines + 4));
  // Whole lines are compared, so "14" or "40" cannot be taken for the dropped "4".
  EXPECT_FALSE(log.Contains("4"));
}

TEST(LogTest, EchoesToStderrWithLevelPrefix) {
  Log log;
  ::testing::internal::CaptureStderr();
  // Echoing is on in a new log; the error that follows SetEcho(false) must not reach stderr.
  log.Warning("echoed");
  log.SetEcho(false);
  log.Error("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: echoed\n");
}

// Sets (or unsets) an environment variable for one scope.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    // Copied into a string at once, because the pointer from getenv may become invalid with the
    // setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value means that the variable is unset, which the tests need to tell apart from one
    // set to an empty string.
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // Puts the old value back, or unsets the variable if there was none before.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // The pointer is kept without a copy, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StoragePathsTest, DefaultPersistentFolderFollowsTheEnvironment) {
  // An empty XDG_DATA_HOME counts the same as a missing one and falls back to HOME. With neither
  // set, the result is a relative folder.
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/carpool"},
      {"", "/home/p", "/home/p/.local/share/carpool"},
      {nullptr, "/home/p", "/home/p/.local/share/carpool"},
      {nullptr, nullptr, "carpool-data"},
  };
  for (const auto& c : cases) {
    // Both guards end with the loop body, so the environment is restored before the next row sets
    // it again.
    EnvGuard xdg("XDG_DATA_HOME", c.xdg);
    EnvGuard home("HOME", c.home);
    EXPECT_EQ(DefaultPersistentFolder(), fs::path(c.expected)) << c.expected;
  }
}

TEST_F(StorageTest, ConfigureOpensPreferencesAndLogInThePersistentFolder) {
  // Two levels that do not exist yet, so Configure() has to create the whole path.
  const fs::path persistent = dir_ / "deep" / "persistent";
  {
    World world(WorldOptions{.seed = 1, .logToStderr = false});
    // Declared after the world it refers to and therefore destroyed before it.
    Storage storage(world);
    EXPECT_FALSE(storage.IsConfigured());
    Put("assets/data/game.json", "{}");
    storage.Configure(dir_ / "assets", persistent);
    EXPECT_TRUE(storage.IsConfigured());
    EXPECT_TRUE(fs::is_directory(persistent));
    EXPECT_EQ(storage.PersistentPath(), persistent);
    EXPECT_EQ(storage.PersistentFile("save.json"), persistent / "save.json");
    EXPECT_EQ(storage.Assets().ReadText("data/game.json"), "{}");
    EXPECT_TRUE(storage.Prefs().IsPersistent());
    storage.Prefs().SetInt("coins", 250);
    world.GetLog().Info("configured line");
    // A missing log file gives an empty string here, so the check fails cleanly and no empty
    // optional is dereferenced.
    EXPECT_NE(ReadFile(persistent / "carpool.log").value_or("").find("configured line\n"), std::string::npos);
  }
  World world(WorldOptions{.seed = 1, .logToStderr = false});
  Storage storage(world);
  storage.Configure(dir_ / "assets", persistent);
  // This storage has not set the value itself; 250 can only come from the preferences file that
  // the first one left.
  EXPECT_EQ(storage.Prefs().GetInt("coins"), 250);
  EXPECT_TRUE(fs::exists(persistent / "preferences.sqlite"));
}

TEST_F(StorageTest, EachDurabilityKeepsWhatItPromisesAcrossARestart) {
  // The player's data and a headless run's reach the files, only the first waits for the
  // disk; a scratch folder keeps its preferences in memory. Saves land whole in every case.
  struct Case {
    Durability durability;
    // What is expected of each durability: whether writes wait for the disk, and whether
    // preferences are still there after the restart.
    bool flushes, preferencesKept;
  };
  Put("assets/data/game.json", "{}");
  for (const Case c : {Case{Durability::Flushed, true, true}, Case{Durability::Unflushed, false, true},
                       Case{Durability::Scratch, false, false}}) {
    // The enum value goes into the folder name, so one case cannot find the files of another.
    const fs::path persistent = dir_ / ("persistent" + std::to_string(static_cast<int>(c.durability)));
    {
      World world(WorldOptions{.seed = 1, .logToStderr = false});
      Storage& storage = world.Service<Storage>();
      storage.Configure(dir_ / "assets", persistent, c.durability);
      EXPECT_EQ(storage.FlushesWrites(), c.flushes);
      EXPECT_EQ(storage.Prefs().IsPersistent(), c.preferencesKept);
      storage.Prefs().SetInt("coins", 250);
      std::string error;
      // The save is written directly to the folder, with the storage deciding just the flush
      // argument. That is why it is there after the restart for the scratch case too.
      ASSERT_TRUE(WriteFileAtomic(persistent / "save.json", "{\"level\":3}", &error, storage.FlushesWrites())) << error;
    }
    World world(WorldOptions{.seed = 1, .logToStderr = false});
    Storage storage(world);
    // Reopened with the default durability, which reads preferences from a file. For the scratch
    // case there is nothing in it, so GetInt() gives 0.
    storage.Configure(dir_ / "assets", persistent);
    EXPECT_EQ(storage.Prefs().GetInt("coins"), c.preferencesKept ? 250 : 0) << static_cast<int>(c.durability);
    EXPECT_EQ(ReadFile(persistent / "save.json").value_or(""), "{\"level\":3}");
    // With the current time passed as the start, no temporary file of a cut-short save may be
    // found, as the writes above cleaned up after themselves.
    EXPECT_EQ(RemoveStaleTempFiles(persistent, fs::file_time_type::clock::now()).size(), 0u);
  }
}

}  // namespace
}  // namespace engine
