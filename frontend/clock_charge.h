// What the interface takes of the engine's clock for every move beyond the engine's own time
// (its pipes and its own work, or a second program between it and the engine), measured from
// the clocks it sends with consecutive moves of a game.
#pragma once

// Readings kept, and the fewest that give a charge.
const int CHARGE_READINGS = 5;
const int CHARGE_READINGS_MIN = 3;

class ChargeMeter {
 public:
  // A search for the game's move starts at now (ms) on a clock of clock ms for the side to
  // move, with increment inc, in a position of ply plies. After the engine's previous move of
  // the same game (ply two less, its reply sent) the interface took clock-then + inc - clock
  // less the engine's own time: a reading, unless it is below 0 or above the clock then (a
  // clock set again, not a charge).
  void Start(long long clock, long long inc, int ply, long long now);
  // The engine's move is sent at now: its own time is that since Start.
  void Sent(long long now);
  // The next move gives no reading: a search without a clock or on the opponent's time, force
  // mode, a take-back, a new position.
  void Break();
  // A new game or time control: no readings.
  void Reset();
  // The middle of the latest readings (one late reply on a loaded machine does not count),
  // 0 with fewer than CHARGE_READINGS_MIN.
  int Charge() const;

 private:
  // The move in progress: valid from Start, sent from Sent, until Break.
  bool m_valid = false;
  bool m_sent = false;
  long long m_clock = 0;
  long long m_inc = 0;
  int m_ply = 0;
  long long m_start = 0;
  long long m_own = 0;
  // The latest readings, m_count of them (at most CHARGE_READINGS), the oldest overwritten
  // at m_next.
  long long m_readings[CHARGE_READINGS] = {};
  int m_count = 0;
  int m_next = 0;
};

// The front end's meter of the game it plays.
extern ChargeMeter g_chargeMeter;
