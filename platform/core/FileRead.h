#pragma once
// Reading a whole file that came from outside the program (assets, saves, scripts). Only
// regular files are read: a path naming a device or a FIFO would block or never end, and a file
// past the caller's size limit is refused before it is read into memory.
#include <cstddef>
#include <string>

namespace arc {

inline constexpr size_t kMaxAssetFileBytes = size_t(64) << 20;

// False with `error` ("<path>: why") when the file is missing, not a regular file, larger than
// `maxBytes` or cannot be read.
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                     std::string& error);

}  // namespace arc
