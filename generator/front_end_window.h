#pragma once
// Which front-end the generator works for, and which window gets its reports.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/process_watch.h"
#include "platform/window.h"

namespace vantrel {

struct FrontEndWindow {
  platform::WindowHandle handle{};
  bool ours = false;  // its program runs from the generator's own folder
};

// The front-end's main window (class MainWindowClass, caption exactly
// FrontEndCaption) that gets our reports. With `owner`, only a window of that
// process. Otherwise the window whose program runs from the generator's own
// folder: the copy that shares our settings and picture list. When no such
// window is found, or the owners cannot be told (no /proc), the first window
// with that class and caption that is not a front-end's of another folder.
std::optional<FrontEndWindow> FindFrontEndWindow(std::optional<pid_t> owner = std::nullopt);

// The front-end the generator works for, chosen once at its start and then
// followed through its process descriptor, so that no line of the list costs
// a look through /proc.
// - Started by the front-end of its own folder (the usual case): that window,
//   its parent, alone. Another window of the folder that opened since has a
//   run of its own and waits for its own generator.
// - Started otherwise (by hand): a front-end of its folder running at the
//   start, as /proc tells it, and started before us.
// - Without /proc: a live front-end window stands in, so that a run in a
//   sandbox is neither skipped whole nor kept going after its window closed.
// Once the front-end chosen has ended, it never counts again.
class FrontEndWatch {
 public:
  // `folder` with its trailing "/".
  void Choose(const std::string& folder);
  bool chosen() const { return chosen_; }
  bool Runs() const;
  // The process whose window alone gets our reports: our parent, when it is
  // the front-end we work for.
  std::optional<pid_t> window_owner() const;

 private:
  bool chosen_ = false;
  bool by_window_ = false;
  bool parent_ = false;
  std::optional<platform::WatchedProcess> front_end_;
};

// Our parent, followed through its descriptor, when it is the front-end of
// `folder`; empty otherwise, and when it has ended already.
std::optional<platform::WatchedProcess> WatchParentFrontEnd(const std::string& folder);

// A front-end of `folder` that started no later than we did, followed through
// its descriptor; empty when none runs.
std::optional<platform::WatchedProcess> WatchOlderFrontEnd(const std::string& folder);

}  // namespace vantrel
