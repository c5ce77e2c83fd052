// Draws the tools library's shared dialogs as they appear to the user (see render_dialogs.h),
// on a sample document with two documents open.
#include "platform/forms/qt/render_dialogs.h"

#include <memory>
#include <utility>
#include <vector>

#include "apps/quillmate/installed_tools.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_files.h"
#include "platform/system/memory_registry.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/acting_dialogs.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/copy_dialog.h"
#include "wordtools/autotext/entry_comparer.h"
#include "wordtools/autotext/entry_name_dialog.h"
#include "wordtools/autotext/fill_autotext_dialog.h"
#include "wordtools/autotext/inserter_sorter_dialog.h"
#include "wordtools/autotext/manager_dialog.h"
#include "wordtools/autotext/pair_dialog.h"
#include "wordtools/autotext/recorder_settings_dialog.h"
#include "wordtools/documents/button_picture.h"
#include "wordtools/documents/changer_editor.h"
#include "wordtools/documents/changer_run.h"
#include "wordtools/documents/collector_form.h"
#include "wordtools/documents/multi_documents_form.h"
#include "wordtools/documents/toolbar_lock.h"
#include "wordtools/documents/word_counter.h"
#include "wordtools/documents/word_counter_form.h"
#include "wordtools/formatting/format_changer_dialog.h"
#include "wordtools/formatting/formatter_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/highlight_picker.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/formatting/space_checker_dialog.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/selection_maker.h"
#include "wordtools/framework/text_file_store.h"
#include "wordtools/framework/tool_state.h"

namespace {

struct Services {
  explicit Services(forms::Host& host)
      : word(&host), units(word, host), ctx{word,  host,  registry, files,
                                            units, state, tools,    keyboard} {
    word.setVisible(true);
    auto other = word.documents().add();
    other->content().setText(u"Notes for the meeting.");
    auto doc = word.documents().add();
    doc->content().setText(
        u"The quick brown fox jumps over the lazy dog. It ran off.\rA second paragraph here.");
    doc->footnotes().add(doc->range(9, 9), u"A note on the colour of the fox.");
    doc->range(4, 4).select();
  }
  word::Application word;
  sys::MemoryRegistry registry;
  sys::MemoryFiles files;
  wordtools::WordUnits units;
  wordtools::ToolState state;
  quillmate::InstalledTools tools;
  sys::FakeKeyboardLayout keyboard;
  wordtools::ToolContext ctx;
};

std::unique_ptr<Services> services;

wordtools::ToolContext& contextFor(forms::Host& host) {
  if (!services) services = std::make_unique<Services>(host);
  return services->ctx;
}

template <class Form>
std::shared_ptr<Form> loaded(forms::Host& host, std::u16string_view tag = u"Formatter") {
  auto form = forms::load<Form>(host, contextFor(host));
  form->setTag(std::u16string(tag));
  return form;
}

std::shared_ptr<wordtools::RepeatPrompt> prompt(forms::Host& host, std::u16string position) {
  contextFor(host).state.repeatposition = std::move(position);
  return loaded<wordtools::RepeatPrompt>(host, u"Repeater");
}

std::shared_ptr<wordtools::SelectionMaker> maker(forms::Host& host,
                                                 std::u16string_view tool = u"Formatter") {
  return loaded<wordtools::SelectionMaker>(host, tool);
}

// The maker as the tool with the longest name shows it: its title comes at its activation.
std::shared_ptr<wordtools::SelectionMaker> longtitledmaker(forms::Host& host) {
  auto form = maker(host, u"Ravoru Zovidar Udizeri");
  form->onActivate();
  return form;
}

// A built-in dialog of Word's that acts on the selection, filled in from it as Show fills it.
std::shared_ptr<forms::Form> wordDialog(forms::Host& host, std::int32_t id) {
  word::Application& app = contextFor(host).word;
  word::Dialog dialog = app.dialogs().item(id);
  word::ActingDialog acting = word::offeredFor(*word::actingDialog(id), *app.activeDocument());
  auto form = forms::load<word::SettingsDialogForm>(host, id, dialog.caption(), acting);
  for (const word::DialogField& f : acting.fields) form->setValue(f, dialog.setting(f.name));
  return form;
}

// The Find dialog's Format dialog of that number, nothing looked for yet.
std::shared_ptr<forms::Form> findFormat(forms::Host& host, std::int32_t id) {
  word::ActingDialog offered = word::findFormatDialog(id);
  return forms::load<word::SettingsDialogForm>(host, id, offered.action, offered);
}

std::shared_ptr<forms::Form> pictureDialog(forms::Host& host) {
  auto doc = contextFor(host).word.activeDocument();
  if (doc->inlineShapes().count() == 0) {
    std::int64_t end = doc->content().end() - 1;
    doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(end, end)).setWidth(96);
  }
  doc->inlineShapes().item(1).select();
  auto form = wordDialog(host, 960);
  doc->range(4, 4).select();
  return form;
}

// The table dialogs, drawn with the selection in a table of three columns, as they are shown.
std::shared_ptr<forms::Form> tableDialog(forms::Host& host, std::int32_t id) {
  auto doc = contextFor(host).word.activeDocument();
  if (doc->tables().count() == 0) {
    std::int64_t end = doc->content().end() - 1;
    doc->tables().add(doc->range(end, end), 2, 3);
  }
  doc->tables().item(1).cell(1, 1).select();
  auto form = wordDialog(host, id);
  doc->range(4, 4).select();
  return form;
}

// The Repeater's dialog on one of its pages for a made bold, over a whole document with a
// table, fields, pictures, a text box, notes and a bookmark; the other dialogs keep their
// document.
std::shared_ptr<forms::Form> repeaterDialog(forms::Host& host, std::int32_t page) {
  wordtools::ToolContext& ctx = contextFor(host);
  auto before = ctx.word.activeDocument();
  auto doc = ctx.word.documents().add();
  doc->content().setText(u"Totals of the year.\rSee the chart below.\rSigned by the board.");
  doc->footnotes().add(doc->range(19, 19), u"Audited figures.");
  doc->comments().add(doc->range(29, 34), u"Check the chart.");
  doc->bookmarks().add(u"Totals", doc->range(0, 6));
  auto atend = [&] {
    std::int64_t end = doc->content().end() - 1;
    return doc->range(end, end);
  };
  doc->fields().addWithResult(atend(), u" DATE ", u"12/15/2026");
  doc->fields().addWithResult(atend(), u" PAGE ", u"1");
  doc->inlineShapes().add(word::InlineShapeType::picture, atend());
  doc->inlineShapes().add(word::InlineShapeType::picture, atend());
  doc->shapes().addTextbox(72, 72, 120, 40);
  doc->content().insertParagraphAfter();
  doc->tables().add(atend(), 4, 3);
  doc->content().select();
  ctx.word.selection().find().setText(u"chart");
  auto& values = wordtools::formatting::formattingState(ctx.state).repeater;
  values = {};
  values.lastactiontext = u"Repeat Bold";
  auto form = forms::load<wordtools::formatting::RepeaterDialog>(host, ctx);
  form->setCaption(u"Repeater (Repeat Bold)");
  // Drawn without being shown, the tabs are laid out only when the page changes.
  form->pages.setValue(page == 0 ? 1 : 0);
  form->pages.setValue(page);
  before->activate();
  return form;
}

// The Formatter's dialog on one of its pages, a saved order loaded, as the Formatter or as
// the Format Changer's Multi Format lays it out.
std::shared_ptr<forms::Form> formatter(forms::Host& host, std::int32_t page, bool multiformat) {
  wordtools::ToolContext& ctx = contextFor(host);
  std::u16string text =
      u"Heading Look\tfont,paragraph,highlight (yellow),copy,\r\n\r\nPlain Body\tstyle,\r\n\r\n";
  wordtools::loadsavesettingfile(ctx, u"formatter", true, text);
  auto form = wordtools::formatting::loadformatter(ctx);
  if (multiformat) form->arrangeformultiformat(u"Format Changer");
  form->settingname.setText(u"Heading Look");
  form->loadbutton.press();
  form->pages.setValue(page);
  if (page == 2) form->settingname.setText(u"Heading Look");
  return form;
}

std::shared_ptr<forms::Form> picker(forms::Host& host, std::size_t clicked) {
  auto form = forms::load<wordtools::formatting::HighlightPicker>(host, contextFor(host), nullptr);
  if (clicked < form->swatches.size()) form->swatches[clicked]->onClick();
  return form;
}

// The Format Changer with one format chosen, which sets its value box; help when asked.
std::shared_ptr<forms::Form> changer(forms::Host& host, std::u16string_view format,
                                     std::u16string_view value = u"",
                                     std::u16string_view help = u"") {
  auto form = wordtools::formatting::loadformatchanger(contextFor(host));
  form->ComboBox1.setListIndex(form->ComboBox1.findExact(format));
  if (!value.empty()) form->ComboBox4.setListIndex(form->ComboBox4.findExact(value));
  if (!help.empty()) {
    std::int16_t code = 0;
    form->helpdibuka(help, code);
  }
  return form;
}

// Data Collector on the sample document; with columns, two result columns, the first between
// a bold "Name : " and a paragraph mark.
std::shared_ptr<wordtools::documents::DataCollectorForm> dataCollector(forms::Host& host,
                                                                       bool columns) {
  wordtools::ToolContext& ctx = contextFor(host);
  auto& v = wordtools::documents::documentsState(ctx.state).datacollector;
  auto form = forms::load<wordtools::documents::DataCollectorForm>(host, ctx);
  if (columns) {
    form->ComboBox1.setListIndex(1);
    v.markertable[0][0].description = u"Text (Name : ), Font (Arial, Bold)";
    v.markertable[0][2].description = u"Text (^p)";
    form->ComboBox2.setText(u"Text / Format");
    form->ComboBox4.setText(u"Text / Format");
    form->CheckBox5.setValue(true);
  }
  return form;
}

// Word(s) Counter on the sample document, Word's Find looking for "fox".
std::shared_ptr<wordtools::documents::WordCounterForm> wordCounter(forms::Host& host) {
  wordtools::ToolContext& ctx = contextFor(host);
  ctx.word.selection().find().setText(u"fox");
  auto form = wordtools::documents::loadwordcounter(ctx);
  form->TextBox1.setText(u"fox");
  ctx.word.activeDocument()->range(4, 4).select();
  return form;
}

// A small template of two entries, loaded once; its index in Templates.
// A small template of letter endings, made once; its index in Templates.
std::int32_t lettersTemplate(wordtools::ToolContext& ctx) {
  auto templates = ctx.word.templates();
  std::int32_t index = templates.count();
  if (templates.item(index)->name() != u"Letters.dotx") {
    auto active = ctx.word.activeDocument();
    auto doc = ctx.word.documents().add(u"", true);
    doc->saveAs(u"/home/user/Templates/Letters.dotx");
    auto entries = word::AutoTextEntries(doc);
    for (auto [name, text] : {std::pair{u"regards", u"With kind regards,\rAnn Example"},
                              std::pair{u"addr", u"12 Long Road, Sometown"}}) {
      const std::u16string_view content = text;
      doc->content().setText(std::u16string(content));
      entries.add(name, doc->range(0, static_cast<std::int64_t>(content.size())));
    }
    doc->content().setText(u"");
    active->activate();
    index = ctx.word.templates().count();
  }
  return index;
}

// The entry name dialog prepared for an entry of a small template, as the Autotext Manager's
// Rename prepares it.
std::shared_ptr<wordtools::autotext::EntryNameDialog> nameDialog(forms::Host& host,
                                                                 std::u16string prompt, bool more) {
  wordtools::ToolContext& ctx = contextFor(host);
  const std::int32_t index = lettersTemplate(ctx);
  auto& at = wordtools::autotext::autotextState(ctx.state);
  at.targettemplate = index;
  at.entryindex = 2;
  auto form = forms::load<wordtools::autotext::EntryNameDialog>(host, ctx);
  form->prompt.setCaption(std::move(prompt));
  std::vector<std::u16string> avoid = {u"addr", u"regards"};
  form->isicombonama(avoid, index, 2, u"regards", u"regards", true, !more, more);
  form->namebox.setText(u"");
  return form;
}

// Fill AutoText's dialog as it opens on a selection: "quick brown" of the sample document, or
// 256 characters of a document of its own; Letters chosen to save in.
std::shared_ptr<wordtools::autotext::FillAutoTextDialog> fillDialog(forms::Host& host,
                                                                    bool long256) {
  wordtools::ToolContext& ctx = contextFor(host);
  ctx.state.remembereditem = u"Letters";
  lettersTemplate(ctx);
  auto active = ctx.word.activeDocument();
  if (long256) {
    auto doc = ctx.word.documents().add();
    doc->content().setText(std::u16string(256, u'w'));
    doc->range(0, 256).select();
  } else {
    active->range(4, 15).select();
  }
  wordtools::autotext::autotextState(ctx.state).fill.selectiontext = ctx.word.selection().text();
  auto form = forms::load<wordtools::autotext::FillAutoTextDialog>(host, ctx);
  if (long256) ctx.word.activeDocument()->close(word::SaveOptions::doNotSave);
  active->activate();
  active->range(4, 4).select();
  return form;
}

// The Letter And Number Changer's editor as its launcher shows it.
std::shared_ptr<wordtools::documents::ChangerEditor> changer(forms::Host& host) {
  contextFor(host).state.documents.reset();  // each drawing is a command of its own
  auto form = forms::load<wordtools::documents::ChangerEditor>(host, contextFor(host));
  form->prepare();
  return form;
}

// The Letter And Number Changer's questions on the repeat prompt.
std::shared_ptr<wordtools::RepeatPrompt> changerprompt(forms::Host& host,
                                                       wordtools::documents::PromptLayout layout,
                                                       std::u16string question, bool later) {
  auto form = prompt(host, u"");
  form->setCaption(u"Letter and Number Changer");
  form->label.setCaption(std::move(question));
  wordtools::documents::layoutprompt(contextFor(host), *form, layout, later);
  form->fitcaption();
  return form;
}

// Vadiv Ireveruro Dovaro with three documents open and the Table group chosen.
std::shared_ptr<wordtools::documents::MultiDocumentsForm> multiDocuments(forms::Host& host) {
  wordtools::ToolContext& ctx = contextFor(host);
  if (ctx.word.documents().count() < 3) {
    auto active = ctx.word.activeDocument();
    ctx.word.documents().add()->content().setText(u"Minutes of the last meeting.");
    active->activate();
  }
  auto form = forms::load<wordtools::documents::MultiDocumentsForm>(host, ctx);
  form->ListBox1.setListIndex(6);
  return form;
}

template <class Form>
std::shared_ptr<Form> withhelp(std::shared_ptr<Form> form, std::u16string_view topic) {
  std::int16_t code = 0;
  form->helpdibuka(topic, code);
  return form;
}

// The word recorders' settings dialog as the run shows it: stored numbers and the exception
// list in, Normal chosen.
std::shared_ptr<wordtools::autotext::RecorderSettingsDialog> recorderSettings(
    forms::Host& host, std::u16string_view title, std::u16string_view help) {
  wordtools::ToolContext& ctx = contextFor(host);
  auto form = forms::load<wordtools::autotext::RecorderSettingsDialog>(host, ctx);
  form->settitle(title);
  const bool pairs = title == wordtools::autotext::kRivuzerud;
  form->TextBox1.setText(pairs ? u"8" : u"6");
  form->TextBox2.setText(pairs ? u"2" : u"1");
  form->TextBox3.setText(pairs ? u"and the, of the, in the" : u"should, would, couldn't");
  if (!help.empty()) {
    std::int16_t code = 0;
    form->helpdibuka(help, code);
  }
  return form;
}

// The Autotext Inserter (or Sorter) dialog on the letters template, as its command shows it.
std::shared_ptr<wordtools::autotext::InserterSorterDialog> inserterDialog(forms::Host& host,
                                                                          bool sorting) {
  wordtools::ToolContext& ctx = contextFor(host);
  lettersTemplate(ctx);
  ctx.state.remembereditem = u"Letters";
  auto form =
      sorting ? wordtools::autotext::loadsorter(ctx) : wordtools::autotext::loadinserter(ctx);
  if (!sorting) form->rubahscroll1();
  return form;
}

// The Autotext Manager's copy dialog copying from Normal: Letters is the target, its entries
// shown, "Copy As Text" ticked.
std::shared_ptr<wordtools::autotext::CopyDialog> copyDialog(forms::Host& host) {
  wordtools::ToolContext& ctx = contextFor(host);
  lettersTemplate(ctx);
  wordtools::autotext::autotextState(ctx.state).currenttemplate = 1;
  auto form = forms::load<wordtools::autotext::CopyDialog>(host, ctx);
  form->CheckBox1.setValue(true);
  return form;
}

// The Autotext Manager on the letters template, as its command shows it; in search mode
// (`search`: 0 off, 1 before a search, 2 after a search for "regards" in contents).
std::shared_ptr<wordtools::autotext::ManagerDialog> managerDialog(forms::Host& host, int search) {
  wordtools::ToolContext& ctx = contextFor(host);
  lettersTemplate(ctx);
  ctx.state.remembereditem = u"Letters";
  auto form = wordtools::autotext::loadmanager(ctx);
  if (search == 0) return form;
  form->OptionButton5.setValue(true);
  form->entersearchmode();
  if (search == 2) {
    form->TextBox1.setText(u"regards");
    form->search();
    form->ListBox2.setListIndex(form->ListBox2.findExact(u"Letters"));
  }
  return form;
}

// The copy dialog with no template to copy into: Word has only the source loaded.
std::shared_ptr<wordtools::autotext::CopyDialog> copyDialogAlone(forms::Host& host) {
  static std::unique_ptr<Services> lone;
  if (!lone) lone = std::make_unique<Services>(host);
  lone->word.normalTemplate();
  wordtools::autotext::autotextState(lone->state).currenttemplate = 1;
  return forms::load<wordtools::autotext::CopyDialog>(host, lone->ctx);
}

// The Autotext Comparer's pair dialog on two entries, with their names as long as asked and
// the first change made to the second entry: 0 none, 3 a rename, 4 a delete.
std::shared_ptr<wordtools::autotext::PairDialog> pairDialog(forms::Host& host, bool longnames,
                                                            std::int32_t change) {
  auto form = forms::load<wordtools::autotext::PairDialog>(host, contextFor(host));
  const std::u16string tail = longnames ? u" of the whole department and its many friends" : u"";
  form->showentries(u"Same Text Exist", u"regards" + tail, u"Letters.dotx",
                    u"With kind regards,\rAnn Example\rSales Office\rSometown", u"Kind" + tail,
                    u"Normal.dotx", u"With kind regards,\rAnn Example");
  if (change == 3) form->changed(1, 3, u"(NEW NAME : kindly)");
  if (change == 4) form->changed(1, 4, u"(DELETED)");
  return form;
}

}  // namespace

int main(int argc, char** argv) {
  return forms::qt::renderDialogsMain(
      argc, argv,
      {{"UserForm16",
        [](forms::Host& h) {
          return wordtools::loaddocumentchooser(contextFor(h), u"Space Checker");
        }},
       {"UserForm16-help",
        [](forms::Host& h) {
          auto form = wordtools::loaddocumentchooser(contextFor(h), u"Space Checker");
          std::int16_t code = 0;
          form->helpdibuka(u"list1", code);
          return form;
        }},
       {"UserForm28", [](forms::Host& h) { return dataCollector(h, false); }},
       {"UserForm28-columns", [](forms::Host& h) { return dataCollector(h, true); }},
       {"UserForm28-help",
        [](forms::Host& h) {
          auto form = dataCollector(h, false);
          std::int16_t code = 0;
          form->helpdibuka(u"form", code);
          return form;
        }},
       {"UserForm1", [](forms::Host& h) { return wordCounter(h); }},
       {"UserForm1-counting",
        [](forms::Host& h) {
          auto form = wordCounter(h);
          form->compactlayout();
          form->Label7.setCaption(u"128");
          return form;
        }},
       {"UserForm1-help",
        [](forms::Host& h) {
          auto form = wordCounter(h);
          std::int16_t code = 0;
          form->helpdibuka(u"form", code);
          return form;
        }},
       {"UserForm26", [](forms::Host& h) { return multiDocuments(h); }},
       {"UserForm26-help",
        [](forms::Host& h) {
          auto form = multiDocuments(h);
          std::int16_t code = 0;
          form->helpdibuka(u"form", code);
          return form;
        }},
       {"UserForm29",
        [](forms::Host& h) {
          auto form = loaded<wordtools::StoryChooser>(h);
          for (auto name : {u"Main Text Story", u"Footnotes Story", u"Primary Footer Story"}) {
            form->list.addItem(name);
          }
          form->list.setListIndex(0);
          return form;
        }},
       {"UserForm18",
        [](forms::Host& h) {
          return loaded<wordtools::formatting::SpaceCheckerDialog>(h, u"Space Checker");
        }},
       {"UserForm18-help",
        [](forms::Host& h) {
          auto form = loaded<wordtools::formatting::SpaceCheckerDialog>(h, u"Space Checker");
          std::int16_t code = 0;
          form->helpdibuka(u"form", code);
          return form;
        }},
       {"UserForm15",
        [](forms::Host& h) {
          return nameDialog(h, u"Please Type Another Name For 'regards'", true);
        }},
       {"UserForm15-wrapped",
        [](forms::Host& h) {
          return nameDialog(h,
                            u"Same Name Exist. Please Type Another Name For 'With kind regards "
                            u"and best wishes from all of us'",
                            false);
        }},
       {"UserForm15-help",
        [](forms::Host& h) {
          auto form = nameDialog(h, u"Please Type Another Name For 'regards'", true);
          std::int16_t code = 0;
          form->helpdibuka(u"button3", code);
          return form;
        }},
       {"UserForm7", [](forms::Host& h) { return fillDialog(h, false); }},
       {"UserForm7-256", [](forms::Host& h) { return fillDialog(h, true); }},
       {"UserForm7-byword",
        [](forms::Host& h) {
          auto form = fillDialog(h, false);
          form->byword.setValue(true);
          return form;
        }},
       {"UserForm7-help",
        [](forms::Host& h) {
          auto form = fillDialog(h, false);
          std::int16_t code = 0;
          form->helpdibuka(u"form", code);
          return form;
        }},
       {"UserForm21", [](forms::Host& h) { return inserterDialog(h, false); }},
       {"UserForm21-sort", [](forms::Host& h) { return inserterDialog(h, true); }},
       {"UserForm21-help",
        [](forms::Host& h) {
          auto form = inserterDialog(h, false);
          std::int16_t code = 0;
          form->helpdibuka(u"scroll1", code);
          return form;
        }},
       {"UserForm22",
        [](forms::Host& h) {
          lettersTemplate(contextFor(h));
          auto form = loaded<wordtools::autotext::ComparerDialog>(h, u"Autotext Comparer");
          form->OptionButton2.setValue(true);
          return form;
        }},
       {"UserForm22-help",
        [](forms::Host& h) {
          auto form = loaded<wordtools::autotext::ComparerDialog>(h, u"Autotext Comparer");
          form->OptionButton2.setValue(true);
          std::int16_t code = 0;
          form->helpdibuka(u"option2", code);
          return form;
        }},
       {"UserForm14", [](forms::Host& h) { return copyDialog(h); }},
       {"UserForm13", [](forms::Host& h) { return managerDialog(h, 0); }},
       {"UserForm13-search", [](forms::Host& h) { return managerDialog(h, 1); }},
       {"UserForm13-searched", [](forms::Host& h) { return managerDialog(h, 2); }},
       {"UserForm13-help", [](forms::Host& h) { return withhelp(managerDialog(h, 0), u"form"); }},
       {"UserForm14-open", [](forms::Host& h) { return copyDialogAlone(h); }},
       {"UserForm14-help", [](forms::Host& h) { return withhelp(copyDialog(h), u"button4"); }},
       {"UserForm25", [](forms::Host& h) { return pairDialog(h, false, 0); }},
       {"UserForm25-wrapped", [](forms::Host& h) { return pairDialog(h, true, 0); }},
       {"UserForm25-renamed", [](forms::Host& h) { return pairDialog(h, false, 3); }},
       {"UserForm25-deleted", [](forms::Host& h) { return pairDialog(h, true, 4); }},
       {"UserForm5", [](forms::Host& h) { return prompt(h, u"ganti"); }},
       {"UserForm5-long",
        [](forms::Host& h) {
          auto form = prompt(h, u"ganti");
          form->setCaption(u"Repeater (Repeat Font: Bold, Italic, Double Underline)");
          form->fitcaption();
          return form;
        }},
       {"UserForm4", [](forms::Host& h) { return repeaterDialog(h, 0); }},
       {"UserForm4-field", [](forms::Host& h) { return repeaterDialog(h, 1); }},
       {"UserForm4-text", [](forms::Host& h) { return repeaterDialog(h, 2); }},
       {"UserForm4-object", [](forms::Host& h) { return repeaterDialog(h, 3); }},
       {"UserForm4-other", [](forms::Host& h) { return repeaterDialog(h, 4); }},
       {"UserForm4-help",
        [](forms::Host& h) {
          return withhelp(std::static_pointer_cast<wordtools::formatting::RepeaterDialog>(
                              repeaterDialog(h, 0)),
                          u"form");
        }},
       {"UserForm2", [](forms::Host& h) { return formatter(h, 0, false); }},
       {"UserForm2-edit", [](forms::Host& h) { return formatter(h, 1, false); }},
       {"UserForm2-setting", [](forms::Host& h) { return formatter(h, 2, false); }},
       {"UserForm2-multiformat", [](forms::Host& h) { return formatter(h, 0, true); }},
       {"UserForm2-help",
        [](forms::Host& h) {
          auto form = std::static_pointer_cast<wordtools::formatting::FormatterDialog>(
              formatter(h, 0, false));
          std::int16_t code = 0;
          form->helpdibuka(u"check5", code);
          return form;
        }},
       {"UserForm3", [](forms::Host& h) { return changer(h, u"Bold"); }},
       {"UserForm3-fontname", [](forms::Host& h) { return changer(h, u"Font Name"); }},
       {"UserForm3-fontsize", [](forms::Host& h) { return changer(h, u"Font Size"); }},
       {"UserForm3-fontcolor", [](forms::Host& h) { return changer(h, u"Font Color", u"Red"); }},
       {"UserForm3-shading",
        [](forms::Host& h) { return changer(h, u"Shading Color", u"Light Green"); }},
       {"UserForm3-highlight", [](forms::Host& h) { return changer(h, u"Highlight", u"Yellow"); }},
       {"UserForm3-help", [](forms::Host& h) { return changer(h, u"Font", u"", u"form"); }},
       {"UserForm3-help-next", [](forms::Host& h) { return changer(h, u"Font", u"", u"button2"); }},
       {"UserForm9", [](forms::Host& h) { return picker(h, 99); }},
       {"UserForm9-clicked", [](forms::Host& h) { return picker(h, 14); }},
       {"UserForm5-compact", [](forms::Host& h) { return prompt(h, u""); }},
       {"UserForm24",
        [](forms::Host& h) {
          auto form = wordtools::preparerunner(contextFor(h), u"Space Checker",
                                               u"/home/user/Documents/Report.docx");
          form->progress.setValue(40);
          return form;
        }},
       {"UserForm20", [](forms::Host& h) { return maker(h); }},
       {"UserForm20-title", [](forms::Host& h) { return longtitledmaker(h); }},
       {"UserForm20-title-help",
        [](forms::Host& h) {
          auto form = longtitledmaker(h);
          std::int16_t code = 0;
          form->helpdibuka(u"button1", code);
          return form;
        }},
       {"UserForm10",
        [](forms::Host& h) { return loaded<wordtools::documents::ToolbarLockDialog>(h); }},
       {"UserForm17",
        [](forms::Host& h) { return loaded<wordtools::documents::ButtonPictureDialog>(h); }},
       {"UserForm17-help",
        [](forms::Host& h) {
          return withhelp(loaded<wordtools::documents::ButtonPictureDialog>(h), u"button4");
        }},
       {"UserForm10-help",
        [](forms::Host& h) {
          return withhelp(loaded<wordtools::documents::ToolbarLockDialog>(h), u"option1");
        }},
       {"UserForm20-help",
        [](forms::Host& h) {
          auto form = maker(h);
          std::int16_t code = 0;
          form->helpdibuka(u"button1", code);
          return form;
        }},
       {"Dialog974", [](forms::Host& h) { return wordDialog(h, 974); }},
       {"Dialog87", [](forms::Host& h) { return wordDialog(h, 87); }},
       {"Dialog874", [](forms::Host& h) { return wordDialog(h, 874); }},
       {"Dialog824", [](forms::Host& h) { return wordDialog(h, 824); }},
       {"Dialog128", [](forms::Host& h) { return tableDialog(h, 128); }},
       {"Dialog199", [](forms::Host& h) { return tableDialog(h, 199); }},
       {"Dialog563", [](forms::Host& h) { return tableDialog(h, 563); }},
       {"Dialog197", [](forms::Host& h) { return wordDialog(h, 197); }},
       {"Dialog473", [](forms::Host& h) { return wordDialog(h, 473); }},
       {"Dialog855", [](forms::Host& h) { return wordDialog(h, 855); }},
       {"Dialog960", [](forms::Host& h) { return pictureDialog(h); }},
       {"Dialog180", [](forms::Host& h) { return wordDialog(h, 180); }},
       {"UserForm20-note",
        [](forms::Host& h) {
          auto form = maker(h);
          contextFor(h).word.selection().setRange(0, 20);
          const auto units = form->unitlist.items();
          for (std::size_t i = 0; i < units.size(); ++i) {
            if (units[i] == u"Footnote") form->unitlist.setListIndex(static_cast<std::int32_t>(i));
          }
          return form;
        }},
       {"UserForm12", [](forms::Host& h) { return changer(h); }},
       {"UserForm12-level2",
        [](forms::Host& h) {
          auto form = changer(h);
          form->levelcountbox.setListIndex(2);
          form->levelbox.setListIndex(1);
          for (int i = 0; i < 31; ++i) form->dorandomize();
          return form;
        }},
       {"UserForm12-reverse-help",
        [](forms::Host& h) {
          auto form = changer(h);
          form->status.setListIndex(1);
          std::int16_t code = 0;
          form->helpdibuka(u"text1", code);
          return form;
        }},
       {"UserForm5-changer-A",
        [](forms::Host& h) {
          return changerprompt(h, wordtools::documents::PromptLayout::fields,
                               u"Unlink Field(s) And Change Field(s) Result ?", true);
        }},
       {"UserForm5-changer-A-last",
        [](forms::Host& h) {
          return changerprompt(h, wordtools::documents::PromptLayout::fields,
                               u"Unlink Field(s) And Change Field(s) Result ?", false);
        }},
       {"UserForm5-changer-B",
        [](forms::Host& h) {
          return changerprompt(h, wordtools::documents::PromptLayout::pictures,
                               u"Darkening All Pictures ?", true);
        }},
       {"UserForm5-changer-B-last",
        [](forms::Host& h) {
          return changerprompt(h, wordtools::documents::PromptLayout::pictures,
                               u"Darkening All Pictures ?", false);
        }},
       {"UserForm5-changer-C",
        [](forms::Host& h) {
          return changerprompt(h, wordtools::documents::PromptLayout::shapes,
                               u"Hide WordArt, AutoShape and TextBox ?", true);
        }},
       {"UserForm5-changer-C-last",
        [](forms::Host& h) {
          return changerprompt(h, wordtools::documents::PromptLayout::shapes,
                               u"Hide WordArt, AutoShape and TextBox ?", false);
        }},
       // Word's own dialogs that the toolbar tools open.
       {"Dialog112",
        [](forms::Host& h) {
          auto form = forms::load<word::FindDialogForm>(h, u"Find and Replace");
          form->FindWhat->setText(u"Total");
          form->Bold->setListIndex(1);
          form->otherFormat = u"Font: Arial, Size: 12, Alignment: Centered";
          form->describeFormat();
          return form;
        }},
       // Its Font, Paragraph and Language on the Find's conditions.
       {"Dialog174-find", [](forms::Host& h) { return findFormat(h, 174); }},
       {"Dialog175-find", [](forms::Host& h) { return findFormat(h, 175); }},
       {"Dialog188-find", [](forms::Host& h) { return findFormat(h, 188); }},
       {"Dialog506", [](forms::Host& h) {
          auto form = forms::load<word::AcceptRejectForm>(h, u"Accept or Reject Changes");
          form->Author->setCaption(u"Ann");
          form->Kind->setCaption(u"Inserted");
          form->Date->setCaption(u"1/2/2026 9:00");
          form->Undo->setEnabled(false);
          return form;
        }},
       {"UserForm11",
 [](forms::Host& h) { return recorderSettings(h, wordtools::autotext::kQuillmate, u""); }},
    {"UserForm11-rivuzerud",
     [](forms::Host& h) { return recorderSettings(h, wordtools::autotext::kRivuzerud, u""); }},
    {"UserForm11-help",
     [](forms::Host& h) { return recorderSettings(h, wordtools::autotext::kQuillmate, u"form"); }},
    {"UserForm11-rivuzerud-help",
     [](forms::Host& h) { return recorderSettings(h, wordtools::autotext::kRivuzerud, u"text3"); }}});
}
