// The Spelling and Grammar dialog: goes through the errors from the selection to the end of its
// story, then through the other stories in Word's story order (main text, footnotes, endnotes,
// comments, text boxes, headers and footers) and back to where it began, selecting each error,
// until the user closes it or none is left.
#include <memory>
#include <optional>
#include <vector>

#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"

namespace word {

namespace {

class SpellingDialogForm : public BuiltInDialogForm {
 public:
  SpellingDialogForm(forms::Host& host, const std::u16string& caption)
      : BuiltInDialogForm(host, dialogId::toolsSpellingAndGrammar, caption) {
    setWidth(7200);
    setHeight(4400);
    Kind = &add<forms::Label>(u"KindLabel");
    Kind->setGeometry(6, 6, 200, 14);
    Error = &add<forms::TextBox>(u"NotInDictionary");
    Error->setGeometry(6, 22, 252, 20);
    Error->setLocked(true);
    auto& suggestionsLabel = add<forms::Label>(u"SuggestionsLabel");
    suggestionsLabel.setCaption(u"Suggestions:");
    suggestionsLabel.setGeometry(6, 48, 100, 14);
    Suggestions = &add<forms::ListBox>(u"Suggestions");
    Suggestions->setGeometry(6, 64, 252, 70);
    auto& changeLabel = add<forms::Label>(u"ChangeToLabel");
    changeLabel.setCaption(u"Change to:");
    changeLabel.setGeometry(6, 140, 100, 14);
    ChangeTo = &add<forms::TextBox>(u"ChangeTo");
    ChangeTo->setGeometry(6, 156, 252, 20);
    float top = 22;
    auto button = [&](const char16_t* name, const char16_t* caption) {
      auto& b = add<forms::CommandButton>(name);
      b.setCaption(caption);
      b.setGeometry(266, top, 80, 22);
      top += 26;
      return &b;
    };
    IgnoreOnce = button(u"IgnoreOnce", u"Ignore");
    IgnoreAll = button(u"IgnoreAll", u"Ignore All");
    AddToDictionary = button(u"AddToDictionary", u"Add");
    Change = button(u"Change", u"Change");
    ChangeAll = button(u"ChangeAll", u"Change All");
    OK->setVisible(false);
    OK->setDefault(false);
    Change->setDefault(true);
    Cancel->setGeometry(266, top, 80, 22);
    Suggestions->onChange = [this] {
      if (Suggestions->listIndex() >= 0)
        ChangeTo->setText(Suggestions->list(Suggestions->listIndex()));
    };
  }

  forms::Label* Kind = nullptr;
  forms::TextBox* Error = nullptr;
  forms::ListBox* Suggestions = nullptr;
  forms::TextBox* ChangeTo = nullptr;
  forms::CommandButton* IgnoreOnce = nullptr;
  forms::CommandButton* IgnoreAll = nullptr;
  forms::CommandButton* AddToDictionary = nullptr;
  forms::CommandButton* Change = nullptr;
  forms::CommandButton* ChangeAll = nullptr;
};

struct Found {
  StoryType story = StoryType::mainText;
  std::int64_t start = 0, end = 0;
  bool grammar = false;
};

}  // namespace

std::int32_t Dialog::showSpelling(Document& doc) {
  forms::Host& host = *app_.host();
  Proofing& proofing = app_.proofing();
  Selection& sel = doc.selection();
  std::shared_ptr<Document> docPtr = doc.shared_from_this();
  // The stories in the order they are checked: the selection's first, the others after it in
  // Word's order, round to the selection's again up to where the check began.
  StoryType first = doc.hasStory(sel.storyType()) ? sel.storyType() : StoryType::mainText;
  std::vector<StoryType> order;
  for (int k = 0; k < kStoryTypeCount; ++k) {
    auto t = static_cast<StoryType>((static_cast<int>(first) - 1 + k) % kStoryTypeCount + 1);
    if (t == first || doc.hasStory(t)) order.push_back(t);
  }
  order.push_back(first);
  // Where the check began; a range, so that it follows the changes made before it.
  Range origin(docPtr, first, 0, 0);
  if (sel.storyType() == first) origin.setRange(sel.start(), sel.start());
  std::size_t at = 0;
  std::int64_t pos = origin.start();

  // The first error at or after pos in the story at hand (before the origin in the last
  // round), else the first of the stories after it; spelling first where both begin at one
  // place.
  auto next = [&]() -> std::optional<Found> {
    for (; at < order.size(); ++at, pos = 0) {
      if (!doc.hasStory(order[at])) continue;
      Story& story = doc.story(order[at]);
      std::int64_t limit = at + 1 == order.size() ? origin.start() : story.length();
      std::optional<Found> best;
      auto consider = [&](const std::vector<Proofing::Span>& errors, bool grammar) {
        for (auto [a, b] : errors) {
          if (a < pos || a >= limit) continue;
          if (!best || a < best->start) best = Found{order[at], a, b, grammar};
          break;
        }
      };
      consider(proofing.spellingErrors(doc, story, app_.ignoredWords(), pos, true), false);
      consider(proofing.grammarErrors(doc, story), true);
      if (best) return best;
    }
    return std::nullopt;
  };
  auto complete = [&] {
    doc.setSpellingChecked(true);
    app_.screenRefresh();  // the last change shows before the message
    host.msgBox(u"The spelling and grammar check is complete.", forms::vbInformation,
                u"Microsoft Word");
  };

  std::optional<Found> current = next();
  if (!current) {
    complete();
    return -1;
  }
  auto form = forms::load<SpellingDialogForm>(host, caption_);
  SpellingDialogForm* f = form.get();
  bool completed = false;
  auto story = [&]() -> Story& { return doc.story(current->story); };
  auto currentText = [&] { return story().substr(current->start, current->end - current->start); };
  auto present = [&] {
    Range(docPtr, current->story, current->start, current->end).select();
    app_.screenRefresh();  // the user sees the error in its place, not only in the dialog
    std::u16string text = currentText();
    f->Kind->setCaption(current->grammar ? u"Grammar:" : u"Not in Dictionary:");
    f->Error->setText(text);
    std::vector<std::u16string> guesses;
    if (!current->grammar) guesses = proofing.suggestions(text);
    f->Suggestions->setList(guesses);
    f->ChangeTo->setText(guesses.empty() ? text : guesses.front());
    if (!guesses.empty()) f->Suggestions->setListIndex(0);
    f->IgnoreAll->setEnabled(!current->grammar);
    f->AddToDictionary->setEnabled(!current->grammar);
    f->ChangeAll->setEnabled(!current->grammar);
  };
  auto advance = [&] {
    current = next();
    if (current) {
      present();
      return;
    }
    completed = true;
    f->hide();
    complete();
  };
  f->IgnoreOnce->onClick = [&] {
    doc.ignoreOnce(story(), current->start, current->end);
    pos = current->end;
    advance();
  };
  f->IgnoreAll->onClick = [&] {
    app_.ignoredWords().push_back(currentText());
    pos = current->end;
    advance();
  };
  f->AddToDictionary->onClick = [&] {
    proofing.addWord(currentText());
    pos = current->end;
    advance();
  };
  f->Change->onClick = [&] {
    Range r(docPtr, current->story, current->start, current->end);
    r.setText(f->ChangeTo->text());
    pos = r.end();
    advance();
  };
  f->ChangeAll->onClick = [&] {
    std::u16string word = currentText(), with = f->ChangeTo->text();
    Range after(docPtr, current->story, current->start, current->start);
    for (int k = 1; k <= kStoryTypeCount; ++k) {
      auto type = static_cast<StoryType>(k);
      if (!doc.hasStory(type)) continue;
      Story& s = doc.story(type);
      // From the last, so that the earlier places stay where they are.
      auto errors = proofing.spellingErrors(doc, s, app_.ignoredWords());
      for (auto it = errors.rbegin(); it != errors.rend(); ++it) {
        if (s.substr(it->first, it->second - it->first) != word) continue;
        Range r(docPtr, type, it->first, it->second);
        r.setText(with);
        if (type == current->story && it->first == current->start) {
          after.setRange(r.end(), r.end());
        }
      }
    }
    pos = after.start();
    advance();
  };
  present();
  f->show();
  for (forms::CommandButton* b :
       {f->IgnoreOnce, f->IgnoreAll, f->AddToDictionary, f->Change, f->ChangeAll}) {
    b->onClick = nullptr;
  }
  form->unload();
  return completed ? -1 : 0;
}

}  // namespace word
