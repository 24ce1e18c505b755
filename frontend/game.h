// The game the commands play: its position, and the settings every search of it is asked
// with, as the options and the configuration file set them.
#pragma once

#include "board/position.h"
#include "search/request.h"

extern Position g_pos;
// MultiPV, UCI_ShowWDL, OwnBook, the strength limit and pondering (UCI "Ponder", xboard
// "hard": the engine thinks on the opponent's time, and a UCI "bestmove" names the reply it
// expects: m_expectReply).
extern SearchSettings g_settings;

// The settings of a search of the game under the protocol in use: UCI answers every "go" with
// a move, even in a position drawn by material alone.
SearchSettings GameSettings();
