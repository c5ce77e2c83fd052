#include "wordtools/autotext/autotext_templates.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "common/help_markup.h"
#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/list_control.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/framework/choosers.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

constexpr std::size_t kMaxListedName = 2047;

std::u16string withoutending(std::u16string_view name) {
  return std::u16string(name.substr(0, name.size() - word::templateEnding(name).size()));
}

// What each loaded template is listed by, in Templates order; "" for a file that is no
// template.
std::vector<std::u16string> listednames(ToolContext& ctx) {
  auto templates = ctx.word.templates();
  const std::int32_t count = templates.count();
  std::vector<std::u16string> names(count), fulls(count), shown(count);
  for (std::int32_t i = 0; i < count; ++i) {
    auto t = templates.item(i + 1);
    names[i] = t->name();
    fulls[i] = t->fullName();
  }
  auto clash = [&](std::int32_t i, auto key) {
    for (std::int32_t j = 0; j < count; ++j) {
      if (j != i && !word::templateEnding(names[j]).empty() && base::equalsNoCase(key(j), key(i))) {
        return true;
      }
    }
    return false;
  };
  for (std::int32_t i = 0; i < count; ++i) {
    if (word::templateEnding(names[i]).empty()) continue;
    if (!clash(i, [&](std::int32_t k) { return withoutending(names[k]); })) {
      shown[i] = withoutending(names[i]);
    } else if (!clash(i, [&](std::int32_t k) { return withoutending(fulls[k]); })) {
      shown[i] = withoutending(fulls[i]);
    } else {
      shown[i] = fulls[i];
    }
  }
  return shown;
}

}  // namespace

std::u16string listedtemplatename(ToolContext& ctx, std::int32_t index) {
  auto names = listednames(ctx);
  if (index < 1 || index > static_cast<std::int32_t>(names.size())) return {};
  return names[index - 1];
}

void filltemplatelist(ToolContext& ctx, std::u16string& name, std::u16string_view title) {
  auto* list = dynamic_cast<forms::ListControl*>(ctx.state.currentlist.get());
  if (!list) return;
  auto templates = ctx.word.templates();
  const std::vector<std::u16string> shown = listednames(ctx);
  std::u16string match;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(shown.size()); ++i) {
    const std::u16string& text = shown[i - 1];
    if (text.empty()) continue;
    auto t = templates.item(i);
    if (withoutending(text).size() > kMaxListedName) {
      ctx.host.msgBox(u"Can NOT Load Template " + t->fullName() + u" Into Template List.\r" +
                          u"Move The Template Into A Directory With Shorter Path.\r" +
                          u"Template Full Name Length Is 2047 Characters Max.",
                      forms::vbExclamation + forms::vbOKOnly, title);
      continue;
    }
    const std::u16string key = base::ucase(text);
    std::int32_t row = 0;
    while (row < list->listCount() && !(base::ucase(list->list(row)) > key)) ++row;
    list->addItem(text, row);
    if (!name.empty() &&
        (base::equalsNoCase(name, t->name()) || base::equalsNoCase(name, t->fullName()))) {
      match = text;
    }
  }
  if (!match.empty()) name = match;
}

std::int32_t templateindex(ToolContext& ctx, std::u16string_view listedName) {
  auto templates = ctx.word.templates();
  const std::u16string listed(listedName);
  const bool withEnding = !word::templateEnding(listed).empty();
  for (std::int32_t i = 1; i <= templates.count(); ++i) {
    auto t = templates.item(i);
    for (const std::u16string& file : {t->name(), t->fullName()}) {
      const std::u16string_view ending = word::templateEnding(file);
      if (ending.empty()) continue;
      if (base::equalsNoCase(withoutending(file), listed) ||
          (withEnding && base::equalsNoCase(file, listed))) {
        return i;
      }
    }
  }
  return 0;
}

bool isnormaltemplate(const word::Template& t) { return t.type() == word::TemplateType::normal; }

bool hasentry(const word::Template& t, std::u16string_view name) {
  try {
    return t.autoTextEntries().find(name).has_value();
  } catch (const word::Error&) {
    return false;
  }
}

bool anytemplatehasentry(ToolContext& ctx, std::u16string_view name) {
  auto templates = ctx.word.templates();
  // Looking for an entry opens no template, so the count holds for the whole loop.
  const std::int32_t count = templates.count();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (hasentry(*templates.item(i), name)) return true;
  }
  return false;
}

TemplateSave savechangedtemplate(ToolContext& ctx, word::Template& t, std::u16string_view title) {
  if (isnormaltemplate(t)) return TemplateSave::leftToWord;
  try {
    t.save();
    return TemplateSave::saved;
  } catch (const word::Error&) {
  }
  auto& told = autotextState(ctx.state).unsavedtemplates;
  const std::u16string key = base::lcase(t.fullName());
  if (std::find(told.begin(), told.end(), key) == told.end()) {
    told.push_back(key);
    ctx.host.msgBox(u"Can NOT Save Template " + t.fullName() + u".\r" +
                        u"The Changes To Its Autotext Entries Are Not In The File.",
                    forms::vbExclamation + forms::vbOKOnly, title);
  }
  return TemplateSave::failed;
}

TemplateSave savechangedtemplate(ToolContext& ctx, std::int32_t index, std::u16string_view title) {
  std::shared_ptr<word::Template> t;
  try {
    t = ctx.word.templates().item(index);
  } catch (const word::Error&) {
    return TemplateSave::failed;
  }
  return savechangedtemplate(ctx, *t, title);
}

void openothertemplate(ToolContext& ctx, forms::Form& dialog) {
  dialog.hide();
  openotherdocument(ctx, word::FilePathKind::userTemplates);
}

bool makenewtemplate(ToolContext& ctx, forms::Form& dialog) {
  dialog.hide();
  const std::int32_t before = ctx.word.templates().count();
  std::u16string active;
  try {
    if (ctx.word.documents().count() > 0) active = ctx.word.activeDocument()->fullName();
    ctx.word.documents().add(u"", true);
    word::Dialog saveas = ctx.word.dialogs().item(word::dialogId::fileSaveAs);
    saveas.setSetting(u"Name",
                      ctx.word.options().defaultFilePath(word::FilePathKind::userTemplates) + u"/");
    saveas.show();
  } catch (const word::Error&) {
  }
  if (!active.empty()) (void)activatedocument(ctx, active);
  return ctx.word.templates().count() != before;
}

std::u16string currenttemplatename(ToolContext& ctx) {
  try {
    const std::int32_t index = autotextState(ctx.state).currenttemplate;
    if (index > 0) return base::lcase(ctx.word.templates().item(index)->fullName());
  } catch (const word::Error&) {
  }
  return {};
}

std::u16string helpothertemplate() {
  using common::helpcontrol;
  using common::helpplain;
  return helpplain(u" clicking ") + helpcontrol(u"Other Template") + helpplain(u", ") +
         common::helpdialog(u"Open") +
         helpplain(u" dialog box will appear. Select a template to open, then click ") +
         helpcontrol(u"Open") + helpplain(u".");
}

void rememberopentemplates(ToolContext& ctx) {
  auto& record = ctx.state.opentemplates;
  record.clear();
  auto docs = ctx.word.documents();
  for (std::int32_t i = 1; i <= docs.count(); ++i) {
    auto doc = docs.item(i);
    if (doc->type() == word::DocumentType::template_)
      record.push_back(base::lcase(doc->fullName()));
  }
}

void closenewtemplates(ToolContext& ctx) {
  const auto& record = ctx.state.opentemplates;
  auto docs = ctx.word.documents();
  const std::int32_t atStart = docs.count();
  if (atStart == 0) return;
  const std::u16string active = ctx.word.activeDocument()->fullName();
  for (std::int32_t i = 1; i <= atStart && i <= docs.count(); ++i) {
    auto doc = docs.item(i);
    if (doc->type() != word::DocumentType::template_ ||
        std::find(record.begin(), record.end(), base::lcase(doc->fullName())) != record.end()) {
      continue;
    }
    try {
      doc->close(word::SaveOptions::save);
      --i;  // the collection closed up
    } catch (const word::Error&) {
    }
  }
  if (docs.count() > 0) (void)activatedocument(ctx, active);
}

}  // namespace wordtools::autotext
