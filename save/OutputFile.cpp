#include "save/OutputFile.h"

namespace orvanex {

bool SaveFile(FileSystem& fs, const std::string& path, const std::uint8_t* data, std::size_t size, std::string* reason,
              std::optional<FileId> refuse) {
  SaveStream stream(fs);
  if (refuse) stream.Refuse(*refuse);
  return stream.Open(path, reason) && stream.Write(data, size, reason) && stream.Commit(reason);
}

}  // namespace orvanex
