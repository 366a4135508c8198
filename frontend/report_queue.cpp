/*
 * Splits each queued generator line into picture and result, treats it as settled once its output
 * file exists or the result is kNoExifData, and settles the queue in one pass. That pass marks a
 * settled line and every equal line as taken, takes the settled picture off the list, and rebuilds
 * the queue once at the end from the lines left. Reading and settling trust the list to find where
 * the source ends.
 */
#include "frontend/report_queue.h"

#include <climits>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "frontend/listed_pictures.h"
#include "frontend/memo_text.h"
#include "shared/helpers.h"

namespace quorvel {
namespace {

struct Report {
  std::string source;
  std::string result;
};

// The result is everything after the bar, so it may hold "|" itself.
std::optional<Report> ParseReport(std::string_view line, const ListedPictures& listed) {
  const std::optional<std::size_t> bar = listed.SourceEnd(line);
  if (!bar) return std::nullopt;
  return Report{std::string(line.substr(0, *bar)), std::string(line.substr(*bar + 1))};
}

bool IsSettled(const Report& report, const OutputFileTest& output_exists) {
  return report.result == kNoExifData || output_exists(report.result);
}

StatusLine StatusFor(const Report& report) {
  if (report.result == kNoExifData) {
    return {kCannotProcessColour, "Cannot Process... " + report.source};
  }
  return {kStatusColour, "Processing... " + report.source};
}

// The queue during one pass: a settled line and its equals leave at once, as
// the pass must not read them again, yet the queue is rebuilt only once, at
// its end.
class QueuePass {
 public:
  // Indexing rows by their text lets one lookup mark every duplicate. The pass holds a reference
  // to the queue's vector, so it must not outlive it.
  explicit QueuePass(std::vector<std::string>& lines) : lines_(lines), taken_(lines.size(), false) {
    for (std::size_t row = 0; row < lines.size(); ++row) rows_of_line_[lines[row]].push_back(row);
  }

  bool Taken(std::size_t row) const { return taken_[row]; }

  void TakeLinesEqualTo(const std::string& line) {
    const auto found = rows_of_line_.find(line);
    if (found == rows_of_line_.end()) return;
    for (const std::size_t row : found->second) taken_[row] = true;
    // Erasing the entry makes a later call with the same text do nothing.
    rows_of_line_.erase(found);
  }

  // Callable only on an rvalue, as it moves the kept strings out of the referenced vector.
  std::vector<std::string> Left() && {
    std::vector<std::string> left;
    for (std::size_t row = 0; row < lines_.size(); ++row) {
      if (!taken_[row]) left.push_back(std::move(lines_[row]));
    }
    return left;
  }

 private:
  std::vector<std::string>& lines_;
  std::vector<bool> taken_;
  std::unordered_map<std::string, std::vector<std::size_t>> rows_of_line_;
};

}  // namespace

bool OutputFileExists(const std::string& path) {
  // An empty path is answered without touching the file system; the error_code overload turns a
  // missing or unreadable path into false, not an exception.
  if (path.empty()) return false;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Lines are kept trimmed, as they are compared, and blank ones not at all.
void ReportQueue::Append(std::string_view payload) {
  for (const auto& line : SplitLines(payload)) {
    std::string trimmed = shared::Trim(line);
    if (!trimmed.empty()) lines_.push_back(std::move(trimmed));
  }
}

void ReportQueue::DropOldestBeyond(const QueueLimit& limit) {
  std::size_t kept = 0;
  std::size_t kept_bytes = 0;
  // Walks from the newest line backward and stops at the first that breaks either bound, so every
  // older line goes too. With {2 lines, 10 bytes} and "aaaa", "bbbbbb", "cc": "cc" (2) and
  // "bbbbbb" (8) stay, "aaaa" goes.
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line, ++kept) {
    if (kept == limit.lines || kept_bytes + line->size() > limit.bytes) break;
    kept_bytes += line->size();
  }
  lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kept));
}

std::string ReportQueue::Text() const {
  return JoinLines(lines_);
}

std::vector<StatusLine> ReportQueue::Settle(ListedPictures& listed,
                                            const OutputFileTest& output_exists) {
  std::vector<StatusLine> statuses;
  if (lines_.empty()) return statuses;
  DropLongerThan(listed.LongestLine() + 1 + PATH_MAX);
  QueuePass pass(lines_);
  for (std::size_t row = 0; row < lines_.size(); ++row) {
    if (pass.Taken(row)) continue;
    const std::string& line = lines_[row];
    const std::optional<Report> report = ParseReport(line, listed);
    // A line with no report falls through and is only taken off the queue.
    if (report && !IsSettled(*report, output_exists)) continue;
    pass.TakeLinesEqualTo(line);
    if (!report) continue;
    statuses.push_back(StatusFor(*report));
    // The source is trimmed before the list is searched for it.
    listed.Erase(shared::Trim(report->source));
  }
  lines_ = std::move(pass).Left();
  return statuses;
}

std::vector<StatusLine> ReportQueue::Settle(std::string& list_text,
                                            const OutputFileTest& output_exists) {
  ListedPictures listed(list_text);
  std::vector<StatusLine> statuses = Settle(listed, output_exists);
  // An unchanged list keeps its text as it was.
  if (!statuses.empty()) list_text = listed.Text();
  return statuses;
}

void ReportQueue::DropLongerThan(std::size_t length) {
  std::erase_if(lines_, [length](const std::string& queued) { return queued.size() > length; });
}

}  // namespace quorvel
