// Checks of converted data files; see converted_file.h.
#include "bench/support/converted_file.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/support/bench_support.h"
#include "demo/data_files.h"
#include "recfix/stored_decl.h"
#include "runtime/store/stored_layout.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"
#include "tools/demodata/old_layouts.h"

namespace qx::bench {

ConvertedFile CheckConvertedFile(const std::string& dir, const std::string& fileName, const std::string& owner,
                                 FileDecl& today, const char* what) {
  ConvertedFile got;
  const bool ran = RunInChild<ConvertedFile>(
      [&] {
        ConvertedFile c;
        // chdir in the child leaves the parent's directory unchanged.
        if (::chdir(dir.c_str()) != 0) return c;
        auto todays = DeclarationNamed(today, fileName);
        OPEN(*todays, 0x40);
        c.todayCode = RtErrorCode();
        // Closed only when it opened; todayCode is reported, not acted on here.
        if (c.todayCode == 0) CLOSE(*todays);
        StoredLayout stored;
        c.readCode = ReadStoredLayout(fileName, owner, &stored);
        // The parent ends the run on any nonzero readCode.
        if (c.readCode != 0) return c;
        const RecordLayout& layout = stored.layout;
        // The auto-numbered field: the only component of a key marked so.
        int numberedField = -1;
        for (const KeyDef& k : stored.keys) {
          // When several keys qualify the last one wins; a negative field index counts as no
          // numbered field.
          if (k.autoNumber && k.components.size() == 1) numberedField = layout.FindField(k.components[0]);
        }
        c.numbered = numberedField >= 0;
        size_t numberedAt = 0, numberedWidth = 0;
        if (c.numbered) {
          numberedAt = layout.fields()[static_cast<size_t>(numberedField)].offset;
          numberedWidth = sizeof(LONG);
        }
        auto file = recfix::MakeStoredDecl(fileName, owner, stored);
        OPEN(*file, 0x40);
        // readCode now holds the OPEN code under the stored layout, replacing the code from
        // reading the layout.
        c.readCode = RtErrorCode();
        if (c.readCode != 0) return c;
        std::vector<unsigned char> expected(layout.length());
        SEND(*file, "QUICKSCAN=on");
        SETfile(*file);
        // Reading stops at the first nonzero code, end of file or failure alike, so `records`
        // counts the records read up to there.
        for (NEXT(*file); RtErrorCode() == 0; NEXT(*file)) {
          const unsigned char* rec = file->RecordBuffer();
          // The expected record is built from the 0-based index before the increment. For the
          // third record that is GeneratedCustomer(2), and after the increment its number counts
          // as in order when it is 3.
          demodata::FillRecord(layout, demodata::GeneratedCustomer(c.records), expected.data());
          ++c.records;
          if (c.numbered) {
            LONG id = 0;
            std::memcpy(&id, rec + numberedAt, sizeof id);
            c.numberedInOrder += id == static_cast<LONG>(c.records);
            c.zeros += id == 0;
            // Copying the stored number into `expected` leaves it out of the comparison below, so
            // only the other fields decide wrongValues.
            std::memcpy(expected.data() + numberedAt, rec + numberedAt, numberedWidth);
          }
          c.wrongValues += std::memcmp(rec, expected.data(), expected.size()) != 0;
        }
        CLOSE(*file);
        return c;
      },
      &got);
  // The parent ends the run when the child could not send back its result.
  if (!ran) Die(std::string(what) + ": the check of the result failed");
  if (got.readCode != 0) Die(std::string(what) + ": the result cannot be read: " + std::to_string(got.readCode));
  return got;
}

void RequireConverted(const ConvertedFile& c, uint64_t records, bool numbered, bool today, const char* what) {
  if (c.records != records)
    Die(std::string(what) + ": " + std::to_string(c.records) + " records instead of " + std::to_string(records));
  if (c.wrongValues != 0)
    Die(std::string(what) + ": " + std::to_string(c.wrongValues) + " records do not hold their customer's values");
  // Checked only when the caller asks for it and the layout has such a field.
  if (numbered && c.numbered && c.numberedInOrder != records)
    Die(std::string(what) + ": the auto-numbered field is the record's place in record order in " +
        std::to_string(c.numberedInOrder) + " of " + std::to_string(records) + " records");
  if (today && c.todayCode != 0)
    Die(std::string(what) + ": the result does not open under today's declaration: " + std::to_string(c.todayCode));
}

std::string Findings(const ConvertedFile& c) {
  std::string t = "every record with its customer's values";
  if (c.numbered) {
    // With no records this branch wins, since 0 equals 0.
    if (c.numberedInOrder == c.records) t += ", numbered 1.." + std::to_string(c.records) + " in record order";
    else if (c.zeros == c.records) t += ", every number 0 (that RECFIX does not number them)";
    else
      t += ", numbered in record order in " + std::to_string(c.numberedInOrder) + " of " + std::to_string(c.records) +
           " records, 0 in " + std::to_string(c.zeros);
  }
  if (c.todayCode != 0)
    t += "; it does not open under this build's declaration (" + std::to_string(c.todayCode) +
         "): those programs declare it otherwise";
  return t;
}

std::string WriteSubjectMaster(const std::string& work, const Subject& subject, uint64_t records) {
  // Passing `work`/`label` as the base gives `work`/`label`/n`records`; the lambda runs in
  // WriteMasterFile's child.
  return WriteMasterFile(work + "/" + subject.label, records, [&](const std::string& path) {
    auto old = demodata::MakeOldDecl(subject.kind, path);
    if (demodata::WriteDataFile(*old, records, demodata::GeneratedCustomer) != 0) return false;
    // The example file goes in the same directory as master.TPS, named after the subject's
    // upper-case stem.
    auto example = DeclarationNamed(*subject.today, std::filesystem::path(path).parent_path() / (subject.Stem() + ".tpe"));
    CREATE(*example);
    // A failed CREATE returns false, so WriteMasterFile ends the run.
    return RtErrorCode() == 0;
  });
}

}  // namespace qx::bench
