// Programs the end-to-end tests start: each one is stopped and reaped when
// its object goes away, whatever the test did.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace distline::irc::e2e {

class ChildProcess {
 public:
  // Starts `argv[0]` with the arguments in `folder`, standard output and
  // error appended to `outputFile`, with `environment` ("NAME=value")
  // added to this process's environment.
  ChildProcess(std::vector<std::string> argv, const std::string& folder,
               const std::string& outputFile, std::vector<std::string> environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Sends `signal` and waits for the exit; after `patience` the process is
  // killed. Returns the exit status, or 128 + the signal that ended it.
  int Stop(int signal, std::chrono::milliseconds patience = std::chrono::seconds(10));

  // The exit status once the process has ended by itself within `patience`.
  std::optional<int> WaitForExit(std::chrono::milliseconds patience);

  bool Running();
  pid_t pid() const { return pid_; }

 private:
  std::optional<int> Reap(bool block);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A folder under /tmp that everyone may read (ngircd reads its files as
// user nobody), removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file readable by everyone (or with `mode`), returns its path.
  std::string Write(const std::string& name, const std::string& content, int mode = 0644) const;
  std::string Read(const std::string& name) const;
  // Makes an empty folder readable by everyone, returns its path.
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace distline::irc::e2e
