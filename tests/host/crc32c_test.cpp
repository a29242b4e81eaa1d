#include "host/crc32c.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

// The published check values of CRC-32C, and the same bytes taken in two pieces.
TEST(Crc32c, GivesThePublishedValues) {
  const std::string digits = "123456789";
  EXPECT_EQ(Crc32c(digits.data(), digits.size()), 0xE3069283u);
  EXPECT_EQ(Crc32c(std::string(32, '\0').data(), 32), 0x8A9136AAu);
  EXPECT_EQ(Crc32c(std::string(32, '\xFF').data(), 32), 0x62A8AB43u);
  EXPECT_EQ(Crc32c(digits.data() + 4, 5, Crc32c(digits.data(), 4)), 0xE3069283u);
  EXPECT_EQ(Crc32c(nullptr, 0), 0u);
}

}  // namespace
}  // namespace vx
