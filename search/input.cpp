// Input while a search runs: the search polls its input now and then and acts on what a line
// means to it (stop, abandon, quit, the ponder hit, a new number of lines, the end of input).
#include "base/io.h"
#include "search/search.h"

void Search::CheckInput() {
  // Nothing is read after a stop request (the lines after it belong to the command loop) or
  // without an input.
  if (m_stop || !m_input) return;
  OnEvent(m_input->Poll());
}

void Search::OnEvent(const SearchEvent& event) {
  switch (event.m_kind) {
    case SearchEvent::NONE:
      return;
    case SearchEvent::QUIT:
      m_reporter = &m_silent;
      m_moveCancelled = true;
      break;
    case SearchEvent::ABANDON:
      m_moveCancelled = true;
      break;
    case SearchEvent::STOP:
      break;
    case SearchEvent::PONDER_HIT:
      if (m_pondering) PonderHit(event.m_limits);
      return;
    case SearchEvent::SET_MULTIPV:
      m_settings.m_multiPV = event.m_multiPV;
      return;
    case SearchEvent::INPUT_ENDED:
      // A bounded search goes on to its end.
      if (!Unbounded()) return;
      break;
  }
  m_stop = true;
  m_stopByInput = true;
}

bool Search::Unbounded() const {
  if (m_mode == MODE_ANALYZE || (m_mode == MODE_THINKING && (m_infinite || m_pondering)))
    return true;
  return m_hardLimit == 0 && m_depthLimit == 0 && m_nodesLimit == 0;
}

void Search::AwaitPonderEnd() {
  m_stop = false;
  while (m_pondering && !m_stop) {
    SleepMilliseconds(PONDER_POLL_MS);
    CheckInput();
  }
  m_stop = true;
}
