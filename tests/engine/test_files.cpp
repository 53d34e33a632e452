/*
 * Tests how assets are found and read by name: which names are refused, in which order roots are
 * searched, how a miss is logged and what a read returns. The fixture points the process-wide
 * search path at a temporary directory; tests write files there, ask for them by name and compare
 * the result with the captured log. Each name in the table goes through both the name check and
 * the lookup, so the two must agree.
 */
#include "engine/files.h"
#include "support/log_capture.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Every test gets a fresh asset root of its own; the process-wide search path is restored afterwards.
class AssetFiles : public testing::Test {
  protected:
    void SetUp() override {
        // Saved before the path is replaced, because TearDown puts this value back for the tests
        // that follow.
        saved_ = eng::assetSearchPath();
        eng::setAssetSearchPath({root.path()});
    }
    void TearDown() override { eng::setAssetSearchPath(saved_); }

    test::TempDir root;
    test::LogCapture log;

  private:
    std::vector<std::filesystem::path> saved_;
};

struct NameCase {
    std::string name;
    bool safe;
};

class AssetNames : public AssetFiles, public testing::WithParamInterface<NameCase> {};

TEST_P(AssetNames, RefusesNamesThatLeaveTheRootAndFindsTheOthers) {
    const NameCase& c = GetParam();
    // Put a file where each name points, so that a refusal is the only reason not to find it.
    root.write("inside/secret.txt", "s");
    root.write("Tap sound.mp3", "t");
    root.write("sub/dir/file.plist", "p");
    root.write("a..b.png", "a");
    root.write("...png", "d");
    const test::TempDir outside;
    outside.write("secret.txt", "x");

    EXPECT_EQ(eng::isSafeAssetName(c.name), c.safe);
    const auto found = eng::resolve(c.name);
    if (c.safe) {
        ASSERT_TRUE(found.has_value()) << c.name;
        // Compares the files themselves, so a differently spelled path to the same file passes
        // too.
        EXPECT_TRUE(std::filesystem::equivalent(*found, root / c.name));
        EXPECT_FALSE(log.contains("refused"));
    } else {
        EXPECT_FALSE(found.has_value()) << c.name;
        // One line for the two calls above: only the lookup reports a refusal, the name check by
        // itself stays silent.
        EXPECT_EQ(log.count("refused"), 1u) << c.name;
    }
}

// Dots count only as a whole path component: "a..b.png" passes, while
// "inside/../inside/secret.txt" is refused although it would end within the root. The last name is
// built with its length, 13 + 1 + 5 = 19 characters, since a plain literal would end at the zero
// byte and become a good name.
INSTANTIATE_TEST_SUITE_P(Table, AssetNames,
                         testing::Values(NameCase{"Tap sound.mp3", true},
                                         NameCase{"sub/dir/file.plist", true}, NameCase{"a..b.png", true},
                                         NameCase{"...png", true}, NameCase{"", false},
                                         NameCase{"/etc/passwd", false}, NameCase{"../secret.txt", false},
                                         NameCase{"inside/../inside/secret.txt", false},
                                         NameCase{"inside/..", false}, NameCase{"..", false},
                                         NameCase{"inside/../../secret.txt", false},
                                         NameCase{std::string("Tap sound.mp3\0/../x", 19), false}),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return test::paramName(info.index, info.param.name);
                         });

TEST_F(AssetFiles, EarlierRootsWinAndLaterRootsAreSearched) {
    const test::TempDir second, first;
    root.write("shared.txt", "root");
    second.write("shared.txt", "second");
    second.write("only-second.txt", "2");
    eng::setAssetSearchPath({root.path(), second.path()});
    EXPECT_EQ(eng::readAsset("shared.txt"), "root");
    EXPECT_EQ(eng::readAsset("only-second.txt"), "2");

    first.write("shared.txt", "first");
    eng::prependAssetRoot(first.path());
    EXPECT_EQ(eng::readAsset("shared.txt"), "first");
    EXPECT_EQ(eng::assetSearchPath().size(), 3u);
}

TEST_F(AssetFiles, MissingAssetIsLoggedOncePerName) {
    // Three misses through two functions share one report.
    EXPECT_FALSE(eng::resolve("missing-once.png"));
    EXPECT_FALSE(eng::readAsset("missing-once.png"));
    EXPECT_FALSE(eng::resolve("missing-once.png"));
    EXPECT_EQ(log.count("missing-once.png"), 1u);
    EXPECT_FALSE(eng::resolveQuietly("missing-quiet.png"));
    EXPECT_FALSE(log.contains("missing-quiet.png"));
}

TEST_F(AssetFiles, DirectoriesAreNotAssets) {
    std::filesystem::create_directories(root / "folder.png");
    EXPECT_FALSE(eng::resolveQuietly("folder.png"));
    // Opening a directory for reading succeeds on some systems, so success in opening is not
    // enough.
    EXPECT_FALSE(eng::readWholeFile(root / "folder.png"));
    EXPECT_TRUE(log.contains("folder.png"));
}

TEST_F(AssetFiles, ReadsWholeBinaryContent) {
    std::string content(200000, '\0');
    // 7919 is odd, so each run of 256 indices yields every byte value once. A read that stops at a
    // zero byte or converts line ends therefore changes the content.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7919 % 256);
    root.write("blob.bin", content);
    EXPECT_EQ(eng::readAsset("blob.bin"), content);
    // An empty file is a successful read of an empty string, unlike a missing one, whose result
    // tests false.
    root.write("empty.txt", "");
    EXPECT_EQ(eng::readAsset("empty.txt"), "");
}

} // namespace
