#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;

} // namespace
