// The store: the input becomes store.json and, after a 0xff byte, the previous copy; the store
// opens the folder, the game reads its progress from it, and the record is saved again.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/FuzzInput.h"
#include "platform/store/Store.h"

namespace {

// In memory where the machine offers it: every save syncs, and a disk would set the pace.
std::string scratchFolder() {
  static std::string folder = [] {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "arc-fuzz-store-XXXXXX").string();
    return std::string(mkdtemp(pattern.data()) ? pattern : "");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arc;
  namespace fs = std::filesystem;
  fuzz::setUpOnce();
  const std::string folder = scratchFolder();
  if (folder.empty()) return 0;
  for (const auto& e : fs::directory_iterator(folder))
    fs::remove_all(e.path());
  std::string input = fuzz::text(data, size);
  size_t split = input.find('\xff');
  std::ofstream(folder + "/store.json", std::ios::binary) << input.substr(0, split);
  if (split != std::string::npos)
    std::ofstream(folder + "/store.prev.json", std::ios::binary) << input.substr(split + 1);
  Store store;
  store.open(folder);
  for (const auto& [key, value] : store.ints())
    store.setInt(key, value);
  store.save();
  Store again;
  again.open(folder);
  return 0;
}
