// Helpers for the robustness tests: child processes, memory shared with
// them, reading the store file, and the figures the reliability report
// collects.
#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace distance::testing {

// Runs `body` in a child process that ends with its result as exit code,
// without running the test framework's exit handlers.
inline pid_t StartChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  return child;
}

// The child's exit code; -signal when a signal ended it.
inline int WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1000;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// One object of T in memory that children forked afterwards share.
template <typename T>
class SharedObject {
 public:
  SharedObject() {
    void* memory =
        mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    object_ = new (memory) T();
  }
  ~SharedObject() {
    object_->~T();
    munmap(object_, sizeof(T));
  }
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  T* operator->() { return object_; }
  T& operator*() { return *object_; }

 private:
  T* object_;
};

// The file's lines without their line ends, and whether every line ended
// with CRLF.
struct FileLines {
  std::vector<std::string> lines;
  bool allEndWithCrLf = true;
};

inline FileLines SplitFileLines(std::string_view content) {
  FileLines result;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (end == std::string_view::npos || line.empty() || line.back() != '\r') {
      result.allEndWithCrLf = false;
    } else {
      line.remove_suffix(1);
    }
    result.lines.emplace_back(line);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  }
  return result;
}

// Appends "<name> <value>" to figures.txt in $DISTLINE_FIGURES_DIR, when
// set, for scripts/reliability-report.sh.
inline void RecordFigure(const std::string& name, long long value) {
  const char* directory = std::getenv("DISTLINE_FIGURES_DIR");
  if (directory == nullptr || *directory == '\0') return;
  std::ofstream(std::filesystem::path(directory) / "figures.txt", std::ios::app)
      << name << ' ' << value << '\n';
}

// Appends one line of text to <file> in $DISTLINE_FIGURES_DIR, when set.
inline void RecordText(const std::string& file, const std::string& line) {
  const char* directory = std::getenv("DISTLINE_FIGURES_DIR");
  if (directory == nullptr || *directory == '\0') return;
  std::ofstream(std::filesystem::path(directory) / file, std::ios::app) << line << '\n';
}

}  // namespace distance::testing
