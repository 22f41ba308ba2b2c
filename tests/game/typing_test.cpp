// Typing in the interface's own fields: backspaces and typed letters applied to their text.
#include "ui/widgets/typing.h"

#include <gtest/gtest.h>

namespace carpool {
namespace {

// Backspaces rub out whole characters, whatever their length in bytes, and never more than
// the text holds; the typed letters follow what is left.
TEST(Typing, BackspacesRubOutWholeCharactersBeforeTheTypedLettersFollow) {
  struct Case {
    std::string before;
    int backspaces;
    std::string typed, after;
  };
  const Case cases[] = {
      {"Zoe", 1, "", "Zo"},
      {"Zo\u00eb", 1, "", "Zo"},                 // two bytes
      {"8\u20ac", 1, "", "8"},                  // three bytes
      {"car\U0001F697", 1, "", "car"},          // four bytes
      {"\u00e9\u00e9", 1, "x", "\u00e9x"},
      {"ab", 5, "c", "c"},                      // more backspaces than letters
      {"", 2, "\u00eb", "\u00eb"},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    widgets::ApplyTyped(text, {c.typed, c.backspaces, false});
    EXPECT_EQ(text, c.after) << c.before << " with " << c.backspaces << " backspaces";
  }
  std::string empty;
  widgets::EraseLastCharacter(empty);
  EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace carpool
