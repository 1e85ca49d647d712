#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace orvanex {

// Help that shows what to type: an option's placeholder ("-o OUT",
// "--channels LIST"), a positional's name alone ("IN", "PATH ..."), never
// the parser's value types or "REQUIRED" (the usage line shows what is).
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (!option->get_option_text().empty()) return " " + option->get_option_text();
    if (option->get_type_size() == 0) return {};
    std::string text;
    if (option->nonpositional() && !option->get_type_name().empty()) text += " " + option->get_type_name();
    if (option->get_expected_max() == CLI::detail::expected_max_vector_size) text += " ...";
    return text;
  }
};

}  // namespace orvanex
