// The shipped allocation seam, which the other suites replace by the counting one: blocks of
// every size keep their bytes through growth and shrinking, large blocks included, and a
// request that cannot be met leaves the block as it was.
#include "allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t MIB = size_t{1} << 20;

// A byte that depends on its place, so that a shifted or partial copy shows.
unsigned char patternAt(size_t at)
{
    return static_cast<unsigned char>((at * 131 + at / 4096) & 0xff);
}

void fill(void* block, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t at = 0; at < size; ++at) {
        bytes[at] = patternAt(at);
    }
}

// The first place where block differs from the pattern, or size.
size_t firstDifference(const void* block, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t at = 0; at < size; ++at) {
        if (bytes[at] != patternAt(at)) {
            return at;
        }
    }
    return size;
}

TEST(Allocation, BlocksKeepTheirBytesThroughEveryResize)
{
    // small blocks, blocks around the sizes the C runtime maps apart (4 MiB), and growth
    // from a small block into a large one and back
    static const struct {
        const char* id;
        size_t first;
        size_t second;
    } rows[] = {
        {"a small block grows", 100, 4000},
        {"a small block grows large", 1000, 9 * MIB},
        {"just below the large size, grown past it", 4 * MIB - 1, 4 * MIB + 1},
        {"a large block grows", 8 * MIB, 24 * MIB},
        {"a large block grows a little", 24 * MIB, 24 * MIB + 100},
        {"a large block shrinks, staying large", 24 * MIB, 6 * MIB},
        {"a large block shrinks to a small one", 12 * MIB, 64},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        void* block = allocateMemory(row.first);
        ASSERT_NE(block, nullptr);
        fill(block, row.first);
        void* resized = resizeMemory(block, row.second);
        ASSERT_NE(resized, nullptr);
        size_t kept = row.first < row.second ? row.first : row.second;
        EXPECT_EQ(firstDifference(resized, kept), kept);
        // the whole of the new size can be written
        fill(resized, row.second);
        EXPECT_EQ(firstDifference(resized, row.second), row.second);
        releaseMemory(resized);
    }
}

TEST(Allocation, AResizeFromNoBlockAllocates)
{
    for (size_t size : {size_t{16}, 6 * MIB}) {
        SCOPED_TRACE(size);
        void* block = resizeMemory(nullptr, size);
        ASSERT_NE(block, nullptr);
        fill(block, size);
        EXPECT_EQ(firstDifference(block, size), size);
        releaseMemory(block);
    }
}

TEST(Allocation, ARequestBeyondMemoryFailsAndLeavesTheBlock)
{
    const size_t impossible = SIZE_MAX / 2;
    EXPECT_EQ(allocateMemory(impossible), nullptr);
    for (size_t size : {size_t{64}, 6 * MIB}) {
        SCOPED_TRACE(size);
        void* block = allocateMemory(size);
        ASSERT_NE(block, nullptr);
        fill(block, size);
        EXPECT_EQ(resizeMemory(block, impossible), nullptr);
        EXPECT_EQ(firstDifference(block, size), size);
        releaseMemory(block);
    }
    releaseMemory(nullptr);
}

}  // namespace
