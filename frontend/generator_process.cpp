#include "frontend/generator_process.h"

#include <algorithm>
#include <fstream>

#include "platform/errors.h"
#include "platform/process_list.h"

namespace quorvel {
namespace {

// Each run keeps only its own generator's last words, so an old failure is
// never blamed on a new run.
std::string FreshErrorFile() {
  try {
    const std::string path = GeneratorErrorFile().string();
    std::ofstream truncate(path, std::ios::binary | std::ios::trunc);
    return truncate ? path : std::string();
  } catch (const std::exception&) {
    return {};  // no runtime folder: the generator's messages are not kept
  }
}

ProgramExit ToProgramExit(const platform::ProcessExit& exit) {
  return {exit.signalled ? ProgramExit::How::kSignal : ProgramExit::How::kStatus, exit.code};
}

}  // namespace

bool SystemGeneratorProcess::StartUnlessRunning(const std::string& program) {
  program_ = program;
  earlier_ = platform::WatchRunning(program);
  waiting_until_.reset();
  if (!EarlierOnesRun()) return Start();
  waiting_until_ = Clock::now() + earlier_wait_;
  return true;
}

// Our own from the last run is looked at through its exit too, which reaps it
// where /proc does not show it.
bool SystemGeneratorProcess::EarlierOnesRun() {
  if (started_ && !started_->Poll()) return true;
  return std::any_of(earlier_.begin(), earlier_.end(),
                     [](const platform::WatchedProcess& process) { return process.Runs(); });
}

bool SystemGeneratorProcess::Start() {
  exit_notifier_.reset();
  started_.reset();
  earlier_.clear();
  try {
    started_.emplace(platform::StartProgram(program_, FreshErrorFile()));
  } catch (const platform::Error&) {
    return false;
  }
  ReapOnExit();
  return true;
}

// An ended generator is reaped as soon as it ends, whether a run still looks
// at it or not, so that no zombie waits for the next run or the window's close.
void SystemGeneratorProcess::ReapOnExit() {
  if (started_->exit_fd() < 0) return;  // reaped by the run's next look instead
  exit_notifier_ = std::make_unique<QSocketNotifier>(started_->exit_fd(), QSocketNotifier::Read);
  QObject::connect(exit_notifier_.get(), &QSocketNotifier::activated, exit_notifier_.get(), [this] {
    if (started_->Poll()) exit_notifier_->setEnabled(false);
  });
}

RunTick SystemGeneratorProcess::Look() {
  RunTick tick;
  if (waiting_until_) {
    if (EarlierOnesRun()) {
      if (Clock::now() < *waiting_until_) {
        tick.generator_running = true;
      } else {
        waiting_until_.reset();
        tick.not_started = "an earlier generator of this folder still runs";
      }
      return tick;
    }
    waiting_until_.reset();
    if (!Start()) {
      tick.not_started = "the generator could not be started";
      return tick;
    }
  }
  if (started_) {
    if (const auto exit = started_->Poll()) {
      tick.started_exit = ToProgramExit(*exit);
    } else {
      tick.generator_running = true;
    }
  }
  return tick;
}

std::unique_ptr<GeneratorProcess> MakeSystemGeneratorProcess() {
  return std::make_unique<SystemGeneratorProcess>();
}

}  // namespace quorvel
