/*
 * Tests named shared memory blocks: the key made from a block name, the life of the backing object
 * under /dev/shm while holders keep it, its removal after holders die, and the refusal of damaged
 * or linked files in the runtime folder. Blocks are opened through a short-lived SharedBlockLock,
 * and other holders are forked children that report through a pipe once their mark is written.
 * Each test sets up its own runtime folder. It also uses a name carrying the process id, because
 * object names are shared by all of the user's runs.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/runtime_dir.h"
#include "platform/shared_block.h"
#include "support/fake_frontend.h"
#include "support/temp_dir.h"

using platform::SharedBlock;
using platform::SharedBlockLock;
using testing_support::ScopedRuntimeDir;

namespace {

// Object names are per user, not per runtime folder: each test names its own.
std::string UniqueName(std::string_view what) {
  // The process id keeps two test runs apart, and `what` keeps the tests within one run apart.
  return "block-test-" + std::to_string(getpid()) + "-" + std::string(what);
}

std::unique_ptr<SharedBlock> OpenBlock(const std::string& name) {
  // The lock object is destroyed when this returns; the block is the caller's to keep or reset.
  const SharedBlockLock lock(name);
  return std::make_unique<SharedBlock>(lock);
}

bool AllZero(SharedBlock& block) {
  // A new object reads as all zero bytes, which is how tests tell a fresh object from one still
  // carrying earlier writes.
  return std::ranges::all_of(block.bytes(), [](std::byte b) { return b == std::byte{0}; });
}

std::filesystem::path ObjectFile(const std::string& object_name) {
  // Object names start with '/', which substr(1) drops: an object named "/1000-k" is the file
  // /dev/shm/1000-k, which tests can stat, check for or fill with a directory.
  return std::filesystem::path("/dev/shm") / object_name.substr(1);
}

std::filesystem::path HoldersFile(const std::string& name) {
  // This is the holders record in the runtime folder, which the damaged-file test overwrites.
  return platform::UserRuntimeDir() / ("block-" + platform::SharedBlockKey(name) + ".holders");
}

// True when a byte arrives on `fd` within `milliseconds`.
bool ByteArrives(int fd, int milliseconds) {
  pollfd watched{fd, POLLIN, 0};
  char byte = 0;
  // poll gives 1 only when the pipe is readable, and the read must then take a byte. A timeout
  // gives 0, and a writer that closed gives a read of 0, so both are false.
  return poll(&watched, 1, milliseconds) == 1 && read(fd, &byte, 1) == 1;
}

// A child process that holds the block `name` with its first byte set to
// `mark`, until it is killed.
pid_t StartHolder(const std::string& name, std::byte mark) {
  // The pipe lets the parent wait until the child has opened the block and set its mark, so a test
  // never runs ahead of the child's setup.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    auto block = OpenBlock(name);
    block->bytes()[0] = mark;
    const char byte = 1;
    // _exit closes the child's end, so the parent sees end of file instead of waiting the full 5
    // seconds.
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    // The child never releases the block through its own code; only SIGKILL from KillAndReap ends
    // it.
    for (;;) pause();
  }
  // With its write end closed, the parent gets end of file at once if the child dies before
  // writing.
  close(ready[1]);
  EXPECT_TRUE(ByteArrives(ready[0], 5000));
  close(ready[0]);
  // If fork fails, -1 comes back after the wait fails, which the callers' ASSERT_GT catches.
  return child;
}

void KillAndReap(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child leaves no zombie, so the death is complete before the test goes on.
  waitpid(child, &status, 0);
}

}  // namespace

// Every key must be free of '/', no longer than kMaxBlockKeyLength and unlike every other key.
// This holds even for names that differ only in '%' or '_' sequences, in where a '/' falls, or
// only after 400 characters.
TEST(SharedBlockKey, NamesStayApartAndFitTheSystem) {
  const std::string long_a(400, 'a');
  const std::string long_b = long_a + "b";
  const std::string names[] = {
      "workappQuorvel",  "a/b", "a%2Fb", "a%b", long_a, long_b, "/x/ab/c/Quorvel",
      "/x/a/bc/Quorvel", "a_b", "a%5Fb"};
  std::vector<std::string> keys;
  for (const std::string& name : names) keys.push_back(platform::SharedBlockKey(name));
  EXPECT_EQ(keys[0], "workappQuorvel");
  // A '/' becomes '_' here, while the plain name in keys[0] is kept as it is.
  EXPECT_EQ(keys[6], "_x_ab_c_Quorvel");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].find('/'), std::string::npos) << keys[i];
    EXPECT_LE(keys[i].size(), platform::kMaxBlockKeyLength) << keys[i];
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]);
  }
}

TEST(SharedBlock, LivesWhileHeldAndStartsFromZeroAfterwards) {
  ScopedRuntimeDir runtime;
  const std::string name = UniqueName("life");
  std::string object_name;
  {
    auto first = OpenBlock(name);
    // The first opener creates the object, so existed() is false.
    EXPECT_FALSE(first->existed());
    EXPECT_TRUE(AllZero(*first));
    first->bytes()[3] = std::byte{0x5A};
    object_name = first->object_name();

    struct stat info {};
    // The object is 8 bytes long, mode 0600 and owned by the running user.
    ASSERT_EQ(stat(ObjectFile(object_name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 8);
    EXPECT_EQ(info.st_uid, getuid());

    auto second = OpenBlock(name);
    EXPECT_TRUE(second->existed());
    EXPECT_EQ(second->bytes()[3], std::byte{0x5A});
    second->bytes()[7] = std::byte{0x11};
    // Both holders map the same bytes, so a write through one is read through the other.
    EXPECT_EQ(first->bytes()[7], std::byte{0x11});
    first.reset();
    // The temporary block from OpenBlock is released at the end of this statement, leaving
    // `second` as the only holder.
    EXPECT_TRUE(OpenBlock(name)->existed()) << "the second holder keeps it";
  }
  // Leaving the scope released both holders, and the object file must be gone.
  EXPECT_FALSE(std::filesystem::exists(ObjectFile(object_name))) << "the last holder removes it";
  auto again = OpenBlock(name);
  EXPECT_FALSE(again->existed());
  EXPECT_TRUE(AllZero(*again));
}

// A holder killed without running any cleanup must not leave a block that the next opener finds as
// existing.
TEST(SharedBlock, HolderKilledLeavesNoBlockBehind) {
  ScopedRuntimeDir runtime;
  const std::string name = UniqueName("killed");
  const pid_t holder = StartHolder(name, std::byte{0x77});
  ASSERT_GT(holder, 0);
  {
    // This block is released at the end of the scope, before the kill, so the killed child is the
    // last holder.
    auto block = OpenBlock(name);
    EXPECT_TRUE(block->existed());
    EXPECT_EQ(block->bytes()[0], std::byte{0x77});
  }
  KillAndReap(holder);
  auto block = OpenBlock(name);
  EXPECT_FALSE(block->existed());
  EXPECT_TRUE(AllZero(*block));
}

TEST(SharedBlock, ObjectOfAKilledHolderGoesWithTheNextSweep) {
  ScopedRuntimeDir runtime;
  const std::string name = UniqueName("abandoned");
  const pid_t holder = StartHolder(name, std::byte{0x01});
  ASSERT_GT(holder, 0);
  const std::string object_name = OpenBlock(name)->object_name();
  KillAndReap(holder);
  // Killing the holder leaves the object file in place until something removes it.
  ASSERT_TRUE(std::filesystem::exists(ObjectFile(object_name)));
  platform::RemoveAbandonedSharedBlocks();
  EXPECT_FALSE(std::filesystem::exists(ObjectFile(object_name)));

  // A killed program's hold can drop a moment after it was reaped: the sweep
  // at a test's end waits for that rather than leave the object behind.
  const pid_t again = StartHolder(name, std::byte{0x02});
  // The `late` child takes its own shared flock on the object, kills `again` and keeps the lock
  // 200 ms longer. The object therefore still has a hold after `again` is reaped.
  const pid_t late = fork();
  if (late == 0) {
    const int object = shm_open(object_name.c_str(), O_RDONLY, 0);
    if (object < 0 || flock(object, LOCK_SH) != 0) _exit(1);
    kill(again, SIGKILL);
    usleep(200'000);
    _exit(0);
  }
  // The parent reaps `again`, which `late` killed, before sweeping.
  waitpid(again, nullptr, 0);
  // The sweep must wait out the remaining hold of `late` rather than skip the object.
  testing_support::RemoveBlocksOfKilledPrograms();
  EXPECT_FALSE(std::filesystem::exists(ObjectFile(object_name)));
  waitpid(late, nullptr, 0);
}

// A killed holder can let go of its object a while after it was reaped: the
// next creator waits for that, rather than take it for a live copy of another
// runtime folder, and leaves none of the dead holder's objects behind.
TEST(SharedBlock, HoldOfAHolderStillDyingIsWaitedFor) {
  ScopedRuntimeDir runtime;
  // The test runs once with the base name free and once with a directory taking it, which pushes
  // the block onto a suffixed name.
  for (const bool base_name_taken : {false, true}) {
    const std::string name = UniqueName(base_name_taken ? "dying, name taken" : "dying");
    // The base name is '/', the uid, '-' and the key, e.g. "/1000-k" for uid 1000.
    const std::string base = "/" + std::to_string(getuid()) + "-" + platform::SharedBlockKey(name);
    // When base_name_taken is false, the condition holds without creating anything.
    ASSERT_TRUE(!base_name_taken || std::filesystem::create_directory(ObjectFile(base)));
    const pid_t holder = StartHolder(name, std::byte{0x33});
    const std::string dead_object = OpenBlock(name)->object_name();
    // The parent keeps a shared flock of its own on the holder's object, so a hold remains after
    // the holder is reaped.
    const int late_hold = shm_open(dead_object.c_str(), O_RDONLY | O_CLOEXEC, 0);
    ASSERT_EQ(flock(late_hold, LOCK_SH), 0);
    KillAndReap(holder);
    // The hold is dropped after 100 ms, and jthread joins at the end of each loop pass.
    std::jthread drop([late_hold] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      close(late_hold);
    });
    // Opening must wait for the hold to go and then create afresh, not take the dead object as
    // live.
    EXPECT_FALSE(OpenBlock(name)->existed()) << base_name_taken;
    // Under a suffixed name, the dead holder's object must have been removed, not left behind.
    EXPECT_FALSE(base_name_taken && std::filesystem::exists(ObjectFile(dead_object)))
        << "left behind";
    // When no directory was created, remove finds nothing and returns false.
    std::filesystem::remove(ObjectFile(base));
  }
}

TEST(SharedBlock, NameTakenByAnObjectNotOursUsesAnotherName) {
  ScopedRuntimeDir runtime;
  const std::string name = UniqueName("taken");
  const std::string base = "/" + std::to_string(getuid()) + "-" + platform::SharedBlockKey(name);
  // Neither openable as a block nor removable by unlink: stands in for a stranger's object.
  ASSERT_TRUE(std::filesystem::create_directory(ObjectFile(base)));
  {
    auto first = OpenBlock(name);
    EXPECT_FALSE(first->existed());
    // rfind(…, 0) == 0 is a prefix test: the name must be the base followed by '-' and a suffix.
    EXPECT_EQ(first->object_name().rfind(base + "-", 0), 0u) << first->object_name();
    first->bytes()[1] = std::byte{9};
    auto second = OpenBlock(name);
    EXPECT_TRUE(second->existed());
    EXPECT_EQ(second->bytes()[1], std::byte{9});
  }
  EXPECT_TRUE(std::filesystem::is_directory(ObjectFile(base))) << "never removed by us";
  std::filesystem::remove(ObjectFile(base));
}

// Each holders-file content must make opening throw SystemError, while `holder` keeps the block
// alive so that the file is read.
TEST(SharedBlock, DamagedHoldersFileIsRefusedWithAnError) {
  ScopedRuntimeDir runtime;
  const std::string name = UniqueName("damaged");
  const std::string prefix = "/" + std::to_string(getuid()) + "-" + platform::SharedBlockKey(name);
  const std::string contents[] = {
      "",
      "garbage",
      "/etc/passwd",
      prefix + "x",
      prefix + "-zzzzzzzz",
      prefix + "/../x",
      std::string(300, '/'),
  };
  auto holder = OpenBlock(name);
  for (const std::string& content : contents) {
    testing_support::WriteFile(HoldersFile(name), content);
    EXPECT_THROW(OpenBlock(name), platform::SystemError) << content;
  }
}

TEST(SharedBlock, LinksInPlaceOfItsFilesAreRefused) {
  ScopedRuntimeDir runtime;
  testing_support::TempDir elsewhere;
  const std::string name = UniqueName("link");
  const auto lock_file =
      platform::UserRuntimeDir() / ("block-" + platform::SharedBlockKey(name) + ".lock");
  // The lock file's path is a symlink to a file that does not exist.
  std::filesystem::create_symlink(elsewhere / "target", lock_file);
  EXPECT_THROW(SharedBlockLock{name}, platform::SystemError);
  // Constructing the lock must throw without creating the link's target.
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "target"));
}
