#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Sets a variable in the environment of the test process, and so of every
// program it runs, or removes it (no value), while it lives; the value before
// comes back when it goes.
class EnvironmentSetting {
public:
  EnvironmentSetting(std::string name, const std::optional<std::string>& value);
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;
  ~EnvironmentSetting();

private:
  std::string name_;
  std::optional<std::string> before_;
};

} // namespace testing_support
