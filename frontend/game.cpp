// The game position and the settings of its searches.
#include "frontend/game.h"

#include "base/io.h"
#include "frontend/limit_commands.h"
#include "frontend/strength.h"

Position g_pos;
SearchSettings g_settings;

SearchSettings GameSettings() {
  SearchSettings settings = g_settings;
  settings.m_npsLimit = StrengthRateForGame(SearchGameLengthMs());
  settings.m_playDrawnMaterial = g_protocol == PROTOCOL_UCI;
  return settings;
}
