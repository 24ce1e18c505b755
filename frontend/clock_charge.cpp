// The charge per move measured from the interface's clocks: the readings of consecutive moves
// and their middle value.
#include "frontend/clock_charge.h"

#include <algorithm>

#include "base/numbers.h"

// Compares the clocks of two consecutive Start calls, takes off the own time that Sent noted in
// between, and lets Charge give the median of such readings.
ChargeMeter g_chargeMeter;

void ChargeMeter::Start(long long clock, long long inc, int ply, long long now) {
  if (m_valid && m_sent && ply == m_ply + 2) {
    // A clock of 60000 with increment 1000 that now shows 58900, after 2000 of own time, gives a
    // reading of 100.
    const long long reading = m_clock + m_inc - clock - m_own;
    if (reading >= 0 && reading <= m_clock) {
      m_readings[m_next] = reading;
      m_next = (m_next + 1) % CHARGE_READINGS;
      m_count = std::min(m_count + 1, CHARGE_READINGS);
    }
  }
  // Stored only now, since the reading above needs the previous move's values.
  m_valid = true;
  m_sent = false;
  m_clock = clock;
  m_inc = inc;
  m_ply = ply;
  m_start = now;
}

void ChargeMeter::Sent(long long now) {
  if (!m_valid || m_sent) return;
  m_sent = true;
  m_own = std::max(0LL, now - m_start);
}

void ChargeMeter::Break() { m_valid = false; }

void ChargeMeter::Reset() {
  Break();
  m_count = 0;
  m_next = 0;
}

int ChargeMeter::Charge() const {
  if (m_count < CHARGE_READINGS_MIN) return 0;
  long long sorted[CHARGE_READINGS];
  std::copy(m_readings, m_readings + m_count, sorted);
  std::sort(sorted, sorted + m_count);
  return ClampToInt(sorted[m_count / 2]);
}
