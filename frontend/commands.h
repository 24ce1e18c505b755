// The command loop: the command table with its minimum word lengths, the force flag, and the
// handling of one input line (a move of the game, or a command).
#pragma once

#include <list>
#include <string>

extern bool g_force;
// The lines waiting for the command loop, oldest first: read while the engine was busy, or
// queued by a search the input stopped to run them.
extern std::list<std::string> g_commandQueue;

// Switches to a protocol. Leaving console mode first ends the prompt's line on the screen, so
// that every reply starts at the beginning of a line (the log already holds the input there).
void SetProtocol(int protocol);

typedef void (*CommandAction)(const char* line);

struct CommandRow {
  const char* m_name;
  unsigned m_minLen;
  CommandAction m_action;
  const char* m_summary;  // one line for "help": the words after the command, what it does
};

// The first row, in table order, whose command the line's first word abbreviates; null when
// none does.
const CommandRow* FindCommand(const char* line);

// Handles one line: plays it when it is a move of the game position (and lets the engine
// answer unless in force mode; under xboard a move into check is answered "Illegal move"),
// else runs its command, else reports it: "Unknown command" in console mode, the answer of
// AnswerUnplayedLine under xboard, an "info string" under UCI (where a move is no command; the
// UCI commands that need nothing are read without a word).
void RunLine(const char* line);

// The loop: reads lines from the queue of pending lines or from standard input and handles
// them. Does not return; "quit" and the end of input end the program with status 0.
[[noreturn]] void RunCommandLine();
