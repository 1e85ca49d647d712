#pragma once

namespace orvanex {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open, so
// that no file the program opens later (a save's temporary, the log) can
// take the number of a standard stream and receive its text. False when
// one could not be opened. Call first thing in main().
bool OpenStandardDescriptors() noexcept;

// Ignores SIGXFSZ: a write past the file-size limit then fails with EFBIG
// (a failed save that keeps the old file) instead of killing the program.
void IgnoreFileSizeSignal() noexcept;

}  // namespace orvanex
