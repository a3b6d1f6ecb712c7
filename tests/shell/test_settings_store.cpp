// The settings file: what is saved reaches the disk, and what is read is the
// text the file holds, however a user edited it.
#include "platform/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each test gets its own temporary folder, which QTemporaryDir deletes with its contents when the
// fixture is destroyed, so no settings file is left over from an earlier test.
class SettingsStoreTest : public ::testing::Test {
protected:
    // An assertion in SetUp stops the test before its body runs, so no test writes a settings file
    // when the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Paths always lie inside the test's folder. A name may hold subfolders, as "a/b/TAPWICK.ini"
    // does, and those are not created here.
    std::string file(const char* name = "TAPWICK.ini") const
    {
        return dir_.filePath(QString::fromUtf8(name)).toStdString();
    }
    static void writeFile(const std::string& path, const std::string& content)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a store opens it. Binary mode writes "\r\n" and non-ASCII bytes
        // unchanged.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads every byte of the file; a missing file gives an empty string because the failed
        // stream yields no characters.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QTemporaryDir dir_;
};

// One saved value: its section, its key and the exact text expected back.
struct Entry {
    const char* section;
    const char* key;
    const char* text;
};

// Every key the program keeps, with texts of the forms it writes.
const std::vector<Entry> kAllKeys = {
    {"SETUP", "MODE", "2"},       {"SETUP", "POSI_X", "294"}, {"SETUP", "POSI_Y", "-19"}, {"SETUP", "COMPACT", "True"},
    {"SETUP", "BEHIND", "False"}, {"SETUP", "TIME", "0"},     {"SETUP", "SKIN", "1"},     {"MAX", "SEC010", "A5"},
};

// The first store lives in an inner scope and is destroyed before the second opens the file, so
// the reopened store can only see what reached the disk.
TEST_F(SettingsStoreTest, EveryKeyRoundTripsThroughTheFile)
{
    {
        tw::QtSettingsStore store(file());
        for (const Entry& e : kAllKeys)
            store.SaveSetting(e.section, e.key, e.text);
        store.flush();
    }
    tw::QtSettingsStore reopened(file());
    for (const Entry& e : kAllKeys)
        EXPECT_EQ(reopened.GetSetting(e.section, e.key), std::optional<std::string>(e.text))
            << e.section << "/" << e.key;
}

// QSettings must write our texts as they are: no quotes, no escapes.
TEST_F(SettingsStoreTest, WrittenTextsStandUnquotedInTheFile)
{
    // Texts that an INI writer might quote or turn into numbers: booleans, leading zeros, hex
    // digits, a sign, a decimal point.
    const std::vector<std::string> texts = {"True", "False", "05",  "0A",    "A5", "FF",
                                            "100",  "294",   "-19", "294.5", "0",  "-32768"};
    tw::QtSettingsStore store(file());
    for (size_t i = 0; i < texts.size(); ++i)
        store.SaveSetting("SETUP", "K" + std::to_string(i), texts[i]);
    store.flush();
    const std::string onDisk = readFile(file());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The newline on each side makes this match a whole line only. For example, index 9 gives
        // "\nK9=294.5\n", which a quoted value or another key's line cannot contain. "\nK1="
        // cannot match "K10" because '=' must follow the digit.
        const std::string line = "\nK" + std::to_string(i) + "=" + texts[i] + "\n";
        EXPECT_NE(onDisk.find(line), std::string::npos) << "missing line" << line << onDisk;
        // The same store must also give back the text unchanged, not only the file.
        EXPECT_EQ(store.GetSetting("SETUP", "K" + std::to_string(i)), texts[i]);
    }
}

TEST_F(SettingsStoreTest, ReadsWhatWasJustSavedWithoutFlushOrRestart)
{
    tw::QtSettingsStore store(file());
    // A key never saved reads as nullopt, not as an empty string.
    EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), std::nullopt);
    store.SaveSetting("SETUP", "POSI_X", "294");
    EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), "294");
    store.SaveSetting("SETUP", "POSI_X", "-19");
    EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), "-19");
    // A key counts only in the section it was saved in.
    EXPECT_EQ(store.GetSetting("MAX", "POSI_X"), std::nullopt);
}

TEST_F(SettingsStoreTest, FlushedBestIsOnDiskAtOnce)
{
    tw::QtSettingsStore store(file());
    store.SaveSetting("MAX", "SEC010", "96");
    store.flush();
    // The file is read with a small parser of its own, not through the store, so the test shows
    // what is on disk after flush.
    std::ifstream in(file());
    std::string line;
    bool inMax = false;
    std::optional<std::string> best;
    while (std::getline(in, line)) {
        // Every section header resets inMax, so "SEC010=" counts only while the last header seen
        // was exactly "[MAX]".
        if (!line.empty() && line[0] == '[')
            inMax = line == "[MAX]";
        else if (inMax && line.rfind("SEC010=", 0) == 0)
            best = line.substr(7);
    }
    EXPECT_EQ(best, "96");
}

struct RawCase {
    std::string content;
    std::optional<std::string> expected; // of SETUP/POSI_X
};

// Each case overwrites the same file and opens a fresh store, so no value carries over from the
// case before.
TEST_F(SettingsStoreTest, HandEditedFilesReadAsTheirRawText)
{
    // The length argument keeps all 20 bytes of the literal. The pointer-only constructor would
    // stop at its first zero byte.
    const std::string bin("\x00\x01\xff[\x7f=\n\x00POSI_X\x00=1\n\xfe\xff", 20);
    const std::vector<RawCase> cases = {
        // Texts QSettings' own reader would change.
        {"[SETUP]\nPOSI_X=1,5\n", "1,5"},
        {"[SETUP]\nPOSI_X=2;x\n", "2;x"},
        {"[SETUP]\nPOSI_X=\"3\"\n", "\"3\""},
        {"[SETUP]\nPOSI_X=C:\\x\n", "C:\\x"},
        {"[SETUP]\nPOSI_X=@Invalid()\n", "@Invalid()"},
        {"[SETUP]\nPOSI_X=%U0041\n", "%U0041"},
        {"[SETUP]\nPOSI_X=Gr\xc3\xbcn\n", "Gr\xc3\xbcn"},
        // Blanks around names and values are INI syntax, inner ones are text.
        {"[SETUP]\nPOSI_X = 294 \n", "294"},
        {"[ SETUP ]\n\t POSI_X\t=\t 1 2\t\n", "1 2"},
        {"[SETUP]\nPOSI_X=\n", ""},
        {"[SETUP]\nPOSI_X=a=b\n", "a=b"},
        // Names are exact and keys count only in their own section.
        {"[setup]\nPOSI_X=7\n", std::nullopt},
        {"[SETUP]\nposi_x=7\n", std::nullopt},
        {"[SETUP]\nPOSI_X2=7\n", std::nullopt},
        {"[OTHER]\nPOSI_X=7\n", std::nullopt},
        {"[MAX]\nPOSI_X=7\n[SETUP]\nPOSI_Y=1\n", std::nullopt},
        {"[SETUP]\nPOSI_Y=1\n[MAX]\nPOSI_X=7\n", std::nullopt},
        {"[SETUP\nPOSI_X=7\n", std::nullopt},
        {"POSI_X=7\n", std::nullopt},
        // The last of duplicates wins, also across a repeated section.
        {"[SETUP]\nPOSI_X=1\nPOSI_X=2\n", "2"},
        {"[SETUP]\nPOSI_X=1\n[MAX]\nSEC010=A5\n[SETUP]\nPOSI_X=3\n", "3"},
        // Comments.
        {"[SETUP]\n;POSI_X=1\n", std::nullopt},
        {"[SETUP]\n  # POSI_X=1\n", std::nullopt},
        {"[SETUP]\nPOSI_X=5\n; POSI_X=6\n", "5"},
        {"; [MAX]\n[SETUP]\nPOSI_X=8\n", "8"},
        // Line ends, BOM, last line without newline.
        {"[SETUP]\r\nPOSI_X=294\r\nPOSI_Y=-19\r\n", "294"},
        {"\xEF\xBB\xBF[SETUP]\nPOSI_X=294\n", "294"},
        {"[SETUP]\nPOSI_X=294", "294"},
        // Not INI at all.
        {"", std::nullopt},
        {bin, std::nullopt},
        {"just some words\nPOSI_X is 3\n", std::nullopt},
    };
    for (const RawCase& c : cases) {
        writeFile(file(), c.content);
        tw::QtSettingsStore store(file());
        // Prints the file's content on failure so the failing case can be found.
        EXPECT_EQ(store.GetSetting("SETUP", "POSI_X"), c.expected) << "file:\n" << c.content;
    }
}

TEST_F(SettingsStoreTest, MissingFileReadsAsMissingKeys)
{
    // absent.ini is never created; reading from it must give nullopt for every key and must not
    // fail.
    tw::QtSettingsStore store(file("absent.ini"));
    EXPECT_EQ(store.GetSetting("SETUP", "MODE"), std::nullopt);
    EXPECT_EQ(store.GetSetting("MAX", "SEC010"), std::nullopt);
}

TEST_F(SettingsStoreTest, CreatesMissingFolders)
{
    // Neither "a" nor "a/b" exists yet, so saving has to create both folders before it can write
    // the file.
    const std::string path = file("a/b/TAPWICK.ini");
    tw::QtSettingsStore store(path);
    store.SaveSetting("SETUP", "MODE", "1");
    store.flush();
    // A second store on the same path shows the value reached the disk.
    EXPECT_EQ(tw::QtSettingsStore(path).GetSetting("SETUP", "MODE"), "1");
}

TEST_F(SettingsStoreTest, UnwritableFolderLosesWritesQuietly)
{
    // Root ignores permission bits, so the folder would be writable after all.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions are not enforced";
    const std::string locked = file("locked");
    // The folder is made writable and then limited to read and search (0500), so neither a file
    // nor a subfolder can be created in it.
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
    const std::string path = locked + "/TAPWICK.ini";
    const std::string nested = locked + "/sub/TAPWICK.ini";
    // Covers a file placed directly in the locked folder and one that would need a new folder
    // inside it.
    for (const std::string& p : {path, nested}) {
        tw::QtSettingsStore store(p);
        store.SaveSetting("MAX", "SEC010", "A5");
        store.flush();
        // After the write failed, the store does not give back the value it could not save.
        EXPECT_EQ(store.GetSetting("MAX", "SEC010"), std::nullopt) << p;
        EXPECT_EQ(store.GetSetting("SETUP", "MODE"), std::nullopt) << p;
    }
    // Restores the write permission so that QTemporaryDir can delete the folder.
    chmod(locked.c_str(), 0700);
}

TEST_F(SettingsStoreTest, DefaultFileIsPerUserUnderTheConfigHome)
{
    // Both the value and whether the variable was set are kept, because an unset variable and an
    // empty one are restored differently.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool hadSaved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // Points the per-user config home into the test's folder, so the default store writes nothing
    // outside it.
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    {
        tw::QtSettingsStore store;
        // The default path is <config home>/TAPWICK/TAPWICK.ini.
        EXPECT_EQ(store.path(), file("TAPWICK/TAPWICK.ini"));
        store.SaveSetting("SETUP", "SKIN", "0");
        store.flush();
    }
    // The store was destroyed above, so the text checked here comes from the file on disk.
    EXPECT_NE(readFile(file("TAPWICK/TAPWICK.ini")).find("SKIN=0"), std::string::npos);
    if (hadSaved)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsStoreTest, ReportsItsPath)
{
    EXPECT_EQ(tw::QtSettingsStore(file("x.ini")).path(), file("x.ini"));
}

} // namespace
