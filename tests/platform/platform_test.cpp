// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

namespace {

// Exercises the settings store, the program search and launcher, the file filter conversion and
// the scripted dialog boxes through their public calls. The settings tests share process-wide
// state: a static folder override and two environment variables. The fixture sets the override for
// its own tests and clears it afterwards, so that the later folder test can see the environment at
// work. The program tests build real files with chosen permissions in temporary folders, and are
// left out on Windows. The box tests queue answers first, then ask, then read back the record of
// what was shown.
class IniStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no store is opened
        // without its temporary folder.
        ASSERT_TRUE(dir.isValid());
        platform::IniStore::setFolder(dir.path());
    }
    void TearDown() override { platform::IniStore::setFolder({}); }
    // GoogleTest builds a new fixture object for each test, so each starts with an empty folder,
    // which is deleted with the object after TearDown.
    QTemporaryDir dir;
};

TEST_F(IniStoreTest, ValuesSurviveAReopenAndMissingOnesGiveTheDefault) {
    {
        // The block ends this store's life before the second one opens, so the reads below cannot
        // be answered from the first object's memory.
        platform::IniStore store("Software\\Reelwick");
        EXPECT_EQ(store.readString("Config", "WorkDir", "none"), "none");
        store.writeString("Config", "WorkDir", "/games/quake/id1");
        store.writeString("", "Last game", "2");
        store.writeBool("Mods", "Start_mod", false);
    }
    platform::IniStore store("Software\\Reelwick");
    // Only the part after the last backslash names the file: "Software\\Reelwick" gives
    // Reelwick.ini.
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
    // The loop asked with a default of true; asking with false now shows that a missing key gives
    // back whichever default the caller passes.
    store.deleteKey("", "lmt_ref_gl");
    EXPECT_FALSE(store.valueExists("", "lmt_ref_gl"));
    EXPECT_FALSE(store.readBool("", "lmt_ref_gl", false));
}

// The folder of the settings comes from the environment when no test set one: the project's
// variable first, then the name it had before.
TEST(IniStoreFolder, TheSettingsVariableWinsOverTheOldNameWhichStillWorks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString current = dir.filePath("current");
    const QString old = dir.filePath("old");
    // A folder set by setFolder would hide the environment, so the override is emptied first.
    platform::IniStore::setFolder({});
    const struct {
        const char* settings;
        const char* config;
        QString folder;
    } cases[] = {{"current", "old", current}, {nullptr, "old", old}, {"current", nullptr, current}};
    for (const auto& c : cases) {
        // Both variables are removed on each pass so that a nullptr case really means unset.
        // Without this, the third case would still see the "old" value left by the second.
        qunsetenv(platform::kSettingsFolderVariable);
        qunsetenv(platform::kOldSettingsFolderVariable);
        if (c.settings)
            qputenv(platform::kSettingsFolderVariable, dir.filePath(c.settings).toLocal8Bit());
        if (c.config)
            qputenv(platform::kOldSettingsFolderVariable, dir.filePath(c.config).toLocal8Bit());
        platform::IniStore store("Software\\Lumatone");
        EXPECT_EQ(store.location(), QDir(c.folder).filePath("Lumatone.ini"))
            << (c.settings ? c.settings : "-") << " " << (c.config ? c.config : "-");
    }
    qunsetenv(platform::kSettingsFolderVariable);
    qunsetenv(platform::kOldSettingsFolderVariable);
}

#ifndef Q_OS_WIN
namespace {
// ASSERT_ macros return from the function they stand in, so this helper must return void; a
// failure here is recorded, but the calling test carries on.
void WriteFile(const QString& path, QFileDevice::Permissions permissions) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(permissions));
}
} // namespace

TEST(FindProgram, TakesTheFirstNameThatIsAnExecutableFileInAnyFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first");
    const QString second = dir.filePath("second");
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    const auto exe = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    WriteFile(first + "/quakespasm", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QDir().mkpath(first + "/ironwail"));
    WriteFile(first + "/darkplaces", exe);
    WriteFile(second + "/vkquake", exe);
    const QStringList engines{"quakespasm", "ironwail", "vkquake", "darkplaces"};
    // Not executable, a folder: passed over; the order of the names decides, not the folders.
    EXPECT_EQ(platform::FindProgram(engines, {first, second}), second + "/vkquake");
    EXPECT_EQ(platform::FindProgram(engines, {first}), first + "/darkplaces");
    EXPECT_EQ(platform::FindProgram({"yquake2", "quake2"}, {first, second}), QString());
    EXPECT_EQ(platform::FindProgram(engines, {}), QString());
}

TEST(ProgramFolders, ArePathThenUsrGames) {
    // PATH belongs to the whole process, and the launcher test further down needs the real one to
    // find "true" by its bare name.
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", "/opt/a:/opt/b");
    EXPECT_EQ(platform::ProgramFolders(), QStringList({"/opt/a", "/opt/b", "/usr/games"}));
    // /usr/games is already listed here, so it keeps its place and is not added a second time.
    qputenv("PATH", "/usr/games:/bin");
    EXPECT_EQ(platform::ProgramFolders(), QStringList({"/usr/games", "/bin"}));
    qputenv("PATH", saved);
}

// A start that cannot happen says why, in the system's words; one that can returns true.
TEST(QtLauncher, ReportsWhyAProgramCannotBeStarted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain");
    WriteFile(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const struct {
        QString program;
        QString reason;
    } cases[] = {
        {dir.filePath("missing"), "No such file or directory"},
        {plain, "Permission denied"},
        {dir.path(), "Is a directory"},
        {"reelwick-no-such-program", "No such file or directory"},
        {"", "no program is named"},
    };
    platform::QtLauncher launcher;
    for (const auto& c : cases) {
        // Declared inside the loop so that a reason left from one case cannot satisfy the next.
        QString error;
        EXPECT_FALSE(launcher.start(c.program, {}, dir.path(), &error)) << c.program.toStdString();
        EXPECT_EQ(error, c.reason) << c.program.toStdString();
    }
    QString error;
    EXPECT_TRUE(launcher.start("true", {"x"}, "/", &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
}
#endif

TEST(QtFilter, TurnsPipeFiltersIntoQtFilters) {
#ifdef Q_OS_WIN
    EXPECT_EQ(platform::QtFilter("Quake demos (*.dem)|*.dem|All Files (*.*)|*.*"),
              "Quake demos (*.dem);;All Files (*.*)");
#else
    // Names without a dot ("demo1") are files too.
    EXPECT_EQ(platform::QtFilter("Quake demos (*.dem)|*.dem|All Files (*.*)|*.*"),
              "Quake demos (*.dem);;All files (*)");
#endif
    // This name has no pattern in parentheses, so the patterns are appended to it, with the
    // semicolon turned into the space Qt expects. The names above already show theirs and do not
    // get them twice.
    EXPECT_EQ(platform::QtFilter("Programs|*.exe;*.bat"), "Programs (*.exe *.bat)");
    EXPECT_EQ(platform::QtFilter(""), "");
}

TEST(ScriptedBoxes, AnswersInOrderAndCancelsWhenTheScriptRunsOut) {
    platform::ScriptedBoxes boxes;
    boxes.answerQuestion(platform::Answer::Yes);
    boxes.answerFile(QString("/tmp/a.dem"));
    EXPECT_EQ(boxes.question("Save it?", false), platform::Answer::Yes);
    // The single queued Yes is used up, so this question falls back to No.
    EXPECT_EQ(boxes.question("Again?", false), platform::Answer::No);
    EXPECT_EQ(boxes.openFile({"Open", "/tmp", "", "dem", false, ""}), QString("/tmp/a.dem"));
    // The open dialog took the only file answer; a cancelled dialog is an empty optional.
    EXPECT_FALSE(boxes.saveFile({"Save", "/tmp", "", "dem", true, ""}).has_value());
    boxes.message("Text not found");
    EXPECT_EQ(boxes.questions(), QStringList({"Save it?", "Again?"}));
    EXPECT_EQ(boxes.messages(), QStringList({"Text not found"}));
    // Every kind of box lands in one list in call order: two questions, open, save, message. Index
    // 3 is therefore the save dialog, and the ASSERT stops the test before that index is read from
    // a shorter list.
    ASSERT_EQ(boxes.shown().size(), 5u);
    EXPECT_EQ(boxes.shown()[3].choice.defaultSuffix, "dem");
}

// The save question shares the answers of the questions; unanswered, it is cancelled.
TEST(ScriptedBoxes, TheSaveQuestionIsCancelledWhenTheScriptRunsOut) {
    platform::ScriptedBoxes boxes;
    boxes.answerQuestion(platform::Answer::No);
    EXPECT_EQ(boxes.saveChanges("Save it?"), platform::Answer::No);
    // The fallback differs from that of question(), which gives No when the script runs out.
    EXPECT_EQ(boxes.saveChanges("Save it?"), platform::Answer::Cancel);
    EXPECT_EQ(boxes.questions(), QStringList({"Save it?", "Save it?"}));
}

} // namespace
