// The copy of a key or value into a storage piece: every length copies exactly its bytes and a
// terminator, and touches nothing beyond them.
#include "handle_storage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HandleStorageTest, CopyWithTerminatorCopiesEveryLengthExactly)
{
    // lengths around the two-word copies: 0 to 3 bytes, 4 to 7, 8 to 16, and beyond
    const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (size_t length = 0; length <= 24; ++length) {
        SCOPED_TRACE(length);
        std::string dest(40, '#');
        copyWithTerminator(dest.data() + 4, source.data() + 1, length);
        std::string expected = "####" + source.substr(1, length) + '\0';
        expected.resize(40, '#');
        EXPECT_EQ(dest, expected);
    }
}

}  // namespace
