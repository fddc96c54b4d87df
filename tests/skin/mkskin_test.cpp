// The skin compiler's output-type buttons: one pair per type's table, in the order of the types'
// numbers, where the description places them.
#include <gtest/gtest.h>

#include <QStringList>

#include "output_types.h"
#include "temp_dir.h"

namespace vela::mkskin {
namespace {

// Builds a table that ReadOutputTypes accepts, with a single preset. The player's name goes into
// the player, hint and output folder lines, so Table("PSP", "psp") can later be recognised by
// "PSP" in OutPath2 and in the button's text and hint.
std::string Table(const std::string& player, const std::string& icon) {
  return "player: " + player + "\nicon: " + icon + "\nhint: Convert for " + player + "\noutput folder: " + player +
         "\nthumbnails: no\ntransfer offer: no\nkind: 0\nextension: .mp4\nformat: mp4\noutput formats: mp4\n"
         "video codecs: mpeg4\nframe sizes: 320x240\nframe rates: 25.00\nvideo bit rates: 512\naudio codecs: aac\n"
         "audio bit rates: 128\nsample rates: 44100\n"
         "preset: Only | mpeg4 | 320x240 | 25.00 | 512 | aac | 2 | 44100 | 128\n";
}

// A form with one button on each side of the insertion point: the leading 1 puts the types'
// buttons after BtnBefore. The first tile is 50 high at y 100 and each further one lies 60 lower,
// so the third is at 100 + 2 * 60 = 220. `room` limits how many fit.
FormDesc FormPlacingTypes(const QRect& room) {
  FormDesc form;
  form.name = "frmMain";
  form.buttons = {{"BtnBefore", QRect(0, 0, 10, 10), "secondary", {}, {}, {}, {}},
                  {"BtnAfter", QRect(0, 0, 10, 10), "secondary", {}, {}, {}, {}}};
  form.variables = {{"AppName", "Test", ""}};
  form.typeButtons = TypeButtonsDesc{1, QRect(20, 100, 100, 50), 60, room, "type-tile", "type-bg"};
  return form;
}

class TypeTables : public ::testing::Test {
 protected:
  QString Write(const std::string& name, const std::string& text) {
    test::WriteFile(folder.File(name), text);
    return QString::fromStdString(folder.File(name));
  }
  test::TempDir folder;
};

// The tables are handed over as 5, 1, 2, so the order seen below comes from the numbers in the
// file names and not from the order of the arguments.
TEST_F(TypeTables, EachTypeGetsItsButtonsAndFolderInNumberOrder) {
  const auto types =
      ReadOutputTypes({Write("type5.txt", Table("Phone", "3gp")), Write("type1.txt", Table("iPod", "ipod")),
                       Write("type2.txt", Table("PSP", "psp"))});
  ASSERT_TRUE(types) << types.message();
  FormDesc form = FormPlacingTypes(QRect(0, 90, 200, 300));
  ASSERT_TRUE(PlaceOutputTypes(form, types.value()));

  std::vector<std::string> names;
  for (const ButtonDesc& button : form.buttons) names.push_back(button.name);
  EXPECT_EQ(names, (std::vector<std::string>{"BtnBefore", "OutBg1", "OutBg2", "OutBg5", "OutType1", "OutType2",
                                             "OutType5", "BtnAfter"}));
  // Index 6 is OutType5: BtnBefore is 0, the three backgrounds are 1 to 3 and the tiles 4 to 6.
  // Backgrounds come before the tiles, so index 3 is the background belonging to the same type.
  const ButtonDesc& phone = form.buttons[6];
  EXPECT_EQ(phone.rect, QRect(20, 220, 100, 50)) << "the third place, whatever the number";
  EXPECT_EQ(phone.text, "Phone");
  EXPECT_EQ(phone.icon, "3gp");
  EXPECT_EQ(phone.hint, "Convert for Phone");
  EXPECT_EQ(phone.style, "type-tile");
  EXPECT_EQ(phone.polygons.size(), 1u);
  EXPECT_EQ(form.buttons[3].rect, phone.rect);
  EXPECT_TRUE(form.buttons[3].polygons.empty()) << "the background takes no clicks";

  std::map<std::string, std::string> variables;
  for (const VariableDesc& variable : form.variables) variables[variable.name] = variable.value;
  EXPECT_EQ(variables["OutCount"], "5") << "the highest number, so every button is counted";
  EXPECT_EQ(variables["OutPath2"], "PSP");
  EXPECT_EQ(variables["OutPath5"], "Phone");
  EXPECT_EQ(variables.count("OutPath3"), 0u);

  // A form without typeButtons is a success, not an error, and stays untouched.
  FormDesc elsewhere;
  elsewhere.name = "frm01_PSPFileTrans";
  ASSERT_TRUE(PlaceOutputTypes(elsewhere, types.value()));
  EXPECT_TRUE(elsewhere.buttons.empty() && elsewhere.variables.empty()) << "a form placing no types";
}

TEST_F(TypeTables, WhatCannotBeMadeIsRefusedNamingIt) {
  const QString good = Write("type1.txt", Table("iPod", "ipod"));
  const struct {
    const char* name;
    QStringList tables;
    QRect room;
    const char* message;
  } cases[] = {
      {"a table not named by its type",
       {Write("phone.txt", Table("Phone", "3gp"))},
       QRect(0, 0, 200, 400),
       "phone.txt: an output type's table is named type<n>.txt"},
      {"a bad table",
       {Write("type4.txt", "player: TV\n")},
       QRect(0, 0, 200, 400),
       "type4.txt: the table has no preset"},
      {"an icon nobody drew",
       {Write("type3.txt", Table("Robot", "robot"))},
       QRect(0, 0, 200, 400),
       "there is no icon \"robot\""},
      {"more types than room",
       {good, Write("type2.txt", Table("PSP", "psp"))},
       QRect(0, 90, 200, 100),
       "output type 2 (PSP) finds no room: there is room for 1 type"},
      {"no type at all", {}, QRect(0, 0, 200, 400), "no type's table was given"},
  };
  // A refusal may come from either step. Bad file names, bad tables and an empty list can fail
  // while reading; a lack of room shows when placing, so a successful read must be followed by a
  // failing placement. In the room case the area ends at 90 + 100 = 190: the first tile ends at
  // 150, the second would end at 210.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto types = ReadOutputTypes(c.tables);
    std::string message = types ? std::string() : types.message();
    if (types) {
      FormDesc form = FormPlacingTypes(c.room);
      const Status placed = PlaceOutputTypes(form, types.value());
      ASSERT_FALSE(placed);
      message = placed.message();
    }
    // The expected text is searched for as a part of the message, so the message may carry more
    // around it, such as the table's folder.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace vela::mkskin
