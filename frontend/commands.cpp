// The command loop and its table: moves of the game are played, the first word of any other
// line selects a command by abbreviation, and console mode reports lines that match nothing.
#include "frontend/commands.h"

#include <cstdio>
#include <cstdlib>

#include "base/io.h"
#include "board/notation.h"
#include "board/position.h"
#include "frontend/handlers.h"
#include "frontend/limit_commands.h"
#include "search/search.h"

bool g_force = false;

void SetProtocol(int protocol) {
  if (g_protocol == PROTOCOL_CONSOLE) OutScreen("\n");
  g_protocol = protocol;
}

static void OnQuit(const char*) { exit(0); }

// Tested in this order: alphabetical, except that "xboard" comes before "uci" and "undo".
static const CommandRow COMMANDS[] = {
    {"analyze", 2, OnAnalyze},
    {"bk", 2, OnBk},
    {"board", 1, OnBoard},
    {"book", 4, OnBook},
    {"epdtest", 3, OnEpdtest},
    {"eval", 1, OnEval},
    {"fen", 3, OnFEN},
    {"force", 5, OnForce},
    {"go", 2, OnGo},
    {"isready", 7, OnIsready},
    {"level", 2, RunLimitCommand},
    {"limit", 2, RunLimitCommand},
    {"list", 2, OnList},
    {"load", 2, OnLoad},
    {"mirror", 2, OnMirror},
    {"mt", 2, OnMT},
    {"new", 3, OnNew},
    {"perft", 3, OnPerft},
    {"ping", 4, OnPing},
    {"position", 8, OnPosition},
    {"protover", 8, OnProtover},
    {"quit", 1, OnQuit},
    {"remove", 6, OnRemove},
    {"sd", 2, RunLimitCommand},
    {"setboard", 8, OnSetboard},
    {"setoption", 8, OnSetoption},
    {"sn", 2, RunLimitCommand},
    {"st", 2, RunLimitCommand},
    {"time", 2, RunLimitCommand},
    {"xboard", 6, OnXboard},
    {"uci", 3, OnUCI},
    {"undo", 1, OnUndo},
};

const CommandRow* FindCommand(const char* line) {
  for (const CommandRow& row : COMMANDS) {
    if (Is(line, row.m_name, row.m_minLen)) return &row;
  }
  return nullptr;
}

void RunLine(const char* line) {
  if (Move mv = StrToMove(line, g_pos)) {
    // A move into check is refused and leaves the position as it was; an xboard interface
    // is told so and gets no answer, the console gets one for the side still to move.
    if (!g_pos.MakeMove(mv) && g_protocol == PROTOCOL_XBOARD) {
      Out("Illegal move: %s\n", line);
      return;
    }
    if (!g_force) {
      g_search.m_infinite = false;  // only "go infinite" waits for "stop"
      g_search.StartThinking(g_pos);
    }
    return;
  }
  if (const CommandRow* row = FindCommand(line)) {
    row->m_action(line);
    return;
  }
  if (g_protocol == PROTOCOL_CONSOLE) Out("Unknown command: %s\n", line);
}

void RunCommandLine() {
  char buf[LINE_SIZE];
  Out("\n");
  for (;;) {
    if (g_commandQueue.empty()) {
      if (g_protocol == PROTOCOL_CONSOLE) {
        Out("%s(%d): ", g_pos.Side() == WHITE ? "White" : "Black", g_pos.Ply() / 2 + 1);
      }
      if (!ReadInput(buf, sizeof(buf))) exit(0);  // the end of input ends the program
    } else {
      snprintf(buf, sizeof(buf), "%s", g_commandQueue.front().c_str());
      g_commandQueue.pop_front();
    }
    RunLine(buf);
  }
}
