#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/boxes.h"
#include "platform/inistore.h"

namespace {

class IniStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::IniStore::setFolder(dir.path());
    }
    void TearDown() override { platform::IniStore::setFolder({}); }
    QTemporaryDir dir;
};

TEST_F(IniStoreTest, ValuesSurviveAReopenAndMissingOnesGiveTheDefault) {
    {
        platform::IniStore store("Software\\Reelwick");
        EXPECT_EQ(store.readString("Config", "WorkDir", "none"), "none");
        store.writeString("Config", "WorkDir", "/games/quake/id1");
        store.writeString("", "Last game", "2");
        store.writeBool("Mods", "Start_mod", false);
    }
    platform::IniStore store("Software\\Reelwick");
    EXPECT_EQ(store.location(), dir.filePath("Reelwick.ini"));
    EXPECT_TRUE(QFile::exists(dir.filePath("Reelwick.ini")));
    EXPECT_EQ(store.readString("Config", "WorkDir"), "/games/quake/id1");
    EXPECT_EQ(store.readInteger("", "Last game", 0), 2);
    EXPECT_FALSE(store.readBool("Mods", "Start_mod", true));
    EXPECT_EQ(store.readString("Mods", "Start_mod"), "0");
}

TEST_F(IniStoreTest, BooleansAreAnyNonZeroIntegerAndDeletedValuesAreMissing) {
    platform::IniStore store("Software\\Lumatone");
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"1", true}, {"0", false}, {"-3", true}, {"yes", true}, {"", true}};
    for (const auto& c : cases) {
        store.writeString("", "lmt_ref_gl", c.text);
        // Texts that are no integer fall back to the default, here true.
        EXPECT_EQ(store.readBool("", "lmt_ref_gl", true), c.expected) << c.text;
    }
    store.deleteKey("", "lmt_ref_gl");
    EXPECT_FALSE(store.valueExists("", "lmt_ref_gl"));
    EXPECT_FALSE(store.readBool("", "lmt_ref_gl", false));
}

TEST(QtFilter, TurnsPipeFiltersIntoQtFilters) {
#ifdef Q_OS_WIN
    EXPECT_EQ(platform::QtFilter("Quake demos (*.dem)|*.dem|All Files (*.*)|*.*"),
              "Quake demos (*.dem);;All Files (*.*)");
#else
    // Names without a dot ("demo1") are files too.
    EXPECT_EQ(platform::QtFilter("Quake demos (*.dem)|*.dem|All Files (*.*)|*.*"),
              "Quake demos (*.dem);;All files (*)");
#endif
    EXPECT_EQ(platform::QtFilter("Programs|*.exe;*.bat"), "Programs (*.exe *.bat)");
    EXPECT_EQ(platform::QtFilter(""), "");
}

TEST(ScriptedBoxes, AnswersInOrderAndCancelsWhenTheScriptRunsOut) {
    platform::ScriptedBoxes boxes;
    boxes.answerQuestion(platform::Answer::Yes);
    boxes.answerFile(QString("/tmp/a.dem"));
    EXPECT_EQ(boxes.question("Save it?", false), platform::Answer::Yes);
    EXPECT_EQ(boxes.question("Again?", false), platform::Answer::No);
    EXPECT_EQ(boxes.openFile({"Open", "/tmp", "", "dem", false}), QString("/tmp/a.dem"));
    EXPECT_FALSE(boxes.saveFile({"Save", "/tmp", "", "dem", true}).has_value());
    boxes.message("Text not found");
    EXPECT_EQ(boxes.questions(), QStringList({"Save it?", "Again?"}));
    EXPECT_EQ(boxes.messages(), QStringList({"Text not found"}));
    ASSERT_EQ(boxes.shown().size(), 5u);
    EXPECT_EQ(boxes.shown()[3].choice.defaultSuffix, "dem");
}

} // namespace
