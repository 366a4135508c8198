// The real generator in a common folder of its own: how it ends, which reports
// it sends, and which files it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/process_list.h"
#include "shared/helpers.h"
#include "shared/names.h"
#include "support/background_program.h"
#include "support/generator_run.h"
#include "support/jpeg_maker.h"

namespace e2e {
namespace {

using shared::FrontEndExe;
using testing_support::ExifSpec;
using testing_support::FakeFrontEndWindow;
using testing_support::FolderContent;
using testing_support::GeneratorRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::StandInProcess;
namespace fs = std::filesystem;

// motorola selects big-endian ("Motorola") TIFF byte order in place of little-endian ("Intel"), so
// both EXIF byte orders get covered.
ExifSpec DatedExif(bool motorola, const std::string& date = "2023:01:05 14:03:09") {
  ExifSpec spec;
  spec.motorola = motorola;
  spec.date_time_original = date;
  return spec;
}

// A list exists, but there is no settings file at all.
TEST_F(GeneratorRun, WithoutSettingsFileItEndsAtOnceNamingTheEmptyValue) {
  WriteList({MakePicture("a.jpg", 64, 48, DatedExif(false))});
  const auto started = std::chrono::steady_clock::now();
  const auto result = RunGenerator();
  // Missing settings must end the run quickly instead of leaving it waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.standard_error.find("'' is not a valid integer value"), std::string::npos)
      << result.standard_error;
}

TEST_F(GeneratorRun, MissingListEndsWithFileNotFound) {
  // The settings exist, but no list file was written.
  WriteSettings();
  const auto result = RunGenerator();
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.standard_error.find("File not found"), std::string::npos)
      << result.standard_error;
}

TEST_F(GeneratorRun, WithoutFrontEndProcessNoPictureIsProcessed) {
  WriteSettings();
  WriteList({MakePicture("a.jpg", 64, 48, DatedExif(false)),
             MakePicture("b.jpg", 64, 48, DatedExif(true))});
  FakeFrontEndWindow window;  // a window alone does not count as a running front-end
  // A front-end running from another folder (pictures()) does not count either, so with no
  // front-end in app() the generator exits 0 without any report or output.
  StandInProcess other_folders_front_end(pictures(), FrontEndExe);
  const auto result = RunGenerator();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_TRUE(window.reports().empty());
  EXPECT_TRUE(FolderContent(out()).empty());
}

TEST_F(GeneratorRun, ReportsEveryPictureBeforeItsOutputAndStampsTheDatedOnes) {
  WriteSettings();
  const std::string intel = MakePicture("intel.jpg", 320, 240, DatedExif(false));
  const std::string motorola = MakePicture("motorola.JPG", 240, 320, DatedExif(true));
  const std::string undated = MakePicture("undated.jpg", 64, 48, std::nullopt);
  const std::string impossible =
      MakePicture("impossible.jpg", 64, 48, DatedExif(false, "0000:00:00 00:00:00"));
  // Blank and whitespace-only entries are skipped without a report, so these six list lines give
  // four reports.
  WriteList({intel, "", motorola, "  ", undated, impossible});

  const auto intel_source = ReadFile(intel);
  // The source's bytes and write time are saved to check that stamping leaves the source
  // untouched.
  const auto intel_time = fs::last_write_time(intel);
  StandInProcess front_end(app(), FrontEndExe);
  FakeFrontEndWindow window;
  std::vector<bool> output_existed;
  // The callback runs as each report arrives while the generator is still going, so it can see
  // whether the output already exists.
  window.set_callback([&](const testing_support::ReceivedCopyData& report) {
    const std::string text = report.text();
    const auto bar = text.find('|');
    // The output path lies between the '|' and the trailing NUL: for the text "s|o\0" of size 4,
    // bar is 1 and substr(2, 1) gives "o".
    output_existed.push_back(fs::exists(text.substr(bar + 1, text.size() - bar - 2)));
  });

  const auto result = RunGenerator();
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;

  // An output name is the source's stem plus "_DateTime_0001", with the extension kept as written
  // (.JPG stays upper case); a picture with no date, or with the all-zero date, is reported as
  // "NoExifData".
  const std::vector<std::string> expected = {
      intel + "|" + out() + "intel_DateTime_0001.jpg",
      motorola + "|" + out() + "motorola_DateTime_0001.JPG",
      undated + "|NoExifData",
      impossible + "|NoExifData",
  };
  const auto reports = window.reports();
  ASSERT_EQ(reports.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Each report text ends with exactly one NUL, its data is 0 and its sender handle is nonzero.
    EXPECT_EQ(reports[i].text(), expected[i] + std::string(1, '\0'));
    EXPECT_EQ(reports[i].data, 0u);
    EXPECT_NE(static_cast<std::uint32_t>(reports[i].sender), 0u);
    // The output did not exist yet when its report arrived, so every report comes before its
    // write; for NoExifData the checked path is not a file anyway.
    EXPECT_FALSE(output_existed[i]) << expected[i];
  }
  // Only the two dated pictures produce files.
  EXPECT_EQ(FolderContent(out()).size(), 2u);
  EXPECT_EQ(ReadFile(intel), intel_source);
  EXPECT_EQ(fs::last_write_time(intel), intel_time);

  for (const auto& [source, output] :
       {std::pair{intel, "intel_DateTime_0001.jpg"}, {motorola, "motorola_DateTime_0001.JPG"}}) {
    const auto in = testing_support::InspectJpegFile(source);
    const auto facts = testing_support::InspectJpegFile(out() + output);
    EXPECT_EQ(facts.width, in.width);
    EXPECT_EQ(facts.height, in.height);
    EXPECT_EQ(facts.components, 3);
    // The output carries no EXIF segment, and each step of every quantisation table must be 1,
    // while the size and the three colour components are kept.
    EXPECT_EQ(facts.app1_segments, 0);
    for (const auto& table : facts.quant_tables) {
      for (auto step : table) ASSERT_EQ(step, 1u) << output;
    }
  }
}

TEST_F(GeneratorRun, AStampedPictureGivenAgainGetsTheNextCounter) {
  WriteSettings();
  const std::string source = MakePicture("IMG_7.jpg", 64, 48, DatedExif(false));
  // The same source is listed twice, so the second output takes the next free counter.
  WriteList({source, source});
  StandInProcess front_end(app(), FrontEndExe);
  ASSERT_EQ(RunGenerator().exit_code, 0);
  EXPECT_TRUE(fs::exists(out() + "IMG_7_DateTime_0001.jpg"));
  EXPECT_TRUE(fs::exists(out() + "IMG_7_DateTime_0002.jpg"));
}

TEST_F(GeneratorRun, AnExistingEmptyOutputIsWrittenOverAndAFullOneIsKept) {
  WriteSettings();
  const std::string source = MakePicture("a.jpg", 64, 48, DatedExif(false));
  // A non-empty output keeps its number and its content, while an empty one is reused and written
  // over.
  testing_support::WriteFile(out() + "a_DateTime_0001.jpg", "keep me");
  testing_support::WriteFile(out() + "a_DateTime_0002.jpg", "");
  WriteList({source});
  StandInProcess front_end(app(), FrontEndExe);
  ASSERT_EQ(RunGenerator().exit_code, 0);
  EXPECT_EQ(ReadFile(out() + "a_DateTime_0001.jpg"), "keep me");
  EXPECT_EQ(testing_support::InspectJpegFile(out() + "a_DateTime_0002.jpg").components, 3);
}

// Nobody ever writes into such a pipe: waiting for a writer would keep the
// generator alive and block every later run.
TEST_F(GeneratorRun, PipesInPlaceOfTheSettingsOrTheListEndTheRunAtOnce) {
  const std::string picture = MakePicture("a.jpg", 64, 48, DatedExif(false));
  StandInProcess front_end(app(), FrontEndExe);

  // A FIFO takes the settings file's name; it reads as empty, which gives the same integer error
  // as a missing file.
  ASSERT_EQ(mkfifo((app() / "sysconfig.ini").c_str(), 0600), 0);
  WriteList({picture});
  auto result = RunGenerator(10);
  EXPECT_NE(result.exit_code, 0);
  // An exit code of -1 means the run was still going when the limit passed to RunGenerator ran
  // out.
  EXPECT_NE(result.exit_code, -1) << "still waiting on the pipe";
  EXPECT_NE(result.standard_error.find("'' is not a valid integer value"), std::string::npos)
      << result.standard_error;

  // The FIFO and the list are removed and real settings are written, so in the second half only
  // the list is a FIFO.
  fs::remove(app() / "sysconfig.ini");
  fs::remove(app() / "filelist");
  WriteSettings();
  ASSERT_EQ(mkfifo((app() / "filelist").c_str(), 0600), 0);
  result = RunGenerator(10);
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.exit_code, -1) << "still waiting on the pipe";
  // A FIFO list is refused with "File access denied", and no output is written.
  EXPECT_NE(result.standard_error.find("File access denied"), std::string::npos)
      << result.standard_error;
  EXPECT_TRUE(FolderContent(out()).empty());
}

TEST_F(GeneratorRun, AnUnreadablePictureEndsTheRunNamingItAndLeavesNoFile) {
  WriteSettings();
  const std::string broken = (pictures() / "broken.jpg").string();
  auto bytes = testing_support::EncodeJpegBytes(testing_support::MakeTestPattern(64, 48), 90);
  // The first 40 bytes of the image plus a dated EXIF segment: the date is found, and then
  // decoding fails.
  bytes = testing_support::InsertSegmentAfterSoi(
      bytes.substr(0, 40), testing_support::MakeExifApp1Segment(DatedExif(false)));
  testing_support::WriteFile(broken, bytes);
  const std::string after = MakePicture("after.jpg", 64, 48, DatedExif(false));
  WriteList({broken, after});
  StandInProcess front_end(app(), FrontEndExe);
  FakeFrontEndWindow window;
  const auto result = RunGenerator();
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.standard_error.find(broken), std::string::npos) << result.standard_error;
  // find equal to rfind means the path occurs exactly once in the error output.
  EXPECT_EQ(result.standard_error.find(broken), result.standard_error.rfind(broken));  // once
  // The single report is the broken picture's, sent before its decoding fails; after.jpg is never
  // reached.
  EXPECT_EQ(window.reports().size(), 1u);
  // The failed picture leaves no partial output behind.
  EXPECT_TRUE(FolderContent(out()).empty());
}

TEST_F(GeneratorRun, UserTextStampsPicturesWithoutExifOrWithADamagedOne) {
  // The user text has spaces at both ends.
  WriteSettings({{"MyTXT", "  Holiday 2024  "}});
  const std::string undated = MakePicture("undated.jpg", 200, 100, std::nullopt);
  // The EXIF block ends inside its first directory entry.
  std::string cut_exif = testing_support::MakeExifApp1Segment(DatedExif(false)).substr(0, 24);
  // Byte 3 is the low byte of the APP1 length, which counts its own two bytes but not the two-byte
  // marker; 22 matches the 24 bytes that are kept.
  cut_exif[3] = 22;
  // damaged.jpg is first written without EXIF, then written again with the cut segment after SOI.
  const std::string damaged = MakePicture("damaged.jpg", 200, 100, std::nullopt);
  testing_support::WriteFile(damaged,
                             testing_support::InsertSegmentAfterSoi(ReadFile(damaged), cut_exif));
  WriteList({undated, damaged});
  StandInProcess front_end(app(), FrontEndExe);
  FakeFrontEndWindow window;
  const auto result = RunGenerator();
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  ASSERT_EQ(window.reports().size(), 2u);
  EXPECT_EQ(window.reports()[0].text(),
            undated + "|" + out() + "undated_DateTime_0001.jpg" + std::string(1, '\0'));
  EXPECT_TRUE(fs::exists(out() + "undated_DateTime_0001.jpg"));
  EXPECT_TRUE(fs::exists(out() + "damaged_DateTime_0001.jpg"));
}

// Started by a front-end of its folder, the generator works for that one alone:
// it reports to no other window and ends as soon as it goes, whatever is left of
// the list, while another front-end of the folder runs on.
TEST_F(GeneratorRun, WorksForTheFrontEndThatStartedItAndEndsWithIt) {
  WriteSettings();
  // A single undated file listed 100000 times after one dated picture, so only the first entry
  // yields an output file.
  std::vector<std::string> list(100'000, MakePicture("undated.jpg", 16, 16, std::nullopt));
  list.front() = MakePicture("dated.jpg", 16, 16, DatedExif(false));
  WriteList(list);
  // Another front-end of the same folder and its window run throughout, and they must receive
  // nothing.
  StandInProcess other_front_end(app(), FrontEndExe);
  FakeFrontEndWindow other_window;
  // A shell under the front-end's name starts the generator and waits for it.
  fs::remove(app() / FrontEndExe);
  // The existing file is removed first, because copy_file without overwrite options fails when the
  // target exists.
  fs::copy_file("/bin/sh", app() / FrontEndExe);
  testing_support::WriteFile(app() / "launch",
                             "#!" + (app() / FrontEndExe).string() + "\n./vantrel\n");
  fs::permissions(app() / "launch", fs::perms::owner_all);
  testing_support::BackgroundProgram front_end(app() / "launch", app() / "launch.log");
  // Waits for the dated picture's output, so the generator is running when its parent is killed.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !FolderContent(out()).empty(); }));
  front_end.Kill();
  // The generator must end within two seconds of its front-end going, even though the folder's
  // other front-end keeps running.
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] { return platform::ProcessesRunning(app() / "vantrel").empty(); },
      std::chrono::seconds(2)));
  EXPECT_TRUE(other_window.reports().empty());
}

// A sandbox without /proc: the unnamed output has no way to its name, and the
// process list is empty, so the front-end's window tells that it runs.
// AddressSanitizer needs /proc itself, so that build hides only the
// generator's own descriptor folder (by its process id, which exec keeps).
TEST_F(GeneratorRun, WithoutProcThePicturesAreStillSaved) {
#ifdef __SANITIZE_ADDRESS__
  const char* const kHidingProc = "mount -t tmpfs none /proc/$$/fd && exec ./vantrel";
#else
  const char* const kHidingProc = "umount -l /proc && exec ./vantrel";
#endif
  // If unshare -m cannot even run "true" here, the test is skipped.
  if (RunProgram("/usr/bin/unshare", {"-m", "true"}, app(), 10).exit_code != 0) {
    GTEST_SKIP() << "this machine does not let a test mount over /proc (unshare -m needs root)";
  }
  WriteSettings();
  WriteList({MakePicture("a.jpg", 64, 48, DatedExif(false))});
  StandInProcess front_end(app(), FrontEndExe);
  FakeFrontEndWindow window;
  // sh -c runs kHidingProc in a new mount namespace from the app folder, so the change to /proc
  // reaches only the generator.
  const auto result = RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", kHidingProc}, app());
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  // Exactly one output, under its normal name, even without /proc.
  EXPECT_EQ(FolderContent(out()), std::vector<std::string>{"a_DateTime_0001.jpg"});
}

}  // namespace
}  // namespace e2e
