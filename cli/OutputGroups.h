#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanex {

// Groups inputs that would write the same output file, so that they run in
// input order on one worker. Two outputs are the same file when they resolve
// to the same path as the save resolves it ("song.mid", "song.MID" and
// "song.midi"; a file named twice; "a/song.mid" and "a/./song.midi"; a link,
// dangling or not, to the other's output) or name the same existing file
// (hard links). An output that cannot be resolved is compared by its path
// text; an input without an output path forms a group of its own.
// Groups are listed in the order of their first input; each lists its inputs
// in input order.
using OutputPathOf = std::function<std::optional<std::string>(const std::string& input)>;
[[nodiscard]] std::vector<std::vector<std::size_t>> GroupByOutput(const std::vector<std::string>& inputs,
                                                                  const OutputPathOf& outputPathOf);

}  // namespace orvanex
