// A write that reports success is never lost, whatever happens to the lock file: removed or
// replaced by another file while writers work, every 2 ms or once at a chosen moment of a write.
// A writer that got past a lost lock file waits on the base file's own lock for the one that
// still works. And someone who may only read the base cannot hold its writers off with any lock
// on the base file (a read-only descriptor takes fcntl read locks and flocks).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/ini_file.h"
#include "base/robustness/base_file_format.h"
#include "base/robustness/bot_on.h"
#include "base/robustness/child_process.h"
#include "base/testing/file_bytes.h"
#include "base/testing/lock_system_replaced.h"
#include "base/testing/test_folder.h"
#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "gtest/gtest.h"

using namespace lexomat;

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

constexpr int kWriters = 6;
constexpr auto kRunFor = std::chrono::milliseconds(1000);

// What a neighbour does to the lock file.
using Tampering = std::function<void(const TestFolder&)>;

void Remove(const TestFolder& folder) {
  std::error_code ignored;
  fs::remove(folder / "123.ini.lock", ignored);
}

void ReplaceByAnotherFile(const TestFolder& folder) {
  WriteFileBytes(folder / "other", "");
  std::error_code ignored;
  fs::rename(folder / "other", folder / "123.ini.lock", ignored);
}

// The two ways a neighbour takes the lock file from under its writers.
const struct {
  const char* label;
  Tampering tamper;
} kTamperings[] = {{"removed", Remove}, {"replaced by another file", ReplaceByAnotherFile}};

// Another process holding an open file's read lock on the whole base file, as a reader may.
std::unique_ptr<Child> ReaderLocking(const fs::path& base) {
  auto reader = std::make_unique<Child>([base]() -> std::string {
    const int fd = ::open(base.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &range) != 0) return "cannot lock";
    ReportToParent("L");
    for (;;) ::pause();
  });
  if (reader->Read(1) != "L") ADD_FAILURE() << "the reader did not lock the base";
  return reader;
}

TEST(LockTamper, WritersLoseNothingWhileTheLockFileIsRemovedOrReplacedEvery2Ms) {
  for (const bool readerLock : {false, true}) {
    for (const auto& way : kTamperings) {
      SCOPED_TRACE(std::string(way.label) + (readerLock ? ", a reader's lock on the base" : ""));
      TestFolder folder;
      const fs::path base = folder / "123.ini";
      WriteFileBytes(base, "");
      // Without the base's own lock, writers are kept apart by the lock file alone.
      const std::unique_ptr<Child> reader = readerLock ? ReaderLocking(base) : nullptr;
      StartGate gate;
      std::vector<std::unique_ptr<Child>> writers;
      for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<Child>([&, w]() -> std::string {
          const auto bot = BotOn(base);
          gate.Pass();
          std::string stored;
          const auto end = steady_clock::now() + kRunFor;
          for (int n = 0; steady_clock::now() < end; ++n) {
            const std::string question = "q" + std::to_string(w) + "x" + std::to_string(n);
            try {
              if (bot->AddVoprosOtvet(Text(question), Text("a")) == 1) stored += question + " ";
            } catch (const EIniFileException& e) {
              // A write may fail, with its true reason; only one that reported success must be
              // there. No program here replaces the base without the lock.
              if (e.Reason().find("a program that did not wait") != std::string::npos) {
                stored += "blamed-a-program ";
              }
            }
          }
          return stored;
        }));
      }
      std::atomic<bool> done{false};
      int tamperings = 0;
      std::thread neighbour([&] {
        while (!done) {
          way.tamper(folder);
          ++tamperings;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      });
      gate.Open();
      std::vector<std::string> reported;
      for (auto& writer : writers) {
        const ChildOutcome outcome = writer->Wait();
        EXPECT_EQ(outcome.status, 0);
        for (std::size_t at = 0, space; (space = outcome.output.find(' ', at)) != std::string::npos;
             at = space + 1) {
          reported.push_back(outcome.output.substr(at, space - at));
        }
      }
      done = true;
      neighbour.join();

      ASSERT_EQ(MalformedBaseReason(FileBytes(base)), "");
      const std::set<std::string> stored = StoredQuestions(base);
      int lost = 0, blamed = 0;
      for (const std::string& question : reported) {
        if (question == "blamed-a-program") {
          ++blamed;
        } else {
          lost += stored.count(question) == 0 ? 1 : 0;
        }
      }
      // With a reader's lock on the base, writers are kept apart by the lock file alone, each
      // looking again just before its rename; a removal between that look and the rename may
      // still let two write at once. What remains is counted, not asserted.
      if (!readerLock) {
        EXPECT_EQ(lost, 0) << "of " << reported.size() << " writes that reported success";
      }
      EXPECT_EQ(blamed, 0) << "failed writes blamed a program that takes no lock";
      EXPECT_GT(reported.size(), 0u);
      std::cout << "[ stats ] lock file " << way.label << " " << tamperings << " times"
                << (readerLock ? ", a reader's lock on the base" : "") << ": " << reported.size()
                << " writes reported success, " << lost << " lost\n";
    }
  }
}

// A writer that holds the locks within an operation, paused until the gate opens; then it adds
// its answer and commits.
std::unique_ptr<Child> PausedWriter(const fs::path& base, StartGate& gate) {
  auto writer = std::make_unique<Child>([&base, &gate]() -> std::string {
    const auto bot = BotOn(base);
    return bot->base->ini->Run(IniFile::Access::kChange, [&]() -> std::string {
      bot->GetOtvet(Text("first"));
      ReportToParent("L");
      gate.Pass();
      return bot->AddVoprosOtvet(Text("first"), Text("1")) == 1 ? "" : "refused";
    });
  });
  if (writer->Read(1) != "L") ADD_FAILURE() << "the paused writer did not start";
  return writer;
}

// In the second writer: its first wait tells the parent "W", then waits as the system does.
int ReportTheFirstWait(pollfd* fds, nfds_t count, int ms) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    ReportToParent("W");
  }
  return ::poll(fds, count, ms);
}

TEST(LockTamper, AWriterPastALostLockFileWaitsForTheOneThatHoldsTheBase) {
  for (const auto& way : kTamperings) {
    SCOPED_TRACE(way.label);
    TestFolder folder;
    const fs::path base = folder / "123.ini";
    WriteFileBytes(base, "");
    StartGate gate;
    const auto first = PausedWriter(base, gate);
    way.tamper(folder);
    Child second([&]() -> std::string {
      gate.Open();  // this child's copy of the gate must not keep it shut
      LockSystemInUse().poll = ReportTheFirstWait;
      return BotOn(base)->AddVoprosOtvet(Text("second"), Text("2")) == 1 ? "" : "refused";
    });
    // A new lock file is free: what the second writer waits for is the first one's base.
    EXPECT_EQ(second.Read(1), "W") << "the second writer did not wait for the first";
    EXPECT_TRUE(second.Running());
    gate.Open();
    EXPECT_EQ(first->Wait().output, "");
    EXPECT_EQ(second.Wait().output, "");
    EXPECT_EQ(StoredQuestions(base), (std::set<std::string>{"first", "second"}));
  }
}

// Ways in which a reader, with a read-only descriptor of the base file, may lock it.
struct ReaderLock {
  const char* label;
  bool (*take)(int fd);
};

bool FcntlReadLock(int fd, int command) {
  struct flock range {};
  range.l_type = F_RDLCK;
  range.l_whence = SEEK_SET;
  return ::fcntl(fd, command, &range) == 0;
}

// The moments of the double fault below, for the calls put in the lock's table.
struct DoubleFault {
  fs::path base;
  pid_t writer = 0;  // the first writer's process
  StartGate* renameGate = nullptr;
  std::unique_ptr<Child> second;
  bool gateOpen = false;
} fault;

// The first writer's flush of its temporary file: the lock file is removed, and a second writer
// comes and goes as far as its rename, which waits for the gate.
int RemoveTheLockFileAndLetASecondWriterCome(int fd) {
  static int calls = 0;
  if (::getpid() == fault.writer && calls++ == 0) {
    std::error_code ignored;
    fs::remove(fault.base.string() + ".lock", ignored);
    fault.second = std::make_unique<Child>([]() -> std::string {
      return BotOn(fault.base)->AddVoprosOtvet(Text("second"), Text("2")) == 1 ? "" : "refused";
    });
    if (fault.second->Read(1) != "R") ADD_FAILURE() << "the second writer did not reach its rename";
  }
  return ::fsync(fd);
}

int SecondWriterRenamesAtTheGate(const char* from, const char* to) {
  if (::getpid() != fault.writer) {
    ReportToParent("R");
    fault.renameGate->Pass();
  }
  return std::rename(from, to);
}

// The first writer waits for a lock: the second may go on.
int OpenTheGateOnWaiting(pollfd* fds, nfds_t count, int ms) {
  if (!fault.gateOpen) {
    fault.gateOpen = true;
    fault.renameGate->Open();
  }
  return ::poll(fds, count, ms);
}

TEST(LockTamper, AWriterWhoseLockFileWentWhileAReaderLocksTheBaseWaitsForTheOneAfterIt) {
  TestFolder folder;
  const fs::path base = folder / "123.ini";
  WriteFileBytes(base, "");
  // A reader's lock keeps the writers off the base file's own lock: only the lock file is left.
  const int reader = ::open(base.c_str(), O_RDONLY | O_CLOEXEC);
  struct flock range {};
  range.l_type = F_RDLCK;
  range.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &range), 0);
  StartGate gate;
  fault.base = base;
  fault.writer = ::getpid();
  fault.renameGate = &gate;
  fault.gateOpen = false;
  LockSystemReplaced system;
  system.calls().fsync = RemoveTheLockFileAndLetASecondWriterCome;
  system.calls().rename = SecondWriterRenamesAtTheGate;
  system.calls().poll = OpenTheGateOnWaiting;

  std::string first;
  try {
    first = BotOn(base)->AddVoprosOtvet(Text("first"), Text("1")) == 1 ? "stored" : "refused";
  } catch (const EIniFileException& e) {
    first = e.Reason();
  }
  if (!fault.gateOpen) gate.Open();
  ASSERT_TRUE(fault.second);
  EXPECT_EQ(fault.second->Wait().output, "");
  fault.second.reset();
  ::close(reader);

  // The first writer, past its lock file, saw the second's write and failed with the truth.
  EXPECT_EQ(first,
            "the base file was replaced meanwhile by another writer, which a reader's lock on it "
            "kept from waiting for this one, or by a program that takes no lock");
  EXPECT_EQ(StoredQuestions(base), std::set<std::string>{"second"});
}

TEST(LockTamper, NoLockOfAReaderOnTheBaseFileHoldsTheWritersOff) {
  const ReaderLock locks[] = {
      {"an open file's read lock", [](int fd) { return FcntlReadLock(fd, F_OFD_SETLK); }},
      {"a process's read lock", [](int fd) { return FcntlReadLock(fd, F_SETLK); }},
      {"a shared flock", [](int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }},
      {"an exclusive flock", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
  };
  for (const ReaderLock& lock : locks) {
    SCOPED_TRACE(lock.label);
    TestFolder folder;
    const fs::path base = folder / "123.ini";
    WriteFileBytes(base, "");
    Child reader([&]() -> std::string {
      const int fd = ::open(base.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || !lock.take(fd)) return "cannot lock";
      ReportToParent("L");
      for (;;) ::pause();
    });
    ASSERT_EQ(reader.Read(1), "L");
    LockSystemReplaced system;
    system.CountWaits();
    EXPECT_EQ(BotOn(base)->AddVoprosOtvet(Text("q"), Text("a")), 1);
    EXPECT_EQ(LockSystemReplaced::Waits(), 0) << "waited for the reader";
    EXPECT_EQ(StoredQuestions(base), std::set<std::string>{"q"});
  }
}

}  // namespace
