// The test program's one global environment: before the first test, the
// door's settings inherited from the runner's shell are cleared, for the
// tests in this process and for every program they start.
#include <gtest/gtest.h>

#include "support/door_environment.h"

namespace {

class DoorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ClearDoorEnvironment(); }
};

// Registered before main, as gtest_main runs the tests.
[[maybe_unused]] ::testing::Environment* const kDoorEnvironment =
    ::testing::AddGlobalTestEnvironment(new DoorEnvironment);

}  // namespace
