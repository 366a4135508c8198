/*
 * Opens a pidfd for a process and polls it without waiting to tell whether the process has ended,
 * asking /proc when no descriptor could be had.
 */
#include "platform/process_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/process_list.h"
#include "platform/system_call.h"

namespace platform {

FileDescriptor OpenProcessDescriptor(pid_t pid) {
  // A number of 0 or below names no single process, so no descriptor is asked for.
  if (pid <= 0) return FileDescriptor();
  return FileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
}

bool WatchedProcess::Runs() const {
  if (!descriptor_.valid()) return ProcessRuns(pid_);
  pollfd ready{descriptor_.get(), POLLIN, 0};
  // With a timeout of 0, poll only looks. A result of 0 means the descriptor is not yet readable,
  // so the process still runs; a readable descriptor or a failed poll both count as ended.
  const int result = RetryOnInterrupt([&] { return poll(&ready, 1, 0); });
  return result == 0;
}

std::vector<WatchedProcess> WatchRunning(const std::filesystem::path& program) {
  std::vector<WatchedProcess> running;
  for (const pid_t pid : ProcessesRunning(program)) {
    WatchedProcess process(pid);
    if (RunsProgram(pid, program) && process.Runs()) running.push_back(std::move(process));
  }
  return running;
}

}  // namespace platform
