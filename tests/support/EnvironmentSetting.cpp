#include "support/EnvironmentSetting.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

namespace {

// An empty value removes the variable on Windows, where no variable can be
// empty.
void Put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
  ::SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
#else
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
#endif
}

} // namespace

EnvironmentSetting::EnvironmentSetting(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  Put(name_, value);
}

EnvironmentSetting::~EnvironmentSetting() { Put(name_, before_); }

} // namespace testing_support
