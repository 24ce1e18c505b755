// The command table: which row a typed word selects, by abbreviation and table order.
#include "frontend/commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Null stands for no row, so a refused line and a wrong row can be told apart.
const char* RowName(const char* line) {
  const CommandRow* row = FindCommand(line);
  return row ? row->m_name : nullptr;
}

TEST(CommandTable, AbbreviationsSelectTheFirstMatchingRow) {
  struct Case {
    const char* line;
    const char* command;  // null: matches nothing
  };
  // Table order settles shared beginnings: "li" gives limit, while "lis" no longer fits limit and
  // falls to list. A row can also need a minimum length: "l" selects nothing though "li", "lo" and
  // "le" do, and "boo" shows that book must be typed in full. Arguments after the word do not
  // matter, so "st 5" selects st.
  const Case cases[] = {
      {"b", "board"},
      {"bo", "board"},
      {"e", "eval"},
      {"q", "quit"},
      {"u", "undo"},
      {"un", "undo"},
      {"an", "analyze"},
      {"li", "limit"},
      {"lis", "list"},
      {"lo", "load"},
      {"mi", "mirror"},
      {"per", "perft"},
      {"ti", "time"},
      {"setoptio", "setoption"},
      {"bk", "bk"},
      {"book", "book"},
      {"xboard", "xboard"},
      {"uci", "uci"},
      {"st 5", "st"},
      {"sd", "sd"},
      {"sn", "sn"},
      {"isready", "isready"},
      {"position", "position"},
      {"protover 2", "protover"},
      {"ping 7", "ping"},
      {"force", "force"},
      {"new", "new"},
      {"remove", "remove"},
      {"setboard", "setboard"},
      {"mt", "mt"},
      {"go infinite", "go"},
      {"help", "help"},
      {"le", "level"},
      {"fen", "fen"},
      {"epdtest x", "epdtest"},
      {"a", nullptr},
      {"boo", nullptr},
      {"ep", nullptr},
      {"f", nullptr},
      {"g", nullptr},
      {"h", nullptr},
      {"hel", nullptr},
      {"l", nullptr},
      {"m", nullptr},
      {"n", nullptr},
      {"p", nullptr},
      {"pi", nullptr},
      {"r", nullptr},
      {"s", nullptr},
      {"se", nullptr},
      {"t", nullptr},
      {"uc", nullptr},
      {"x", nullptr},
      {"stop", nullptr},
      {"quitx", nullptr},
      {"", nullptr},
      {" board", nullptr},
      {"Board", nullptr},
  };
  for (const Case& c : cases) {
    const char* got = RowName(c.line);
    if (c.command) {
      // A null here ends the whole test, so the comparison below has a name to work on.
      ASSERT_NE(got, nullptr) << "line \"" << c.line << "\"";
      EXPECT_STREQ(got, c.command) << "line \"" << c.line << "\"";
    } else {
      // The streamed text is evaluated only on failure, when got is not null.
      EXPECT_EQ(got, nullptr) << "line \"" << c.line << "\" matched " << got;
    }
  }
}

// The word starts with "q", which alone selects quit, so the surplus letters must count against
// the match and not be cut off.
TEST(CommandTable, AWordLongerThanEveryNameSelectsNoRow) {
  EXPECT_EQ(FindCommand(std::string(5000, 'q').c_str()), nullptr);
}

}  // namespace
