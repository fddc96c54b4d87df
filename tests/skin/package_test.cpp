/*
 * Tests the skin package as data: forms, buttons, variables and images are built in memory or
 * parsed from XML, then looked up by name or index, or unpacked into a folder. Two helpers do the
 * shared setup: one tags a form's image texts with the form's name, the other sends the package
 * through a file, so that later lookups run on parsed data. The extraction tests read the files
 * back from disk; a file's name is the form name, button name and stream name joined without a
 * separator. The last test takes the same path through application start-up.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "startup/app_context.h"
#include "skin/glass_package.h"
#include "skin/skin_builder.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// Plain text can stand in for pictures here, because unpacking copies the stream bytes to disk
// without looking at them.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Adds a form named `name` with one button `button` whose four state images are texts naming
// the form, so that a test can tell which form wrote a file.
void AddTaggedForm(TCustomGlassPackage& package, const std::string& name, const std::string& button) {
  TCustomGlassForm form;
  form.FFormName = name;
  // The name is set before the form is added, while the images, button and variable are written
  // afterwards. This works only because AddForm leaves `form` tied to the package's own data, so
  // later writes through it reach the package.
  AddForm(package, form);
  form.WriteStream("gPicMainBg", BytesOf("bg of " + name));
  SkinButtonSpec spec;
  spec.Name = button;
  spec.Normal = BytesOf("normal of " + name);
  spec.Hover = BytesOf("hover of " + name);
  spec.Pressed = BytesOf("pressed of " + name);
  spec.Disabled = BytesOf("disabled of " + name);
  AddButton(form, spec);
  AddImage(form, "Logo", BytesOf("logo of " + name));
  AddVariable(form, "Count", "7");
}

// Saves the package and loads it back, as start-up sees it.
void Reload(TCustomGlassPackage& package, const test::TempDir& dir) {
  const std::string path = dir.File("default.gskin");
  ASSERT_TRUE(package.SaveToFile(path));
  // Loading into the object that was just saved must replace its forms, not append to them: after
  // adding two forms the tests still expect a count of 2, not 4.
  ASSERT_TRUE(package.LoadFromFile(path));
}

TEST(SkinPackage, FormsAreFoundByExactNameAndIndex) {
  test::TempDir dir;
  TCustomGlassPackage package;
  AddTaggedForm(package, "frmMain", "BtnAdd");
  AddTaggedForm(package, "frm01_PSPFileTrans", "BtnFreshPSP");
  Reload(package, dir);
  package.UnpackFolder = "/unpack/";

  EXPECT_EQ(package.FormCount(), 2);
  // Indexes count from 0 in the order the forms were added, so the second form is at 1.
  EXPECT_EQ(package.FormByIndex(1)->FFormName, "frm01_PSPFileTrans");
  // A lookup hands out a separate form object that takes over the package's UnpackFolder at that
  // moment, so the folder has to be set before the form is fetched.
  auto main = package.FormByName("frmMain");
  EXPECT_TRUE(main->Node());
  EXPECT_EQ(main->UnpackFolder, "/unpack/");
  EXPECT_EQ(main->ButtonList()->ButtonAt(0)->FButtonName, "BtnAdd");

  // Four ways to miss: wrong case, a trailing blank, the index just past the two forms, and a
  // negative index. None of them may yield a null pointer, since the loop below dereferences the
  // results directly.
  std::unique_ptr<TCustomGlassForm> misses[] = {package.FormByName("FRMMAIN"), package.FormByName("frmMain "),
                                                package.FormByIndex(2), package.FormByIndex(-1)};
  for (auto& missing : misses) {
    EXPECT_TRUE(missing->FFormName.empty());
    // A missed form stays without a folder although the package has one, so callers can't mistake
    // it for an unpacked form.
    EXPECT_TRUE(missing->UnpackFolder.empty());
    EXPECT_EQ(missing->ButtonList()->Count(), 0);
  }
}

TEST(SkinPackage, FormFieldsFallBackOnlyWhenTheTextIsNotANumber) {
  TCustomGlassForm form;
  ASSERT_TRUE(form.LoadFromXml("<GSKINFORM FFORMNAME=\"a\" FSUBFORMLEFT=\"12\"/>"));
  // The XML is only the source; the fields checked below get their values in LoadFields, which is
  // therefore called again after the second LoadFromXml.
  form.LoadFields();
  EXPECT_EQ(form.BGType, 0) << "absent reads 0";
  EXPECT_EQ(form.FSubFormType, 0);
  EXPECT_EQ(form.FSubFormBgColor, 0);
  EXPECT_EQ(form.FSubFormLeft, 12);

  // The same form is loaded again on purpose. BGType and FSubFormType were just read as 0, so the
  // 1 expected now can only come from the fallback for unreadable text and not from a left-over
  // value.
  ASSERT_TRUE(form.LoadFromXml(
      "<GSKINFORM BGTYPE=\"x\" FSUBFORMTYPE=\"y\" FSUBFORMBGDRAWTYPE=\"?\" FSUBFORMBGCOLOR=\"red\" FX1=\"z\"/>"));
  form.LoadFields();
  EXPECT_EQ(form.BGType, 1);
  EXPECT_EQ(form.FSubFormType, 1);
  EXPECT_EQ(form.FSubFormBgDrawType, 1);
  EXPECT_EQ(form.FSubFormBgColor, 0xFFFFFF);
  // FX1 has no fallback number of its own: unreadable text leaves the 0 from the first load in
  // place.
  EXPECT_EQ(form.FX1, 0) << "keeps its value";
}

TEST(SkinPackage, VariablesAndImagesReadAsAbsentWhenMissing) {
  TCustomGlassForm form;
  AddVariable(form, "OutCount", "6");
  AddVariable(form, "AppName", "Vela Converter");
  AddVariable(form, "RangeLeft", "left");
  AddImage(form, "HeaderNor", BytesOf("png"));
  auto variables = form.VariableList();

  EXPECT_EQ(variables->VariableByName("OutCount").AsInteger(100), 6);
  EXPECT_EQ(variables->VariableByName("RangeLeft").AsInteger(100), 100) << "not a number";
  EXPECT_EQ(variables->VariableByName("AppName").AsText(), "Vela Converter");
  // A miss must not show the value of the variable looked up before it.
  variables->VariableByName("OutCount");
  TCustomVarItem& missing = variables->VariableByName("outcount");
  // The 100 is not used here. The argument serves text that is present but not a number, like
  // RangeLeft above; a variable that isn't there reads 0, just as an absent form field does.
  EXPECT_EQ(missing.AsInteger(100), 0);
  EXPECT_EQ(missing.AsText(), "");
  EXPECT_TRUE(missing.VarName.empty());

  auto images = form.ImageList();
  EXPECT_EQ(images->ImageByName("HeaderNor").ImageBytes(), BytesOf("png"));
  EXPECT_TRUE(images->ImageByName("HeaderFoc").ImageBytes().empty());
  EXPECT_TRUE(images->ImageByName("HeaderFoc").IMGNAME.empty());
  // The list holds one image, so index 5 is past its end and must give an empty item rather than
  // fail.
  EXPECT_TRUE(images->ImageAt(5).ImageBytes().empty());
}

TEST(SkinPackage, ButtonPastTheEndIsEmptyAndListsAreAddedWhenMissing) {
  TCustomGlassForm form;
  ASSERT_TRUE(form.LoadFromXml("<GSKINFORM FFORMNAME=\"bare\"/>"));
  auto buttons = form.ButtonList();
  EXPECT_EQ(buttons->Count(), 0);
  // With no buttons Count() is 0, so this asks for index 0 of an empty list. The returned button
  // must be usable and must not be added to the form: BTNLIST is still empty in the XML at the
  // end.
  auto past = buttons->ButtonAt(buttons->Count());
  EXPECT_TRUE(past->FButtonName.empty());
  EXPECT_EQ(past->Left, 0);
  EXPECT_EQ(past->Top, 0);
  // The results are dropped because only the side effect matters: asking for a list adds its empty
  // element when the form lacks one. The expected XML has the elements in the order of the three
  // calls.
  form.VariableList();
  form.ImageList();
  EXPECT_EQ(form.Node().OuterXml(), "<GSKINFORM FFORMNAME=\"bare\"><BTNLIST/><VARLIST/><IMGLIST/></GSKINFORM>");
}

TEST(SkinPackage, ExtractImagesWritesEveryImageAndTheLaterFormWinsASharedName) {
  test::TempDir dir;
  TCustomGlassPackage package;
  // "A" + "Bc" and "AB" + "c" give the same file names.
  AddTaggedForm(package, "A", "Bc");
  // For example "A" + "Bc" + "gPicNor" and "AB" + "c" + "gPicNor" both give "ABcgPicNor". Forms
  // are written in package order, so the texts of "AB" remain.
  AddTaggedForm(package, "AB", "c");
  Reload(package, dir);
  const std::string folder = dir.Folder() + "unpack/{GUID}/";
  test::WriteFile(folder + "unrelated", "keep");
  // The old text is longer than "normal of AB", so a write that did not truncate the file would
  // leave a tail behind and fail the comparison.
  test::WriteFile(folder + "ABcgPicNor", "stale and longer than what replaces it");

  ASSERT_TRUE(package.ExtractImages(folder));

  EXPECT_EQ(package.UnpackFolder, folder);
  EXPECT_EQ(test::ReadFile(folder + "ABcgPicNor"), "normal of AB");
  EXPECT_EQ(test::ReadFile(folder + "ABcgPicFoc"), "hover of AB");
  EXPECT_EQ(test::ReadFile(folder + "ABcgPicDwn"), "pressed of AB");
  EXPECT_EQ(test::ReadFile(folder + "ABcgPicDis"), "disabled of AB");
  // Backgrounds and images carry no button name, so the two forms do not collide here and both
  // sets of files survive.
  EXPECT_EQ(test::ReadFile(folder + "AgPicMainBg"), "bg of A");
  EXPECT_EQ(test::ReadFile(folder + "ABgPicMainBg"), "bg of AB");
  EXPECT_EQ(test::ReadFile(folder + "ALogo"), "logo of A");
  EXPECT_EQ(test::ReadFile(folder + "unrelated"), "keep");
  // AddTaggedForm writes no gPicSubBg stream, and an absent stream must not leave an empty file.
  EXPECT_FALSE(fs::exists(folder + "AgPicSubBg"));
  EXPECT_EQ(package.FormByName("AB")->UnpackFolder, folder);
}

// A skin whose names would lead out of the unpack folder is refused name by name; the rest
// unpacks.
TEST(SkinPackage, NamesThatLeaveTheUnpackFolderAreRefused) {
  test::TempDir dir;
  TCustomGlassPackage package;
  AddTaggedForm(package, "good", "Btn");
  AddTaggedForm(package, "../../up", "Btn");
  AddTaggedForm(package, "form", "..\\Btn");
  // Joined up, this would be "other/BtngPicNor", which stays below the unpack folder but in a
  // subfolder; a separator in a name is refused all the same.
  AddTaggedForm(package, "other", "/Btn");
  TCustomGlassForm form;
  form.FFormName = "pics";
  AddForm(package, form);
  AddImage(form, "../logo", BytesOf("escaped"));
  // The name is judged by itself: joined to the form name it would be the harmless-looking
  // "pics..", yet it is refused.
  AddImage(form, "..", BytesOf("escaped"));
  Reload(package, dir);
  // Two extra levels keep a stray file within the temporary folder, where the scan below can find
  // it: "a/b/unpack/../../up..." would land in "a/".
  const std::string folder = dir.Folder() + "a/b/unpack/";

  const Status unpacked = package.ExtractImages(folder);

  // Failure is reported although the remaining files were written, so a false status does not mean
  // that nothing was unpacked.
  ASSERT_FALSE(unpacked);
  for (const char* name : {"\"../../up\"", "\"..\\Btn\"", "\"/Btn\"", "\"../logo\"", "\"..\""}) {
    EXPECT_NE(unpacked.message().find(name), std::string::npos) << name << " in " << unpacked.message();
  }
  EXPECT_EQ(test::ReadFile(folder + "goodBtngPicNor"), "normal of good");
  EXPECT_EQ(test::ReadFile(folder + "otherLogo"), "logo of other");  // the form's safe names still unpack
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) written.push_back(fs::relative(entry.path(), dir.path()).string());
  }
  for (const std::string& path : written) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. The skin
    // file itself comes from Reload.
    EXPECT_TRUE(path == "default.gskin" || path.rfind("a/b/unpack/", 0) == 0) << "written outside: " << path;
  }
  // The message depends on the refused names only, not on the target folder or on an earlier run.
  EXPECT_TRUE(package.ExtractImages(dir.Folder() + "again/").message() == unpacked.message());
}

TEST(SkinPackage, MissingStreamsWriteNoFileAndAnEmptyPackageOnlyMakesTheFolder) {
  test::TempDir dir;
  TCustomGlassPackage package;
  ASSERT_TRUE(package.LoadFromXml(
      "<GSKINPACK><GSKINFORM FFORMNAME=\"f\"><BTNLIST><GSKINBUTTON FBUTTONNAME=\"b\"><GPICNOR>aGk=</GPICNOR>"
      "</GSKINBUTTON></BTNLIST></GSKINFORM></GSKINPACK>"));
  ASSERT_TRUE(package.ExtractImages(dir.Folder() + "one/"));
  // Stream text is stored encoded in the XML; the file must hold the decoded bytes.
  EXPECT_EQ(test::ReadFile(dir.Folder() + "one/fbgPicNor"), "hi");
  EXPECT_FALSE(fs::exists(dir.Folder() + "one/fbgPicFoc"));
  EXPECT_FALSE(fs::exists(dir.Folder() + "one/fgPicMainBg"));

  TCustomGlassPackage empty;
  // A failed load must leave a usable package without forms, and unpacking that still succeeds and
  // creates the nested folders.
  EXPECT_FALSE(empty.LoadFromFile(dir.File("missing.gskin")));
  EXPECT_EQ(empty.FormCount(), 0);
  ASSERT_TRUE(empty.ExtractImages(dir.Folder() + "two/deeper/"));
  EXPECT_TRUE(fs::is_directory(dir.Folder() + "two/deeper/"));
  EXPECT_TRUE(fs::is_empty(dir.Folder() + "two/deeper/"));
}

TEST(SkinPackage, StartUpLoadsTheSkinFileAndUnpacksItUnderTheInstallationId) {
  test::TempDir app;
  test::TempDir temp;
  // Must be set before Start, which derives the unpack folder from the temporary directory. The 1
  // overwrites a value that is already set.
  setenv("TMPDIR", temp.path().c_str(), 1);
  TCustomGlassPackage package;
  AddTaggedForm(package, "frmMain", "BtnAdd");
  std::filesystem::create_directories(app.Folder() + "skin");
  ASSERT_TRUE(package.SaveToFile(app.Folder() + "skin/default.gskin"));

  const auto context = AppContext::Start(app.Folder());
  // The environment is shared by the whole process, and the folder is settled once Start has
  // returned.
  unsetenv("TMPDIR");
  EXPECT_EQ(context->SkinPackage.FormCount(), 1);
  EXPECT_EQ(context->SkinPackage.UnpackFolder, temp.Folder() + context->LocSetting.AppGuid() + "/");
  EXPECT_EQ(context->SkinPackage.FormByName("frmMain")->UnpackFolder, context->UnpackFolder);
  EXPECT_EQ(test::ReadFile(context->UnpackFolder + "frmMainBtnAddgPicNor"), "normal of frmMain");
}

}  // namespace
}  // namespace vela
