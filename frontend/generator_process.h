#pragma once
// The generator a run relies on: one this window started for the run, never
// one it did not start. The window talks to it through this interface so that
// tests can stand in for the process.

#include <QSocketNotifier>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/run_watch.h"
#include "platform/process_watch.h"
#include "platform/shell.h"

namespace quorvel {

class GeneratorProcess {
 public:
  virtual ~GeneratorProcess() = default;

  // Starts the program file `program` for a run. A generator of the folder
  // that still runs (another window's, whose window was killed, or our own
  // from the last run, finishing its list) reads another list: the run waits
  // for it to end, and its own is started then. False when the program
  // cannot be started now; the run then notices that no generator works for it.
  virtual bool StartUnlessRunning(const std::string& program) = 0;

  // What the run's watch needs to know now: whether the generator of the run
  // runs (or is still to start), how it ended once it ended, and why it will
  // never start.
  virtual RunTick Look() = 0;
};

// How long a run waits for a generator of its folder that it did not start.
// Such a generator's window is gone or has no run on, so it stops after the
// picture it is making.
inline constexpr std::chrono::seconds kEarlierGeneratorWait{5};

// The real processes of this machine. /proc is read only at a start; a tick
// asks the processes' own descriptors.
class SystemGeneratorProcess : public GeneratorProcess {
 public:
  explicit SystemGeneratorProcess(std::chrono::milliseconds earlier_wait = kEarlierGeneratorWait)
      : earlier_wait_(earlier_wait) {}
  bool StartUnlessRunning(const std::string& program) override;
  RunTick Look() override;

 private:
  using Clock = std::chrono::steady_clock;
  bool EarlierOnesRun();
  bool Start();
  void ReapOnExit();

  std::chrono::milliseconds earlier_wait_;
  std::string program_;
  std::optional<platform::StartedProgram> started_;
  std::vector<platform::WatchedProcess> earlier_;  // running when the run started
  std::optional<Clock::time_point> waiting_until_;
  std::unique_ptr<QSocketNotifier> exit_notifier_;
};

std::unique_ptr<GeneratorProcess> MakeSystemGeneratorProcess();

}  // namespace quorvel
