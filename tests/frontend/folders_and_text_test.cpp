// The main window's actions that leave it: the user-text dialog behind the
// "My Text" icon, the output folder choice, and the folder and web page that
// the desktop opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>

#include "frontend/my_text.h"
#include "support/background_program.h"
#include "support/user_text_settings.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using quorvel::TForm1;
using quorvel_test::ReadFile;
using quorvel_test::TempDir;
using quorvel_test::WindowTest;
using quorvel_test::WriteFile;

class FoldersAndText : public WindowTest {
 protected:
  // Builds the window itself from options naming the test's app folder with RegisterWindow off,
  // and shares the fixture's dialogs_, so each folder request the window makes and each answer it
  // gets goes through the recorded dialogs.
  TForm1& StartWithFolders() {
    form_ = std::make_unique<TForm1>(
        quorvel::StartOptions{.AppDir = app_dir(), .RegisterWindow = false}, dialogs_);
    // FormActivate runs before the test touches anything, so the window is in its activated state
    // when the folder choice is clicked.
    form_->FormActivate();
    return *form_;
  }
};

// A pixmap's cache key changes whenever the label gets a new picture, so comparing keys before and
// after an action shows a redraw without comparing pixels.
qint64 PreviewPictureKey(const TForm1& form) {
  return form.bg->pixmap().cacheKey();
}

// The preview sets its text from the user's text when it draws it; until the
// preview drawing is part of the build, only the redraw itself can be seen.
bool PreviewDrawsUserText(TForm1& form) {
  // The user's text is put back afterwards, so the probe leaves the form as it found it.
  const std::string kept = form.MyTXT;
  form.MyTXT = "probe";
  form.preview_sample();
  // True only when preview_sample copied MyTXT into OverlayText; the tests check the overlay only
  // in that case.
  const bool draws = form.OverlayText == "probe";
  form.MyTXT = kept;
  return draws;
}

TEST_F(FoldersAndText, MyTextIconDisablesTheWindowAndShowsTheDialogBesideIt) {
  TForm1& form = Start();
  form.MyTXT = "Saved before";
  form.show();

  QTest::mouseClick(form.custom_icon, Qt::LeftButton);

  quorvel::Tcustom_text_form& dialog = *form.custom_text_form;
  EXPECT_FALSE(form.isEnabled());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.isEnabled()) << "a child of the disabled window would be disabled too";
  EXPECT_EQ(dialog.parentWidget(), nullptr);
  EXPECT_TRUE(dialog.isWindow());
  ASSERT_NE(dialog.windowHandle(), nullptr);
  // The transient parent is the main window's own handle, so the window system keeps the dialog
  // above that window.
  EXPECT_EQ(dialog.windowHandle()->transientParent(), form.windowHandle())
      << "kept above the main window, not above a hidden helper window";
  EXPECT_FALSE(dialog.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(dialog.windowFlags() & Qt::CustomizeWindowHint) << "the window system's buttons";
  EXPECT_EQ(dialog.custom_textbox->text().toStdString(), "Saved before");
  std::vector<std::string> opened;
  // Targets are recorded instead of handed to the desktop, so a click that got through would show
  // up in opened.
  form.desktop_opener = [&](const std::string& target) { opened.push_back(target); };
  // Each of these controls normally opens something, offers a dialog or shows the month tab; while
  // the window is disabled, clicks on them must reach none of these.
  QWidget* const greyed_controls[] = {form.img_help,         form.Label_Font,  form.ColorPanel,
                                      form.img_open_picture, form.disk_output, form.month_tab_grey};
  for (QWidget* greyed : greyed_controls) QTest::mouseClick(greyed, Qt::LeftButton);
  EXPECT_TRUE(opened.empty() && dialogs_.colors_offered.empty() && dialogs_.opens_offered.empty() &&
              dialogs_.folder_requests.empty() && form.month_tab->isHidden());

  // Closing the dialog by any means must enable the main window again.
  dialog.close();
  EXPECT_TRUE(form.isEnabled());
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FoldersAndText, SavingTheDialogSetsTheTextWritesItAloneAndRedraws) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Typed text is trimmed of spaces and tabs before it is stored, so "  Hello  " becomes "Hello"
  // and whitespace alone becomes "".
  const Case cases[] = {{"  Hello  ", "Hello"}, {"", ""}, {" \t ", ""}};
  TForm1& form = Start();
  form.show();
  // Probed once, before the loop, because the probe itself redraws the preview.
  const bool preview_draws_text = PreviewDrawsUserText(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    // Each case starts from "Old", a fresh preview and a freshly saved settings file, so before
    // and picture_before belong to this case alone.
    form.MyTXT = "Old";
    form.preview_sample();
    form.rec_ini();
    const std::string before = ReadFile(ini());
    const qint64 picture_before = PreviewPictureKey(form);

    QTest::mouseClick(form.custom_icon, Qt::LeftButton);
    form.custom_text_form->custom_textbox->setText(QString::fromUtf8(c.typed));
    QTest::mouseClick(form.custom_text_form->save, Qt::LeftButton);

    EXPECT_EQ(form.MyTXT, c.stored);
    // The save adds only its own line to the file as it was; for "  Hello  " the file gains
    // exactly "MyTXT=Hello\r\n".
    EXPECT_EQ(ReadFile(ini()), before + "MyTXT=" + c.stored + "\r\n");
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.custom_text_form->isVisible());
    EXPECT_NE(PreviewPictureKey(form), picture_before) << "preview not redrawn";
    if (preview_draws_text) {
      // With no user text the overlay falls back to a date, which is recognised here only by
      // containing a digit.
      if (*c.stored)
        EXPECT_EQ(form.OverlayText, c.stored);
      else
        EXPECT_NE(form.OverlayText.find_first_of("0123456789"), std::string::npos)
            << "not a date: " << form.OverlayText;
    }
    // The file is removed so the next case's rec_ini starts from nothing.
    fs::remove(ini());
  }
}

// The file that the generator's end-to-end test is given.
TEST_F(FoldersAndText, DialogSaveTurnsTheSharedBeforeFileIntoTheAfterFile) {
  TForm1 form(quorvel::StartOptions{.AppDir = app_dir(), .RegisterWindow = false}, dialogs_);
  const std::string output = app_dir() + "output/";
  WriteFile(ini(), testing_support::SettingsBeforeUserText(output));

  form.custom_iconClick();
  form.custom_text_form->custom_textbox->setText(QStringLiteral("  Holiday 2024 "));
  // Return in the text box saves the same way the Save button does, so the whole file must equal
  // the shared after-file with the trimmed text.
  QTest::keyClick(form.custom_text_form->custom_textbox, Qt::Key_Return);

  EXPECT_EQ(ReadFile(ini()), testing_support::SettingsAfterUserText(output, "Holiday 2024"));
}

TEST_F(FoldersAndText, OutputFolderChoiceSetsShowsAndSavesTheFolder) {
  struct Case {
    const char* what;
    std::optional<std::string> answer;
    std::string expected;  // "" keeps the folder as it was
  };
  // The chosen folder always ends in one slash and runs of slashes collapse, so "/srv//photos"
  // becomes "/srv/photos/" and "/" stays "/"; a cancelled dialog keeps the old folder.
  const Case cases[] = {
      {"plain folder", "/srv/photos out", "/srv/photos out/"},
      {"trailing slash", "/srv/photos/", "/srv/photos/"},
      {"doubled slashes", "/srv//photos", "/srv/photos/"},
      {"root", "/", "/"},
      {"cancel", std::nullopt, ""},
  };
  TForm1& form = StartWithFolders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case resets the folder, the recorded requests, the one queued answer and the label, and
    // removes the settings file, so a matching Value proves the file was written again in every
    // case, cancel included.
    form.OutputPath = "/old place/";
    dialogs_.folder_requests.clear();
    dialogs_.folder_answers = {c.answer};
    form.label_path_output->setText("stale");
    fs::remove(ini());

    form.disk_outputClick();

    const std::string expected = c.expected.empty() ? "/old place/" : c.expected;
    ASSERT_EQ(dialogs_.folder_requests.size(), 1u);
    EXPECT_EQ(dialogs_.folder_requests[0].title, "Select Output Path:");
    // The dialog opens at the current folder.
    EXPECT_EQ(dialogs_.folder_requests[0].initial, "/old place/");
    EXPECT_EQ(form.OutputPath, expected);
    EXPECT_EQ(form.label_path_output->text().toStdString(), "Output path: " + expected);
    EXPECT_EQ(Value("Output Path"), expected) << "settings file not rewritten";
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Stands in for xdg-open first on PATH: writes its arguments, one a line,
// to a file, whole once it is there.
class StandInOpener {
 public:
  StandInOpener() {
    const fs::path script = folder_.path() / "xdg-open";
    // The script writes to a .part file and renames it, so the record appears only once it is
    // complete and Take never reads half of it.
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record_.string() +
                          ".part\"\nmv \"" + record_.string() + ".part\" \"" + record_.string() +
                          "\"\n");
    // Without the execute bits the desktop opener could not run the script.
    chmod(script.c_str(), 0755);
  }

  // The arguments of the one call since the last Take(); empty when none came in time.
  std::vector<std::string> Take() {
    testing_support::WaitUntil([&] { return fs::exists(record_); });
    std::vector<std::string> arguments;
    std::istringstream lines(ReadFile(record_));
    // printf wrote one argument per line, so each line read back is one argument.
    for (std::string line; std::getline(lines, line);) arguments.push_back(line);
    // Removing the record makes the next Take wait for a new call instead of reading this one
    // again.
    fs::remove(record_);
    return arguments;
  }

 private:
  TempDir folder_;
  fs::path record_ = folder_.path() / "arguments";
  const char* const old_path_ = std::getenv("PATH");
  testing_support::ScopedEnv path_{"PATH",
                                   folder_.path().string() + ":" + (old_path_ ? old_path_ : "")};
};

TEST_F(FoldersAndText, OpenActionsHandTheDesktopOneArgumentEach) {
  TForm1& form = Start();
  form.show();
  StandInOpener opener;
  // The path holds spaces, a semicolon, quotes and $(id); if a shell parsed it, the touch would
  // create the pwned file that the end of the test looks for.
  const std::string hostile = app_dir() + "a b; touch \"" + app_dir() + "pwned\" $(id)/";
  struct Case {
    const char* what;
    QWidget* clicked;
    std::function<void()> before;
    std::string expected;
  };
  const Case cases[] = {
      {"output folder", form.label_path_output, [] {}, app_dir() + "output/"},
      {"output folder with shell characters", form.label_path_output,
       [&] { form.OutputPath = hostile; }, hostile},
      {"fonts folder", form.Label_Font, [] {}, form.WinFontsDir},
      {"help page", form.img_help, [] {}, "https://www.quorvel.example/software/?i=Quorvel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second case changes OutputPath and leaves it changed; the cases after it do not use the
    // output folder.
    c.before();
    QTest::mouseClick(c.clicked, Qt::LeftButton);
    // Each click must hand the opener exactly one argument, the whole target.
    EXPECT_EQ(opener.Take(), std::vector<std::string>{c.expected});
  }
  EXPECT_FALSE(fs::exists(app_dir() + "pwned"));
  // Ties the expected help page to the form's own site address plus the page's path.
  EXPECT_EQ(form.HelpSiteAddress + "software/?i=Quorvel", cases[3].expected);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(FoldersAndText, AnOpenerThatCannotStartIsToldInTheStatusLine) {
  TForm1& form = Start();
  form.show();
  const TempDir no_programs;
  // With PATH naming an empty folder, xdg-open cannot be found, so the failure must show in the
  // status line with the target and the system's error text.
  const testing_support::ScopedEnv path("PATH", no_programs.path().string());
  QTest::mouseClick(form.label_path_output, Qt::LeftButton);
  EXPECT_EQ(form.label_process->text().toStdString(),
            "Cannot open " + app_dir() + "output/: xdg-open: No such file or directory");
}

}  // namespace
