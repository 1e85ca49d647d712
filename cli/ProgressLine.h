#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanex {

// The columns of the terminal on `fd`; 0 when it is not a terminal or does
// not tell.
[[nodiscard]] std::size_t TerminalColumns(int fd);

// `text` cut to fit in fewer than `columns` columns (one per character,
// UTF-8 sequences kept whole), so that a progress line never wraps and
// "\r" always returns to its start; unchanged when `columns` is 0.
[[nodiscard]] std::string FitToColumns(std::string_view text, std::size_t columns);

}  // namespace orvanex
