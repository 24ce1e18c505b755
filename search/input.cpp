// Input while a search runs: one waiting line is read and acted on by the kind of search
// (stop, answer at once, change the line count or the thinking output, quit, or queue lines for
// the command loop), and the rule by which lines read while the engine is busy keep their order.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/io.h"
#include "board/notation.h"
#include "search/search.h"

namespace {

// Copies word n (0 = the command) of a line into out; false when the line has fewer words.
bool NthWord(const char* line, int n, char* out, size_t size) {
  const char* p = line;
  for (int k = 0;; ++k) {
    while (*p == ' ') ++p;
    if (!*p) return false;
    const size_t len = strcspn(p, " ");
    if (k == n) {
      const size_t copy = len < size - 1 ? len : size - 1;
      memcpy(out, p, copy);
      out[copy] = 0;
      return true;
    }
    p += len;
  }
}

// "setoption name MultiPV ..." (the name in any case): the number of reported lines, which a
// search changes at once.
bool SetsMultiPV(const char* line) {
  char name[64];
  return NthWord(line, 2, name, sizeof(name)) && strcasecmp(name, "MultiPV") == 0;
}

// Under xboard, the commands that change the game a thinking search plays in: the search
// ends without a move and the command runs after it.
bool ChangesTheGame(const char* line) {
  return FirstWordAbbreviates(line, "force", 5) || FirstWordAbbreviates(line, "new", 3) ||
         FirstWordAbbreviates(line, "setboard", 8) || FirstWordAbbreviates(line, "undo", 4) ||
         FirstWordAbbreviates(line, "remove", 6) || FirstWordAbbreviates(line, "result", 6);
}

// Under UCI, the lines a thinking search acts on at once: the rest waits for the command loop.
bool ActsWhileThinkingUnderUci(const char* line, bool setsOptions, bool pondering) {
  return FirstWordAbbreviates(line, "quit", 1) || FirstWordAbbreviates(line, "isready", 7) ||
         FirstWordAbbreviates(line, "stop", 4) || FirstWordAbbreviates(line, "?", 1) ||
         FirstWordAbbreviates(line, "new", 3) || FirstWordAbbreviates(line, "result", 6) ||
         (setsOptions && FirstWordAbbreviates(line, "setoption", 8) && SetsMultiPV(line)) ||
         (pondering && FirstWordAbbreviates(line, "ponderhit", 9));
}

// The lines that end the work under way (a search that waits for them would wait for ever).
bool EndsTheWork(const char* line) {
  return FirstWordAbbreviates(line, "stop", 4) || FirstWordAbbreviates(line, "ponderhit", 9) ||
         FirstWordAbbreviates(line, "quit", 1);
}

// A line that starts work waits: the lines that end work belong to it.
bool WorkWaits() {
  for (const std::string& line : g_commandQueue) {
    if (FirstWordAbbreviates(line.c_str(), "go", 2) ||
        FirstWordAbbreviates(line.c_str(), "perft", 5))
      return true;
  }
  return false;
}

}  // namespace

bool ReadLineInTurn(std::string& line, bool block,
                    const std::function<bool(const char*)>& actsNow) {
  for (;;) {
    if (!block && !InputAvailable()) return false;
    if (!ReadInput(line)) return false;
    const char* text = line.c_str();
    const bool inTurn = g_commandQueue.empty() || (EndsTheWork(text) && !WorkWaits());
    if (inTurn && actsNow(text)) return true;
    g_commandQueue.push_back(line);
  }
}

void AnswerPing(const char* line) {
  std::string answer = line;
  if (answer.size() > 1) answer[1] = 'o';
  Out("%s\n", answer.c_str());
}

void Search::CheckInput() {
  // Nothing is read after a stop request (the lines after it belong to the command loop) or
  // in a bench run.
  if (m_stop || m_benchMode) return;
  // Is a line waiting? Read it; under UCI a thinking search takes only a line in its turn.
  // Once the input has ended, a search that would not end by itself stops as "stop" would; a
  // bounded one goes on to its end.
  std::string text;
  const bool inTurn = g_protocol == PROTOCOL_UCI && m_mode == MODE_THINKING;
  const bool read = inTurn ? ReadLineInTurn(text, false,
                                            [this](const char* l) {
                                              return ActsWhileThinkingUnderUci(
                                                  l, m_setOption != nullptr, m_pondering);
                                            })
                           : InputAvailable() && ReadInput(text);
  if (!read) {
    if (InputEnded() && Unbounded()) {
      m_stop = true;
      m_stopByInput = true;
    }
    return;
  }
  const char* line = text.c_str();

  // Thinking output on or off acts on any search at once.
  if (FirstWordAbbreviates(line, "post", 4) || FirstWordAbbreviates(line, "nopost", 6)) {
    m_post = line[0] == 'p';
    return;
  }

  // Act on it by the kind of search; anything else is dropped.
  bool stop = false;
  if (m_mode == MODE_THINKING && m_pondering && g_protocol == PROTOCOL_XBOARD && m_ponderInput) {
    // Pondering under xboard: the front end reads the line; one that ends the pondering runs
    // after it.
    if (FirstWordAbbreviates(line, "quit", 1)) Quit();
    if (m_ponderInput(line)) {
      stop = true;
      m_moveCancelled = true;
      g_commandQueue.push_back(line);
    }
  } else if (m_mode == MODE_THINKING) {
    if (FirstWordAbbreviates(line, "quit", 1))
      Quit();
    else if (FirstWordAbbreviates(line, "isready", 7))
      Out("readyok\n");
    else if (g_protocol == PROTOCOL_XBOARD && ChangesTheGame(line)) {
      stop = true;
      m_moveCancelled = true;
      g_commandQueue.push_back(line);
    } else if (FirstWordAbbreviates(line, "?", 1) || FirstWordAbbreviates(line, "stop", 4) ||
               FirstWordAbbreviates(line, "new", 3) || FirstWordAbbreviates(line, "result", 6))
      stop = true;
    else if (FirstWordAbbreviates(line, "setoption", 8) && SetsMultiPV(line) && m_setOption)
      m_setOption(line);
    else if (m_pondering && FirstWordAbbreviates(line, "ponderhit", 9))
      PonderHit();
    else if (FirstWordAbbreviates(line, "ping", 4))
      g_commandQueue.push_back(line);  // answered after the move
  } else if (m_mode == MODE_ANALYZE) {
    // A move, or a text shaped like one, is played (or refused) in force mode, and the
    // analysis starts again; so do the commands that change the position.
    if (StrToMove(line, g_pos) || LooksLikeMove(line)) {
      stop = true;
      g_commandQueue.push_back("force");
      g_commandQueue.push_back(line);
      g_commandQueue.push_back("analyze");
    } else if (FirstWordAbbreviates(line, "board", 1)) {
      g_pos.Print();
    } else if (FirstWordAbbreviates(line, "quit", 1)) {
      Quit();
    } else if (FirstWordAbbreviates(line, "isready", 7)) {
      Out("readyok\n");
    } else if (FirstWordAbbreviates(line, "ping", 4)) {
      AnswerPing(line);
    } else if (FirstWordAbbreviates(line, "exit", 2) || FirstWordAbbreviates(line, "stop", 2)) {
      stop = true;
    } else if (FirstWordAbbreviates(line, "setoption", 8) && SetsMultiPV(line) && m_setOption) {
      m_setOption(line);
    } else if (FirstWordAbbreviates(line, "new", 3) || FirstWordAbbreviates(line, "setboard", 8) ||
               FirstWordAbbreviates(line, "undo", 4) || FirstWordAbbreviates(line, "remove", 6)) {
      stop = true;
      g_commandQueue.push_back(line);
      // Analysis is like force mode, which "new" leaves: moves after it get no answer.
      if (FirstWordAbbreviates(line, "new", 3)) g_commandQueue.push_back("force");
      g_commandQueue.push_back("analyze");
    }
  } else if (m_mode == MODE_EPDTEST) {
    if (FirstWordAbbreviates(line, "board", 1))
      g_pos.Print();
    else if (FirstWordAbbreviates(line, "quit", 1))
      Quit();
    else if (FirstWordAbbreviates(line, "exit", 2) || FirstWordAbbreviates(line, "new", 3))
      stop = true;
  }
  if (stop) {
    m_stop = true;
    m_stopByInput = true;
  }
}

void Search::Quit() {
  StopHelpers();
  exit(0);
}

bool Search::Unbounded() const {
  if (m_mode == MODE_ANALYZE || (m_mode == MODE_THINKING && (m_infinite || m_pondering)))
    return true;
  return m_hardLimit == 0 && m_depthLimit == 0 && m_nodesLimit == 0;
}

void Search::WaitForStop() {
  const auto actsNow = [this](const char* line) {
    return FirstWordAbbreviates(line, "quit", 1) || FirstWordAbbreviates(line, "isready", 7) ||
           FirstWordAbbreviates(line, "stop", 4) ||
           (m_pondering && FirstWordAbbreviates(line, "ponderhit", 9));
  };
  std::string line;
  // The end of input counts as "stop".
  while (ReadLineInTurn(line, true, actsNow)) {
    if (FirstWordAbbreviates(line.c_str(), "quit", 1)) exit(0);
    if (!FirstWordAbbreviates(line.c_str(), "isready", 7)) return;
    Out("readyok\n");
  }
}

void Search::AwaitPonderEnd() {
  m_stop = false;
  while (m_pondering && !m_stop) {
    SleepMilliseconds(PONDER_POLL_MS);
    CheckInput();
  }
  m_stop = true;
}
