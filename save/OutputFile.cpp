/*
 * Chains a SaveStream's steps into one call, stopping at the first that fails.
 */
#include "save/OutputFile.h"

namespace orvanex {

bool SaveFile(FileSystem& fs, const std::string& path, const std::uint8_t* data, std::size_t size, std::string* reason,
              std::optional<FileId> refuse, bool* placed) {
  SaveStream stream(fs);
  if (refuse) stream.Refuse(*refuse);
  const bool saved = stream.Open(path, reason) && stream.Write(data, size, reason) && stream.Commit(reason);
  // Read after a failure too: a failed folder sync leaves it true.
  if (placed != nullptr) *placed = stream.Placed();
  return saved;
}

}  // namespace orvanex
