// What a converted data file holds, checked against the generated customers it was
// converted from (tools/demodata: record i holds GeneratedCustomer(i)), so that a
// conversion benchmark fails when a conversion it times did not do its work.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/store/store.h"
#include "tools/demodata/old_layouts.h"

namespace qx::bench {

// A file converted: its old layout, today's declaration, its name in a directory and its
// owner password.
struct Subject {
  const char* label;
  demodata::OldFile kind;
  FileDecl* today;
  std::string owner;
  std::string Name() const { return std::string(demodata::DemoFileName(kind)); }
  // The data file's name without its extension, upper case: RECFIX's names.
  std::string Stem() const {
    std::string t = std::filesystem::path(Name()).stem();
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  }
};

// Makes a work directory `work`/`label` holding "master.TPS", `records` generated customers
// in the subject's old layout, and beside it the example "<STEM>.tpe" of today's layout, as
// a conversion finds them (bench::WriteMasterFile keeps them between runs); returns the
// directory.
std::string WriteSubjectMaster(const std::string& work, const Subject& subject, uint64_t records);

struct ConvertedFile {
  LONG todayCode = 0;  // OPEN's code under the declaration `today`
  LONG readCode = 0;   // reading it under its own stored layout: 0, or the store's code
  uint64_t records = 0;
  uint64_t wrongValues = 0;      // records whose fields but the auto-numbered one differ from the customer's
  bool numbered = false;         // the layout has an auto-numbered field (a key marked so)
  uint64_t numberedInOrder = 0;  // records whose auto-numbered field is their place in record order
  uint64_t zeros = 0;            // records whose auto-numbered field is 0
};

// Reads `dir`/`fileName` (deciphered with `owner`) under its own stored layout, so that
// the results of other builds' programs read as well, in record order, in a forked child,
// and compares record i with what the layout takes from GeneratedCustomer(i). Ends the run
// when the child fails; `what` names the result in the message.
ConvertedFile CheckConvertedFile(const std::string& dir, const std::string& fileName, const std::string& owner,
                                 FileDecl& today, const char* what);

// Ends the run unless the file holds `records` records with the customers' values, with
// its auto-numbered field (if any) 1, 2, 3 ... in record order when `numbered`, opening
// under the declaration `today` when `today` is set.
void RequireConverted(const ConvertedFile& c, uint64_t records, bool numbered, bool today, const char* what);

// What a result holds, in words: its numbering and whether it opens under `today`.
std::string Findings(const ConvertedFile& c);

}  // namespace qx::bench
