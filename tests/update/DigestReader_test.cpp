/*
 * Exercises a reader that follows a file while another thread is still appending to it, and that
 * hands back the contents together with their digest. The usual path is to construct it with a
 * path and an expected size, queue CatchUpAsync on a pool as often as wanted, and call Finish once
 * the file is complete. Close gives up instead, after which Finish throws.
 */
#include "update/DigestReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "UpdateTestSupport.h"
#include "engine/net/ThreadPool.h"
#include "support/TempDir.h"

using host::DigestReader;
using updtest::Bytes;
using updtest::Content;
using updtest::Md5;

namespace {

void WriteFile(const std::string& path, const Bytes& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so the write is skipped; opening with wb has
    // already left an empty file.
    if (!b.empty()) {
        ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    }
    std::fclose(f);
}

TEST(DigestReader, ReadsBehindAWriterAndGivesTheWholeFileWithItsDigest) {
    gh::test::TempDir dir("digest");
    const std::string path = dir.Path("f.ab");
    // Pieces of odd sizes around the reader's own piece size, as a network writer makes them.
    const Bytes all = Content((3u << 20) + 12345, 7);
    WriteFile(path, {});
    auto reader = std::make_shared<DigestReader>(path, all.size());
    engine::ThreadPool pool(2, "digest-test");
    std::atomic<bool> written{false};
    std::thread writer([&] {
        std::FILE* f = std::fopen(path.c_str(), "ab");
        std::size_t at = 0;
        const std::size_t sizes[] = {3072, 1, (1u << 20) + 1, 4096, 65536, 777};
        // One round of the sizes is 1122059 bytes, so the 3158073 bytes take two rounds and three
        // more writes, the last cut from 1048577 to 910882.
        for (int i = 0; at < all.size(); ++i) {
            const std::size_t n = std::min(sizes[i % 6], all.size() - at);
            std::fwrite(all.data() + at, 1, n, f);
            // Without the flush a piece could sit in stdio's buffer, and the reader would have
            // little to catch up on.
            std::fflush(f);
            at += n;
        }
        std::fclose(f);
        // Set after fclose, so leaving the loop below means the file is complete.
        written.store(true);
    });
    while (!written.load()) {
        reader->CatchUpAsync(pool);
        std::this_thread::yield();
    }
    writer.join();
    std::string digest;
    const Bytes got = reader->Finish(digest);
    EXPECT_EQ(got, all);
    EXPECT_EQ(digest, Md5(all));
}

TEST(DigestReader, ExpectedSizeOnlyReservesAndAnExactFileIsHeldOnce) {
    gh::test::TempDir dir("digest");
    struct Case {
        std::size_t actual, expected;
    };
    // An expected size that is too small, as 10 for over 2 MiB, or too large, as 100 for nothing,
    // must not change the result.
    const Case cases[] = {
        {0, 0}, {0, 100}, {5000, 5000}, {(2u << 20) + 3, (2u << 20) + 3}, {(2u << 20) + 3, 10}, {4096, 4095},
    };
    for (const Case& c : cases) {
        const Bytes all = Content(c.actual, 3);
        WriteFile(dir.Path("f"), all);
        auto reader = std::make_shared<DigestReader>(dir.Path("f"), c.expected);
        std::string digest;
        const Bytes got = reader->Finish(digest);
        EXPECT_EQ(got, all) << c.actual << "/" << c.expected;
        EXPECT_EQ(digest, Md5(all)) << c.actual << "/" << c.expected;
        // A file of the expected length never makes the buffer grow (it would briefly be held twice).
        if (c.actual == c.expected) {
            EXPECT_EQ(got.capacity(), c.expected);
        }
        EXPECT_EQ(reader->BytesRead(), c.actual);
    }
}

TEST(DigestReader, KeepsReadingTheFileItOpenedWhenThePathIsReplaced) {
    gh::test::TempDir dir("digest");
    const Bytes first = Content(10000, 1);
    WriteFile(dir.Path("f"), first);
    auto reader = std::make_shared<DigestReader>(dir.Path("f"), first.size());
    // The name must go first: opening the existing path with wb would truncate the very file the
    // reader holds. Unlinking removes the name and leaves the open file readable.
    ASSERT_EQ(::unlink(dir.Path("f").c_str()), 0);
    WriteFile(dir.Path("f"), Content(20000, 2));
    std::string digest;
    EXPECT_EQ(reader->Finish(digest), first);
    EXPECT_EQ(digest, Md5(first));
}

TEST(DigestReader, FailuresAndGivingUp) {
    gh::test::TempDir dir("digest");
    {
        // Construction does not report the missing file; the error comes out of Finish.
        auto reader = std::make_shared<DigestReader>(dir.Path("missing"), 10);
        std::string digest;
        try {
            reader->Finish(digest);
            ADD_FAILURE() << "a missing file gave a digest";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(digest.empty());
    }
    {
        // Close with catch-ups still queued on a pool: they do nothing, and nothing is left.
        WriteFile(dir.Path("f"), Content(1u << 20, 4));
        auto reader = std::make_shared<DigestReader>(dir.Path("f"), 1u << 20);
        {
            engine::ThreadPool pool(1, "digest-test");
            reader->CatchUpAsync(pool);
            reader->Close();
            reader->CatchUpAsync(pool);
        }  // the pool joins here, after its queued work
        std::string digest;
        EXPECT_THROW(reader->Finish(digest), std::runtime_error);
    }
}

}  // namespace
