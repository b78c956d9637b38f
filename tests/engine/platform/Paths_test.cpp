/*
 * Exercises the package directory, the writable directory and the conversion of file URLs to local
 * paths. The two directories are static state in Paths: a setter stores a cleaned-up form, and the
 * getters and the PackageFile and WritableFile joins build on it. FileUrlToPath stands apart,
 * taking a URL and giving either a path or nullopt.
 */
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::Files;
using engine::Paths;

// The directories set by one test would stay in force for the next, so each test ends with a
// reset.
class PathsTest : public testing::Test {
protected:
    void TearDown() override { Paths::Reset(); }
};

TEST_F(PathsTest, PackageDirAsDirectoryOrUrl) {
    gh::test::TempDir dir;
    struct Case {
        std::string given;
        std::string path;
        bool url;
    };
    // Plain directories are normalised: a trailing slash goes and "/sub/../" folds away. URLs keep
    // their scheme, and the file URL loses its trailing slash too.
    const Case cases[] = {
        {dir.path() + "/", dir.path(), false},
        {dir.path() + "/sub/../", dir.path(), false},
        {"file://" + dir.path() + "/", "file://" + dir.path(), true},
        {"http://127.0.0.1:8080/pkg", "http://127.0.0.1:8080/pkg", true},
        {"jar:file:///data/app.apk!/assets", "jar:file:///data/app.apk!/assets", true},
    };
    for (const Case& c : cases) {
        Paths::SetPackageDir(c.given);
        EXPECT_EQ(Paths::packageDataPath(), c.path) << c.given;
        EXPECT_EQ(Paths::PackageDirIsUrl(), c.url) << c.given;
    }
    Paths::SetPackageDir("http://h/pkg");
    EXPECT_EQ(Paths::PackageFile("AssetBundle/ui.ab"), "http://h/pkg/AssetBundle/ui.ab");
    // Files under a URL package are never local files.
    EXPECT_FALSE(Files::Exists(Paths::PackageFile("update.json")));
}

TEST_F(PathsTest, RelativePackageDirBecomesAbsolute) {
    Paths::SetPackageDir("relative/pkg");
    EXPECT_EQ(Paths::packageDataPath().front(), '/');
    // Only the front and the tail are fixed here, because the absolute prefix depends on where the
    // tests run.
    EXPECT_NE(Paths::packageDataPath().find("relative/pkg"), std::string::npos);
}

TEST_F(PathsTest, WritableDirIsCreated) {
    gh::test::TempDir dir;
    // Neither "w" nor "w/data" exists yet, so the setter has to create both levels.
    Paths::SetWritableDir(dir.Path("w/data/"));
    EXPECT_EQ(Paths::persistentDataPath(), dir.Path("w/data"));
    EXPECT_TRUE(Files::DirectoryExists(dir.Path("w/data")));
    EXPECT_EQ(Paths::WritableFile("prefs.json"), dir.Path("w/data/prefs.json"));
}

TEST_F(PathsTest, UnusableWritableDirIsLogged) {
    gh::test::TempDir dir;
    // A regular file stands where the parent directory would be, so "file/sub" cannot be created.
    dir.Write("file", "");
    gh::test::LogCapture log;
    Paths::SetWritableDir(dir.Path("file/sub"));
    EXPECT_TRUE(log.Contains("writable data directory unusable", engine::LogType::Error)) << log.Dump();
}

TEST_F(PathsTest, FileUrlToPath) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    };
    // The query or fragment is cut off before escapes are decoded, which is why %3F and %23
    // survive as "?" and "#" inside the path. An incomplete escape, a non-hex one or an encoded
    // NUL refuses the whole URL.
    const Case cases[] = {
        {"file:///a/b", "/a/b"},
        {"file://localhost/a/b", "/a/b"},
        {"FILE://LocalHost/a/B", "/a/B"},  // scheme and host in any case, the path as written
        {"file:///a/b%20c/%E4%B8%AD", "/a/b c/中"},
        {"file:///a%2fb%2F", "/a/b/"},     // escapes of either case
        {"file:///a?query#frag", "/a"},
        {"file:///a#frag?not-a-query", "/a"},
        {"file:///a%3Fb%23c", "/a?b#c"},   // escaped, they belong to the path
        {"file:///?q", "/"},
        {"file://a/b", std::nullopt},      // a host other than localhost
        {"file://localhost", std::nullopt},
        {"file://", std::nullopt},
        {"file:relative/x", std::nullopt},
        {"file://localhostx/a", std::nullopt},
        {"file:///bad%2", std::nullopt},
        {"file:///bad%zz", std::nullopt},
        {"file:///nul%00", std::nullopt},
        {"http://h/a", std::nullopt},
        {"/plain/path", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Paths::FileUrlToPath(c.url), c.path) << c.url;
    EXPECT_EQ(Paths::FileUrlToPath(std::string_view("file:///a\0b", 11)), std::nullopt) << "a raw NUL";
}
