// The killed writer; see killed_writer.h.
#include "tests/support/killed_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "runtime/store/store.h"

namespace qx::testing {
namespace {

// One record fills most of a page, so the engine's page cache (8 MiB) is outgrown after
// a few thousand changed records and it starts writing them to the file.
struct Big {
  LONG ID;
  STRING<3000> TEXT;
};
// 4000 records of about 3000 bytes make about 12 MB of changes, more than the 8 MiB cache.
constexpr int kRecords = 4000;

std::unique_ptr<FileDecl> BigFile(const std::string& path, const std::string& owner) {
  FileAttributes attributes;
  attributes.create = true;
  // An empty owner leaves the file unenciphered.
  attributes.encrypt = !owner.empty();
  KeyDef byId;
  byId.name = "BIG:ByID";
  byId.components = {"BIG:ID"};
  return std::make_unique<FileDecl>("Big", FileName(path), "BIG", owner, attributes,
                                    LayoutOf<Big>().Field("BIG:ID", &Big::ID).Field("BIG:TEXT", &Big::TEXT),
                                    std::vector<KeyDef>{byId});
}

}  // namespace

int ChangedRecords(const std::string& path, const std::string& owner) {
  auto file = BigFile(path, owner);
  OPEN(*file, 0x40);
  if (RtErrorCode() != 0) return -1;
  int changed = 0;
  SETfile(*file);
  // The comparison adds 0 or 1 per record; the loop ends when NEXT reports an error at the end of
  // the file.
  for (NEXT(*file); RtErrorCode() == 0; NEXT(*file)) changed += file->Record<Big>().TEXT.clipped() == "changed";
  CLOSE(*file);
  return changed;
}

// An absent or empty journal, or one whose first byte is zero, counts as not hot.
bool HotJournalBeside(const std::string& path) {
  std::ifstream in(path + "-journal", std::ios::binary);
  char first = 0;
  return in.get(first) && first != 0;
}

bool LeaveKilledWriter(const std::string& path, const std::string& owner) {
  auto decl = BigFile(path, owner);
  FileDecl& file = *decl;
  CREATE(file);
  OPEN(file, 0x42);
  LOGOUT(5, file);
  for (int i = 1; i <= kRecords; ++i) {
    file.Record<Big>().ID = i;
    file.Record<Big>().TEXT = "before " + std::to_string(i);
    ADD(file);
  }
  // The "before" records are committed and the file closed before the fork, so the child starts
  // from a whole file.
  COMMIT();
  CLOSE(file);
  if (RtErrorCode() != 0) return false;

  // The child writes one byte to the pipe once the journal is hot; the parent waits on the other
  // end.
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(ready[0]);
    OPEN(file, 0x42);
    LOGOUT(5, file);
    SETfile(file);
    // After each PUT the child looks for a hot journal; when it runs out of records first, it
    // exits without writing, and the parent's read then sees end of file.
    for (;;) {
      NEXT(file);
      if (RtErrorCode() != 0) ::_exit(1);
      file.Record<Big>().TEXT = "changed";
      PUT(file);
      if (HotJournalBeside(path)) break;
    }
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) ::_exit(1);
    for (;;) ::pause();  // killed here, inside the transaction
  }
  ::close(ready[1]);
  char done = 0;
  const bool reached = ::read(ready[0], &done, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Checked again after the kill: the journal must still be hot once the child is dead.
  return reached && HotJournalBeside(path);
}

}  // namespace qx::testing
