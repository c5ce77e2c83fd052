// tapster's load dialog: lists the open Word documents that can hold a setting, reads the
// chosen one at once and hands its setting to Load Setting on OK.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "keystroke/setup/setting_file.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/rich_text_box.h"

namespace word {
class Document;
}

namespace keystroke {

struct SetupServices;
class UserForm30;

class UserForm32 : public forms::Form, public common::HelpDialog, public common::EscapeHidesDialog {
 public:
  UserForm32(forms::Host& host, UserForm30& setup, SetupServices& services);

  // Rebuilds the document list; with `cekdok` the chosen document stays chosen when it can.
  void refreshcombodoc(bool cekdok);
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;

  // The setting OK handed over, taken once.
  std::optional<SettingData> takeSetting() { return std::exchange(handedOver_, std::nullopt); }
  // The setting the chosen document holds, while it is valid.
  const std::optional<SettingData>& parsed() const { return parsed_; }
  const std::vector<std::u16string>& listedFullNames() const { return listedFullNames_; }

  forms::Label& Label13 = add<forms::Label>(u"Label13");
  forms::ComboBox& ComboBox1 = add<forms::ComboBox>(u"ComboBox1");
  forms::CommandButton& CommandButton3 = add<forms::CommandButton>(u"CommandButton3");
  forms::CommandButton& CommandButton4 = add<forms::CommandButton>(u"CommandButton4");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::RichTextBox& HelpTeks = add<forms::RichTextBox>(u"HelpTeks");

 protected:
  void beforeHide(std::u16string_view formCode) override;

 private:
  void bindEvents();
  void ComboBox1_Change();
  void CommandButton1_Click();
  void CommandButton2_Click();
  void CommandButton3_Click();
  void CommandButton4_Click();
  void UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  void loadkeydown(std::int16_t& key, std::int16_t& shift, std::u16string_view topic,
                   common::ControlKind kind, forms::Control& control);
  void checkloadshortcut(std::int16_t& key, std::u16string_view topic);
  void runloadshortcut();
  // The chosen entry's document, opened again when it was closed; nullptr when it is gone.
  std::shared_ptr<word::Document> chosendocument();
  void readsetting();

  UserForm30& setup_;
  SetupServices& s_;
  std::vector<std::u16string> listedFullNames_;
  std::optional<SettingData> parsed_;
  std::optional<SettingData> handedOver_;
  common::HelpState help_;
  common::DialogKeys keys_{*this};
  std::int16_t pendingLetter_ = 0;
};

}  // namespace keystroke
