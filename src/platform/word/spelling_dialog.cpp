// The Spelling and Grammar dialog: goes through the main story's errors from the selection to
// the end and on from the start, selecting each, until the user closes it or none is left.
#include <optional>

#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/host.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"
#include "platform/word/application.h"
#include "platform/word/builtin_dialogs.h"
#include "platform/word/range.h"
#include "platform/word/selection.h"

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
  std::int64_t start = 0, end = 0;
  bool grammar = false;
};

}  // namespace

std::int32_t Dialog::showSpelling(Document& doc) {
  forms::Host& host = *app_.host();
  Proofing& proofing = app_.proofing();
  Story& story = doc.mainStory();
  Selection& sel = doc.selection();
  // Where the check began; a range, so that it follows the changes made before it.
  Range origin = doc.range(0, 0);
  if (sel.storyType() == StoryType::mainText) origin.setRange(sel.start(), sel.start());
  std::int64_t pos = origin.start();
  bool wrapped = false;

  // The first error at or after pos (before the origin once wrapped); spelling first where
  // both begin at one place.
  auto next = [&]() -> std::optional<Found> {
    for (;;) {
      std::optional<Found> best;
      auto consider = [&](const std::vector<Proofing::Span>& errors, bool grammar) {
        for (auto [a, b] : errors) {
          if (a < pos || (wrapped && a >= origin.start())) continue;
          if (!best || a < best->start) best = Found{a, b, grammar};
          break;
        }
      };
      consider(proofing.spellingErrors(doc, story, app_.ignoredWords(), pos, true), false);
      consider(proofing.grammarErrors(doc, story), true);
      if (best || wrapped) return best;
      wrapped = true;
      pos = 0;
    }
  };

  auto complete = [&] {
    doc.setSpellingChecked(true);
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
  auto present = [&] {
    doc.range(current->start, current->end).select();
    app_.screenRefresh();  // the user sees the error in its place, not only in the dialog
    std::u16string text = story.substr(current->start, current->end - current->start);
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
  auto currentText = [&] { return story.substr(current->start, current->end - current->start); };
  f->IgnoreOnce->onClick = [&] {
    doc.ignoreOnce(story, current->start, current->end);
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
    Range r = doc.range(current->start, current->end);
    r.setText(f->ChangeTo->text());
    pos = r.end();
    advance();
  };
  f->ChangeAll->onClick = [&] {
    std::u16string word = currentText(), with = f->ChangeTo->text();
    // From the last, so that the earlier places stay where they are.
    auto errors = proofing.spellingErrors(doc, story, app_.ignoredWords());
    Range after = doc.range(current->start, current->start);
    for (auto it = errors.rbegin(); it != errors.rend(); ++it) {
      if (story.substr(it->first, it->second - it->first) != word) continue;
      Range r = doc.range(it->first, it->second);
      r.setText(with);
      if (it->first == current->start) after.setRange(r.end(), r.end());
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
