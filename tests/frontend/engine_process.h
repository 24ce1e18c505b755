// Runs the engine binary as a child process over pipes in a fresh temporary working
// directory, for end-to-end tests: scripted input, output read with time-outs, exit status.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/position.h"
#include "movegen/generate.h"

namespace tavik_test {

class EngineProcess {
 public:
  EngineProcess() {
    signal(SIGPIPE, SIG_IGN);  // a write after the engine has exited must not end the tests
    std::string templ = (std::filesystem::temp_directory_path() / "tavik_e2e_XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (mkdtemp(buf.data())) m_dir = buf.data();
  }

  ~EngineProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
  }

  const std::string& Dir() const { return m_dir; }
  pid_t Pid() const { return m_pid; }
  std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(PathOf(name), std::ios::binary) << content;
  }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Starts the engine with the working directory of this object and optional arguments.
  bool Start(const std::vector<std::string>& args = {}) {
    int fromChild[2];
    if (pipe(fromChild) != 0) return false;
    return StartWith(args, fromChild[1], fromChild[0]);
  }

  // The same with standard output on a file or device (such as /dev/full); Output() stays empty.
  bool StartWritingTo(const std::string& path, const std::vector<std::string>& args = {}) {
    const int file = open(path.c_str(), O_WRONLY);
    int fromChild[2];
    if (file < 0 || pipe(fromChild) != 0) return false;
    close(fromChild[1]);
    return StartWith(args, file, fromChild[0]);
  }

  // The same with standard output on a terminal (a pseudo-terminal the test reads).
  bool StartOnTerminal(const std::vector<std::string>& args = {}) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
    return StartWith(args, slave, master);
  }

  // Sends one line (a newline is added).
  void Send(const std::string& line) { SendRaw(line + "\n"); }

  void SendRaw(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(m_in, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  void CloseInput() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
  }

  // Reads until the output after the cursor contains needle; returns the text from the
  // cursor up to and including needle and moves the cursor past it. On time-out or end of
  // output, records a failure and returns what was read (the cursor stays).
  std::string WaitFor(const std::string& needle, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t at = m_text.find(needle, m_cursor);
      if (at != std::string::npos) {
        std::string chunk = m_text.substr(m_cursor, at + needle.size() - m_cursor);
        m_cursor = at + needle.size();
        return chunk;
      }
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0 || !ReadSome(left)) {
        ADD_FAILURE() << "no \"" << needle << "\" in the output after:\n"
                      << m_text.substr(m_cursor);
        return m_text.substr(m_cursor);
      }
    }
  }

  // WaitFor for a line that begins with start: the cursor's own line counts when the cursor
  // stands at its beginning.
  std::string WaitForLine(const std::string& start, int timeoutMs = 20000) {
    const bool atLineStart = m_cursor > 0 && m_text[m_cursor - 1] == '\n';
    if (atLineStart) --m_cursor;  // onto the newline that ends the line before
    const size_t before = m_cursor;
    const std::string chunk = WaitFor("\n" + start, timeoutMs);
    if (m_cursor == before) {  // not found: the cursor stays where it was
      if (atLineStart) ++m_cursor;
      return chunk;
    }
    return atLineStart ? chunk.substr(1) : chunk;
  }

  // Reads for the given time and returns everything after the cursor (the cursor stays).
  std::string ReadFor(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0 || !ReadSome(left)) return Rest();
    }
  }

  // Reads the output to its end and returns the exit status
  // (-1 when the engine did not end in time or was killed by a signal).
  int Wait(int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0) return -1;
      if (!ReadSome(left)) break;
    }
    int status = 0;
    for (;;) {
      pid_t r = waitpid(m_pid, &status, WNOHANG);
      if (r == m_pid) break;
      if (std::chrono::steady_clock::now() > deadline) return -1;
      usleep(1000);
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Everything read so far, and what follows the cursor.
  const std::string& Output() const { return m_text; }
  std::string Rest() const { return m_text.substr(m_cursor); }

 private:
  // Reads what is there within the time; false at end of output or time-out.
  bool ReadSome(int timeoutMs) {
    pollfd pfd{m_out, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0) return false;
    char buf[65536];
    ssize_t n = read(m_out, buf, sizeof(buf));
    if (n <= 0) return false;
    m_text.append(buf, static_cast<size_t>(n));
    return true;
  }

  // Starts the engine with standard input from a pipe and standard output on childOut; the
  // output is read from parentOut. Both are closed here or by the destructor.
  bool StartWith(const std::vector<std::string>& args, int childOut, int parentOut) {
    int toChild[2];
    if (m_dir.empty() || pipe(toChild) != 0) {
      close(childOut);
      close(parentOut);
      return false;
    }
    m_pid = fork();
    if (m_pid == 0) {
      dup2(toChild[0], 0);
      dup2(childOut, 1);
      close(toChild[0]);
      close(toChild[1]);
      close(childOut);
      close(parentOut);
      if (chdir(m_dir.c_str()) != 0) _exit(127);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(TAVIK_BINARY));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TAVIK_BINARY, argv.data());
      _exit(127);
    }
    close(toChild[0]);
    close(childOut);
    m_in = toChild[1];
    m_out = parentOut;
    return m_pid > 0;
  }

  std::string m_dir;
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_text;
  size_t m_cursor = 0;
};

// True when text is a move in coordinate notation (e2e4, e7e8q) followed by the given end.
inline bool IsCoordinateMove(const std::string& text, const std::string& end) {
  if (text.size() < 4 + end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
    return false;
  const std::string mv = text.substr(0, text.size() - end.size());
  if (mv.size() != 4 && !(mv.size() == 5 && std::string("nbrq").find(mv[4]) != std::string::npos))
    return false;
  for (int i = 0; i < 4; i += 2) {
    if (mv[i] < 'a' || mv[i] > 'h' || mv[i + 1] < '1' || mv[i + 1] > '8') return false;
  }
  return true;
}

// The output of a start-up without configuration or book files, up to the first prompt.
inline std::string StartupText(const std::string& hashLine) {
  return "\nTavik 9.0 (Dec 22 2026)\n\n"
         "init input...\n" +
         hashLine +
         "can't open book.bin\n"
         "book.txt is missing: no book moves\n"
         "\n"
         "White(1): ";
}

// The node count of the last line of text that has one (-1: none).
inline long long LastNodes(const std::string& text) {
  long long nodes = -1;
  static const std::regex NODES(" nodes ([0-9]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), NODES), end; it != end; ++it)
    nodes = std::stoll((*it)[1]);
  return nodes;
}

// True when text is a legal move of pos in coordinate notation.
inline bool IsLegalMove(Position pos, const std::string& text) {
  const Move mv = StrToMove(text.c_str(), pos);
  return mv && pos.MakeMove(mv);
}

// A legal move of pos other than avoid, in coordinate notation ("" when there is none).
inline std::string OtherMove(const Position& pos, const std::string& avoid) {
  MoveList list;
  GenAllMoves(list, pos);
  for (int i = 0; i < list.Size(); ++i) {
    char text[8];
    MoveToStrLong(list[i].m_mv, text);
    if (avoid != text && IsLegalMove(pos, text)) return text;
  }
  return "";
}

}  // namespace tavik_test
