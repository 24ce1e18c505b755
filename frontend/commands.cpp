// The command loop and its table: moves of the game are played, the first word of any other
// line selects a command by abbreviation, and console mode reports lines that match nothing.
#include "frontend/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/io.h"
#include "board/notation.h"
#include "frontend/game.h"
#include "frontend/handlers.h"
#include "frontend/limit_commands.h"
#include "frontend/ponder.h"
#include "search/search.h"

bool g_force = false;
std::list<std::string> g_commandQueue;

void SetProtocol(int protocol) {
  if (g_protocol == PROTOCOL_CONSOLE) OutScreen("\n");
  g_protocol = protocol;
}

static void OnQuit(const char*) { exit(0); }
static void OnHelp(const char*);

// Tested in this order: alphabetical, except that "variant" and "xboard" come before "uci" and
// "undo".
static const CommandRow COMMANDS[] = {
    {"analyze", 2, OnAnalyze, "analyse the position until \"exit\" (xboard)"},
    {"bk", 2, OnBk, "show the book moves of the position and their shares"},
    {"board", 1, OnBoard, "print the board"},
    {"book", 4, OnBook,
     "clean | import <file> [options] | load <file> | save <file>: the opening book"},
    {"cores", 5, OnCores, "<n>: search with n threads (xboard; the option Threads)"},
    {"easy", 4, OnEasy, "no thinking on the opponent's time (xboard)"},
#ifdef TAVIK_SYZYGY
    {"egtpath", 7, OnEgtpath, "syzygy <folders>: the Syzygy tables, folders separated by \":\""},
#endif
    {"epdtest", 3, OnEpdtest, "<file.epd> [seconds] [count]: solve the positions of a test suite"},
    {"eval", 1, OnEval, "print the static evaluation"},
    {"fen", 3, OnFEN, "print the position as FEN"},
    {"force", 5, OnForce, "play the moves typed in without answering them"},
    {"go", 2, OnGo,
     "think and play a move (UCI: wtime btime winc binc movestogo movetime nodes depth mate "
     "infinite ponder searchmoves)"},
    {"hard", 4, OnHard, "think on the opponent's time (xboard)"},
    {"help", 4, OnHelp, "this list"},
    {"isready", 7, OnIsready, "answer \"readyok\" (UCI)"},
    {"level", 2, RunLimitCommand,
     "<moves> <base> <increment>: moves per control, minutes[:seconds], seconds per move"},
    {"limit", 2, RunLimitCommand, "<a> <b> <increment>: the increment per move in seconds"},
    {"list", 2, OnList, "list the generated moves"},
    {"load", 2, OnLoad, "<file> [line]: set the position from a line of a file"},
    {"mirror", 2, OnMirror, "mirror the board, colours exchanged"},
    {"mt", 2, OnMT, "<file>: test the evaluation for colour symmetry over a file of positions"},
    {"new", 3, OnNew, "a new game from the initial position"},
    {"nopost", 6, OnNopost, "no thinking lines"},
    {"perft", 3, OnPerft, "[depth]: count the move paths to a depth"},
    {"ping", 4, OnPing, "<n>: answer \"pong <n>\""},
    {"position", 8, OnPosition, "startpos | fen <fen> [moves <move>...]: set the position (UCI)"},
    {"post", 4, OnPost, "thinking lines after every iteration (the default)"},
    {"protover", 8, OnProtover, "<n>: announce the xboard features"},
    {"quit", 1, OnQuit, "leave the program"},
    {"remove", 6, OnRemove, "take back two half-moves"},
    {"sd", 2, RunLimitCommand, "<depth>: search to a fixed depth"},
    {"setboard", 8, OnSetboard, "<fen>: set the position"},
    {"setoption", 8, OnSetoption,
     "name <name> value <value>: set an option of those \"uci\" lists"},
    {"sn", 2, RunLimitCommand, "<nodes>: search a fixed number of nodes"},
    {"st", 2, RunLimitCommand, "<seconds>: a fixed time per move"},
    {"time", 2, RunLimitCommand, "<centiseconds>: the time left on the engine's clock"},
    {"variant", 7, OnVariant, "normal | fischerandom: the kind of chess (xboard)"},
    {"xboard", 6, OnXboard, "switch to the xboard protocol"},
    {"uci", 3, OnUCI, "switch to the UCI protocol"},
    {"undo", 1, OnUndo, "take back one half-move"},
};

// The table, one line per command with its shortest form, then what else the loop reads.
static void OnHelp(const char*) {
  Out("Commands (the shortest form accepted in brackets):\n");
  for (const CommandRow& row : COMMANDS) {
    // The shortest word that selects this row: at least its minimum, and no earlier row's.
    char word[16];
    for (int len = int(row.m_minLen);; ++len) {
      snprintf(word, sizeof(word), "%.*s", len, row.m_name);
      if (FindCommand(word) == &row || !row.m_name[len]) break;
    }
    char shortest[20];
    snprintf(shortest, sizeof(shortest), "(%s)", word);
    Out("  %-9s %-11s %s\n", row.m_name, shortest, row.m_summary);
  }
  Out("A move (e2e4, Nf3, O-O) is played and answered unless in force mode.\n");
  Out("While the engine thinks: \"?\" or \"stop\" moves at once, \"quit\" ends the program.\n");
}

const CommandRow* FindCommand(const char* line) {
  for (const CommandRow& row : COMMANDS) {
    if (FirstWordAbbreviates(line, row.m_name, row.m_minLen)) return &row;
  }
  return nullptr;
}

// UCI commands that Tavik reads and that need nothing from it.
static bool IsUciWithoutEffect(const char* line) {
  return FirstWordAbbreviates(line, "debug", 5) || FirstWordAbbreviates(line, "register", 8) ||
         FirstWordAbbreviates(line, "ponderhit", 9);
}

void RunLine(const char* line) {
  // Under UCI a move is no command: positions come from "position".
  Move mv = g_protocol == PROTOCOL_UCI ? Move(0) : StrToMove(line, g_pos);
  if (mv) {
    // A move into check is refused and leaves the position as it was; an xboard interface
    // is told so and gets no answer, the console gets one for the side still to move.
    if (!g_pos.MakeMove(mv) && g_protocol == PROTOCOL_XBOARD) {
      Out("Illegal move: %s\n", line);
      return;
    }
    if (!g_force) ThinkOnMove(nullptr);
    return;
  }
  if (const CommandRow* row = FindCommand(line)) {
    row->m_action(line);
    return;
  }
  if (g_protocol == PROTOCOL_CONSOLE)
    Out("Unknown command: %s\n", line);
  else if (g_protocol == PROTOCOL_XBOARD)
    AnswerUnplayedLine(line);
  else if (FirstWordAbbreviates(line, "ucinewgame", 10))
    OnUcinewgame(line);
  else if (line[0] && !IsUciWithoutEffect(line))
    Out("info string Unknown command: %s\n", line);
}

void RunCommandLine() {
  std::string line;
  Out("\n");
  for (;;) {
    if (g_commandQueue.empty()) {
      if (g_protocol == PROTOCOL_CONSOLE) {
        Out("%s(%d): ", g_pos.Side() == WHITE ? "White" : "Black", g_pos.Ply() / 2 + 1);
      }
      if (!ReadInput(line)) exit(0);  // the end of input ends the program
    } else {
      line = g_commandQueue.front();
      g_commandQueue.pop_front();
    }
    RunLine(line.c_str());
  }
}
