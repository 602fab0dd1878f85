// The keys of enciphered files: one derivation per file while its connections last, never
// another password's key, and new files in the engine's current format.
#include "runtime/store/cipher_keys.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/store/test_files.h"

namespace qx::testing {
namespace {

using store::KeepDerivedKeys;
using store::KeyDerivations;
using store::KeysHeld;

// Builds a Standrd declaration with the encrypt attribute set, enciphered under `owner`, which
// defaults to "xk" when the caller gives none.
std::unique_ptr<FileDecl> Enciphered(const std::string& name, const std::string& owner = "xk") {
  FileAttributes attrs = CreateThread();
  attrs.encrypt = true;
  return MakeStandrd(name, StandrdKeys(), owner, attrs);
}

TEST(CipherKeysTest, OneDerivationPerFileWhileAnyOfItsConnectionsIsOpen) {
  TempDir dir;
  auto f = Enciphered(dir / "ENCRYPT");
  // KeyDerivations is a running count, so each check compares against a snapshot taken just before
  // the step being measured.
  uint64_t before = KeyDerivations();
  CREATE(*f);
  ASSERT_EQ(RtErrorCode(), 0);
  EXPECT_EQ(KeyDerivations() - before, 1u);
  EXPECT_EQ(KeysHeld(), 0u) << "the key is dropped with CREATE's connection";

  before = KeyDerivations();
  OPEN(*f, 0x42);
  ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  AddStandrd(*f, 1, "A");
  // Each thread is joined before the next starts, so the three open, read and close one at a time
  // while the main thread's connection stays open.
  for (int t = 0; t < 3; ++t) {
    std::thread([&] {
      OPEN(*f, 0x42);
      EXPECT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
      SETfile(*f);
      NEXT(*f);
      EXPECT_EQ(f->Record<StandrdRecord>().NAME.clipped(), "A");
      CLOSE(*f);
    }).join();
  }
  // ReadStoredLayout and BUILDfile also reach the file, yet the count from OPEN onward must stay
  // at one, since the first connection still holds the key.
  StoredLayout stored;
  EXPECT_EQ(ReadStoredLayout(dir / "ENCRYPT", "xk", &stored), 0);
  BUILDfile(*f);
  EXPECT_EQ(RtErrorCode(), 0);
  EXPECT_EQ(KeyDerivations() - before, 1u) << "later connections reuse the key";
  EXPECT_EQ(KeysHeld(), 1u);
  CLOSE(*f);
  EXPECT_EQ(KeysHeld(), 0u) << "wiped with the last connection";

  // With every connection closed, the next OPEN has to derive the key again.
  before = KeyDerivations();
  OPEN(*f, 0x40);
  EXPECT_EQ(RtErrorCode(), 0);
  CLOSE(*f);
  EXPECT_EQ(KeyDerivations() - before, 1u);
}

TEST(CipherKeysTest, WhileKeysAreKeptEachFileIsDerivedOnce) {
  TempDir dir;
  auto f = Enciphered(dir / "ENCRYPT");
  const uint64_t before = KeyDerivations();
  {
    // Within this scope the key outlives each connection: CREATE derives it once and the three
    // OPEN/CLOSE cycles reuse it, until the scope ends and KeysHeld drops to zero.
    KeepDerivedKeys keep;
    CREATE(*f);
    for (int i = 0; i < 3; ++i) {
      OPEN(*f, 0x42);
      EXPECT_EQ(RtErrorCode(), 0);
      CLOSE(*f);
    }
    EXPECT_EQ(KeysHeld(), 1u);
  }
  EXPECT_EQ(KeyDerivations() - before, 1u);
  EXPECT_EQ(KeysHeld(), 0u);
}

TEST(CipherKeysTest, AnotherPasswordNeverGetsTheKeyOfTheFirst) {
  TempDir dir;
  auto right = Enciphered(dir / "ENCRYPT");
  auto wrong = Enciphered(dir / "ENCRYPT", "xy");
  CREATE(*right);
  OPEN(*right, 0x42);
  AddStandrd(*right, 1, "A");
  // The same path under "xy" is refused with kAccessDenied while the right connection stays open
  // and still reads.
  OPEN(*wrong, 0x42);
  EXPECT_EQ(RtErrorCode(), kAccessDenied);
  SETfile(*right);
  NEXT(*right);
  EXPECT_EQ(RtErrorCode(), 0);
  CLOSE(*right);
  EXPECT_EQ(KeysHeld(), 0u);
}

TEST(CipherKeysTest, NewFilesHaveTheCurrentFormatAndASaltOfTheirOwn) {
  TempDir dir;
  auto a = Enciphered(dir / "A");
  auto b = Enciphered(dir / "B");
  for (auto* f : {a.get(), b.get()}) {
    CREATE(*f);
    OPEN(*f, 0x42);
    for (LONG i = 1; i <= 50; ++i) AddStandrd(*f, i, "Name");
    CLOSE(*f);
  }
  const std::string bytesA = FileBytes(dir / "A.TPS");
  const std::string bytesB = FileBytes(dir / "B.TPS");
  EXPECT_EQ(bytesA.size() % 4096, 0u) << "the current format's pages";
  // The first 16 bytes are taken as each file's salt, so two files made alike must still differ
  // there.
  EXPECT_NE(bytesA.substr(0, 16), bytesB.substr(0, 16)) << "each file its own salt";
}

}  // namespace
}  // namespace qx::testing
