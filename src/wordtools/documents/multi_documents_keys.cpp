// Vadiv Ireveruro Dovaro's keys, shortcut letters acted on at key-up, right-click help and
// topics.
#include <array>
#include <tuple>
#include <utility>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "platform/forms/constants.h"
#include "wordtools/documents/multi_documents_form.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {

using common::helpcontrol;
using common::helpdialog;
using common::helpplain;

void multidocumentshelp(std::u16string_view topic, std::u16string& text, std::u16string& title) {
  title.clear();
  text.clear();
  if (topic == u"form") {
    text = helpplain(
               u"Vadiv Ireveruro Dovaro is used to apply an action to several documents at once."
               u"\r\n\r\nSelect an action group in ") +
           helpcontrol(u"Menu") + helpplain(u", an action in ") + helpcontrol(u"Action") +
           helpplain(u" and the documents to apply it to in ") + helpcontrol(u"Documents") +
           helpplain(u".") + common::helplistselection() + helpplain(u"\r\nBy clicking ") +
           helpcontrol(u"Other File") + helpplain(u", ") + helpdialog(u"Open") +
           helpplain(u" dialog box will appear to open another document.\r\nBy clicking ") +
           helpcontrol(u"OK") +
           helpplain(u", the action is applied to the documents selected in ") +
           helpcontrol(u"Documents") + helpplain(u".");
  } else if (topic == u"list1") {
    title = u"Menu";
    text = helpplain(u"To select action group. The content of ") + helpcontrol(u"Menu") +
           helpplain(u" usually have no different with standard menu of Microsoft Word.");
  } else if (topic == u"list2") {
    title = u"Action";
    text = helpplain(u"To select an action to apply to documents.");
  } else if (topic == u"list3") {
    title = u"Documents";
    text = helpplain(u"To select documents to where the action will be applied.") +
           common::helplistselection() + helpplain(u"\r\nTo open another file, click ") +
           helpcontrol(u"Other File") + helpplain(u".");
  } else if (topic == u"button3") {
    title = u"Other File";
    text = common::helpotherfile();
  }
}

void MultiDocumentsForm::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  std::u16string text;
  std::u16string title;
  multidocumentshelp(yangbuka, text, title);
  if (!text.empty()) {
    text += helpplain(u"\r\n\r\nShortcut key To show selection:\r\n") + common::helpkey(u"Ctrl") +
            helpplain(u" + ") + common::helpkey(u"\\");
  }
  showtoolhelp(ctx_, *this, CommandButton1, keys_, yangbuka, std::move(text), title, u"tengah",
               kode1);
}

void MultiDocumentsForm::bindkeys() {
  letters_.add({focusitems(u'M', ListBox1), focusitems(u'A', ListBox2), focusitems(u'D', ListBox3),
                pressbutton(u'O', CommandButton3)});
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  const auto button = common::ControlKind::button;
  const auto single = common::ControlKind::single;
  for (const Keyed& k :
       {Keyed{&ListBox1, u"list1", single}, Keyed{&ListBox2, u"list2", single},
        Keyed{&ListBox3, u"list3", common::ControlKind::multi},
        Keyed{&CommandButton3, u"button3", button}, Keyed{&CommandButton1, u"", button},
        Keyed{&CommandButton2, u"", button}, Keyed{&HelpTeks, u"", button}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      std::int16_t s = shift;
      if (c == &ListBox3) common::adjustlistkey(key, s, select_);
      keydown(key, s, topic, kind, *c);
    };
    c->onKeyUp = [this, c](std::int16_t&, std::int16_t) { keyup(*c); };
  }
}

void MultiDocumentsForm::keydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                                 common::ControlKind kind, forms::Control& control) {
  const bool documents = &control == &ListBox3;
  if (documents && ListBox3.listCount() > 0) select_.previousRow = ListBox3.listIndex();
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form26", u"tengah", key, s, topic, kind, control);
  // In the Documents list the letters find rows.
  if (key == 0 || s != 0 || documents) return;
  // A letter that cannot act is swallowed all the same: the lists would search by it.
  if (letters_.has(key)) {
    letters_.keep(key);
    key = 0;
  }
}

void MultiDocumentsForm::keyup(forms::Control& control) {
  if (&control == &ListBox3) {
    std::int16_t shift = select_.storedShift;
    trackmultiselect(ctx_, select_.storedKey, shift, select_, ListBox3, nullptr);
    return;
  }
  letters_.run();
}

void MultiDocumentsForm::bindmouse() {
  bindrightclickhelp(ctx_, *this, *this, keys_, HelpTeks, u"tengah",
                     {{nullptr, u"form"},
                      {&ListBox1, u"list1"},
                      {&ListBox2, u"list2"},
                      {&CommandButton3, u"button3"},
                      {&Label1, u"list1", &ListBox1},
                      {&Label2, u"list2", &ListBox2},
                      {&Label3, u"list3", &ListBox3}});
  ListBox3.onMouseUp = [this](std::int16_t button, std::int16_t shift, float, float) {
    common::onlistmouseup(shift, select_, button, u"list3", *this, ListBox3, nullptr);
  };
}

}  // namespace wordtools::documents
