/*
 * Starts a program as a child process and wraps a scratch folder for the end-to-end tests. A
 * ChildProcess forks and execs in its constructor, and `Reap` keeps the exit status once `waitpid`
 * reports it, so `Running`, `WaitForExit`, `Stop` and the destructor all read the same cached
 * value. `Stop` escalates to SIGKILL and a blocking wait, so the destructor always leaves the
 * child reaped. TempFolder makes a unique folder under /tmp, writes, reads and makes entries
 * through `File`, and removes everything at the end.
 */
#include "tests/irc/e2e/child_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace distline::irc::e2e {

ChildProcess::ChildProcess(std::vector<std::string> argv, const std::string& folder,
                           const std::string& outputFile, std::vector<std::string> environment) {
  // Everything the child needs is built before fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> arguments;
  for (std::string& argument : argv) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // Each inherited variable is inserted at the front, so all of them end up ahead of the
    // caller's entries, in reverse order.
    environment.insert(environment.begin(), *variable);
  }
  std::vector<char*> variables;
  for (std::string& variable : environment) variables.push_back(variable.data());
  variables.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int nothing = open("/dev/null", O_RDONLY);
    // The child reports these setup failures as exit status 126 and a failed exec as 127, which is
    // what `Reap` then returns.
    if (output < 0 || nothing < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execve(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() { Stop(SIGKILL, std::chrono::seconds(5)); }

std::optional<int> ChildProcess::Reap(bool block) {
  // After one successful `waitpid` the status is cached, because a reaped pid cannot be waited for
  // again.
  if (status_ || pid_ <= 0) return status_;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (done != pid_) return std::nullopt;
  // A normal exit gives its code; a signal gives 128 plus its number, so a SIGKILL (9) reads as
  // 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

bool ChildProcess::Running() { return !Reap(false); }

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Reap(false);
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds patience) {
  if (Running()) kill(pid_, signal);
  if (const auto status = WaitForExit(patience)) return *status;
  // The process outlived `patience`, so it is force-killed and waited for without a timeout; the
  // blocking reap then yields a status.
  kill(pid_, SIGKILL);
  return *Reap(true);
}

TempFolder::TempFolder() {
  char pattern[] = "/tmp/distline-irc-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp creates the folder as 0700, so it is widened to let other users read it.
  chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& content,
                              int mode) const {
  const std::string path = File(name);
  // The temporary stream is flushed and closed at the end of this statement, before the mode is
  // set.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  chmod(path.c_str(), static_cast<mode_t>(mode));
  return path;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream file(File(name), std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace distline::irc::e2e

namespace distline::irc::e2e {

std::string TempFolder::MakeFolder(const std::string& name) const {
  const std::string path = File(name);
  std::filesystem::create_directory(path);
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace distline::irc::e2e
