#include "platform/forms/qt/sample_form.h"

namespace forms::qt {

SampleForm::SampleForm(Host& host) : Form(host, u"SampleForm") {
  setCaption(u"Sample of every control");
  move(0, 0, 7800, 5400);

  auto& name = add<Label>(u"Label1");
  name.setCaption(u"File name:");
  name.setAccelerator(u'n');
  name.setGeometry(6, 8, 60, 12);
  auto& text = add<TextBox>(u"TextBox1");
  text.setGeometry(66, 6, 150, 18);
  text.setText(u"report.docx");

  auto& combo = add<ComboBox>(u"ComboBox1");
  combo.setGeometry(222, 6, 150, 18);
  combo.setList({u"Left", u"Centre", u"Right"});
  combo.setListIndex(1);

  auto& list = add<ListBox>(u"ListBox1");
  list.setGeometry(6, 30, 120, 80);
  list.setList({u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo", u"Foxtrot", u"Golf"});
  list.setListIndex(2);

  auto& frame = add<Frame>(u"Frame1");
  frame.setCaption(u"Options");
  frame.setGeometry(132, 30, 120, 80);
  auto& check = frame.add<CheckBox>(u"CheckBox1");
  check.setCaption(u"Match case");
  check.setAccelerator(u'M');
  check.setGeometry(6, 14, 100, 16);
  check.setValue(true);
  auto& option1 = frame.add<OptionButton>(u"OptionButton1");
  option1.setCaption(u"Whole words");
  option1.setAccelerator(u'W');
  option1.setGeometry(6, 34, 100, 16);
  option1.setValue(true);
  auto& option2 = frame.add<OptionButton>(u"OptionButton2");
  option2.setCaption(u"Any text");
  option2.setAccelerator(u'A');
  option2.setGeometry(6, 54, 100, 16);

  auto& pages = add<MultiPage>(u"MultiPage1");
  pages.setGeometry(258, 30, 114, 80);
  Page& first = pages.addPage(u"Page1", u"General");
  pages.addPage(u"Page2", u"Advanced");
  first.setAccelerator(u'G');
  auto& bar = first.add<ScrollBar>(u"ScrollBar1");
  bar.setGeometry(6, 8, 96, 14);
  bar.setMax(100);
  bar.setValue(40);
  auto& progress = first.add<ProgressBar>(u"ProgressBar1");
  progress.setGeometry(6, 30, 96, 12);
  progress.setValue(65);

  auto& help = add<RichTextBox>(u"HelpTeks");
  help.setGeometry(6, 116, 366, 100);
  help.setLocked(true);
  help.setSelFontSize(10);
  help.setSelBold(true);
  help.setSelColor(rgb(0, 0, 128));
  help.setSelText(u"Help\r\n");
  help.setSelBold(false);
  help.setSelFontSize(8);
  help.setSelColor(0);
  help.setSelTabCount(1);
  help.setSelTabs(0, 72);
  help.setSelText(u"Enter\tchooses the highlighted entry.\r\nEsc\tcloses the dialog.\r\n");
  help.setSelAlignment(ParagraphAlign::center);
  help.setSelColor(rgb(128, 0, 0));
  help.setSelText(u"A centred paragraph in red.");
  help.setSelStart(0);

  auto& ok = add<CommandButton>(u"CommandButton1");
  ok.setCaption(u"OK");
  ok.setGeometry(240, 222, 62, 20);
  ok.setDefault(true);
  auto& cancel = add<CommandButton>(u"CommandButton2");
  cancel.setCaption(u"Cancel");
  cancel.setGeometry(310, 222, 62, 20);
  cancel.setCancel(true);
  ok.onClick = [this] { hide(); };
  cancel.onClick = [this] { unload(); };
}

}  // namespace forms::qt
