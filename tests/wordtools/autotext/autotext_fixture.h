// The AutoText tools' tests: a scripted Word (the framework's tool fixture) with small
// templates made in memory, each a template document named like a file on disk.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::autotext::testing {

// An entry as a test writes it: name and plain content.
using Entry = std::pair<std::u16string, std::u16string>;

class AutoTextTest : public wordtools::testing::ToolTest {
 protected:
  AutoTextState& at = autotextState(state);

  // A template document of that full name with the entries, open in Word; its template.
  std::shared_ptr<word::Template> makeTemplate(const std::u16string& fullName,
                                               const std::vector<Entry>& entries = {}) {
    // One made earlier under that name goes first: Word keeps one open document per file.
    const auto open = word.documentList();
    for (const auto& earlier : open) {
      if (earlier->fullName() == fullName) earlier->close(word::SaveOptions::doNotSave);
    }
    auto doc = word.documents().add(u"", true);
    doc->saveAs(fullName);
    auto list = word::AutoTextEntries(doc);
    for (const auto& [name, content] : entries) {
      doc->content().setText(content);
      list.add(name, doc->range(0, static_cast<std::int64_t>(content.size())));
    }
    doc->content().setText(u"");
    doc->setSaved(true);
    return word.templateOf(doc);
  }
  // A template whose entries' contents may hold pictures (Chr(1)).
  std::shared_ptr<word::Template> withpictures(const std::u16string& fullName,
                                               const std::vector<Entry>& entries) {
    auto t = makeTemplate(fullName);
    auto doc = t->document();
    for (const auto& [name, content] : entries) {
      std::u16string text = content;
      std::erase(text, u'\x01');
      doc->content().setText(text);
      for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == u'\x01') {
          doc->inlineShapes().add(
              word::InlineShapeType::picture,
              doc->range(static_cast<std::int64_t>(i), static_cast<std::int64_t>(i)));
        }
      }
      word::AutoTextEntries(doc).add(name,
                                     doc->range(0, static_cast<std::int64_t>(content.size())));
    }
    doc->content().setText(u"");
    doc->setSaved(true);
    return t;
  }
  // The template's index in Word's Templates.
  std::int32_t indexOf(const std::shared_ptr<word::Template>& t) {
    auto templates = word.templates();
    for (std::int32_t i = 1; i <= templates.count(); ++i) {
      if (templates.item(i) == t) return i;
    }
    return 0;
  }
  static std::vector<Entry> entriesOf(const word::Template& t) {
    std::vector<Entry> out;
    auto list = t.autoTextEntries();
    for (std::int32_t i = 1; i <= list.count(); ++i) {
      out.emplace_back(list.item(i).name(), list.item(i).value());
    }
    return out;
  }
  static std::string utf8(std::u16string_view text) { return base::toUtf8(text); }
  std::vector<std::u16string> messages() {
    std::vector<std::u16string> out;
    for (const auto& m : host.messageBoxes()) out.push_back(m.prompt);
    return out;
  }
};

}  // namespace wordtools::autotext::testing
