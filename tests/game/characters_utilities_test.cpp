// File, path and transform utilities.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime/engine.h"
#include "game/util/file_util.h"
#include "game/util/path_util.h"
#include "game/util/transform_util.h"
#include "support/temp_dir.h"

using namespace TarkelVoxel;
using testing_support::TempDir;

// Drives the helpers through real temporary files, literal path strings and a live engine scene,
// checking both results and failures. The file tests write and read back, so the raw bytes on disk
// are compared with the text that comes out. The path tests pin how separators, rooted parts and
// the data folder are treated. The transform tests build children by path under one root, then
// clear them without running a frame.
TEST(FileUtilTest, TextIsWrittenWithAByteOrderMarkAndReadWithout) {
    TempDir dir;
    std::string file = (dir / "a.txt").string();
    FileUtil::WriteText("abc", file);
    auto bytes = FileUtil::FileToByte(file);
    ASSERT_TRUE(bytes);
    // FileToByte returns the raw bytes, so the UTF-8 mark EF BB BF shows here; ReadText drops it
    // on the next line.
    EXPECT_EQ(*bytes, (FileUtil::Bytes{0xEF, 0xBB, 0xBF, 0x61, 0x62, 0x63}));
    EXPECT_EQ(FileUtil::ReadText(file), "abc");
    FileUtil::WriteText("ş", file);
    EXPECT_EQ(FileUtil::ReadText(file), "ş") << "replaced, not appended";
}

TEST(FileUtilTest, FailuresReportThroughResults) {
    TempDir dir;
    EXPECT_EQ(FileUtil::ReadText((dir / "missing.txt").string()), "");
    EXPECT_FALSE(FileUtil::FileToByte((dir / "missing.bin").string()));
    EXPECT_FALSE(FileUtil::FileToByte(dir.path().string())) << "a folder is not a file";
    // The write fails without throwing or creating the missing folders, so a caller learns of it
    // only by looking for the file.
    FileUtil::WriteText("x", (dir / "no/such/folder/f.txt").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "no")) << "WriteText makes no folder";
    EXPECT_FALSE(FileUtil::ByteToFile(std::nullopt, (dir / "f.bin").string()));
    // A plain file now holds the name that the next path needs as a folder, so ByteToFile cannot
    // make it and returns false.
    std::ofstream(dir / "plain") << "x";
    EXPECT_FALSE(FileUtil::ByteToFile(FileUtil::Bytes{1}, (dir / "plain/inside.bin").string()));
}

TEST(FileUtilTest, BytesMakeTheirFoldersFromTheTopDown) {
    TempDir dir;
    // None of the three nested folders exists yet; ByteToFile makes them, unlike WriteText.
    std::string file = (dir / "one/two/three/f.bin").string();
    ASSERT_TRUE(FileUtil::ByteToFile(FileUtil::Bytes{0, 1, 255}, file));
    EXPECT_EQ(*FileUtil::FileToByte(file), (FileUtil::Bytes{0, 1, 255}));
    EXPECT_THROW(FileUtil::CreateFolder(""), std::invalid_argument);
}

TEST(PathUtilTest, FixAndCombine) {
    // The literal holds a\b\\c: backslashes become slashes, giving a/b//c, and the doubled slash
    // then collapses to one.
    EXPECT_EQ(PathUtil::FixPath("a\\b\\\\c"), "a/b/c");
    EXPECT_EQ(PathUtil::FixPath("a///b"), "a//b") << "one pass only";
    EXPECT_EQ(PathUtil::FixPath("a////b"), "a//b");
    EXPECT_EQ(PathUtil::CombinePaths({"a", "b", "c.txt"}), "a/b/c.txt");
    // A rooted later part discards what came before it, while "a/" gains no second slash.
    EXPECT_EQ(PathUtil::CombinePaths({"a", "/b"}), "/b");
    EXPECT_EQ(PathUtil::CombinePaths({"a/", "b"}), "a/b");
    EXPECT_EQ(PathUtil::CombinePaths({}), "");
}

TEST(PathUtilTest, UrlsAndProjectRelativePaths) {
    EXPECT_EQ(PathUtil::GetURL("/tmp/a b/c.png"), "file:///tmp/a%20b/c.png");
    EXPECT_EQ(PathUtil::GetURL(std::vector<std::string>{"/tmp", "x.txt"}), "file:///tmp/x.txt");
    EXPECT_EQ(PathUtil::GetURL("http://127.0.0.1/x"), "http://127.0.0.1/x");
    EXPECT_THROW(PathUtil::GetURL("relative/path"), std::invalid_argument);
    std::string data = PathUtil::DataPath();
    // The data folder prefix is replaced by "Assets". A path outside that folder keeps its full
    // form and only has its separators fixed, as /elsewhere shows.
    EXPECT_EQ(PathUtil::GetReletivePath(data + "/models/hero.json"), "Assets/models/hero.json");
    EXPECT_EQ(PathUtil::GetReletiveParentPath(data + "/models/hero.json"), "Assets/models");
    EXPECT_EQ(PathUtil::GetReletivePath("/elsewhere\\x"), "/elsewhere/x");
    EXPECT_EQ(PathUtil::GetParentPath("/srv/game/file.txt"), "/srv/game");
    EXPECT_THROW(PathUtil::GetFullPath(""), std::invalid_argument);
}

TEST(TransformUtilTest, GetCreateMakesEachLevelOnceWhateverTheSeparators) {
    engine::Engine e;
    engine::Object* root = e.scene().create_object("root");
    engine::Transform* b = TransformUtil::GetCreate(&root->transform(), "a/b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->object().path(), "root/a/b");
    EXPECT_EQ(b->local_position(), engine::Vec3(0));
    EXPECT_EQ(b->local_scale(), engine::Vec3(1));
    // Counted after the first call, so the repeated lookups below must find a and b instead of
    // adding objects.
    size_t objects = e.scene().objects().size();
    EXPECT_EQ(TransformUtil::GetCreate(&root->transform(), "a/b"), b);
    // Empty segments from leading, doubled or trailing slashes are skipped.
    EXPECT_EQ(TransformUtil::GetCreate(&root->transform(), "/a//b/"), b);
    EXPECT_EQ(TransformUtil::GetCreate(&root->transform(), "a\\b"), b);
    EXPECT_EQ(e.scene().objects().size(), objects) << "nothing new was made";
    EXPECT_EQ(TransformUtil::GetCreate(&root->transform(), ""), &root->transform());
    EXPECT_EQ(TransformUtil::GetCreate(nullptr, "a"), nullptr);
    EXPECT_EQ(TransformUtil::GetCreateName(&root->transform(), "a/b"), b);
}

TEST(TransformUtilTest, ClearChildrenDestroysThemAtOnce) {
    engine::Engine e;
    engine::Object* root = e.scene().create_object("root");
    TransformUtil::GetCreate(&root->transform(), "x/y");
    // A Ref turns false once its object is destroyed, so these two show what went and what stayed
    // without touching freed memory.
    engine::Ref<engine::Object> kept(root);
    engine::Ref<engine::Object> x(&root->transform().find("x")->object());
    TransformUtil::GetCreate(&root->transform(), "z");
    TransformUtil::ClearChildren(&root->transform());
    EXPECT_EQ(root->transform().child_count(), 0u);
    EXPECT_FALSE(x) << "gone before the end of the frame";
    EXPECT_TRUE(kept);
    EXPECT_THROW(TransformUtil::ClearChildren(nullptr), std::invalid_argument);
}
