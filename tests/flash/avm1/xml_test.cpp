// XML documents and the text files scripts load from beside the movie: the player's forgiving
// parser and its escapes, tree editing, and LoadVars, loadVariables and XML.load with the tick
// their files arrive at.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "action_writer.h"
#include "movie_writer.h"
#include "played_movie.h"

namespace vela {
namespace {

using test::ActionWriter;
using test::Played;
using test::PushItem;
using test::PushPath;

// An argument of a call: a value as it stands, or what a dotted path names.
struct Path {
  std::string text;
};
using CallArg = std::variant<PushItem, Path>;

// path.method(args), its result left on the stack.
ActionWriter& Call(ActionWriter& w, const std::string& path, const std::string& method, std::vector<CallArg> args) {
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
    if (const Path* named = std::get_if<Path>(&*arg)) {
      PushPath(w, named->text);
    } else {
      w.Push({std::get<PushItem>(*arg)});
    }
  }
  w.Push({static_cast<double>(args.size())});
  return PushPath(w, path).Push({method}).CallMethod();
}

// name = new type(args)
ActionWriter& Make(ActionWriter& w, const std::string& name, const std::string& type, std::vector<PushItem> args) {
  w.Push({name});
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) w.Push({*arg});
  return w.Push({static_cast<double>(args.size()), type}).NewObject().SetVariable();
}

ActionWriter& TracePath(ActionWriter& w, const std::string& path) { return PushPath(w, path).Trace(); }

// path.name = function (parameter) { body }
ActionWriter& Handler(ActionWriter& w, const std::string& path, const std::string& name, const ActionWriter& body) {
  return PushPath(w, path).Push({name}).DefineFunction("", {"ok"}, body).SetMember();
}

Bytes Movie(const std::vector<ActionWriter>& frames) {
  test::MovieWriter movie(4000, 3000, 10, 8);
  for (const ActionWriter& frame : frames) {
    movie.Tag(SwfTag::DoAction, frame.Code());
    movie.ShowFrame();
  }
  return movie.Build();
}

std::vector<std::string> TracesOf(const ActionWriter& w) {
  Played played(Movie({ActionWriter(w).Stop()}));
  return played.traces;
}

// Reads the files of `files` by name, as files beside the movie.
FileLoader FilesBeside(std::map<std::string, std::string> files) {
  return [files = std::move(files)](const std::string& url) -> std::optional<LoadedFile> {
    const auto found = files.find(url);
    if (found == files.end()) return std::nullopt;
    LoadedFile file;
    file.data.assign(found->second.begin(), found->second.end());
    file.bytes = file.data.size();
    return file;
  };
}

TEST(Xml, ParsedTextReadsBackUnescapedAndPrintsEscaped) {
  struct Case {
    std::string source;
    std::string path;  // from the document
    std::string read;
  };
  const std::vector<Case> cases = {
      {"<data>A &amp; &#39; B</data>", "firstChild.firstChild.nodeValue", "A & ' B"},
      {"<data label=\"A &amp; &#39; B\"></data>", "firstChild.attributes.label", "A & ' B"},
      // Unknown entities and lone ampersands are kept as they stand.
      {"<data>A & &thing; B</data>", "firstChild.firstChild.nodeValue", "A & &thing; B"},
      {"<data label=\"A && B\"></data>", "firstChild.attributes.label", "A && B"},
      {"<a><b/></a><c/>", "", "<a><b /></a><c />"},
      {"<t>I'm a <b>text \"node\"</b>!</t>", "firstChild", "<t>I&apos;m a <b>text &quot;node&quot;</b>!</t>"},
      {"<![CDATA[<raw> & ]]>", "firstChild.nodeValue", "<raw> & "},
      {"<![CDATA[<raw> & ]]>", "", "&lt;raw&gt; &amp; "},
      {"<!-- gone --><kept/>", "", "<kept />"},
      // White space between elements stays as text nodes unless ignoreWhite is set.
      {"<root>   <foo> testing </foo>     </root>", "firstChild.childNodes.length", "3"},
      {"<a x=\"1\" y='2'/>", "firstChild.attributes.y", "2"},
  };
  for (const Case& c : cases) {
    ActionWriter w;
    Make(w, "x", "XML", {c.source});
    TracePath(w, c.path.empty() ? "x" : "x." + c.path);
    EXPECT_EQ(TracesOf(w), std::vector<std::string>({c.read})) << c.source << " " << c.path;
  }
}

TEST(Xml, StatusNamesWhatWasLeftOpen) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<a><b/></a>", "0"},     {"<![CDATA[x", "-2"}, {"<?xml version=\"1.0\"", "-3"},
      {"<!DOCTYPE html", "-4"}, {"<!-- x", "-5"},     {"<a b=\"1></a>", "-8"},
      {"<a><b></a>", "-9"},     {"<a>", "-9"},        {"</a>", "-10"},
  };
  for (const auto& [source, status] : cases) {
    ActionWriter w;
    Make(w, "x", "XML", {source});
    TracePath(w, "x.status");
    EXPECT_EQ(TracesOf(w), std::vector<std::string>({status})) << source;
  }
}

TEST(Xml, AppendingAndInsertingMoveANodeFromWhereItWas) {
  ActionWriter w;
  // A node appended to its own document leaves its parent.
  Make(w, "x", "XML", {std::string("<a><b/></a><c/>")});
  Call(w, "x", "appendChild", {Path{"x.firstChild.firstChild"}}).Pop();
  TracePath(w, "x");
  TracePath(w, "x.lastChild.parentNode.nodeName");
  TracePath(w, "x.lastChild.previousSibling.nodeName");
  // Inserted into another document, it leaves the first.
  Make(w, "y", "XML", {std::string("<a><b/></a>")});
  Make(w, "other", "XML", {std::string("<c/>")});
  Call(w, "other", "insertBefore", {Path{"y.firstChild.firstChild"}, Path{"other.firstChild"}}).Pop();
  TracePath(w, "y");
  TracePath(w, "other");
  // A node is not put inside itself.
  Make(w, "z", "XML", {std::string("<a><b/></a>")});
  Call(w, "z.firstChild.firstChild", "appendChild", {Path{"z.firstChild"}}).Pop();
  TracePath(w, "z");
  // removeNode unlinks; a deep clone has children of its own, a shallow one none.
  Make(w, "r", "XML", {std::string("<a><b/><c><d/></c></a>")});
  Call(w, "r.firstChild.firstChild", "removeNode", {}).Pop();
  TracePath(w, "r");
  TracePath(w, "r.firstChild.firstChild.previousSibling");
  Call(w, "r.firstChild", "cloneNode", {true}).Trace();
  Call(w, "r.firstChild", "cloneNode", {false}).Trace();
  Call(w, "r.firstChild", "cloneNode", {true}).Push({std::string("parentNode")}).GetMember().Trace();
  EXPECT_EQ(TracesOf(w),
            std::vector<std::string>({"<a /><c /><b />", "null", "c", "<a />", "<b /><c />", "<a><b /></a>",
                                      "<a><c><d /></c></a>", "null", "<a><c><d /></c></a>", "<a />", "null"}));
}

TEST(Xml, IdMapAndNamespacesComeFromTheParsedText) {
  ActionWriter w;
  Make(w, "x", "XML", {std::string("<r xmlns:p=\"urn:p\"><p:e id=\"one\"/><f id=\"two\">t</f></r>")});
  TracePath(w, "x.idMap.one.nodeName");
  TracePath(w, "x.idMap.two.firstChild.nodeValue");
  TracePath(w, "x.firstChild.firstChild.prefix");
  TracePath(w, "x.firstChild.firstChild.localName");
  TracePath(w, "x.firstChild.firstChild.namespaceURI");
  Call(w, "x.firstChild.firstChild", "getNamespaceForPrefix", {std::string("p")}).Trace();
  Call(w, "x.firstChild.lastChild", "getPrefixForNamespace", {std::string("urn:p")}).Trace();
  EXPECT_EQ(TracesOf(w), std::vector<std::string>({"p:e", "t", "p", "e", "urn:p", "urn:p", "p"}));
}

// A file asked for arrives at the end of the tick that asked, after its scripts, in the order asked:
// LoadVars and XML hear onLoad, a clip loading variables hears onData.
TEST(DataLoads, FilesArriveAtTheEndOfTheAskingTickInTheOrderAsked) {
  ActionWriter w;
  Make(w, "lv", "LoadVars", {});
  ActionWriter heard;
  heard.Push({std::string("lv ")}).Push({std::string("ok")}).GetVariable().Add2();
  for (const char* name : {"a", "b"}) {
    heard.Push({std::string(" ")}).Add2();
    PushPath(heard, std::string("this.") + name).Add2();
  }
  heard.Push({std::string(" ")}).Add2();
  Call(heard, "this", "getBytesLoaded", {}).Add2().Trace();
  Handler(w, "lv", "onLoad", heard);
  Call(w, "lv", "load", {std::string("vars.txt")}).Trace();
  Call(w, "lv", "getBytesLoaded", {}).Trace();

  Make(w, "gone", "LoadVars", {});
  Handler(w, "gone", "onLoad",
          ActionWriter().Push({std::string("gone "), std::string("ok")}).GetVariable().Add2().Trace());
  Call(w, "gone", "load", {std::string("missing.txt")}).Pop();

  Make(w, "doc", "XML", {});
  ActionWriter parsed;
  parsed.Push({std::string("xml ")}).Push({std::string("ok")}).GetVariable().Add2();
  parsed.Push({std::string(" ")}).Add2();
  PushPath(parsed, "this.firstChild.attributes.id").Add2().Trace();
  Handler(w, "doc", "onLoad", parsed);
  Call(w, "doc", "load", {std::string("doc.xml")}).Pop();

  // _root.createEmptyMovieClip("holder", 1); holder.onData = ...; loadVariables("vars.txt", "holder")
  Call(w, "_root", "createEmptyMovieClip", {std::string("holder"), 1.0}).Pop();
  ActionWriter data;
  data.Push({std::string("holder ")});
  PushPath(data, "this.b").Add2().Trace();
  Handler(w, "holder", "onData", data);
  w.Push({std::string("vars.txt"), std::string("holder")})
      .GetUrl2(get_url2_flags::kLoadVariables | get_url2_flags::kLoadTarget);
  w.Trace("asked");

  Played played(Movie({w, ActionWriter().Trace("next").Stop()}), {},
                FilesBeside({{"vars.txt", "a=1&b=two%20words"}, {"doc.xml", "<r id=\"x\"><c/></r>"}}));
  EXPECT_EQ(played.traces, std::vector<std::string>({"true", "0", "asked", "lv true 1 two words 17", "gone false",
                                                     "xml true x", "holder two words"}));
  played.PlayTo(3);
  EXPECT_EQ(played.traces.back(), "next") << "each file arrives once";
}

}  // namespace
}  // namespace vela
