// The real front-end window, driven by a stand-in for a person, with the real
// generator: pictures picked, "Imprint" pressed, the run followed to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/process_list.h"
#include "platform/window.h"
#include "shared/helpers.h"
#include "shared/names.h"
#include "shared/sysconfig.h"
#include "support/background_program.h"
#include "support/common_folder.h"
#include "support/descriptors.h"
#include "support/exif_builder.h"
#include "support/fake_frontend.h"
#include "support/jpeg_maker.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::CommonFolder;

// What the driver wrote down; each status is its colour (0x00BBGGRR in hex),
// a blank and its caption.
struct DriverOutcome {
  // result keeps only the last "result=" value seen, while the four vectors collect every line of
  // their key in file order, so statuses.back() is the last status the driver recorded.
  std::string result;
  std::vector<std::string> statuses, list, messages, errors;
  bool controls_enabled = false;

  // Lines without '=' and unknown keys are ignored. A file that cannot be opened yields an empty
  // outcome, so result is "" and the tests' checks on it fail instead of the read throwing.
  static DriverOutcome Read(const fs::path& file) {
    DriverOutcome outcome;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      // The split is at the first '=', so a value may itself contain '=': "list=a=b.jpg" gives key
      // "list" and value "a=b.jpg".
      const auto equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
      if (key == "result") outcome.result = value;
      if (key == "status") outcome.statuses.push_back(value);
      if (key == "list") outcome.list.push_back(value);
      if (key == "message") outcome.messages.push_back(value);
      if (key == "error") outcome.errors.push_back(value);
      // Only the exact text "yes" counts as true, and a later controls_enabled line overrides an
      // earlier one.
      if (key == "controls_enabled") outcome.controls_enabled = value == "yes";
    }
    return outcome;
  }
};

// Whole-line comparison, so a status must match its colour, blank and caption exactly.
bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Builds failure-message text: each line ends with "\n", and an empty vector gives "".
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

class FrontEndRun : public ::testing::Test {
 protected:
  // Every test starts with a fresh common folder that already has its settings and the driver
  // installed, so tests only add pictures or override settings.
  FrontEndRun() : folder_(4) { Install(folder_); }

  // Installed like the real front-end: its program file in its common folder,
  // where its generator looks for it.
  static void Install(const CommonFolder& folder) {
    // Settings are written before the driver is copied in, and overwrite_existing lets the same
    // folder be installed twice without an error.
    folder.WriteSettings();
    fs::copy_file(QUORVEL_FRONTEND_DRIVER, folder.frontend(), fs::copy_options::overwrite_existing);
  }

  DriverOutcome Drive(const std::vector<std::string>& pictures) {
    return DriveIn(folder_, pictures);
  }

  // The default run: the driver is its own launcher, started in the folder's app folder with no
  // leading arguments.
  DriverOutcome DriveIn(const CommonFolder& folder, const std::vector<std::string>& pictures) {
    return DriveFrom(folder, folder.app(), folder.frontend(), {}, pictures);
  }

  // `launcher` runs the driver, which comes after `arguments`.
  DriverOutcome DriveFrom(const CommonFolder& folder, const fs::path& working_folder,
                          const fs::path& launcher, std::vector<std::string> arguments,
                          const std::vector<std::string>& pictures) {
    // The outcome file sits in the app folder, so every run in the same folder reads the same
    // path.
    const fs::path outcome_file = folder.app() / "outcome.txt";
    // The driver's arguments follow any launcher arguments in this order: app folder, outcome
    // file, "60", then one argument per picture.
    arguments.insert(arguments.end(), {folder.app().string(), outcome_file.string(), "60"});
    arguments.insert(arguments.end(), pictures.begin(), pictures.end());
    const auto run = testing_support::RunProgram(launcher, arguments, working_folder, 90);
    // EXPECT rather than ASSERT, so a failed exit still returns the outcome and its notes show up
    // in later failures.
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    return DriverOutcome::Read(outcome_file);
  }

  // Writes an 80x60 JPEG with no EXIF segment at all, so the generator finds no date in it.
  std::string MakeUndatedPicture(const std::string& name) {
    const fs::path path = folder_.pictures_folder() / name;
    testing_support::WriteFile(
        path, testing_support::EncodeJpegBytes(testing_support::MakeTestPattern(80, 60), 90));
    return path.string();
  }

  // Its header cut short after an EXIF date: the generator reports it, then
  // cannot read it.
  std::string MakeDamagedPicture(const std::string& name) {
    testing_support::ExifSpec exif;
    exif.date_time_original = "2021:03:04 05:06:07";
    const std::string whole =
        testing_support::EncodeJpegBytes(testing_support::MakeTestPattern(64, 48), 90);
    const fs::path path = folder_.pictures_folder() / name;
    // Only the first 40 bytes of the encoded image are kept, and the EXIF APP1 segment goes right
    // after SOI, so the date is readable while the image data stops short.
    testing_support::WriteFile(
        path, testing_support::InsertSegmentAfterSoi(whole.substr(0, 40),
                                                     testing_support::MakeExifApp1Segment(exif)));
    return path.string();
  }

  // Lists only the direct entries of the output folder; std::filesystem::directory_iterator throws
  // if that folder does not exist.
  static std::vector<fs::path> Outputs(const CommonFolder& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder.output())) files.push_back(entry);
    return files;
  }
  std::vector<fs::path> Outputs() const { return Outputs(folder_); }

  // Declared before folder_, so it is constructed first and destroyed after the common folder.
  testing_support::ScopedRuntimeDir runtime_;
  CommonFolder folder_;
};

TEST_F(FrontEndRun, StampsEveryDatedPictureAndEmptiesTheList) {
  std::vector<std::string> pictures = folder_.pictures();
  const std::string undated = MakeUndatedPicture("undated.jpg");
  pictures.push_back(undated);  // last, so no later report hides its status

  const DriverOutcome outcome = Drive(pictures);

  EXPECT_EQ(outcome.result, "finished") << Joined(outcome.statuses);
  EXPECT_TRUE(outcome.list.empty()) << Joined(outcome.list);
  EXPECT_TRUE(HasLine(outcome.statuses, "0000FF Cannot Process... " + undated))
      << Joined(outcome.statuses);
  // Once the last picture is done, the status goes back to the plain "Status" caption, which must
  // be the final entry.
  EXPECT_EQ(outcome.statuses.back(), "FF8000 Status");
  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."});
  EXPECT_TRUE(outcome.errors.empty()) << Joined(outcome.errors);
  // The window's controls must be enabled again after the run.
  EXPECT_TRUE(outcome.controls_enabled);
  const auto outputs = Outputs();
  // The undated picture gets its "Cannot Process..." status but no output, so the count matches
  // only the dated common pictures.
  EXPECT_EQ(outputs.size(), folder_.pictures().size());
  for (const auto& output : outputs) EXPECT_TRUE(testing_support::DecodesCleanly(output)) << output;
}

TEST_F(FrontEndRun, RealCameraPicturesAreStamped) {
  const fs::path real = QUORVEL_TESTDATA_DIR "/exif-real";
  std::ifstream manifest(real / "MANIFEST.tsv");
  if (!manifest) GTEST_SKIP() << "no real pictures in " << real;
  std::vector<std::string> dated;
  std::string line;
  // The manifest's first line is a header and is discarded.
  std::getline(manifest, line);
  // Rows are read until six dated pictures have been taken or the file ends.
  while (std::getline(manifest, line) && dated.size() < 6) {
    std::istringstream columns(line);
    std::string file, date;
    std::getline(columns, file, '\t');
    std::getline(columns, date, '\t');
    // Rows with an empty date column are left out, because an undated picture gets no output and
    // would spoil the count check below.
    if (!file.empty() && !date.empty()) dated.push_back((real / file).string());
  }
  ASSERT_FALSE(dated.empty());

  const DriverOutcome outcome = Drive(dated);

  EXPECT_EQ(outcome.result, "finished") << Joined(outcome.statuses);
  EXPECT_TRUE(outcome.list.empty()) << Joined(outcome.list);
  const auto outputs = Outputs();
  EXPECT_EQ(outputs.size(), dated.size());
  for (const auto& output : outputs) EXPECT_TRUE(testing_support::DecodesCleanly(output)) << output;
}

TEST_F(FrontEndRun, BarsInPathsAreOrdinaryCharacters) {
  // '|' separates source from output in the generator's reports, so here it appears in an input
  // folder name, a file name and the output folder.
  const fs::path in = folder_.pictures_folder() / "in|put";
  fs::create_directories(in);
  fs::copy_file(folder_.pictures()[0], in / "x|y.jpg");
  const std::string out = (folder_.app() / "out|pipe").string() + "/";
  fs::create_directories(out);
  // Overrides only the output-path key of the settings that Install wrote.
  folder_.WriteSettings({{std::string(shared::SysConfig::OutputPath), out}});

  const DriverOutcome outcome = Drive({(in / "x|y.jpg").string()});

  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."})
      << Joined(outcome.statuses);
  EXPECT_TRUE(outcome.list.empty()) << Joined(outcome.list);
}

TEST_F(FrontEndRun, OddCharactersInNamesReachTheListFileByteForByte) {
  std::vector<std::string> odd;
  // A no-break space (U+00A0) and a line separator (U+2028): neither may be altered or taken as a
  // line break on its way into the list.
  for (const char* name : {"nb\u00A0sp.jpg", "line\u2028sep.jpg"}) {
    odd.push_back((folder_.pictures_folder() / name).string());
    // Each odd name is a byte copy of the first common picture, so each one gets a stamped output.
    fs::copy_file(folder_.pictures()[0], odd.back());
  }

  const DriverOutcome outcome = Drive(odd);

  // The list file holds the names joined by CRLF with no line break after the last one, e.g.
  // "A\r\nB" for names A and B.
  EXPECT_EQ(testing_support::ReadFile(folder_.app() / "filelist"), odd[0] + "\r\n" + odd[1]);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."})
      << Joined(outcome.statuses);
  EXPECT_EQ(Outputs().size(), odd.size());
}

TEST_F(FrontEndRun, ReportsReachTheCopyOfItsOwnCommonFolderAmongOthers) {
  constexpr std::size_t kOtherCopies = 5;
  std::vector<std::unique_ptr<CommonFolder>> other_folders;
  std::vector<std::unique_ptr<testing_support::BackgroundProgram>> other_copies;
  // Each other folder gets its own front-end running in the background, with its log in the
  // runtime folder.
  for (std::size_t i = 0; i < kOtherCopies; ++i) {
    other_folders.push_back(std::make_unique<CommonFolder>(0));
    other_copies.push_back(std::make_unique<testing_support::BackgroundProgram>(
        other_folders.back()->frontend(), runtime_.path() / ("copy" + std::to_string(i) + ".log")));
  }
  // Exactly five matching windows means every other copy is up before this test's window appears;
  // if they never come up, the test stops here.
  ASSERT_TRUE(testing_support::WaitUntil([] {
    return platform::FindWindowsByClassAndCaption(shared::MainWindowClass, shared::FrontEndCaption)
               .size() == kOtherCopies;
  }));
  // Each run's window gets a fresh handle, and so a fresh place among the
  // others in the registry's order: two runs seldom both find it first.
  for (std::size_t run = 1; run <= 2; ++run) {
    const DriverOutcome outcome = Drive(folder_.pictures());

    EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."})
        << Joined(outcome.statuses);
    EXPECT_TRUE(outcome.list.empty()) << Joined(outcome.list);
    // The output folder is not emptied between runs, so with P pictures it holds P outputs after
    // the first run and 2P after the second.
    EXPECT_EQ(Outputs().size(), run * folder_.pictures().size());
  }
}

// A sandbox without /proc, started from another folder: the generator that the
// window starts by its full path still reads the settings of that path's folder.
TEST_F(FrontEndRun, WithoutProcARunStartedElsewhereSavesItsPicture) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer finds the stack's bounds in /proc";
#endif
  // Inside a new mount namespace, /proc must unmount and /proc/self must then be gone; if either
  // step fails, the test is skipped.
  if (std::system("unshare -m sh -c 'umount -l /proc && ! test -e /proc/self' 2>/dev/null") != 0)
    GTEST_SKIP() << "unshare -m with /proc unmounted is not allowed here (it needs root)";
  // unshare is the launcher, and the working folder is the runtime folder instead of the app
  // folder. Under sh -c, the word "sh" becomes $0, and the front-end path plus the arguments that
  // DriveFrom appends become "$@", so exec replaces the shell with the front-end once /proc is
  // unmounted.
  const DriverOutcome outcome = DriveFrom(
      folder_, runtime_.path(), "/usr/bin/unshare",
      {"-m", "sh", "-c", "umount -l /proc && exec \"$@\"", "sh", folder_.frontend().string()},
      {folder_.pictures()[0]});
  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."})
      << Joined(outcome.statuses);
}

// Pictures large enough that a run of them lasts while another copy starts.
std::vector<std::string> LargePictures(const CommonFolder& folder, int count) {
  // The picture is encoded once, at 1600x1200 with the EXIF date ShotDate(0), and written under
  // the names large0.jpg, large1.jpg, and so on, so each copy is dated and gets a stamped output.
  testing_support::ExifSpec exif;
  exif.date_time_original = CommonFolder::ShotDate(0);
  const std::string bytes = testing_support::InsertSegmentAfterSoi(
      testing_support::EncodeJpegBytes(testing_support::MakeTestPattern(1600, 1200), 90),
      testing_support::MakeExifApp1Segment(exif));
  std::vector<std::string> pictures;
  for (int index = 0; index < count; ++index) {
    pictures.push_back(
        (folder.pictures_folder() / ("large" + std::to_string(index) + ".jpg")).string());
    testing_support::WriteFile(pictures.back(), bytes);
  }
  return pictures;
}

TEST_F(FrontEndRun, CopiesOfTwoFoldersRunAtOnceEachWithItsOwnGenerator) {
  // A second common folder, installed like the first, with 60 large pictures of its own.
  const CommonFolder busy(0);
  Install(busy);
  const std::vector<std::string> many = LargePictures(busy, 60);
  DriverOutcome busy_outcome;
  // The busy folder's run goes on a thread, and busy_outcome is read only after join.
  std::thread busy_run([&] { busy_outcome = DriveIn(busy, many); });
  // Waits for the busy run's first output, so the second run starts while the busy generator is
  // partway through its list.
  testing_support::WaitUntil([&] { return !Outputs(busy).empty(); });

  const DriverOutcome outcome = Drive(folder_.pictures());
  busy_run.join();

  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."})
      << Joined(outcome.statuses);
  EXPECT_EQ(busy_outcome.messages, std::vector<std::string>{"Imprint Finish."})
      << Joined(busy_outcome.statuses);
  // Each folder's output count matches its own list, so no output landed in the other folder or
  // went missing.
  EXPECT_EQ(Outputs().size(), folder_.pictures().size());
  EXPECT_EQ(Outputs(busy).size(), many.size());
}

// Counts outputs whose names start with "large"; these are LargePictures' outputs, since an output
// name keeps its source's stem.
std::size_t CountLarge(const std::vector<fs::path>& files) {
  return static_cast<std::size_t>(std::count_if(files.begin(), files.end(), [](const auto& file) {
    return file.filename().string().starts_with("large");
  }));
}

// A window killed during its run leaves its generator behind; the next window
// of the folder must neither take that generator for its own nor get its reports.
TEST_F(FrontEndRun, AKilledWindowsGeneratorStopsAndTheNextWindowRunsItsOwn) {
  // exec replaces the shell with the front-end, so killing the background program kills the window
  // itself; the notes go to /dev/null because this run's outcome is never read.
  std::string script = "#!/bin/sh\nexec " + folder_.frontend().string() + " " +
                       folder_.app().string() + " /dev/null 60";
  for (const auto& picture : LargePictures(folder_, 40)) script += " " + picture;
  testing_support::WriteFile(runtime_.path() / "killed", script + "\n");
  // owner_all gives the owner execute permission, so the script can be started.
  fs::permissions(runtime_.path() / "killed", fs::perms::owner_all);
  testing_support::BackgroundProgram killed(runtime_.path() / "killed", runtime_.path() / "log");
  // At least one large picture must be stamped first, so the kill lands during the run.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return CountLarge(Outputs()) > 0; }));
  killed.Kill();
  // Taken right after the kill, as the base for the bound checked below.
  const std::size_t stamped_when_killed = CountLarge(Outputs());

  const DriverOutcome outcome = Drive(folder_.pictures());

  EXPECT_EQ(outcome.messages, std::vector<std::string>{"Imprint Finish."})
      << Joined(outcome.statuses);
  // Besides the large ones, the outputs must be exactly this window's pictures.
  EXPECT_EQ(Outputs().size() - CountLarge(Outputs()), folder_.pictures().size());
  // The picture in hand when the window went, and perhaps the next one.
  EXPECT_LE(CountLarge(Outputs()), stamped_when_killed + 2);
  // Within two seconds no generator of this folder may be left running, including the one the
  // killed window left behind.
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] { return platform::ProcessesRunning(folder_.generator()).empty(); },
      std::chrono::seconds(2)));
}

// Room for the settings, the list and the driver's notes, not for a picture.
constexpr rlim_t kLargestSmallFile = 2048;

struct FailureCase {
  const char* name;
  bool damaged_picture;  // else the picture's output cannot be written whole
};

TEST_F(FrontEndRun, GeneratorThatFailsEndsTheRunNamingThePicture) {
  for (const FailureCase c : {FailureCase{"damaged picture", true},
                              FailureCase{"output larger than a file may grow", false}}) {
    // Labels every failure in this iteration with the case name.
    SCOPED_TRACE(c.name);
    // Empties the output folder, so each case starts without earlier outputs.
    for (const auto& output : Outputs()) fs::remove_all(output);
    std::vector<std::string> pictures = {folder_.pictures()[0]};
    std::string blamed = folder_.pictures()[0];
    if (c.damaged_picture) {
      fs::create_directories(folder_.output());
      // In the damaged case the list is good, damaged, good, so the run must stop at the middle
      // picture without reaching the third.
      blamed = MakeDamagedPicture("damaged.jpg");
      pictures.push_back(blamed);
      pictures.push_back(folder_.pictures()[1]);
    }
    // The front-end moves a missing output folder to the common folder at its
    // start, so the folder itself cannot be taken away; a file size limit,
    // which the programs inherit, stops the output even for root.
    std::optional<testing_support::FileSizeLimit> limit;
    // Only the write-failure case gets the limit, and it is lifted right after the run so the
    // test's own later files are not capped.
    if (!c.damaged_picture) limit.emplace(kLargestSmallFile);

    const DriverOutcome outcome = Drive(pictures);
    limit.reset();

    EXPECT_EQ(outcome.result, "failed") << Joined(outcome.statuses);
    ASSERT_FALSE(outcome.list.empty());
    // The list left in the window starts with the picture the run stopped at.
    EXPECT_EQ(outcome.list.front(), blamed);
    ASSERT_FALSE(outcome.statuses.empty());
    EXPECT_TRUE(outcome.statuses.back().starts_with("0000FF "));
    const std::string stopped_at = "Stopped at " + fs::path(blamed).filename().string() + ": ";
    // For damaged.jpg, the last status must begin "0000FF Stopped at damaged.jpg: ", followed by
    // the reason.
    EXPECT_TRUE(outcome.statuses.back().starts_with("0000FF " + stopped_at))
        << outcome.statuses.back();
    // A failed run shows no finish message.
    EXPECT_TRUE(outcome.messages.empty()) << Joined(outcome.messages);
    EXPECT_TRUE(outcome.controls_enabled);
  }
}

}  // namespace
}  // namespace e2e
