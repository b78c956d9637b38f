/*
 * Runs the file helpers against real temporary directories, and the path, pattern and name helpers
 * against tables of strings. Failure comes back as false, an empty optional or -1, with the
 * explanation in LastError. Atomic writes build a temporary file and rename it over the target, so
 * the tests look both at the target's content and for stray files beside it. The fault test arms a
 * process-wide fault and must disarm it before it goes on.
 */
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/TempDir.h"

using engine::Files;
using gh::test::TempDir;

// The decision rests on the text alone, so names pass without existing on disk. Empty, "." and
// ".." components are refused wherever they stand, even in "a/.." which would not leave the root;
// backslashes, drive prefixes and URLs are refused as well.
TEST(Files, SafeRelativePathTable) {
    struct Case {
        // A string_view keeps the NUL inside "a\0b"sv. As a C string that name would end after 'a'
        // and look acceptable.
        std::string_view name;
        bool safe;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"a.lua", true},
        {"AssetBundle/ui.ab", true},
        {"deep/er/file.bytes", true},
        {"name with spaces.txt", true},
        {"..hidden", true},  // dots inside a name are fine
        {"a..b/c", true},
        {"中文/文件.txt", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"./a", false},
        {"a/./b", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"..\\x", false},
        {"a\0b"sv, false},
        {"C:/x", false},
        {"http://host/x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::SafeRelativePath(c.name), c.safe) << "\"" << c.name << "\"";
}

TEST(Files, WriteReadRoundTripCreatesParents) {
    TempDir dir;
    std::string path = dir.Path("sub/dir/data.bin");
    // The zeros, one of them in the middle, show that the length comes from the vector and not
    // from a terminator.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 7};
    ASSERT_TRUE(Files::WriteAllBytesAtomic(path, bytes)) << Files::LastError();
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(Files::FileLength(path), 6);
    EXPECT_EQ(*Files::ReadAllBytes(path), bytes);
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "replaced"));
    EXPECT_EQ(*Files::ReadAllText(path), "replaced");
    // No temporary file is left beside it.
    EXPECT_EQ(Files::ListFiles(dir.Path("sub/dir")).size(), 1u);
    ASSERT_TRUE(Files::WriteAllBytesAtomic(dir.Path("empty"), {}));
    EXPECT_EQ(Files::FileLength(dir.Path("empty")), 0);
    // Reading an empty file gives an optional that holds zero bytes, which callers can tell from
    // the empty optional of a failed read.
    EXPECT_EQ(Files::ReadAllBytes(dir.Path("empty"))->size(), 0u);
}

TEST(Files, FailedWriteLeavesNoTemporaryBehind) {
    TempDir dir;
    // The rename onto a non-empty directory fails after the temp file was written.
    dir.Write("target/inside.txt", "kept");
    EXPECT_FALSE(Files::WriteAllTextAtomic(dir.Path("target"), "new"));
    EXPECT_NE(Files::LastError().find("target"), std::string::npos) << Files::LastError();
    EXPECT_EQ(dir.Read("target/inside.txt"), "kept");
    // The listing is not recursive and "target" is a directory, so any file found here would be
    // the leftover temporary.
    EXPECT_TRUE(Files::ListFiles(dir.path()).empty());
}

TEST(Files, MissingThingsAndUrls) {
    TempDir dir;
    dir.MakeDir("adir");
    const std::string missing = dir.Path("nope.txt");
    EXPECT_FALSE(Files::Exists(missing));
    EXPECT_FALSE(Files::ReadAllBytes(missing));
    EXPECT_NE(Files::LastError().find("nope.txt"), std::string::npos);
    // -1 keeps a missing file apart from an empty one, whose length is 0.
    EXPECT_EQ(Files::FileLength(missing), -1);
    // A directory is not a file.
    EXPECT_FALSE(Files::Exists(dir.Path("adir")));
    EXPECT_TRUE(Files::DirectoryExists(dir.Path("adir")));
    EXPECT_FALSE(Files::ReadAllText(dir.Path("adir")));
    EXPECT_EQ(Files::FileLength(dir.Path("adir")), -1);
    // URLs are never local files, even when the rest names one.
    std::string real = dir.Write("real.txt", "x");
    EXPECT_FALSE(Files::Exists("file://" + real));
    EXPECT_FALSE(Files::ReadAllText("file://" + real));
    EXPECT_FALSE(Files::WriteAllTextAtomic("http://host/x", "y"));
    // Deleting a missing file is fine.
    EXPECT_TRUE(Files::Delete(missing));
}

TEST(Files, CopyMoveDeleteAppend) {
    TempDir dir;
    std::string a = dir.Write("a.txt", "alpha");
    // Longer than the source on purpose: a copy that overwrote without truncating would leave the
    // tail of this text after "alpha".
    std::string b = dir.Write("b.txt", "old b content that is longer");
    ASSERT_TRUE(Files::Copy(a, b));
    EXPECT_EQ(dir.Read("b.txt"), "alpha");
    // A missing source must be noticed before the destination is opened for writing, or b.txt
    // would be emptied by the failed copy.
    EXPECT_FALSE(Files::Copy(dir.Path("missing"), b));
    EXPECT_EQ(dir.Read("b.txt"), "alpha");
    ASSERT_TRUE(Files::Move(b, dir.Path("c.txt")));
    EXPECT_FALSE(Files::Exists(b));
    const std::uint8_t more[] = {'!', '?'};
    ASSERT_TRUE(Files::AppendAllBytes(dir.Path("c.txt"), more));
    EXPECT_EQ(dir.Read("c.txt"), "alpha!?");
    ASSERT_TRUE(Files::Delete(a));
    EXPECT_FALSE(Files::Exists(a));
    dir.Write("tree/x/y/z.txt", "z");
    ASSERT_TRUE(Files::DeleteDirectory(dir.Path("tree")));
    EXPECT_FALSE(Files::DirectoryExists(dir.Path("tree")));
    // Delete is for files and refuses even an empty directory; DeleteDirectory is the call that
    // removes trees.
    EXPECT_FALSE(Files::Delete(dir.MakeDir("isdir")));
    ASSERT_TRUE(Files::CreateDirectories(dir.Path("n1/n2/n3")));
    EXPECT_TRUE(Files::DirectoryExists(dir.Path("n1/n2/n3")));
    // A regular file sits where a parent directory is needed, so creation below it has to fail.
    dir.Write("blocker", "");
    EXPECT_FALSE(Files::CreateDirectories(dir.Path("blocker/sub")));
}

TEST(Files, ListingWithPatterns) {
    TempDir dir;
    // Names are created out of order, so the sorted results below are the work of the listing
    // itself. The file called just "lua" shows that "*.lua" needs the dot.
    for (auto name : {"b.lua", "a.lua", "c.txt", "lua", "sub/d.lua", "sub/deeper/e.lua", "sub/f.bytes"})
        dir.Write(name, "x");
    dir.MakeDir("emptydir");
    auto rel = [&](std::vector<std::string> v) {
        // Cuts off the directory and the slash after it, hence the + 1.
        for (auto& s : v) s = s.substr(dir.path().size() + 1);
        return v;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(rel(Files::ListFiles(dir.path(), "*.lua")), (V{"a.lua", "b.lua"}));
    EXPECT_EQ(rel(Files::ListFiles(dir.path(), "*.lua", true)),
              (V{"a.lua", "b.lua", "sub/d.lua", "sub/deeper/e.lua"}));
    EXPECT_EQ(rel(Files::ListFiles(dir.path())), (V{"a.lua", "b.lua", "c.txt", "lua"}));
    EXPECT_EQ(rel(Files::ListFiles(dir.path(), "?.txt")), (V{"c.txt"}));
    // Direct children only: "sub/deeper" is missing from the result, while the empty directory is
    // listed.
    EXPECT_EQ(rel(Files::ListDirectories(dir.path())), (V{"emptydir", "sub"}));
    EXPECT_TRUE(Files::ListFiles(dir.Path("missing")).empty());
}

// The pattern must cover the whole name: "*" stands for any run of characters, including none, and
// "?" for exactly one. So ".lua" matches "*.lua" but "a.lua.bak" does not, and "ac" is too short
// for "a?c". Letter case counts, and "*.*" is no special form that means everything.
TEST(Files, PatternMatching) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"a.lua", "*.lua", true},   {"a.lua.bak", "*.lua", false}, {".lua", "*.lua", true},
        {"abc", "a?c", true},       {"ac", "a?c", false},          {"anything", "*", true},
        {"", "*", true},            {"x.ab", "*.*", true},         {"ui.ab", "u*b", true},
        {"aXbXc", "a*b*c", true},   {"aXbX", "a*b*c", false},      {"UI.AB", "*.ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

// The extension starts at the last dot, so "b.tar.gz" splits into "b.tar" and ".gz". A dot that
// opens the name starts no extension, which leaves ".hidden" whole. The parent of "/top" is "/"
// and not an empty string, which would mean a relative path.
TEST(Files, NameHelpers) {
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
        const char* ext;
        const char* dir;
    };
    const Case cases[] = {
        {"a/b.txt", "b.txt", "b", ".txt", "a"},
        {"b.tar.gz", "b.tar.gz", "b.tar", ".gz", ""},
        {"/x/y/noext", "noext", "noext", "", "/x/y"},
        {"/top", "top", "top", "", "/"},
        {"dir/.hidden", ".hidden", ".hidden", "", "dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files::GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(Files::GetFileNameWithoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(Files::GetExtension(c.path), c.ext) << c.path;
        EXPECT_EQ(Files::GetDirectoryName(c.path), c.dir) << c.path;
    }
    // Slashes on both sides of the joint collapse into one. An empty first part adds none, because
    // that would turn a relative path into an absolute one.
    EXPECT_EQ(Files::Combine("a/", "/b"), "a/b");
    EXPECT_EQ(Files::Combine("", "b"), "b");
    EXPECT_EQ(Files::Combine("/", "b"), "/b");
    EXPECT_EQ(Files::Combine("http://h/app", "x.json"), "http://h/app/x.json");
}

// The fault seam fails the Nth step that changes the disk; an atomic write that meets it
// leaves the old file whole and nothing of the new one behind, whichever step it was.
TEST(Files, InjectedFaultsFailTheNthStepOnceOrForGood) {
    TempDir dir;
    const std::string path = dir.Path("f.txt");
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "old"));
    // WriteSteps is a running total, so the steps of one atomic write are the difference around
    // it.
    const long before = Files::WriteSteps();
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "new"));
    const long steps = Files::WriteSteps() - before;  // create, write, fsync, rename, directory sync
    // Guards the loop below, which would otherwise prove little or nothing if steps were no longer
    // counted.
    ASSERT_GE(steps, 4);
    // With five steps n runs from 1 to 4. A failure in the directory sync is left out because the
    // new content is already in place by then, so the check for "old" could not hold.
    for (long n = 1; n < steps; ++n) {  // the last step, the directory's sync, comes after the rename
        for (bool sticky : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "step " << n << (sticky ? " for good" : " once"));
            ASSERT_TRUE(Files::WriteAllTextAtomic(path, "old"));
            // n counts from the moment of arming, so the preceding write of "old" does not use up
            // any steps.
            Files::InjectWriteFault({n, ENOSPC, sticky});
            EXPECT_FALSE(Files::WriteAllTextAtomic(path, "new"));
            EXPECT_NE(Files::LastError().find(std::strerror(ENOSPC)), std::string::npos) << Files::LastError();
            // Once: the next write goes through; for good: it fails too, until disarmed.
            EXPECT_EQ(Files::WriteAllTextAtomic(dir.Path("other.txt"), "x"), !sticky);
            // A sticky fault left armed would also fail the write of "old" that starts the next
            // round.
            Files::InjectWriteFault({});
            EXPECT_EQ(dir.Read("f.txt"), "old");
            for (const std::string& f : Files::ListFiles(dir.path()))
                EXPECT_TRUE(f == path || f == dir.Path("other.txt")) << f;
            // Clears the file from the one-time case, so that the next round's write starts from
            // the same state.
            Files::Delete(dir.Path("other.txt"));
        }
    }
}

TEST(Files, LinksAndDescriptorWritesAndSyncs) {
    TempDir dir;
    const std::string a = dir.Write("a", "data");
    ASSERT_TRUE(Files::Link(a, dir.Path("b"))) << Files::LastError();
    // An equal inode means two names for one file, where a copy would have its own.
    EXPECT_EQ(Files::StampOf(a)->inode, Files::StampOf(dir.Path("b"))->inode);
    EXPECT_FALSE(Files::Link(a, dir.Path("b"))) << "a link never replaces";
    EXPECT_TRUE(Files::SyncFile(a));
    EXPECT_TRUE(Files::SyncDirectory(dir.path()));
    EXPECT_FALSE(Files::SyncFile(dir.Path("missing")));

    // The caller owns the descriptor and closes it. Opening without append creates the file or
    // empties an existing one.
    const int fd = Files::OpenForWriting(dir.Path("c"), /*append=*/false);
    ASSERT_GE(fd, 0);
    const std::vector<std::uint8_t> bytes = {'x', 'y'};
    EXPECT_TRUE(Files::WriteAll(fd, bytes));
    EXPECT_TRUE(Files::SyncDescriptor(fd, dir.Path("c")));
    ::close(fd);
    const int again = Files::OpenForWriting(dir.Path("c"), /*append=*/true);
    EXPECT_TRUE(Files::WriteAll(again, bytes));
    ::close(again);
    // The second "xy" follows the first because that descriptor was opened with append set.
    EXPECT_EQ(dir.Read("c"), "xyxy");
    const int emptied = Files::OpenForWriting(dir.Path("c"), /*append=*/false);
    ::close(emptied);
    // Nothing was written through the last descriptor, so opening alone truncated the file.
    EXPECT_EQ(Files::FileLength(dir.Path("c")), 0);
}
