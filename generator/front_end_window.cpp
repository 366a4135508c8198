#include "generator/front_end_window.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "generator/app_dir.h"
#include "platform/process_list.h"
#include "shared/names.h"

namespace vantrel {
namespace {

bool RunsFrom(const platform::FoundWindow& window, const std::string& folder) {
  const auto program = platform::ProgramFileOf(window.owner);
  return program && program->parent_path().string() + "/" == folder;
}

// Such a copy waits for its own generator's reports: one of ours would settle
// its pictures with outputs made for another folder.
bool IsAnotherFoldersFrontEnd(const platform::FoundWindow& window, const std::string& folder) {
  const auto program = platform::ProgramFileOf(window.owner);
  return program && program->filename() == shared::FrontEndExe &&
         program->parent_path().string() + "/" != folder;
}

}  // namespace

std::optional<FrontEndWindow> FindFrontEndWindow(std::optional<pid_t> owner) {
  const auto windows =
      platform::FindWindowsByClassAndCaption(shared::MainWindowClass, shared::FrontEndCaption);
  if (owner) {
    const auto owned = std::find_if(windows.begin(), windows.end(),
                                    [&](const auto& window) { return window.owner == *owner; });
    if (owned == windows.end()) return std::nullopt;
    return FrontEndWindow{owned->handle, true};
  }
  if (windows.empty()) return std::nullopt;
  const std::string own_folder = ProgramFolder();
  auto found = std::find_if(windows.begin(), windows.end(),
                            [&](const auto& window) { return RunsFrom(window, own_folder); });
  if (found != windows.end()) return FrontEndWindow{found->handle, true};
  found = std::find_if(windows.begin(), windows.end(), [&](const auto& window) {
    return !IsAnotherFoldersFrontEnd(window, own_folder);
  });
  if (found == windows.end()) return std::nullopt;
  return FrontEndWindow{found->handle, false};
}

std::optional<platform::WatchedProcess> WatchParentFrontEnd(const std::string& folder) {
  const pid_t parent = getppid();
  platform::WatchedProcess watched(parent);
  // A parent that ended meanwhile would have handed us to another one, and
  // its number might name another process by now.
  if (!platform::RunsProgram(parent, folder + std::string(shared::FrontEndExe)) ||
      getppid() != parent || !watched.Runs()) {
    return std::nullopt;
  }
  return watched;
}

void FrontEndWatch::Choose(const std::string& folder) {
  chosen_ = true;
  if (!platform::CanListProcesses()) {
    by_window_ = true;
    return;
  }
  front_end_ = WatchParentFrontEnd(folder);
  parent_ = front_end_.has_value();
  if (!parent_) front_end_ = WatchOlderFrontEnd(folder);
}

// A front-end that started after us is not the one we were started for: that
// one was killed before we could see it, and a window opened since has a run
// of its own.
std::optional<platform::WatchedProcess> WatchOlderFrontEnd(const std::string& folder) {
  const auto own_start = platform::StartTimeOf(getpid());
  for (auto& process : platform::WatchRunning(folder + std::string(shared::FrontEndExe))) {
    const auto start = platform::StartTimeOf(process.pid());
    if (!own_start || !start || *start <= *own_start) return std::move(process);
  }
  return std::nullopt;
}

bool FrontEndWatch::Runs() const {
  if (by_window_) {
    return platform::FindWindowByClassAndCaption(shared::MainWindowClass, shared::FrontEndCaption)
        .has_value();
  }
  // Our parent runs exactly while we are its child, descriptor or not.
  if (parent_ && getppid() != front_end_->pid()) return false;
  return front_end_ && front_end_->Runs();
}

std::optional<pid_t> FrontEndWatch::window_owner() const {
  if (!parent_) return std::nullopt;
  return front_end_->pid();
}

}  // namespace vantrel
