#include <gtest/gtest.h>

#include "model/Ini.h"
#include "support/TempDir.h"

namespace morv {
namespace {

const char* const TwoSections =
    "; kept as written\r\n"
    "[A]\r\n"
    "x=1\r\n"
    "y = 2 \r\n"
    "\r\n"
    "[B]\r\n"
    "z=3\r\n";

TEST(IniFile, ReadsNamesWithoutRegardToCaseAndEitherLineEnd) {
    for (const char* text : {"[Parameter]\nScreenName=Bob\n", "[Parameter]\r\nScreenName=Bob\r\n",
                             "[parameter]\r\nSCREENNAME=Bob", " [ Parameter ] \nScreenName = Bob \n"}) {
        SCOPED_TRACE(text);
        const IniFile ini = IniFile::FromText(text);
        EXPECT_EQ(ini.ReadString("Parameter", "ScreenName", "?"), "Bob");
        EXPECT_EQ(ini.ReadString("Parameter", "Other", "?"), "?");
        EXPECT_EQ(ini.ReadString("Other", "ScreenName", "?"), "?");
        EXPECT_TRUE(ini.HasSection("PARAMETER"));
    }
}

TEST(IniFile, KeysOfOneSectionAreNotFoundInAnother) {
    const IniFile ini = IniFile::FromText(TwoSections);
    EXPECT_EQ(ini.ReadString("A", "z", "none"), "none");
    EXPECT_EQ(ini.ReadString("B", "z", "none"), "3");
    EXPECT_EQ(ini.ReadString("A", "y", "none"), "2");
}

TEST(IniFile, ValuesThatAreNoNumbersReadAsTheirDefault) {
    const IniFile ini = IniFile::FromText(
        "[S]\nreal=4.87654321\nbadReal=1,5\nint=-12\nbadInt=1.5\nempty=\n"
        "t1=1\nt2=-1\nt3=7\nf=0\nword=yes\n");
    EXPECT_EQ(ini.ReadFloat("S", "real", 0), 4.87654321);
    EXPECT_EQ(ini.ReadFloat("S", "badReal", 20), 20);
    EXPECT_EQ(ini.ReadFloat("S", "empty", 20), 20);
    EXPECT_EQ(ini.ReadFloat("S", "missing", 20), 20);
    EXPECT_EQ(ini.ReadInteger("S", "int", 0), -12);
    EXPECT_EQ(ini.ReadInteger("S", "badInt", 5), 5);
    struct Case {
        const char* key;
        bool def;
        bool expected;
    } bools[] = {{"t1", false, true}, {"t2", false, true}, {"t3", false, true}, {"f", true, false},
                 {"word", true, true}, {"word", false, false}, {"empty", true, true}, {"missing", false, false}};
    for (const auto& c : bools) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadBool("S", c.key, c.def), c.expected);
    }
}

TEST(IniFile, WritesReplaceInPlaceOrGoAfterTheLastKeyOfTheSection) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"replace in place", "A", "x", "9",
         "; kept as written\r\n[A]\r\nx=9\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n"},
        {"replace ignores case", "a", "Y", "8",
         "; kept as written\r\n[A]\r\nx=1\r\nY=8\r\n\r\n[B]\r\nz=3\r\n"},
        {"new key before the blank line", "A", "w", "5",
         "; kept as written\r\n[A]\r\nx=1\r\ny = 2 \r\nw=5\r\n\r\n[B]\r\nz=3\r\n"},
        {"new key in the last section", "B", "v", "4",
         "; kept as written\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\nv=4\r\n"},
        {"missing section is appended", "C", "k", "v",
         "; kept as written\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n"},
        {"a line break stays inside its line", "B", "z", "a\r\nq=1",
         "; kept as written\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=a  q=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::FromText(TwoSections);
        ini.Write(c.section, c.key, c.value);
        EXPECT_EQ(ini.ToText(), c.expected);
    }
}

TEST(IniFile, NewKeyOfAnEmptySectionFollowsItsHeader) {
    IniFile ini = IniFile::FromText("[A]\n\n[B]\nz=3\n");
    ini.Write("A", "k", "1");
    EXPECT_EQ(ini.ToText(), "[A]\r\nk=1\r\n\r\n[B]\r\nz=3\r\n");
}

TEST(IniFile, TypedWritesUseTheFileFormats) {
    IniFile ini;
    ini.WriteFloat("S", "a", 20000);
    ini.WriteFloat("S", "b", 0.07 * 100);
    ini.WriteFloat("S", "c", 4.87654321);
    ini.WriteInteger("S", "d", -2147483648LL);
    ini.WriteBool("S", "e", true);
    ini.WriteBool("S", "f", false);
    EXPECT_EQ(ini.ToText(), "[S]\r\na=20000\r\nb=7\r\nc=4.87654321\r\nd=-2147483648\r\ne=1\r\nf=0\r\n");
}

TEST(IniFile, SavedFileLoadsBackAndAMissingFileIsEmpty) {
    test::TempDir dir;
    IniFile ini = IniFile::FromText(TwoSections);
    ini.WriteFloat("B", "r", 20.5);
    ini.Save(dir / "x.ini");
    EXPECT_EQ(test::TempDir::Read(dir / "x.ini"), ini.ToText());
    const Outcome<IniFile> back = IniFile::Load(dir / "x.ini");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value().ToText(), ini.ToText());
    EXPECT_EQ(back.Value().ReadFloat("B", "r", 0), 20.5);

    EXPECT_EQ(IniFile::Load(dir / "missing.ini").Value().ToText(), "");
    // A folder where the file should be is refused, not read as an empty document to be written over.
    std::filesystem::create_directories(dir / "folder.ini");
    const Outcome<IniFile> folder = IniFile::Load(dir / "folder.ini");
    ASSERT_FALSE(folder.Ok());
    EXPECT_EQ(folder.Refused().Message(), "The file " + (dir / "folder.ini").string() + " is not a regular file");
}

}  // namespace
}  // namespace morv
