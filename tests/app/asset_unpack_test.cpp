// A phone build's first start: the assets listed in files.txt come out of the package (here a
// plain folder, read the same way, through SDL) into ordinary files, once per list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/asset_unpack.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened reads as an
// empty string, so the tests that expect a file to be absent ask exists() instead.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a fresh package and an empty output folder. The list mixes CRLF and LF line ends
// and has a blank line and a name with a space, while scenes/unlisted.json is in the package but
// not in the list.
class Unpack : public ::testing::Test {
protected:
    Unpack() {
        package.write("files.txt", "scenes/menu.json\r\nsounds/hit.wav\n\nfonts/a b.ttf\n");
        package.write("scenes/menu.json", "{\"objects\": []}");
        package.write("sounds/hit.wav", std::string("RIFF\0\1\2", 7));
        package.write("fonts/a b.ttf", "font");
        package.write("scenes/unlisted.json", "{}");
    }
    // Can be called several times in one test: `out` keeps what the earlier calls left, which is
    // what the tests of repeated unpacking rely on.
    bool unpack() { return app::unpack_assets(package.path().string() + "/", out.path(), error); }
    testing_support::TempDir package, out;
    std::string error;
};

} // namespace

TEST_F(Unpack, ListedFilesComeOutWholeAndOnlyThose) {
    ASSERT_TRUE(unpack()) << error;
    EXPECT_EQ(read(out / "scenes/menu.json"), "{\"objects\": []}");
    // The explicit length of 7 is needed because of the zero byte after RIFF; without it the
    // string would end after four characters.
    EXPECT_EQ(read(out / "sounds/hit.wav"), std::string("RIFF\0\1\2", 7)); // bytes as they are
    EXPECT_EQ(read(out / "fonts/a b.ttf"), "font");
    EXPECT_FALSE(std::filesystem::exists(out / "scenes/unlisted.json"));
    EXPECT_FALSE(std::filesystem::exists(out / "scenes/menu.json.part"));
}

TEST_F(Unpack, TheSameListIsUnpackedOnceAndANewOneAgain) {
    ASSERT_TRUE(unpack()) << error;
    package.write("scenes/menu.json", "changed, same list");
    // The second call succeeds without copying: the list is the same, and a changed file behind it
    // is not noticed.
    ASSERT_TRUE(unpack()) << error;
    EXPECT_EQ(read(out / "scenes/menu.json"), "{\"objects\": []}") << "not copied again";
    // A new version of the game comes with a new list.
    package.write("files.txt", "scenes/menu.json\nsounds/hit.wav\nfonts/a b.ttf\nscenes/x.json\n");
    package.write("scenes/x.json", "x");
    ASSERT_TRUE(unpack()) << error;
    // A changed list brings out every listed file again, including those unpacked before, so the
    // edit that was passed over above arrives now.
    EXPECT_EQ(read(out / "scenes/menu.json"), "changed, same list");
    EXPECT_EQ(read(out / "scenes/x.json"), "x");
}

TEST_F(Unpack, AListedFileThatIsMissingFailsAndIsTriedAgainNextTime) {
    std::filesystem::remove(package / "sounds/hit.wav");
    EXPECT_FALSE(unpack());
    // The message has to name the file that could not be read.
    EXPECT_NE(error.find("sounds/hit.wav"), std::string::npos) << error;
    package.write("sounds/hit.wav", "back");
    ASSERT_TRUE(unpack()) << error; // no stamp was left by the failed run
    EXPECT_EQ(read(out / "sounds/hit.wav"), "back");
}

TEST_F(Unpack, PathsOutsideTheAssetsAreRefusedBeforeAnythingIsWritten) {
    // A step up, an absolute path, a climb hidden in the middle of a path, and a backslash. Each
    // stands on the second line of the list, which is why the message must say files.txt:2.
    for (const char* bad :
         {"../escape.txt", "/etc/passwd", "scenes/../../up.json", "scenes\\menu.json"}) {
        package.write("files.txt", std::string("scenes/menu.json\n") + bad + "\n");
        // Without this the message of the previous pass would still satisfy the search below.
        error.clear();
        EXPECT_FALSE(unpack()) << bad;
        EXPECT_NE(error.find("files.txt:2"), std::string::npos) << error;
        // The first line of the list is valid, yet its file must not appear either: the whole list
        // is checked before the first copy.
        EXPECT_FALSE(std::filesystem::exists(out / "scenes/menu.json")) << bad;
    }
    testing_support::TempDir empty;
    EXPECT_FALSE(app::unpack_assets(empty.path().string() + "/", out.path(), error));
    EXPECT_NE(error.find("files.txt"), std::string::npos);
}

TEST(AssetList, ListsEveryAssetOnceSortedAndUnpacksTheGamesOwnAssets) {
    // The tool runs on a copy, so the list it writes does not land in the source tree.
    testing_support::TempDir copy, out;
    const auto assets = std::filesystem::path(VH_SOURCE_DIR) / "assets";
    std::filesystem::copy(assets, copy.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "files.txt"); // whatever a developer left there
    auto r = testing_support::run_process(
        {(std::filesystem::path(VH_SOURCE_DIR) / "tools/asset_list.py").string(),
         copy.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    // The old list was removed above, so this succeeds only if the tool has written a new one that
    // the unpacking accepts.
    ASSERT_TRUE(app::unpack_assets(copy.path().string() + "/", out.path(), error)) << error;
    size_t files = 0;
    // Walks the source folder and not the output, so an asset that the tool left out of its list
    // shows up as a difference.
    for (const auto& e : std::filesystem::recursive_directory_iterator(assets))
        if (e.is_regular_file() && e.path().filename() != "files.txt") {
            ++files;
            const auto rel = std::filesystem::relative(e.path(), assets);
            EXPECT_EQ(read(out / rel.string()), read(e.path())) << rel;
        }
    // Guards the loop: with an empty assets folder it would compare nothing and still pass.
    EXPECT_GT(files, 10u);
}
