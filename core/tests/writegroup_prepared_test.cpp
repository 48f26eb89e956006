/*
 * Checks files that are filled apart from the group and handed over later: prepare() writes a file
 * without adding it, add() takes the result, and commit() puts it in place. Worker threads may run
 * prepare(), while the order of add() decides the order in which the callbacks are told. The other
 * two tests cover a prepared file that is dropped and a Prepared that holds nothing.
 */
#include "sheetcore/writegroup.h"

#include "sheetcore/error.h"
#include "sheetcore/parallel.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sheetcore {
namespace {

using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

using Bytes = std::vector<std::uint8_t>;

// Both length and letter depend on i, so files that were swapped are noticed. Items 0 and 26 share
// the letter 'a' but have 1000 and 1026 bytes.
Bytes numbered(int i) {
    return Bytes(1000 + static_cast<std::size_t>(i), static_cast<std::uint8_t>('a' + i % 26));
}

std::string fileName(int i) {
    return "f" + std::to_string(i) + ".bin";
}

// Files made on several threads and added in order are placed and told as files added one by
// one; one that could not be made is told in its turn and keeps its old target.
TEST(WriteGroupPrepared, FilesMadeOnOtherThreadsArePlacedAndToldInOrder) {
    for (const AtomicFileWriter::Temporary kind :
         {AtomicFileWriter::Temporary::Unnamed, AtomicFileWriter::Temporary::Named}) {
        TempFolder folder("omb-prepared");
        constexpr int Count = 40;
        constexpr int Broken = 17; // its target is a folder
        std::filesystem::create_directory(folder / fileName(Broken));
        writeBytes(folder / fileName(3), {'o', 'l', 'd'});
        // A capacity of 8 against 40 files makes the group commit during the run too, so the order
        // has to hold across several commits.
        WriteGroup group(8, kind);
        // Five slots serve forty items, so slots are reused. The first callback fills a slot and
        // the second moves the file out of it before a later item can take its place.
        std::vector<WriteGroup::Prepared> slots(5);
        std::vector<std::pair<int, bool>> told;
        forEachInOrder(
            Count, slots.size(),
            [&](std::size_t item, std::size_t slot, unsigned) {
                const Bytes bytes = numbered(static_cast<int>(item));
                slots[slot] = group.prepare(folder / fileName(static_cast<int>(item)),
                                            [&](AtomicFileWriter& out) { out.write(bytes); });
            },
            [&](std::size_t item, std::size_t slot) {
                const int i = static_cast<int>(item);
                const bool made =
                    group.add(std::move(slots[slot]),
                              [&told, i](const std::optional<WriteGroup::Failure>& failure) {
                                  told.emplace_back(i, !failure);
                              });
                EXPECT_EQ(made, i != Broken) << i;
                return true;
            },
            3);
        group.commit();
        // The loop below indexes told up to Count - 1, so a wrong size has to stop the test here.
        ASSERT_EQ(told.size(), static_cast<std::size_t>(Count));
        for (int i = 0; i < Count; ++i) {
            EXPECT_EQ(told[static_cast<std::size_t>(i)], std::make_pair(i, i != Broken));
            if (i != Broken) {
                EXPECT_EQ(readBytes(folder / fileName(i)), numbered(i)) << i;
            }
        }
        EXPECT_TRUE(std::filesystem::is_directory(folder / fileName(Broken)));
        // The count includes the folder that stands at the broken target: 39 files and one folder
        // make 40 names.
        EXPECT_EQ(folder.names().size(), static_cast<std::size_t>(Count)); // no temporaries
    }
}

// A prepared file that is never added leaves nothing behind, and its target as it was.
TEST(WriteGroupPrepared, FileNeverAddedLeavesNothing) {
    TempFolder folder("omb-prepared");
    writeBytes(folder / "a.bin", {'o', 'l', 'd'});
    {
        // A named temporary would show up in the listing below. Leaving this scope destroys the
        // prepared file first and the group after it, so both are gone before the folder is looked
        // at.
        const WriteGroup group(4, AtomicFileWriter::Temporary::Named);
        WriteGroup::Prepared file =
            group.prepare(folder / "a.bin", [](AtomicFileWriter& out) { out.write(numbered(1)); });
        ASSERT_TRUE(file.writer);
        EXPECT_FALSE(file.failure);
    }
    EXPECT_EQ(readBytes(folder / "a.bin"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.bin"}));
}

TEST(WriteGroupPrepared, AnEmptyPreparationIsAFailureNotASuccess) {
    TempFolder folder("omb-prepared");
    WriteGroup group;
    // Stays empty both when the callback never runs and when it is told of a success, so the check
    // after commit() catches either mistake.
    std::optional<std::string> told;
    EXPECT_FALSE(
        group.add(WriteGroup::Prepared{}, [&](const std::optional<WriteGroup::Failure>& failure) {
            if (failure)
                told = failure->message;
        }));
    group.commit();
    ASSERT_TRUE(told);
    EXPECT_NE(told->find("Cannot write"), std::string::npos);
}

} // namespace
} // namespace sheetcore
