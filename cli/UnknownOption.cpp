#include "cli/UnknownOption.h"

#include <string_view>

namespace orvanex {

std::optional<std::string> UnknownOption(const CLI::App& app, int argc, const char* const* argv, int first) {
  for (int i = first; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-') continue;  // a name, or "-" for a standard stream
    const bool longName = arg[1] == '-';
    // "--name=value", or "-x" followed by a value or more short flags.
    const std::string_view name = longName ? arg.substr(0, arg.find('=')) : arg.substr(0, 2);
    const CLI::Option* option = app.get_option_no_throw(std::string(name));
    if (option == nullptr)
      return std::string(arg) + ": unknown option; name such a file as ./" + std::string(arg) + " or after --";
    const bool valueAttached = longName ? name.size() < arg.size() : arg.size() > 2;
    if (option->get_type_size() != 0 && option->get_expected_min() > 0 && !valueAttached) ++i;
  }
  return std::nullopt;
}

}  // namespace orvanex
