// The settler hook; see settled_file.h.
#include "runtime/sys/settled_file.h"

#include <atomic>

namespace qx {
namespace {

// Set before main by the store's static initialisation, read by any thread.
std::atomic<RtFileSettler> gSettler{nullptr};

}  // namespace

void RtInstallFileSettler(RtFileSettler settler) { gSettler.store(settler); }

std::unique_ptr<RtSettledFile> RtSettleFile(const std::string& path, LONG* error) {
  const RtFileSettler settler = gSettler.load();
  if (!settler) return std::make_unique<RtSettledFile>();
  return settler(path, error);
}

}  // namespace qx
