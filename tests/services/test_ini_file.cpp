/*
 * Checks reading and writing of INI settings against real files in a temporary folder, down to the
 * exact bytes where the layout matters. A test puts raw bytes in place or lets the first write
 * create the file, then reads and writes keys in the section that is current, and compares the
 * values or the whole file. The section stays current until a test sets another one. Messages are
 * collected instead of shown, so a test can tell a silent result from a reported failure.
 */
#include "services/ini_file.h"
#include "core/cp932.h"
#include "support/file_size_limit.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Only path and section are set; the file itself does not exist until a test or a write makes
    // it.
    IniFileTest()
    {
        ini.setFilePath(folder.filePath(QStringLiteral("LX7000.ini")));
        ini.setSection(QStringLiteral("MAIN"));
    }

    void writeFile(const QByteArray &bytes)
    {
        QFile file(ini.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray fileBytes() const
    {
        QFile file(ini.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
    IniFile ini;
};

TEST_F(IniFileTest, WriteCreatesAMissingFileAndReadsBack)
{
    // A missing file reads as an empty value and brings no message.
    EXPECT_EQ(ini.getIniData("COMM_PORT"), "");
    ini.writeIniData("COMM_PORT", "4");
    EXPECT_EQ(fileBytes(), "[MAIN]\nCOMM_PORT=4\n");
    EXPECT_EQ(ini.getIniData("COMM_PORT"), "4");
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndBlanksAroundThem)
{
    writeFile("[ main ]\r\n  comm_port =  7 \t\r\n[Monitor]\r\nInterval_Index=\"  3 \"\r\n");
    EXPECT_EQ(ini.getIniData("COMM_PORT"), "7");
    ini.setSection("MONITOR");
    EXPECT_EQ(ini.getIniData("interval_index"), "  3 ")
        << "quotes around a value are removed, not its blanks";
    EXPECT_EQ(ini.getIniData("COMM_PORT"), "") << "keys belong to their section";
}

TEST_F(IniFileTest, WriteKeepsEverythingElseOfTheFile)
{
    // The last line has no line end, so a section added after it must supply one first. The new
    // key goes before the blank line that closes MAIN, the old key keeps its spelling, and new
    // lines take the file's CRLF.
    const QByteArray before = "; settings\r\n"
                              "[MAIN]\r\n"
                              "Comm_Port=9\r\n"
                              "Other = keep me \r\n"
                              "\r\n"
                              "[PORTS]\r\n"
                              "; COM4=/dev/ttyS0\r\n"
                              "COM1=/dev/ttyUSB0";
    writeFile(before);

    ini.writeIniData("COMM_PORT", "5");
    ini.writeIniData("NEW_KEY", "x");
    ini.setSection("MONITOR");
    ini.writeIniData("INTERVAL_INDEX", "6");

    EXPECT_EQ(fileBytes(),
        "; settings\r\n"
        "[MAIN]\r\n"
        "Comm_Port=5\r\n"
        "Other = keep me \r\n"
        "NEW_KEY=x\r\n"
        "\r\n"
        "[PORTS]\r\n"
        "; COM4=/dev/ttyS0\r\n"
        "COM1=/dev/ttyUSB0\r\n"
        "[MONITOR]\r\n"
        "INTERVAL_INDEX=6\r\n");
}

TEST_F(IniFileTest, ValuesEndAtTheFirstNulAndAreReadThrough255Bytes)
{
    // The length is given because the literal holds a NUL, where a C string would end.
    writeFile(QByteArray("[MAIN]\nNUL=ab\0cd\n", 18));
    EXPECT_EQ(ini.getIniData("NUL"), "ab");

    ini.writeIniData("WRITTEN", QString("ab") + QChar(0) + "cd");
    EXPECT_TRUE(fileBytes().contains("WRITTEN=ab\n"));

    // The limit is on reading: 300 characters are written and 255 come back.
    ini.writeIniData("LONG", QString(300, 'a'));
    EXPECT_EQ(ini.getIniData("LONG"), QString(255, 'a'));
    // A double-byte character never is cut in half: 127 of them fill 254 bytes.
    ini.writeIniData("WIDE", QString(200, QChar(0x3042)));
    // A 128th character would need byte 256, so reading stops one byte short of the limit.
    EXPECT_EQ(ini.getIniData("WIDE"), QString(127, QChar(0x3042)));
    EXPECT_EQ(Cp932::encode(QString(1, QChar(0x3042)))->size(), 2);
}

TEST_F(IniFileTest, JapaneseValuesAreStoredInCp932)
{
    const QString value = QStringLiteral("ﾎﾟｰﾄ～①");
    ini.writeIniData("TEXT", value);
    EXPECT_TRUE(fileBytes().contains(*Cp932::encode(value)));
    EXPECT_EQ(ini.getIniData("TEXT"), value);
}

// Names are compared as text in any letter case: a full-width name is not
// its ASCII twin, and a "]" that is the second byte of a character closes no
// section.
TEST_F(IniFileTest, NamesInCp932)
{
    // The second byte of "ゾ" in CP932 is 0x5D, the code of "]". Searched byte by byte, "[ゾ" would
    // look like a closed header and AFTER would fall out of MAIN.
    writeFile(
        *Cp932::encode(QStringLiteral("[MAIN]\nＫＥＹ=wide\nKEY=narrow\nキー=kana\n[ゾ\nAFTER=still MAIN\n"
                                      "[ゾ]\nKEY=other\n")));
    EXPECT_EQ(ini.getIniData("key"), "narrow");
    EXPECT_EQ(ini.getIniData("AFTER"), "still MAIN");
    EXPECT_EQ(ini.getIniData(QStringLiteral("ｋｅｙ")), "wide");
    EXPECT_EQ(ini.getIniData(QStringLiteral("キー")), "kana");
    ini.setSection(QStringLiteral("ゾ"));
    EXPECT_EQ(ini.getIniData("KEY"), "other");
}

TEST_F(IniFileTest, RefusedWritesLeaveTheFileAlone)
{
    writeFile("[MAIN]\nA=1\n");
    EXPECT_FALSE(ini.tryWriteIniData("A", QStringLiteral("\U0001F600"))); // no CP932 code
    EXPECT_FALSE(ini.tryWriteIniData("A", "1\n[EVIL]\nB=2")); // would add lines
    // A key with "=" in it would read back as key B with a longer value.
    EXPECT_FALSE(ini.tryWriteIniData("B=C", "1"));
    EXPECT_EQ(fileBytes(), "[MAIN]\nA=1\n");
}

// A settings file that cannot grow (a full disk) stays as it was.
TEST_F(IniFileTest, AWriteTheDiskRefusesKeepsTheOldFile)
{
    const QByteArray old = "[MAIN]\nA=1\n";
    writeFile(old);
    {
        // The limit holds only inside this block and equals the old size, so a longer file cannot
        // be written.
        const FileSizeLimit nearlyFull(old.size());
        EXPECT_FALSE(ini.tryWriteIniData("COMMENT", QString(200, u'x')));
    }
    EXPECT_EQ(fileBytes(), old);
    // Hidden files are listed too, so a leftover temporary file would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "LX7000.ini" });
}

TEST_F(IniFileTest, FailedWriteShowsTheMessageAndTheProgramGoesOn)
{
    writeFile("not a folder");
    ini.setFilePath(folder.filePath("LX7000.ini/LX7000.ini")); // inside a plain file: never writable
    ini.writeIniData("COMM_PORT", "4");
    // Unlike tryWriteIniData, which reports by its result, this call shows one message and
    // returns.
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].prompt, "Iniﾌｧｲﾙに書き込めません。");
    EXPECT_EQ(prompts.shown[0].title, "Iniﾌｧｲﾙの書込みに失敗しました。");
    EXPECT_EQ(prompts.shown[0].style, MessageStyle::Critical);
    EXPECT_EQ(ini.getIniData("COMM_PORT"), "");
}

TEST_F(IniFileTest, GarbageIsReadSafelyAndKeptOnWrite)
{
    QByteArray garbage;
    // 7919 is odd, so every 256 steps run through all byte values, 16 times in 4096, and the same
    // on each run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    garbage += "\n[MAIN\n]=]\n==\n[";
    writeFile(garbage);

    EXPECT_EQ(ini.getIniData("COMM_PORT"), "");
    ini.writeIniData("COMM_PORT", "4");
    EXPECT_TRUE(prompts.shown.isEmpty());
    // The new section goes after the garbage, and the unfinished "[" at its end must not swallow
    // the new header.
    EXPECT_TRUE(fileBytes().startsWith(garbage));
    EXPECT_EQ(ini.getIniData("COMM_PORT"), "4");
}

} // namespace
