#pragma once

#include <string_view>

namespace orvanex {

// A modal message with one OK button; returns when the user has closed it.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void ShowMessage(std::string_view caption, std::string_view text) = 0;
};

}  // namespace orvanex
