#pragma once
// The persistent key-value store: 32-bit ints and strings, made durable by an explicit save.
// A save writes the whole record to a temporary file, syncs it, keeps the old file as the
// previous good copy and renames the new one into place, then syncs the folder. Loading tries
// the file, then the previous copy, then starts empty; each damaged file is moved aside under a
// name of its own and reported once. Missing keys read as 0 (or "").
#include <cstdint>
#include <map>
#include <string>

namespace arc {

class Store {
 public:
  // Folder that holds store.json (created on save). Empty: nothing is read or written.
  void open(const std::string& folder);
  const std::string& folder() const { return folder_; }
  std::string filePath() const;

  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  void setInt(const std::string& key, int32_t value);
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setString(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // False (with the reason in lastError) when the record could not be made durable; the old
  // file is then left untouched.
  bool save();
  const std::string& lastError() const { return lastError_; }
  // What loading found: "", or a note such as "store.json was corrupt; kept as ...".
  const std::string& loadReport() const { return loadReport_; }
  // Test hook: stop a save after the temporary file is written, as a crash would.
  bool simulateCrashBeforeRename = false;

  const std::map<std::string, int32_t>& ints() const { return ints_; }
  const std::map<std::string, std::string>& strings() const { return strings_; }

 private:
  bool loadFile(const std::string& path, std::string& problem);
  std::string keepAside(const std::string& path, const std::string& problem);
  std::string folder_;
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> strings_;
  std::string lastError_;
  std::string loadReport_;
};

// Names in the save folder that the game writes itself (the store's files, the log, screenshots):
// no setting may name one of them as its own file.
bool isGameOwnedSaveFile(const std::string& name);

// The default save folder: $XDG_DATA_HOME/arcblade, else ~/.local/share/arcblade.
std::string defaultSaveFolder();

}  // namespace arc
