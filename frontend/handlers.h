// The handlers of the command table, grouped by the file that holds them: each runs on the
// whole line. The clock and limit commands (limit_commands.h) and "help" and "quit"
// (commands.cpp) have theirs where they are defined.
#pragma once

// xboard protocol (xboard.cpp).
void OnXboard(const char* line);
void OnProtover(const char* line);
void OnNew(const char* line);
void OnVariant(const char* line);
void OnForce(const char* line);
void OnPing(const char* line);
void OnUndo(const char* line);
void OnRemove(const char* line);
void OnSetboard(const char* line);
void OnAnalyze(const char* line);
void OnHard(const char* line);
void OnEasy(const char* line);
void OnCores(const char* line);
#ifdef TAVIK_SYZYGY
void OnEgtpath(const char* line);
#endif
void OnPost(const char* line);
void OnNopost(const char* line);
// A line that is no move of the game and no command: "Illegal move" when it has the shape
// of a move, nothing for the protocol's commands this engine ignores (and an empty line),
// "Error (unknown command)" for anything else.
void AnswerUnplayedLine(const char* line);

// UCI protocol (uci.cpp).
void OnUCI(const char* line);
void OnIsready(const char* line);
void OnSetoption(const char* line);
void OnPosition(const char* line);
void OnGo(const char* line);
void OnUcinewgame(const char* line);

// Console and developer commands (console.cpp).
void OnBoard(const char* line);
void OnFEN(const char* line);
void OnEval(const char* line);
void OnList(const char* line);
void OnLoad(const char* line);
void OnMirror(const char* line);
void OnMT(const char* line);
void OnPerft(const char* line);
void OnEpdtest(const char* line);

// Book commands (book_commands.cpp).
void OnBook(const char* line);
void OnBk(const char* line);
