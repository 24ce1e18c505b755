// The input while the engine is busy: lines kept in their order for the command loop, and the
// reading of a line during a search into what it means to the search.
#include "frontend/search_input.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "board/notation.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/ponder.h"
#include "frontend/reporters.h"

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
  return FirstWordAbbreviates(line, "setoption", 8) && NthWord(line, 2, name, sizeof(name)) &&
         strcasecmp(name, "MultiPV") == 0;
}

// Under xboard, the commands that change the game a thinking search plays in: the search
// ends without a move and the command runs after it.
bool ChangesTheGame(const char* line) {
  return FirstWordAbbreviates(line, "force", 5) || FirstWordAbbreviates(line, "new", 3) ||
         FirstWordAbbreviates(line, "setboard", 8) || FirstWordAbbreviates(line, "undo", 4) ||
         FirstWordAbbreviates(line, "remove", 6) || FirstWordAbbreviates(line, "result", 6);
}

// Under UCI, the lines a thinking search acts on at once: the rest waits for the command loop.
bool ActsWhileThinkingUnderUci(const char* line, bool pondering) {
  return FirstWordAbbreviates(line, "quit", 1) || FirstWordAbbreviates(line, "isready", 7) ||
         FirstWordAbbreviates(line, "stop", 4) || FirstWordAbbreviates(line, "?", 1) ||
         FirstWordAbbreviates(line, "new", 3) || FirstWordAbbreviates(line, "result", 6) ||
         SetsMultiPV(line) || (pondering && FirstWordAbbreviates(line, "ponderhit", 9));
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

SearchEvent Event(SearchEvent::Kind kind) {
  SearchEvent event;
  event.m_kind = kind;
  return event;
}

// The new number of lines, after the option has been set as at the command loop.
SearchEvent MultiPVSet(const char* line) {
  SetOption(line);
  SearchEvent event = Event(SearchEvent::SET_MULTIPV);
  event.m_multiPV = g_settings.m_multiPV;
  return event;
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

SearchEvent LineInput::Poll() {
  // Is a line waiting? Read it; under UCI a thinking search takes only a line in its turn.
  std::string text;
  const bool inTurn = g_protocol == PROTOCOL_UCI && m_kind == SEARCH_THINKING;
  const bool read = inTurn ? ReadLineInTurn(text, false,
                                            [this](const char* l) {
                                              return ActsWhileThinkingUnderUci(l, m_pondering);
                                            })
                           : InputAvailable() && ReadInput(text);
  if (!read) return Event(InputEnded() ? SearchEvent::INPUT_ENDED : SearchEvent::NONE);
  return Read(text.c_str());
}

SearchEvent LineInput::Read(const char* line) {
  // Thinking output on or off acts on any search at once.
  if (FirstWordAbbreviates(line, "post", 4) || FirstWordAbbreviates(line, "nopost", 6)) {
    g_post = line[0] == 'p';
    return Event(SearchEvent::NONE);
  }

  // Act on it by the kind of search; anything else is dropped.
  if (m_kind == SEARCH_THINKING && m_pondering && g_protocol == PROTOCOL_XBOARD) {
    // Pondering under xboard: a line that ends the pondering runs after it.
    if (FirstWordAbbreviates(line, "quit", 1)) return Quit();
    const SearchEvent event = ReadPonderLine(line);
    if (event.m_kind == SearchEvent::ABANDON) g_commandQueue.push_back(line);
    if (event.m_kind == SearchEvent::PONDER_HIT) m_pondering = false;
    return event;
  }
  if (m_kind == SEARCH_THINKING) {
    if (FirstWordAbbreviates(line, "quit", 1)) return Quit();
    if (FirstWordAbbreviates(line, "isready", 7)) {
      Out("readyok\n");
    } else if (g_protocol == PROTOCOL_XBOARD && ChangesTheGame(line)) {
      g_commandQueue.push_back(line);
      return Event(SearchEvent::ABANDON);
    } else if (FirstWordAbbreviates(line, "?", 1) || FirstWordAbbreviates(line, "stop", 4) ||
               FirstWordAbbreviates(line, "new", 3) || FirstWordAbbreviates(line, "result", 6)) {
      return Event(SearchEvent::STOP);
    } else if (SetsMultiPV(line)) {
      return MultiPVSet(line);
    } else if (m_pondering && FirstWordAbbreviates(line, "ponderhit", 9)) {
      m_pondering = false;
      return Event(SearchEvent::PONDER_HIT);
    } else if (FirstWordAbbreviates(line, "ping", 4)) {
      g_commandQueue.push_back(line);  // answered after the move
    }
  } else if (m_kind == SEARCH_ANALYSIS) {
    // A move, or a text shaped like one, is played (or refused) in force mode, and the
    // analysis starts again; so do the commands that change the position.
    if (StrToMove(line, g_pos) || LooksLikeMove(line)) {
      g_commandQueue.push_back("force");
      g_commandQueue.push_back(line);
      g_commandQueue.push_back("analyze");
      return Event(SearchEvent::STOP);
    }
    if (FirstWordAbbreviates(line, "board", 1)) {
      g_pos.Print();
    } else if (FirstWordAbbreviates(line, "quit", 1)) {
      return Quit();
    } else if (FirstWordAbbreviates(line, "isready", 7)) {
      Out("readyok\n");
    } else if (FirstWordAbbreviates(line, "ping", 4)) {
      AnswerPing(line);
    } else if (FirstWordAbbreviates(line, "exit", 2) || FirstWordAbbreviates(line, "stop", 2)) {
      return Event(SearchEvent::STOP);
    } else if (SetsMultiPV(line)) {
      return MultiPVSet(line);
    } else if (FirstWordAbbreviates(line, "new", 3) || FirstWordAbbreviates(line, "setboard", 8) ||
               FirstWordAbbreviates(line, "undo", 4) || FirstWordAbbreviates(line, "remove", 6)) {
      g_commandQueue.push_back(line);
      // Analysis is like force mode, which "new" leaves: moves after it get no answer.
      if (FirstWordAbbreviates(line, "new", 3)) g_commandQueue.push_back("force");
      g_commandQueue.push_back("analyze");
      return Event(SearchEvent::STOP);
    }
  } else {
    if (FirstWordAbbreviates(line, "board", 1))
      g_pos.Print();
    else if (FirstWordAbbreviates(line, "quit", 1))
      return Quit();
    else if (FirstWordAbbreviates(line, "exit", 2) || FirstWordAbbreviates(line, "new", 3))
      return Event(SearchEvent::STOP);
  }
  return Event(SearchEvent::NONE);
}

SearchEvent LineInput::Quit() {
  m_quit = true;
  return Event(SearchEvent::QUIT);
}

void LineInput::EndIfQuit() const {
  if (m_quit) exit(0);
}

void WaitForStop(bool pondering) {
  const auto actsNow = [pondering](const char* line) {
    return FirstWordAbbreviates(line, "quit", 1) || FirstWordAbbreviates(line, "isready", 7) ||
           FirstWordAbbreviates(line, "stop", 4) ||
           (pondering && FirstWordAbbreviates(line, "ponderhit", 9));
  };
  std::string line;
  // The end of input counts as "stop".
  while (ReadLineInTurn(line, true, actsNow)) {
    if (FirstWordAbbreviates(line.c_str(), "quit", 1)) exit(0);
    if (!FirstWordAbbreviates(line.c_str(), "isready", 7)) return;
    Out("readyok\n");
  }
}
