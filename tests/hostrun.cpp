/*
 * Runs a program as a child process and collects what it prints, either through two pipes, which
 * keep output and errors apart, or on a pseudo-terminal, which merges them. Both ways prepare
 * arguments and environment before the fork, read until the child's side is closed and only then
 * reap the child for its exit status. A terminal session gathers its output in one growing buffer
 * that waiting and finishing share.
 */
#include "tests/hostrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Reads both pipes to their end; a child that fills one while we block on the other
// would otherwise never finish.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive without POLLIN, so it leads to a read as well; that read returns 0 at
      // the end of the pipe and retires the descriptor.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t const n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, n);
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe no longer wakes the loop while the
        // other is still open.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// The caller's environment with PATH replaced when searchPath is given, and with the entries
// of extra in place of those of the same names.
std::vector<std::string> ChildEnvironment(ProgramLaunch const& launch, std::vector<std::string> extra) {
  if (!launch.searchPath.empty()) extra.push_back("PATH=" + launch.searchPath);
  auto const replaced = [&](char const* entry) {
    for (std::string const& given : extra) {
      // The compared length includes the equals sign: "PATH=/x" gives 5, so an entry "PATHS=/y" is
      // not taken for PATH.
      std::size_t const name = given.find('=') + 1;  // 0 without '='
      if (name != 0 && std::strncmp(entry, given.c_str(), name) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (!replaced(*entry)) environment.push_back(*entry);
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

// Blocks until the child ends. An exit code is returned as it is, and death by a signal as 128
// plus its number, so SIGKILL (9) gives 137.
int Status(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

TerminalSession::TerminalSession(ProgramLaunch const& launch, std::vector<std::string> const& extra,
                                 Mode mode) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (auto const& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = ChildEnvironment(launch, extra);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return;
  char const* name = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
  int const terminal = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (terminal < 0) return;
  // Raw mode stops the terminal from turning "\n" into "\r\n" and from echoing input. It is set
  // before the fork, so it already holds for the child's first byte.
  if (mode == Mode::Raw) {
    termios raw{};
    tcgetattr(terminal, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
  }

  pid_t const started = fork();
  if (started == 0) {
    // The child leaves the caller's session, and with it the caller's controlling terminal.
    setsid();
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    close(master);
    if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0) _exit(126);
    environ = envp.data();
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent must give up its own copy of the far end, or reading the master would not report
  // the end once the child has gone.
  close(terminal);
  child = started;
}

// A child that Finish has not reaped is killed and waited for, so a session dropped early leaves
// no process behind.
TerminalSession::~TerminalSession() {
  if (child > 0) {
    kill(child, SIGKILL);
    Status(child);
  }
  if (master >= 0) close(master);
}

// One write may take only part of the keys, so the rest is sent in further rounds.
void TerminalSession::Type(std::string const& keys) {
  std::size_t written = 0;
  while (written < keys.size()) {
    ssize_t const n = write(master, keys.data() + written, keys.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

// True means that reading may go on, not that bytes came: a time-out and an interrupted call
// return true too.
bool TerminalSession::ReadSome(std::chrono::milliseconds limit) {
  if (closed) return false;
  pollfd ready{master, POLLIN, 0};
  int const polled = poll(&ready, 1, static_cast<int>(limit.count()));
  if (polled < 0) return errno == EINTR;
  if (polled == 0) return true;
  char buffer[4096];
  ssize_t const n = read(master, buffer, sizeof buffer);
  if (n > 0) {
    out.append(buffer, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  // The terminal's far end reports EIO once the child and everything it started have closed it.
  closed = true;
  return false;
}

bool TerminalSession::WaitFor(std::string const& text, std::chrono::milliseconds limit) {
  auto const deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::size_t const at = out.find(text, found);
    if (at != std::string::npos) {
      // The next search starts behind this match, so waiting twice for the same prompt needs it
      // printed twice. A two-byte text found at 1 moves the start to 3.
      found = at + text.size();
      return true;
    }
    auto const left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(left)) return false;
  }
}

ProgramRun TerminalSession::Finish() {
  ProgramRun run;
  if (child <= 0) return run;
  // A negative limit makes poll wait without end. Reading comes before reaping, since a child
  // blocked on a full terminal would never exit.
  while (ReadSome(std::chrono::milliseconds(-1))) {
  }
  run.out = out;
  run.exitStatus = Status(child);
  // Keeps the destructor from signalling a process number that is already reaped; a second call
  // returns an empty run.
  child = -1;
  return run;
}

ProgramRun RunOnTerminal(ProgramLaunch const& launch, std::vector<std::string> const& extra) {
  return TerminalSession(launch, extra, TerminalSession::Mode::Raw).Finish();
}

ProgramRun RunProgram(ProgramLaunch const& launch) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (auto const& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The child's environment is made before the fork: the child only swaps it in.
  std::vector<std::string> environment = ChildEnvironment(launch, {});
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  ProgramRun run;
  // Closed on exec: a child that another thread starts meanwhile must not hold them open.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
  if (pipe2(errPipe, O_CLOEXEC) != 0) return run;
  pid_t const child = fork();
  if (child == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0) _exit(126);
    environ = envp.data();
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held these write ends, the reads in Drain would never see the end of the
  // pipes.
  close(outPipe[1]);
  close(errPipe[1]);
  Drain(outPipe[0], errPipe[0], run.out, run.err);
  run.exitStatus = Status(child);
  return run;
}
