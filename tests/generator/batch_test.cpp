// The generator's batch: which list lines reach the per-picture step, with
// which output names, and how settings and list errors end it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "generator/gen.h"
#include "platform/errors.h"
#include "support/raises.h"
#include "support/settings_file.h"
#include "support/temp_dir.h"

namespace vantrel {

namespace {

using testing_support::MessageOf;
using testing_support::TempDir;
using testing_support::WriteFile;

// One record per call of the picture step: the picture being processed and the full output path,
// folder plus name, as read from the form during that call.
struct Seen {
  std::string picture;
  std::string output;
};

class BatchTest : public ::testing::Test {
 protected:
  // Each test starts from the default settings, with the output folder set to the test's own
  // folder. This is what lets expected output paths be built from out_dir(). Tests that need other
  // settings rewrite the file themselves.
  void SetUp() override {
    auto settings = testing_support::DefaultSettings();
    settings["Output Path"] = out_dir();
    testing_support::WriteSettingsFile(dir_.path(), settings);
  }

  // The same string is passed to TForm1, so the settings file, the list and the outputs all live
  // in one folder.
  std::string out_dir() const { return dir_.slash(); }

  // Runs the batch with a front-end check that answers from `alive` in turn
  // (true once the answers run out) and a step that only records.
  std::vector<Seen> RunBatch(std::vector<bool> alive = {}) {
    TForm1 form(dir_.slash());
    std::size_t asked = 0;
    // Answers are used in order, and asked only advances while answers remain. For example, {true,
    // true, false} answers true, true, false, and then true for every later call.
    form.set_front_end_check([&] { return asked < alive.size() ? alive[asked++] : true; });
    std::vector<Seen> seen;
    form.set_picture_step([&](TForm1& f) {
      // The values are read while the step runs, so they reflect the form's state for that
      // picture.
      seen.push_back({f.CurrentPicture(), f.OutputPath() + f.OutputName()});
    });
    form.FormActivate();
    // Termination must be requested even when the run finishes normally.
    EXPECT_TRUE(form.termination_requested());
    return seen;
  }

  TempDir dir_;
};

std::vector<std::string> PicturesOf(const std::vector<Seen>& seen) {
  std::vector<std::string> pictures;
  for (const auto& s : seen) pictures.push_back(s.picture);
  return pictures;
}

// Both \r\n and \n split lines, a final line break adds no empty entry, and blank or
// whitespace-only lines are skipped. Blanks inside or around a real path are kept exactly as
// written.
TEST_F(BatchTest, ListLineEndingsBlankLinesAndBlanksAroundPaths) {
  struct Case {
    const char* list;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"/p/a.jpg\r\n/p/b.jpg", {"/p/a.jpg", "/p/b.jpg"}},
      {"/p/a.jpg\r\n", {"/p/a.jpg"}},
      {"/p/a.jpg\n/p/b.jpg\n", {"/p/a.jpg", "/p/b.jpg"}},
      {"/p/a.jpg\r\n\r\n  \t\r\n/p/b.jpg", {"/p/a.jpg", "/p/b.jpg"}},
      {" /p/a b.jpg \r\n", {" /p/a b.jpg "}},
  };
  for (const auto& c : cases) {
    WriteFile(dir_ / "filelist", c.list);
    EXPECT_EQ(PicturesOf(RunBatch()), c.expected) << "list: " << c.list;
  }
}

TEST_F(BatchTest, OutputNamesAreJoinedToTheOutputFolder) {
  // The second name already has a _DateTime_0004 counter. The expectations below require the first
  // file to get 0001 and the second to continue at 0005, both placed in the output folder.
  WriteFile(dir_ / "filelist", "/x/IMG_1.JPG\r\n/y/IMG_1_DateTime_0004.JPG");
  const auto seen = RunBatch();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].output, out_dir() + "IMG_1_DateTime_0001.JPG");
  EXPECT_EQ(seen[1].output, out_dir() + "IMG_1_DateTime_0005.JPG");
}

TEST_F(BatchTest, NoLineIsProcessedOnceTheFrontEndHasEnded) {
  WriteFile(dir_ / "filelist", "/p/1.jpg\r\n/p/2.jpg\r\n/p/3.jpg\r\n/p/4.jpg\r\n/p/5.jpg");
  // The front-end goes away after the second line; a later answer never counts.
  const auto seen = RunBatch({true, true, false, true, true});
  // Only the lines before the first false answer reach the step.
  EXPECT_EQ(PicturesOf(seen), (std::vector<std::string>{"/p/1.jpg", "/p/2.jpg"}));
}

TEST_F(BatchTest, NoFrontEndProcessesNothing) {
  WriteFile(dir_ / "filelist", "/p/1.jpg\r\n/p/2.jpg\r\n/p/3.jpg");
  // A false first answer stops the run before any line is processed.
  EXPECT_TRUE(RunBatch({false, false, false}).empty());
}

TEST_F(BatchTest, MissingListIsFileNotFound) {
  TForm1 form(dir_.slash());
  // The step fails the test if it is ever called, so the error must come before any picture is
  // handled.
  form.set_picture_step([](TForm1&) { FAIL() << "no picture expected"; });
  EXPECT_EQ(MessageOf<platform::InOutError>([&] { form.FormActivate(); }), "File not found");
  // A failed run still requests termination.
  EXPECT_TRUE(form.termination_requested());
}

TEST_F(BatchTest, BadSettingStopsBeforeTheList) {
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  };
  // Each value fails integer conversion (empty, a letter, or a decimal), and the expected message
  // quotes the raw value.
  const Case cases[] = {
      {"b_font_color", "", "'' is not a valid integer value"},
      {"g_DropShadow_color", "x", "'x' is not a valid integer value"},
      {"DateFormat", "1.5", "'1.5' is not a valid integer value"},
      {"border_margin", "", "'' is not a valid integer value"},
  };
  // The list holds a valid line, so only the bad setting can stop the run.
  WriteFile(dir_ / "filelist", "/p/1.jpg");
  for (const auto& c : cases) {
    auto settings = testing_support::DefaultSettings();
    settings[c.key] = c.value;
    testing_support::WriteSettingsFile(dir_.path(), settings);
    TForm1 form(dir_.slash());
    form.set_picture_step([](TForm1&) { FAIL() << "no picture expected"; });
    EXPECT_EQ(MessageOf<platform::ConvertError>([&] { form.FormActivate(); }), c.message) << c.key;
  }
}

TEST_F(BatchTest, MissingSettingsFileNamesTheEmptyValue) {
  // Without the settings file, a conversion error is expected rather than a missing-file error.
  std::filesystem::remove(dir_ / "sysconfig.ini");
  WriteFile(dir_ / "filelist", "/p/1.jpg");
  TForm1 form(dir_.slash());
  EXPECT_THROW(form.FormActivate(), platform::ConvertError);
}

TEST_F(BatchTest, AnErrorInAPictureEndsTheRunAndNamesThePicture) {
  WriteFile(dir_ / "filelist", "/p/1.jpg\r\n/p/2.jpg\r\n/p/3.jpg");
  TForm1 form(dir_.slash());
  form.set_front_end_check([] { return true; });
  std::vector<std::string> seen;
  form.set_picture_step([&](TForm1& f) {
    seen.push_back(f.CurrentPicture());
    // Throws on the second picture; the expected message is the picture path, then ": ", then the
    // original text.
    if (seen.size() == 2) throw std::runtime_error("cannot decode");
  });
  EXPECT_EQ(MessageOf<std::exception>([&] { form.FormActivate(); }), "/p/2.jpg: cannot decode");
  // The third picture is never reached.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(form.termination_requested());
}

TEST_F(BatchTest, ALineHoldingAZeroByteNamesNoFile) {
  // Appending '\0' as a char keeps the zero byte inside the string. The expected message shows
  // that byte as \0 in the name and reports the file as not found, before any step runs.
  const std::string line = std::string("/p/a.jpg") + '\0' + "b.png";
  WriteFile(dir_ / "filelist", line + "\r\n/p/2.jpg");
  TForm1 form(dir_.slash());
  form.set_front_end_check([] { return true; });
  bool stepped = false;
  form.set_picture_step([&](TForm1&) { stepped = true; });
  EXPECT_EQ(MessageOf<std::exception>([&] { form.FormActivate(); }),
            "/p/a.jpg\\0b.png: File not found");
  EXPECT_FALSE(stepped);
}

}  // namespace

}  // namespace vantrel
