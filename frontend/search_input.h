// The input while the engine is busy: the order in which lines read during a search or a count
// are kept for the command loop, and what a line read during a search means to it, by the kind
// of search and the protocol.
#pragma once

#include <functional>
#include <string>

#include "search/events.h"

// Input while the engine is busy (a UCI search, a count), with lines kept in the order they
// came: a line read is handed back to act on only when nothing waits before it and actsNow
// takes it; any other line waits in g_commandQueue for the command loop, and once one waits,
// every later one waits behind it. Only "stop", "ponderhit" and "quit" pass lines that start
// no work ("go", "perft"): they end the work under way, to which they then belong. Reads only
// what is there unless block. False when no line is to be acted on (nothing more to read now,
// or the end of input).
bool ReadLineInTurn(std::string& line, bool block, const std::function<bool(const char*)>& actsNow);

// Answers an xboard "ping": the line with its second character turned into 'o' ("pong 7").
void AnswerPing(const char* line);

enum SearchKind { SEARCH_THINKING, SEARCH_ANALYSIS, SEARCH_TEST };

// The input of one search the front end starts: each line waiting is read and answered with
// what it means to the search. While thinking under UCI a line is taken only in its turn
// (ReadLineInTurn); "post" and "nopost" switch the thinking output of any search; answers
// ("readyok", "pong") are given at once; lines that change the game, or the analysed position,
// stop the search and wait, with what resumes the analysis, for the command loop; "quit" quits
// the search, after which the program ends (EndIfQuit).
class LineInput : public SearchInput {
 public:
  // pondering: a thinking search that starts as a ponder search.
  LineInput(SearchKind kind, bool pondering) : m_kind(kind), m_pondering(pondering) {}
  SearchEvent Poll() override;
  // What one line read means (the line already taken from the input).
  SearchEvent Read(const char* line);
  // After the search: ends the program (status 0) when its input read "quit".
  void EndIfQuit() const;

 private:
  SearchEvent Quit();

  SearchKind m_kind;
  bool m_pondering;
  bool m_quit = false;
};

// Under UCI after "go infinite" (or "go ponder" on a finished game): reads input until "stop",
// the ponder hit (while pondering) or the end of input ("isready" answered, "quit" ends the
// program, other lines wait in their turn).
void WaitForStop(bool pondering);
